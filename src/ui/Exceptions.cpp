// The module-wide exception handler and its fallback box.
#include "ui/Exceptions.h"

#include "db/DatabaseError.h"
#include "platform/FormatSettings.h"
#include "platform/System.h"
#include "ui/Dialogs.h"
#include "ui/UiThread.h"

namespace ui {
namespace {

ExceptionHandler& installed() {
    static ExceptionHandler handler;
    return handler;
}

// Set while the installed handler runs, so that a failure inside it cannot loop back into it.
bool& handling() {
    static bool inside = false;
    return inside;
}

}  // namespace

ErrorDisplay& ErrorDisplay::instance() {
    static ErrorDisplay display;
    return display;
}

void setExceptionHandler(ExceptionHandler handler) {
    installed() = std::move(handler);
}

QString exceptionMessage(const std::exception& error) {
    if (const auto* e = dynamic_cast<const db::DatabaseError*>(&error))
        return e->message();
    if (const auto* e = dynamic_cast<const platform::IoError*>(&error))
        return e->message();
    if (const auto* e = dynamic_cast<const platform::ConversionError*>(&error))
        return e->message();
    return QString::fromUtf8(error.what());
}

void handleException(const std::exception& error) {
    if (!isUiThread()) {
        // The caller waits, so the exception object stays alive while the other thread shows it.
        try {
            runOnUiThread([&error] { handleException(error); });
        } catch (...) {
            // The user interface is gone: nothing is left to report with.
        }
        return;
    }
    ErrorDisplay& display = ErrorDisplay::instance();
    if (display.depth_++ == 0)
        Q_EMIT display.shown();
    struct Closed {
        ErrorDisplay& display;
        ~Closed() {
            if (--display.depth_ == 0)
                Q_EMIT display.closed();
        }
    } closed{display};
    const ExceptionHandler handler = installed();
    if (handler && !handling()) {
        handling() = true;
        try {
            handler(error);
            handling() = false;
            return;
        } catch (...) {
            // The handler could not show it (for example the error window itself failed): the
            // operator still gets the original text below.
        }
        handling() = false;
    }
    try {
        Dialogs::error(exceptionMessage(error));
    } catch (...) {
        // Nothing is left to report with; the event loop must go on.
    }
}

}  // namespace ui
