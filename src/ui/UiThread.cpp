// The hand-over of work to the user-interface thread. A worker's call waits in a queue of our own,
// guarded by a standard mutex, and a queued call on the application object wakes the
// user-interface thread, which runs the queue; the worker waits on a condition variable until its
// call has run. The call's data never travels inside Qt's event, and the wake-up carries no data,
// so both directions of the hand-over are ordered by the standard mutex alone: ThreadSanitizer
// sees that ordering, which it cannot see through Qt's own semaphores and event queue.
#include "ui/UiThread.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>

namespace ui {
namespace {

struct Call {
    const std::function<void()>* task = nullptr;
    std::exception_ptr error;
    bool done = false;
};

struct Pending {
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<Call*> calls;
};

Pending& pending() {
    static Pending p;
    return p;
}

// Runs on the user-interface thread: every waiting call, one at a time, outside the lock, so that
// a call may open a modal window whose event loop runs the calls of other workers meanwhile.
void runPending() {
    Pending& p = pending();
    for (;;) {
        Call* call = nullptr;
        {
            std::lock_guard lock(p.mutex);
            if (p.calls.empty())
                return;
            call = p.calls.front();
            p.calls.pop_front();
        }
        std::exception_ptr error;
        try {
            (*call->task)();
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(p.mutex);
            call->error = std::move(error);
            call->done = true;
        }
        p.finished.notify_all();
    }
}

}  // namespace

void runPendingCalls() {
    if (isUiThread())
        runPending();
}

bool isUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void runOnUiThread(const std::function<void()>& task) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        task();
        return;
    }
    Pending& p = pending();
    Call call;
    call.task = &task;
    std::unique_lock lock(p.mutex);
    p.calls.push_back(&call);
    // Posted while the lock is held: Qt builds the wake-up on this thread, and the user-interface
    // thread takes the lock before it lets go of it, so even that hand-over is ordered by the lock.
    if (!QMetaObject::invokeMethod(
            app, [] { runPending(); }, Qt::QueuedConnection)) {
        p.calls.erase(std::find(p.calls.begin(), p.calls.end(), &call));
        throw std::runtime_error("The user-interface thread cannot take calls (no application object).");
    }
    p.finished.wait(lock, [&call] { return call.done; });
    lock.unlock();
    if (call.error)
        std::rethrow_exception(call.error);
}

}  // namespace ui
