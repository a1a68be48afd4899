#pragma once
// Runs a piece of a test on a worker thread while the test's own thread, the user-interface
// thread, keeps its event loop going: the worker may then call into that thread and wait for it,
// as the label thread does.

#include <QEventLoop>

#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace testsupport {

// Ends `loop`, which runs on the user-interface thread, from another thread. Qt hands a queued
// call over through its own futex-based queue, which ThreadSanitizer cannot see, so Qt freeing
// the call on the user-interface thread would look like a race with the worker that built it.
// The call is built while `gate` is held and takes `gate` itself before it returns, which
// orders the two through a standard mutex, as the module's own hand-over does.
inline void quitFromWorker(QEventLoop& loop) {
    static std::mutex gate;
    std::lock_guard lock(gate);
    QMetaObject::invokeMethod(
        &loop,
        [&loop] {
            std::lock_guard ran(gate);
            loop.quit();
        },
        Qt::QueuedConnection);
}

// Runs `work` on a new thread and returns when it has ended; what it threw is rethrown here.
template <class Work>
void runWorker(Work&& work) {
    QEventLoop loop;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            std::forward<Work>(work)();
        } catch (...) {
            error = std::current_exception();
        }
        // Queued, so it ends the loop below even when it comes before the loop runs.
        quitFromWorker(loop);
    });
    loop.exec();
    worker.join();
    if (error)
        std::rethrow_exception(error);
}

}  // namespace testsupport
