#pragma once
// Every modal showing of a window goes through execModal(), so that tests can decide how a modal
// window ends without a nested event loop: in test mode the window is shown non-modally, a queued
// result or a queued action decides its result, and the call returns at once. When a modal window
// closes, the window that opened it takes the keyboard back (OpenerFocus).

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace ui {

// Modal results beyond QDialog's Accepted (OK) and Rejected (Cancel), numbered as the ERP's
// window library numbers them, for windows that answer "Sim" or "Não".
constexpr int mrOk = QDialog::Accepted;
constexpr int mrCancel = QDialog::Rejected;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// Shows the window modally and returns its result (the value given to QDialog::done()).
int execModal(QDialog& dialog);

// Gives the keyboard back, when it goes, to the window that was active when it was made (or, when
// none was, to the window of `owner`), with the control that window had focused. Without a window
// manager nobody else does: the X focus falls to the root window when a modal window closes, and
// every key after it is lost. Made just before a modal window is shown; does nothing when that
// window was closed or hidden meanwhile. Real showings only: the test mode restores the active
// window itself, at once.
class OpenerFocus {
public:
    explicit OpenerFocus(QWidget* owner = nullptr);
    ~OpenerFocus();
    OpenerFocus(const OpenerFocus&) = delete;
    OpenerFocus& operator=(const OpenerFocus&) = delete;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

class Modal {
public:
    // A window that execModal() showed in test mode, and how it ended.
    struct Shown {
        QString className;
        QString objectName;
        QString caption;
        int result = QDialog::Rejected;
    };

    // In test mode execModal() shows the window without a modal loop and takes the next queued
    // entry: a result closes the window with done(result); an action runs with the window shown
    // (it may click its buttons, type, open further modal windows) and the window's result is
    // then the call's result. A window the action leaves open, or one without a queued entry,
    // is closed with Rejected.
    static void setTestMode(bool on);
    static bool testMode();
    static void setNextResult(int result);
    static void setNextAction(std::function<void(QDialog&)> action);
    // The action for windows without a queued entry (instead of closing them with Rejected), for
    // tests that meet an unknown number of messages; reset with the test state.
    static void setDefaultAction(std::function<void(QDialog&)> action);
    // Queued entries not used yet.
    static int pending();
    // The windows shown since the last call, in the order they were shown.
    static QList<Shown> takeShown();
    // Forgets queued entries and shown windows.
    static void resetTestState();
};

}  // namespace ui
