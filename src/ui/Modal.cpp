// Modal showing and its test answerer.
#include "ui/Modal.h"

#include <QApplication>
#include <QPointer>

#include <deque>
#include <optional>
#include <variant>

namespace ui {
namespace {

using Entry = std::variant<int, std::function<void(QDialog&)>>;

// Shows dialogs modally or, in test mode, shows them without a nested event loop and lets queued
// entries end them. One static TestState holds the switch, the queue, the fallback action and the
// record of shown windows; execModal() picks the path and runInTestMode() uses up the entries.
// Switching test mode on or off clears that state, so a test must switch it on first and queue its
// entries afterwards.
struct TestState {
    bool on = false;
    std::deque<Entry> entries;
    std::function<void(QDialog&)> defaultAction;
    QList<Modal::Shown> shown;
};

TestState& state() {
    static TestState s;
    return s;
}

int runInTestMode(QDialog& dialog) {
    TestState& s = state();
    // The record is added before the action runs, so a window opened by the action is listed after
    // this one. The index finds the record again once the result is known.
    const qsizetype index = s.shown.size();
    s.shown.push_back({QString::fromLatin1(dialog.metaObject()->className()), dialog.objectName(),
                       dialog.windowTitle(), QDialog::Rejected});

    QPointer<QWidget> previous = QApplication::activeWindow();
    // The action may destroy the dialog; the guard then turns null and the result stays Rejected.
    QPointer<QDialog> guard(&dialog);
    // Clears a result left by an earlier showing, which would otherwise be returned if the action
    // merely hid the window.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    // Shortcuts of the window only work while it is the active window, as a modal window would be.
    QApplication::setActiveWindow(&dialog);

    std::optional<Entry> entry;
    if (!s.entries.empty()) {
        // The entry leaves the queue before it runs, so a modal window opened by the action takes
        // the next entry and not this one again.
        entry = std::move(s.entries.front());
        s.entries.pop_front();
    } else if (s.defaultAction) {
        entry = s.defaultAction;
    }
    try {
        if (entry && std::holds_alternative<int>(*entry))
            dialog.done(std::get<int>(*entry));
        else if (entry)
            std::get<std::function<void(QDialog&)>> (*entry)(dialog);
    } catch (...) {
        // A failing test action leaves no window up and no other window active.
        if (guard && guard->isVisible())
            guard->done(QDialog::Rejected);
        if (previous)
            QApplication::setActiveWindow(previous);
        throw;
    }
    int result = QDialog::Rejected;
    if (guard) {
        if (guard->isVisible())
            guard->done(QDialog::Rejected);
        result = guard->result();
    }
    // The action may have called takeShown() or resetTestState(), which empties the list.
    if (index < state().shown.size())
        state().shown[index].result = result;
    if (previous)
        QApplication::setActiveWindow(previous);
    return result;
}

}  // namespace

OpenerFocus::OpenerFocus(QWidget* owner) {
    window_ = QApplication::activeWindow();
    if (!window_ && owner)
        window_ = owner->window();
    if (window_)
        focus_ = window_->focusWidget();
}

OpenerFocus::~OpenerFocus() {
    QWidget* window = window_.data();
    if (!window || !window->isVisible())
        return;
    // A control the window was given meanwhile keeps the focus; when the window was left with
    // none (its control cleared it while the modal window was up), the control it had takes it.
    if (!window->focusWidget() && focus_ && focus_->window() == window && focus_->isVisible() &&
        focus_->isEnabled())
        focus_->setFocus(Qt::ActiveWindowFocusReason);
    window->raise();
    window->activateWindow();
}

int execModal(QDialog& dialog) {
    if (state().on)
        return runInTestMode(dialog);
    const OpenerFocus opener(dialog.parentWidget());
    return dialog.exec();
}

void Modal::setTestMode(bool on) {
    resetTestState();
    state().on = on;
}

bool Modal::testMode() {
    return state().on;
}

void Modal::setNextResult(int result) {
    state().entries.emplace_back(result);
}

void Modal::setNextAction(std::function<void(QDialog&)> action) {
    state().entries.emplace_back(std::move(action));
}

void Modal::setDefaultAction(std::function<void(QDialog&)> action) {
    state().defaultAction = std::move(action);
}

int Modal::pending() {
    return static_cast<int>(state().entries.size());
}

QList<Modal::Shown> Modal::takeShown() {
    QList<Shown> shown;
    shown.swap(state().shown);
    return shown;
}

void Modal::resetTestState() {
    state().entries.clear();
    state().defaultAction = nullptr;
    state().shown.clear();
}

}  // namespace ui
