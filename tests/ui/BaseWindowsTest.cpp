// The base windows: Enter moving on (grids stepping their column, memos taking the line break
// in main windows only), Esc through Sair1 and B_Sair, the OK and Cancel of small dialogs, and
// the pending events handled at creation.
#include "ui/C_Filter5.h"
#include "ui/C_Form5.h"
#include "ui/Modal.h"
#include "ui/NumEdit.h"

#include "support/WindowTest.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using testsupport::WindowTest;
namespace win = testsupport::win;

namespace {

// Two edits, a grid of three columns (the middle one hidden) and a memo, in this tab order.
template <class Base>
class Controls : public Base {
public:
    // Creation order sets the tab order the tests rely on, and the object names are what win::find
    // and win::focusedName work with. The base constructor must already have made a layout, since
    // the area is added to it.
    Controls() {
        QWidget* area = new QWidget(this);
        area->setObjectName(QStringLiteral("Area"));
        // this-> is required because layout() comes from a base that depends on the template
        // parameter.
        this->layout()->addWidget(area);
        auto* column = new QVBoxLayout(area);
        for (const char* name : {"Edit1", "Edit2"}) {
            auto* edit = new QLineEdit(area);
            edit->setObjectName(QString::fromLatin1(name));
            column->addWidget(edit);
        }
        model.setColumnCount(3);
        model.setRowCount(2);
        grid = new QTableView(area);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        // The view does not own the model, which stays a member so that the tests can build
        // indexes from it.
        grid->setModel(&model);
        // Leaves columns 0 and 2 visible, so a step from column 0 must land on 2.
        grid->setColumnHidden(1, true);
        column->addWidget(grid);
        memo = new QPlainTextEdit(area);
        memo->setObjectName(QStringLiteral("Memo1"));
        column->addWidget(memo);
    }
    QStandardItemModel model;
    QTableView* grid = nullptr;
    QPlainTextEdit* memo = nullptr;
    int sairClicks = 0;
};

class MainWindow : public Controls<ui::TF_Single_Form5> {
protected:
    // Counts the click and then lets the base class do the closing, so a test can see both that
    // the button was used and that the window went away.
    void B_SairClick() override {
        ++sairClicks;
        TF_Single_Form5::B_SairClick();
    }
};

class SmallDialog : public Controls<ui::TFilter5> {
public:
    // The number edit comes after the memo and so is the last of these controls in tab order. Its
    // range of 1 to 10 gives the OK and Cancel tests a value, 11, that it refuses.
    SmallDialog() {
        number = new ui::TNumEdit(this);
        number->setObjectName(QStringLiteral("NumEdit1"));
        number->setMinValue(1);
        number->setMaxValue(10);
        findChild<QWidget*>(QStringLiteral("Area"))->layout()->addWidget(number);
    }
    ui::TNumEdit* number = nullptr;
};

// Works on either window, as both inherit grid, model and memo from Controls. It ends with the
// focus wherever Enter in the memo left it, and the calling test checks that place itself.
template <class W>
void enterMovesThroughTheControls(W& window, bool memoTakesEnter) {
    win::show(window);
    win::find(window, QStringLiteral("Edit1"))->setFocus(Qt::TabFocusReason);
    win::press(Qt::Key_Return);
    EXPECT_EQ(win::focusedName(), QStringLiteral("Edit2"));
    win::press(Qt::Key_Return);
    EXPECT_EQ(win::focusedName(), QStringLiteral("DBGrid1"));

    // Starts on the second row, so that a wrap to the first column can be told from a jump to the
    // first row. The steps go (1,0), (1,2), (1,0).
    window.grid->setCurrentIndex(window.model.index(1, 0));
    win::press(Qt::Key_Return);
    EXPECT_EQ(window.grid->currentIndex().column(), 2) << "the hidden column is skipped";
    win::press(Qt::Key_Return);
    EXPECT_EQ(window.grid->currentIndex().column(), 0) << "the last column wraps to the first";
    EXPECT_EQ(window.grid->currentIndex().row(), 1);
    EXPECT_EQ(win::focusedName(), QStringLiteral("DBGrid1"));

    // The focus is moved by hand because Enter keeps stepping inside the grid and does not leave
    // it.
    window.memo->setFocus(Qt::TabFocusReason);
    win::type(QStringLiteral("a"));
    win::press(Qt::Key_Return);
    // Where the memo takes Enter, the text gains a line break and the focus stays. Elsewhere the
    // text must be untouched as well as the focus gone, so the key does not do both.
    if (memoTakesEnter) {
        EXPECT_EQ(window.memo->toPlainText(), QStringLiteral("a\n"));
        EXPECT_EQ(win::focusedName(), QStringLiteral("Memo1"));
    } else {
        EXPECT_EQ(window.memo->toPlainText(), QStringLiteral("a"));
        EXPECT_NE(win::focusedName(), QStringLiteral("Memo1"));
    }
}

}  // namespace

class BaseWindowsTest : public WindowTest {};

TEST_F(BaseWindowsTest, enter_in_a_main_window_moves_on_steps_grid_columns_and_breaks_memo_lines) {
    MainWindow window;
    enterMovesThroughTheControls(window, true);
    EXPECT_EQ(win::focusedName(), QStringLiteral("Memo1"));
}

TEST_F(BaseWindowsTest, enter_on_the_last_control_of_a_main_window_goes_back_to_the_first) {
    MainWindow window;
    // With the grid and the memo gone, Edit2 is the last of the controls. Deleting a child widget
    // also takes it out of its parent, so the window will not delete it again, but both pointers
    // are dangling from here on.
    delete window.grid;
    delete window.memo;
    win::show(window);
    win::find(window, QStringLiteral("Edit2"))->setFocus(Qt::TabFocusReason);
    win::press(Qt::Key_Return);
    EXPECT_EQ(win::focusedName(), QStringLiteral("Edit1"));
}

TEST_F(BaseWindowsTest, enter_in_a_small_dialog_moves_on_from_memos_too) {
    SmallDialog dialog;
    enterMovesThroughTheControls(dialog, false);
    // The control after the memo is the number edit that SmallDialog added.
    EXPECT_EQ(win::focusedName(), QStringLiteral("NumEdit1"));
}

TEST_F(BaseWindowsTest, esc_in_a_main_window_clicks_b_sair_which_closes_it) {
    MainWindow window;
    win::show(window);
    win::find(window, QStringLiteral("Edit1"))->setFocus();
    win::press(Qt::Key_Escape);
    // One click, not merely a closed window: Esc has to go through B_SairClick, where a window can
    // put its own code.
    EXPECT_EQ(window.sairClicks, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(win::find<QToolButton>(window, QStringLiteral("B_Sair"))->text(), QStringLiteral("&Sair"));
}

TEST_F(BaseWindowsTest, esc_in_a_small_dialog_does_nothing_by_itself) {
    SmallDialog dialog;
    win::show(dialog);
    win::find(dialog, QStringLiteral("Edit1"))->setFocus();
    win::press(Qt::Key_Escape);
    // A plain QDialog closes on Esc, so the small dialog has to keep the key from doing that.
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(BaseWindowsTest, ok_of_a_small_dialog_waits_for_a_control_that_refuses_to_be_left) {
    SmallDialog dialog;
    // Registered before execModal, which does not return until the dialog closes. The steps
    // therefore run while the dialog is open.
    win::onNextModal([&](QDialog&) {
        dialog.number->setFocus(Qt::TabFocusReason);
        win::type(QStringLiteral("11"));
        // SpeedButton2 is the OK button here and SpeedButton1 the Cancel.
        win::click(dialog, QStringLiteral("SpeedButton2"));
        EXPECT_TRUE(dialog.isVisible()) << "11 is out of the range 1 to 10";
        EXPECT_EQ(win::beeps(), 1);
        // The new digit replaces the refused text: appended to it, the number would be 115, still
        // out of range, and the second OK would fail too.
        win::type(QStringLiteral("5"));
        win::click(dialog, QStringLiteral("SpeedButton2"));
    });
    EXPECT_EQ(ui::execModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.number->value(), 5);
}

TEST_F(BaseWindowsTest, cancel_of_a_small_dialog_closes_it_whatever_the_focused_control_holds) {
    SmallDialog dialog;
    win::onNextModal([&](QDialog&) {
        dialog.number->setFocus(Qt::TabFocusReason);
        win::type(QStringLiteral("11"));
        // The edit still holds 11, which would have stopped OK. Cancel must not ask the control
        // whether it can be left.
        win::click(dialog, QStringLiteral("SpeedButton1"));
    });
    EXPECT_EQ(ui::execModal(dialog), QDialog::Rejected);
}

TEST_F(BaseWindowsTest, creating_a_main_window_handles_the_pending_events_first) {
    QWidget opener;
    bool repainted = false;
    // Queued, so it waits for someone to handle events. The test runs no loop of its own, which
    // leaves the window's constructor as the only place where it can happen.
    QMetaObject::invokeMethod(
        &opener, [&] { repainted = true; }, Qt::QueuedConnection);
    MainWindow window;
    EXPECT_TRUE(repainted);
}

TEST_F(BaseWindowsTest, a_held_function_key_acts_once) {
    struct Window : ui::TF_Single_Form5 {
        int f5 = 0;
        bool FormKeyDown(QKeyEvent& event) override {
            // The base class sees the key first, and a key it has taken goes no further. This
            // override does not look for repeats itself, so the count of 1 depends on the base
            // window filtering them.
            if (TF_Single_Form5::FormKeyDown(event))
                return true;
            if (event.key() != Qt::Key_F5)
                return false;
            ++f5;
            return true;
        }
    } window;
    win::show(window);
    win::press(&window, Qt::Key_F5);
    // The last argument marks the press as a repeat of a key held down.
    win::press(&window, Qt::Key_F5, Qt::NoModifier, true);
    win::press(&window, Qt::Key_F5, Qt::NoModifier, true);
    EXPECT_EQ(window.f5, 1);
}
