// Loading the grid translations.
#include "session/GridTexts.h"

#include "platform/IniFile.h"

#include <QFileInfo>

namespace session {

// Keeps one shared map from upper-cased text names to translations: load refills it, clear empties
// it, and text falls back to the caller's wording.
QHash<QString, QString>& GridTexts::translations() {
    static QHash<QString, QString> map;
    return map;
}

QString GridTexts::text(const QString& key, const QString& builtIn) {
    return translations().value(key.toUpper(), builtIn);
}

bool GridTexts::load(const QString& file) {
    clear();
    if (!QFileInfo::exists(file))
        return false;
    platform::IniFile ini(file);
    const QStringList sections = ini.readSections();
    if (sections.isEmpty())
        return false;
    // Sections A, B, C give index min(1, 2) = 1, so B; A alone gives min(1, 0) = 0, so A.
    const QString& language = sections[std::min<qsizetype>(1, sections.size() - 1)];
    for (const QString& key : ini.readSection(language))
        translations().insert(key.toUpper(), ini.readString(language, key, QString()));
    return true;
}

void GridTexts::clear() {
    translations().clear();
}

}  // namespace session
