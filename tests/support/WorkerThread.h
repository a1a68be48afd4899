#pragma once
// Runs a piece of a test on a worker thread while the test's own thread, the user-interface
// thread, keeps its event loop going: the worker may then call into that thread and wait for it,
// as the label thread does.

#include <QEventLoop>

#include <exception>
#include <thread>
#include <utility>

namespace testsupport {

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
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    if (error)
        std::rethrow_exception(error);
}

}  // namespace testsupport
