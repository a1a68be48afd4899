#pragma once
// The module's language switch: the active language number (1 Portuguese, 2 Spanish, 3 English)
// that the host hands over. No window of this module carries translations of its own; the
// number is kept for the parts that ask which language the operator works in.

#include <QString>
#include <QStringList>

namespace session {

class LanguageDispatcher {
public:
    const QStringList& languages() const { return languages_; }
    int activeLanguage() const { return active_; }
    // Numbers outside 1..3 fall back to 1.
    void setActiveLanguage(int language) { active_ = language >= 1 && language <= 3 ? language : 1; }
    QString activeLanguageName() const { return languages_[active_ - 1]; }

private:
    QStringList languages_{QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                           QStringLiteral("English")};
    int active_ = 1;
};

}  // namespace session
