// Calls from a worker to the user-interface thread: the result and any exception come back to the
// worker, a call on the user-interface thread runs at once, a call reaches that thread inside a
// modal window's loop, and the boxes and the exception handler called from a worker are shown
// on that thread (where the test answerer takes them).
#include "db/DatabaseError.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"
#include "ui/UiThread.h"

#include "support/WindowTest.h"
#include "support/WorkerThread.h"

#include <QApplication>
#include <QDialog>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using testsupport::runWorker;
using testsupport::WindowTest;
namespace win = testsupport::win;

namespace {

// Asks Qt itself instead of ui::isUiThread(), so the checks below do not lean on the code under
// test.
bool onUi() {
    return QThread::currentThread() == qApp->thread();
}

}  // namespace

class UiThreadTest : public WindowTest {};

// Four kinds of result pass through callOnUiThread: a plain value, a move-only object, a reference
// and nothing at all. The locals are read only after runWorker returns, when the worker has made
// its last write.
TEST_F(UiThreadTest, a_worker_gets_the_result_of_what_ran_on_the_ui_thread) {
    int ranOnUi = 0;
    std::unique_ptr<QString> text;
    int shared = 0;
    runWorker([&] {
        EXPECT_FALSE(ui::isUiThread());
        // The three possible values tell the outcomes apart: 1 ran on the right thread, -1 ran on
        // the worker, 0 never ran.
        ranOnUi = ui::callOnUiThread([] { return onUi() ? 1 : -1; });
        // A unique_ptr cannot be copied, so this compiles only while the result is moved all the
        // way back to the worker.
        text = ui::callOnUiThread([] { return std::make_unique<QString>(QStringLiteral("etiqueta")); });
        // The explicit int& is needed: a lambda's deduced return type drops the reference, and the
        // result would be a copy of shared. Writing 5 through it from the worker must change the
        // test's own variable.
        int& same = ui::callOnUiThread([&]() -> int& { return shared; });
        same = 5;
        // Adds to the 5 written through the reference: 5 + 1 = 6 on the user-interface thread, 105
        // on the wrong one. A copy in the step before would have left 0 + 1 = 1.
        ui::callOnUiThread([&] { shared += onUi() ? 1 : 100; });
    });
    EXPECT_EQ(ranOnUi, 1);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QStringLiteral("etiqueta"));
    EXPECT_EQ(shared, 6);
}

TEST_F(UiThreadTest, an_exception_thrown_on_the_ui_thread_reaches_the_worker_unchanged) {
    // Not derived from std::exception, so it gets through only if the call carries any thrown
    // type, not just the standard ones.
    struct NotStd {
        int code;
    };
    QString databaseMessage;
    int databaseCode = 0;
    std::string runtimeMessage;
    int notStdCode = 0;
    // Each catch names the exact type thrown. An exception passed on as a copy of its base class
    // would not match, and the message and code read here would be lost.
    runWorker([&] {
        try {
            // The lambda only throws, so without the written int its return type would be void.
            // This one covers the call with a result, the next two the call without.
            ui::callOnUiThread(
                []() -> int { throw db::DatabaseError(QStringLiteral("ORA-20001: Pallet fechado"), 20001); });
        } catch (const db::DatabaseError& e) {
            databaseMessage = e.message();
            databaseCode = e.code();
        }
        try {
            ui::callOnUiThread([] { throw std::runtime_error("impressora desligada"); });
        } catch (const std::runtime_error& e) {
            runtimeMessage = e.what();
        }
        try {
            ui::callOnUiThread([] { throw NotStd{3}; });
        } catch (const NotStd& e) {
            notStdCode = e.code;
        }
    });
    EXPECT_EQ(databaseMessage, QStringLiteral("ORA-20001: Pallet fechado"));
    EXPECT_EQ(databaseCode, 20001);
    EXPECT_EQ(runtimeMessage, "impressora desligada");
    EXPECT_EQ(notStdCode, 3);
}

TEST_F(UiThreadTest, on_the_ui_thread_a_call_runs_at_once_also_nested) {
    // No event loop runs here: a call that waited for one would never return.
    QStringList order;
    // The inner result travels out through both calls: 2 if the nested lambda ran on this thread,
    // -1 if it did not.
    const int depth = ui::callOnUiThread([&] {
        order << QStringLiteral("outer");
        return ui::callOnUiThread([&] {
            order << QStringLiteral("inner");
            return onUi() ? 2 : -1;
        });
    });
    order << QStringLiteral("after");
    EXPECT_EQ(depth, 2);
    // "inner" before "after" shows that the nested call had finished when the outer one returned,
    // and was not left queued for later.
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("outer"), QStringLiteral("inner"), QStringLiteral("after")}));
    // A call run at once must still let the exception out to its caller, as the call from a worker
    // does.
    EXPECT_THROW(ui::callOnUiThread([] { throw std::runtime_error("x"); }), std::runtime_error);
}

TEST_F(UiThreadTest, a_workers_call_runs_while_the_ui_thread_is_inside_a_modal_window) {
    QDialog outer;
    int result = -1;
    int innerResult = -1;
    // Declared out here because it is started inside the outer window's loop but joined after that
    // loop has ended.
    std::thread worker;
    // Modal loops for real (not the test answerer): the worker's calls must get through them.
    QMetaObject::invokeMethod(
        &outer,
        [&] {
            // Started by a queued call, so it runs only once outer.exec() is handling events and
            // the worker finds the thread already inside a modal loop.
            worker = std::thread([&] {
                ui::callOnUiThread([&] {
                    QDialog inner;
                    // Queued before exec() so that the inner window's own loop delivers it.
                    // Calling done(7) directly would come before the window was open and leave
                    // nothing to close it.
                    QMetaObject::invokeMethod(
                        &inner, [&inner] { inner.done(7); }, Qt::QueuedConnection);
                    // A second modal loop, nested in the outer one, while the worker waits for
                    // this call to return.
                    innerResult = inner.exec();
                });
                // Sent only after the first call has returned, so the inner window is gone before
                // the outer one closes.
                ui::callOnUiThread([&] { outer.done(QDialog::Accepted); });
            });
        },
        Qt::QueuedConnection);
    result = outer.exec();
    // Joining any earlier on this thread would deadlock, since the worker needs this thread to
    // serve its calls. Leaving it out would end the program when the std::thread is destroyed.
    worker.join();
    EXPECT_EQ(innerResult, 7);
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(UiThreadTest, many_workers_calling_at_once_each_get_their_own_answer) {
    constexpr int kWorkers = 4;
    constexpr int kCalls = 50;
    int total = 0;  // touched on the ui thread only
    // Like total, changed only inside calls to the user-interface thread, so neither needs to be
    // atomic. running does, because the workers count it down themselves.
    int wrongAnswers = 0;
    std::atomic<int> running{kWorkers};
    QEventLoop loop;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        // w is captured by value, as the loop goes on changing it while the thread runs.
        workers.emplace_back([&, w] {
            for (int i = 0; i < kCalls; ++i) {
                const int answer = ui::callOnUiThread([&] {
                    ++total;
                    // Unique for each call because i stays below 1000: worker 2 on call 7 expects
                    // 2007. An answer handed to the wrong worker or the wrong call would differ.
                    return w * 1000 + i;
                });
                if (answer != w * 1000 + i)
                    ui::callOnUiThread([&] { ++wrongAnswers; });
            }
            // Only the last worker to finish sees zero, so the loop is ended once, after all the
            // calls are answered.
            if (--running == 0)
                testsupport::quitFromWorker(loop);
        });
    }
    // Must run before the joins, because the workers' calls are served by this loop. No worker can
    // finish before it starts, so the quit cannot come too early.
    loop.exec();
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(total, kWorkers * kCalls);
    EXPECT_EQ(wrongAnswers, 0);
}

TEST_F(UiThreadTest, boxes_and_the_input_box_from_a_worker_reach_the_answerer_on_the_ui_thread) {
    // Answers are prepared before the worker starts and taken in this order: No for the question,
    // Cancel for the confirmation.
    win::answerNextBox(ui::Answer::No);
    win::answerNextBox(ui::Answer::Cancel);
    win::answerNextInput(QStringLiteral("42"));
    // The starting values differ from the prepared answers, so a box that never got its answer
    // would show up in the checks.
    ui::Answer question = ui::Answer::Yes;
    ui::Answer confirm = ui::Answer::Ok;
    std::optional<QString> input;
    QString clipboard;
    runWorker([&] {
        question = ui::Dialogs::question(QStringLiteral("Imprimir outra?"));
        confirm = ui::Dialogs::confirm(QStringLiteral("Cancelar a impressão?"));
        input = ui::Dialogs::input(QStringLiteral("Cópias"), QStringLiteral("Quantas?"));
        ui::Dialogs::warning(QStringLiteral("Etiqueta sem peso"));
        ui::Dialogs::setClipboardText(QStringLiteral("copiado"));
        clipboard = ui::Dialogs::clipboardText();
    });
    EXPECT_EQ(question, ui::Answer::No);
    EXPECT_EQ(confirm, ui::Answer::Cancel);
    EXPECT_EQ(input, std::optional<QString>(QStringLiteral("42")));
    EXPECT_EQ(clipboard, QStringLiteral("copiado"));
    const auto shown = win::shownBoxes();
    // Two questions, the input box and the warning make four. The clipboard calls show no box.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0].text, QStringLiteral("Imprimir outra?"));
    EXPECT_EQ(shown[1].kind, QStringLiteral("confirm"));
    EXPECT_EQ(shown[2].caption, QStringLiteral("Cópias"));
    EXPECT_EQ(shown[3].kind, QStringLiteral("warning"));
}

TEST_F(UiThreadTest, an_exception_guarded_on_a_worker_is_handled_on_the_ui_thread) {
    QStringList handled;
    bool handlerOnUi = false;
    // The handler refers to locals of this test, so it has to be taken out again before they go,
    // which the nullptr below does.
    ui::setExceptionHandler([&](const std::exception& e) {
        handlerOnUi = onUi();
        handled << ui::exceptionMessage(e);
    });
    runWorker([] {
        // Two ways to the same handler: guarded catches what its function throws, handleException
        // is given the error directly. Both must arrive, in this order.
        ui::guarded([] { throw db::DatabaseError(QStringLiteral("ORA-00054: resource busy")); });
        ui::handleException(std::runtime_error("balança desligada"));
    });
    EXPECT_TRUE(handlerOnUi);
    EXPECT_EQ(handled,
              (QStringList{QStringLiteral("ORA-00054: resource busy"), QStringLiteral("balança desligada")}));

    ui::setExceptionHandler(nullptr);  // without a handler: the plain error box, on the ui thread
    runWorker([] { ui::guarded([] { throw std::runtime_error("sem etiqueta"); }); });
    const auto boxes = win::shownBoxes();
    // Exactly one box: the two earlier errors went to the handler alone and showed none.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("sem etiqueta"));
}
