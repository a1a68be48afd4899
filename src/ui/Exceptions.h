#pragma once
// The module's exception handler: every handler that a signal runs goes through guarded(), so an
// exception never escapes into Qt's event loop; it reaches the handler the host installed (the
// error window once the host is synchronised) or, without one, a plain error box.

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>

namespace ui {

using ExceptionHandler = std::function<void(const std::exception&)>;

// Ends the operation under way without a message (the step that throws it has told the operator
// why): guarded() lets it pass silently.
struct SilentAbort {};

// Tells when an exception starts and stops being shown to the operator (by the installed handler
// or the fallback box), so that a window taking readings from a port can drop them meanwhile, as
// it does while its own messages are up.
class ErrorDisplay : public QObject {
    Q_OBJECT
public:
    static ErrorDisplay& instance();
    bool isShowing() const { return depth_ > 0; }

Q_SIGNALS:
    void shown();
    void closed();

private:
    friend void handleException(const std::exception& error);
    int depth_ = 0;
};

// Installs the module-wide handler; an empty function removes it.
void setExceptionHandler(ExceptionHandler handler);

// Gives the exception to the installed handler. Without one, or when the handler itself fails,
// the exception's text is shown in a plain error box. Never throws. From a worker thread, the
// exception is shown on the user-interface thread and the worker waits until it was; guarded()
// is therefore safe on any thread.
void handleException(const std::exception& error);

// The text an exception carries: the database's message for database errors, the operator text
// of the platform's errors, what() otherwise.
QString exceptionMessage(const std::exception& error);

// Runs the handler; an exception that leaves it goes to handleException().
template <class Handler>
void guarded(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (const SilentAbort&) {
    } catch (const std::exception& error) {
        handleException(error);
    } catch (...) {
        handleException(std::runtime_error("Erro desconhecido."));
    }
}

// A slot that runs the handler through guarded(); for connect() calls that drop the signal's
// arguments: connect(button, &QToolButton::clicked, this, ui::guard([this] { B_SairClick(); })).
template <class Handler>
auto guard(Handler handler) {
    return [handler = std::move(handler)]() mutable { guarded(handler); };
}

}  // namespace ui
