#pragma once
// Qt's own texts (the standard buttons of boxes and input boxes, a line edit's menu, the print and
// file dialogs) in the operators' language: Qt's Brazilian Portuguese translation as the system
// installs it (Debian's qt6-translations-l10n), so that nothing Qt shows reads in English.

#include <memory>

class QTranslator;

namespace platform {

// Installs qtbase_pt_BR from Qt's translations folder on the application object, which must exist.
// The caller keeps the translator while it shows windows; destroying it takes the texts back to
// Qt's built-in English. nullptr when the system has no such file: the texts stay English, as the
// module is still usable.
std::unique_ptr<QTranslator> installQtTranslation();

}  // namespace platform
