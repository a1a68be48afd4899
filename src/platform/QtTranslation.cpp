// Loading Qt's Portuguese translation.
#include "platform/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

std::unique_ptr<QTranslator> installQtTranslation() {
    auto translator = std::make_unique<QTranslator>();
    // The name has no extension because load() appends ".qm" itself.
    if (!translator->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    // The application stores only the raw pointer, so ownership stays with the unique_ptr, and
    // QTranslator's destructor unregisters it.
    if (!QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}

}  // namespace platform
