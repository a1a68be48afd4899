// Process-wide set-up of the window library, run when the library is loaded.
#include "ui/UiLibrary.h"

#include "platform/System.h"

#include <QApplication>

namespace ui {

void installBeepHandler() {
    platform::System::setBeepHandler([] {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::beep();
    });
}

namespace {
// The platform library has no widgets, so the beep reaches the window system only through this.
[[maybe_unused]] const bool beepHandlerInstalled = [] {
    installBeepHandler();
    return true;
}();
}  // namespace

}  // namespace ui
