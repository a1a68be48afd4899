#pragma once
// How a worker thread (the label thread) reaches the user-interface thread. Windows, message boxes,
// the exception handler and the caller's queries live on that thread; a worker asks it to run a
// piece of work and waits until it has, and an exception thrown by that work reaches the worker as
// if it had been thrown there.

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace ui {

// True on the thread that runs the windows (the application object's thread), and while there is
// no application object: there is then no other thread to hand anything to.
bool isUiThread();

// Runs `task` on the user-interface thread and returns when it has run; rethrows, on the calling
// thread, whatever `task` threw. On the user-interface thread itself it just runs `task`. The
// call is delivered by the user-interface thread's event loop, also by a nested one (a modal
// window that is up). So that thread must never wait for a worker without running its event
// loop, and must end its workers before the application object goes: a call it never runs keeps
// the worker waiting.
void runOnUiThread(const std::function<void()>& task);

// Runs, on the user-interface thread, the workers' calls that are waiting for it, without
// delivering any other event: for a wait on that thread for a worker that may need it.
void runPendingCalls();

// Runs `fn` on the user-interface thread as runOnUiThread() does and returns its result to the
// calling thread. The caller waits meanwhile, so `fn` may take its arguments by reference.
template <class Fn>
std::invoke_result_t<Fn&> callOnUiThread(Fn&& fn) {
    using Result = std::invoke_result_t<Fn&>;
    if (isUiThread())
        return fn();
    if constexpr (std::is_void_v<Result>) {
        runOnUiThread([&fn] { fn(); });
    } else if constexpr (std::is_reference_v<Result>) {
        std::add_pointer_t<Result> result = nullptr;
        runOnUiThread([&fn, &result] { result = &fn(); });
        return *result;
    } else {
        std::optional<Result> result;
        runOnUiThread([&fn, &result] { result.emplace(fn()); });
        return std::move(*result);
    }
}

}  // namespace ui
