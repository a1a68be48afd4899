#pragma once
// What a window test needs in a few lines: the window library in test mode (boxes and modal
// windows answered from queues, sounds recorded, beeps counted), windows shown offscreen and
// activated, controls found by their object names, keys pressed and text typed on the focused
// control as the keyboard would (shortcuts first, then the window's key preview, then the
// control), buttons and grid titles clicked, and everything reset between tests.

#include "db/Database.h"
#include "platform/gui/SoundPlayer.h"
#include "ui/Dialogs.h"
#include "ui/Modal.h"

#include "support/ErpDbFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QAbstractItemView;
class QLineEdit;
class QTableView;

namespace testsupport {

// Turns the test modes on for its lifetime and resets everything the window library keeps
// between tests when it ends: queued answers, recorded boxes and windows, sounds, beeps, the
// exception handler, the shared message window reference, the process number format, and
// windows left visible.
class WindowTestMode {
public:
    WindowTestMode();
    ~WindowTestMode();
    WindowTestMode(const WindowTestMode&) = delete;
    WindowTestMode& operator=(const WindowTestMode&) = delete;

    static void resetAll();
};

namespace win {

// Shows the window (offscreen under the test platform) and makes it the active window, so that
// its shortcuts work and its focused control takes the keys.
void show(QWidget& window);

// The child of `window` with that object name; throws naming it when there is none, so the test
// stops with a clear message.
QObject* findObject(const QObject& window, const QString& name);
template <class T = QWidget>
T* find(const QObject& window, const QString& name) {
    T* found = qobject_cast<T*>(findObject(window, name));
    if (!found)
        throw std::runtime_error(
            ("control '" + name + "' is not a " + T::staticMetaObject.className()).toStdString());
    return found;
}

// The control that has the focus (nullptr when none).
QWidget* focused();
// The object name of the focused control ("" when none).
QString focusedName();

// A key pressed and released on the focused control of the active window (or on `target`):
// shortcuts see it first, as with a real keyboard.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           bool autoRepeat = false);
// Puts the focus in the edit, selects its text and types over it, key by key.
void typeInto(QLineEdit* edit, const QString& text);
// Each character typed on the focused control (or on `target`).
void type(const QString& text);
void type(QWidget* target, const QString& text);

// Clicks the button (as the mouse would: nothing when it is disabled).
void click(QAbstractButton* button);
void click(const QObject& window, const QString& buttonName);
// A left click at a point of the control (its centre by default) delivered through the window
// system, so that the click also gives the control the focus as a real one does.
void mouseClick(QWidget* control, std::optional<QPoint> at = std::nullopt);
// Clicks a column title of a grid.
void clickTitle(QTableView* grid, int column);
// Double-clicks a cell.
void doubleClick(QAbstractItemView* grid, int row, int column = 0);

// ---- answering modal windows and boxes -----------------------------------------------------
// The next modal window closes at once with `result`.
void answerNextModal(int result);
// The next modal window is shown and `action` drives it; its result is the window's result.
void onNextModal(std::function<void(QDialog&)> action);
template <class W>
void onNextModal(std::function<void(W&)> action) {
    onNextModal([action = std::move(action)](QDialog& dialog) {
        W* window = qobject_cast<W*>(&dialog);
        if (!window)
            throw std::runtime_error(std::string("the modal window is a ") +
                                     dialog.metaObject()->className());
        action(*window);
    });
}
void answerNextBox(ui::Answer answer);
void answerNextInput(std::optional<QString> value);
QList<ui::Modal::Shown> shownModals();
QList<ui::Dialogs::Shown> shownBoxes();
QList<platform::SoundPlayer::Played> playedSounds();
// Beeps since the last call.
int beeps();

}  // namespace win

// Fixture for window tests without a database.
class WindowTest : public ::testing::Test {
protected:
    void TearDown() override { WindowTestMode::resetAll(); }

private:
    WindowTestMode mode_;
};

// Fixture for window tests on a fresh database: "Data_Base", the database every window queries,
// is bound to the fixture's session for the test and dropped after it.
class ErpWindowTest : public ErpDbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // "Data_Base" as the host leaves it: its connection handed over with the session parameters
    // the host wrote (the database file as SERVER NAME, no password), so that a password check
    // can open a session of its own.
    void handOverAsHost();

private:
    std::unique_ptr<WindowTestMode> mode_;
    std::unique_ptr<db::Database> dataBase_;
};

}  // namespace testsupport
