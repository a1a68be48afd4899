// The module's exception handler and modal showing: where an exception from a handler goes,
// and how a test decides a modal window's end.
#include "db/DatabaseError.h"
#include "ui/C_Form5.h"
#include "ui/Exceptions.h"
#include "ui/Modal.h"
#include "ui/U_Erro.h"

#include "support/WindowTest.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using testsupport::ErpWindowTest;
using testsupport::WindowTest;
namespace win = testsupport::win;

class ExceptionsTest : public WindowTest {};

// guarded catches what the lambda throws, so the test goes on to inspect the boxes. No handler is
// installed here, which makes the exception's own text the whole message.
TEST_F(ExceptionsTest, without_a_handler_an_exception_is_shown_in_a_plain_error_box) {
    ui::guarded([] { throw db::DatabaseError(QStringLiteral("ORA-00001: unique constraint violated")); });
    const auto boxes = win::shownBoxes();
    // The size is asserted, not just expected, because boxes[0] would be read out of range if no
    // box had been shown.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("ORA-00001: unique constraint violated"));
}

TEST_F(ExceptionsTest, the_installed_handler_gets_the_exception_and_a_failing_handler_falls_back_to_a_box) {
    QStringList handled;
    // The handler keeps a reference to the local list, so it must not run after this test body
    // ends. The second setExceptionHandler call below replaces it.
    ui::setExceptionHandler([&](const std::exception& e) { handled << ui::exceptionMessage(e); });
    ui::guarded([] { throw std::runtime_error("falhou"); });
    EXPECT_EQ(handled, QStringList{QStringLiteral("falhou")});
    // A handler that returns normally counts as having dealt with the exception, so no box is
    // added on top of it.
    EXPECT_TRUE(win::shownBoxes().isEmpty());

    // The handler itself now throws. The box has to carry "original", the exception that started
    // it, and not "handler broken", or the operator would lose the real cause.
    ui::setExceptionHandler([](const std::exception&) { throw std::runtime_error("handler broken"); });
    ui::guarded([] { throw std::runtime_error("original"); });
    const auto boxes = win::shownBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("original"));
}

TEST_F(ExceptionsTest, a_modal_window_ends_by_a_queued_result_an_action_or_as_cancelled) {
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("F_Teste"));
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("Edit1"));

    // The answer is queued before execModal because that call does not return until the window has
    // ended.
    win::answerNextModal(ui::mrYes);
    EXPECT_EQ(ui::execModal(dialog), ui::mrYes);

    // The action runs while execModal is showing the window, so it can type into it and must end
    // it itself, here with accept().
    win::onNextModal([](QDialog& shown) {
        EXPECT_TRUE(shown.isVisible());
        win::type(win::find(shown, QStringLiteral("Edit1")), QStringLiteral("abc"));
        // A modal window opened from a modal window takes the next entry.
        QDialog inner;
        // The outer window has already used up its own entry when its action starts, so an entry
        // queued now goes to the inner window.
        win::answerNextModal(QDialog::Accepted);
        EXPECT_EQ(ui::execModal(inner), QDialog::Accepted);
        shown.accept();
    });
    EXPECT_EQ(ui::execModal(dialog), QDialog::Accepted);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_FALSE(dialog.isVisible());

    // This action neither accepts nor rejects. The helper then cancels the window, so a forgotten
    // close gives Rejected and doesn't hang the run.
    win::onNextModal([](QDialog&) {});
    EXPECT_EQ(ui::execModal(dialog), QDialog::Rejected) << "a window the action leaves open is cancelled";
    EXPECT_EQ(ui::execModal(dialog), QDialog::Rejected) << "no queued entry";

    // Five windows were run: the queued mrYes, the outer one with the action, the inner one, the
    // empty action and the one without an entry. Taken in order of opening, the inner window is at
    // index 2, although it ended before the outer one.
    const auto shown = win::shownModals();
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown[0].objectName, QStringLiteral("F_Teste"));
    EXPECT_EQ(shown[0].result, ui::mrYes);
    EXPECT_EQ(shown[2].result, QDialog::Accepted) << "the inner window";
}

namespace {

// A window whose leaving fails once, as a database error in a handler would.
class FailingWindow : public ui::TF_Single_Form5 {
public:
    // The line edit gives the window something that can hold the focus, so that a key pressed
    // without a target reaches this window.
    FailingWindow() {
        auto* edit = new QLineEdit(clientArea());
        edit->setObjectName(QStringLiteral("Edit1"));
        (new QVBoxLayout(clientArea()))->addWidget(edit);
    }
    int failures = 1;

protected:
    // The counter is tested before it is decremented. The first call sees 1, throws and leaves 0;
    // the second sees 0 and goes on to the base method. Throwing before the base call is what
    // keeps the window open after the failure.
    void B_SairClick() override {
        if (failures-- > 0)
            throw db::DatabaseError(QStringLiteral("ORA-20001: Pallet já encerrado.\nORA-06512: at line 1"));
        TF_Single_Form5::B_SairClick();
    }
};

}  // namespace

class ExceptionsInWindowsTest : public ErpWindowTest {};

TEST_F(ExceptionsInWindowsTest,
       an_exception_in_a_handler_reaches_the_error_window_and_the_window_stays_usable) {
    // The handler refers to erro, so erro is declared before the window and is destroyed after it.
    ui::TF_Erro erro;
    ui::setExceptionHandler([&](const std::exception& e) { erro.Translate(e); });
    FailingWindow window;
    win::show(window);
    win::find(window, QStringLiteral("Edit1"))->setFocus();

    QString shownText;
    // The text is copied out while the error window is open, and SpeedButton1 then closes it so
    // that the key press below can return.
    win::onNextModal([&](QDialog& shown) {
        shownText = win::find<QPlainTextEdit>(shown, QStringLiteral("Memo1"))->toPlainText();
        win::click(shown, QStringLiteral("SpeedButton1"));
    });
    win::press(Qt::Key_Escape);
    // The thrown text has two lines. The "ORA-20001: " prefix and the whole ORA-06512 line are
    // gone, leaving the sentence meant for the operator.
    EXPECT_EQ(shownText, QStringLiteral("Pallet já encerrado."));
    EXPECT_TRUE(window.isVisible());

    // The failure counter is used up by now, so this Escape runs the base method and the window
    // closes.
    win::show(window);
    win::press(Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    // One modal in total shows that the second Escape raised no further error. The class name is
    // compared with its namespace.
    const auto shown = win::shownModals();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].className, QStringLiteral("ui::TF_Erro"));
}
