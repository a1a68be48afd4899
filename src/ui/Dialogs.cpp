// Message boxes, input box and clipboard, with the test answerer. Every box runs on the
// user-interface thread: called from a worker, it is handed over there and the worker waits.
// When a box closes, the window that opened it takes the keyboard back (OpenerFocus).
#include "ui/Dialogs.h"

#include "ui/Modal.h"
#include "ui/UiThread.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <deque>

namespace ui {
namespace {

// Shows message, question and input boxes and reaches the clipboard, moving each call to the
// user-interface thread first. Once there, a box either opens a modal Qt dialog or, in test mode,
// records itself and takes its reply from a queue. The queues, the record and the mode switch live
// in one shared state without a lock, which is why boxes touch it only after the thread change.
// Message boxes and questions draw on one answer queue, input boxes on another.
struct TestState {
    bool on = false;
    std::deque<Answer> answers;
    std::deque<std::optional<QString>> inputs;
    QList<Dialogs::Shown> shown;
};

TestState& state() {
    static TestState s;
    return s;
}

// Without a parent the active window owns the box; when no window is active either, the result is
// null and the box has no owner.
QWidget* ownerOf(QWidget* parent) {
    return parent ? parent : QApplication::activeWindow();
}

void record(const char* kind, const QString& caption, const QString& text) {
    state().shown.push_back({QString::fromLatin1(kind), caption, text});
}

QString defaultCaption(const QString& caption, const char* fallback) {
    return caption.isEmpty() ? QString::fromUtf8(fallback) : caption;
}

// Answers leave in the order they were queued, and an empty queue yields the fallback. The answer
// is returned as queued, so question() needs Yes or No at the front and confirm() needs Ok or
// Cancel.
Answer takeAnswer(Answer fallback) {
    TestState& s = state();
    if (s.answers.empty())
        return fallback;
    const Answer a = s.answers.front();
    s.answers.pop_front();
    return a;
}

void box(QMessageBox::Icon icon, const char* kind, const char* fallbackCaption, const QString& text,
         const QString& caption, QWidget* parent) {
    if (!isUiThread()) {
        callOnUiThread([&] { box(icon, kind, fallbackCaption, text, caption, parent); });
        return;
    }
    const QString title = defaultCaption(caption, fallbackCaption);
    if (state().on) {
        record(kind, title, text);
        takeAnswer(Answer::Ok);
        return;
    }
    const OpenerFocus opener(parent);
    QMessageBox message(icon, title, text, QMessageBox::Ok, ownerOf(parent));
    message.exec();
}

}  // namespace

void Dialogs::information(const QString& text, const QString& caption, QWidget* parent) {
    box(QMessageBox::Information, "information", "Informação", text, caption, parent);
}

void Dialogs::warning(const QString& text, const QString& caption, QWidget* parent) {
    box(QMessageBox::Warning, "warning", "Aviso", text, caption, parent);
}

void Dialogs::error(const QString& text, const QString& caption, QWidget* parent) {
    box(QMessageBox::Critical, "error", "Erro", text, caption, parent);
}

Answer Dialogs::question(const QString& text, const QString& caption, Answer defaultAnswer, QWidget* parent) {
    if (!isUiThread())
        return callOnUiThread([&] { return question(text, caption, defaultAnswer, parent); });
    const QString title = defaultCaption(caption, "Confirmação");
    if (state().on) {
        record("question", title, text);
        return takeAnswer(defaultAnswer);
    }
    const OpenerFocus opener(parent);
    QMessageBox message(QMessageBox::Question, title, text, QMessageBox::NoButton, ownerOf(parent));
    QPushButton* yes = message.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* no = message.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    message.setDefaultButton(defaultAnswer == Answer::No ? no : yes);
    message.setEscapeButton(no);
    message.exec();
    return message.clickedButton() == yes ? Answer::Yes : Answer::No;
}

Answer Dialogs::confirm(const QString& text, const QString& caption, QWidget* parent) {
    if (!isUiThread())
        return callOnUiThread([&] { return confirm(text, caption, parent); });
    const QString title = defaultCaption(caption, "Confirmação");
    if (state().on) {
        record("confirm", title, text);
        return takeAnswer(Answer::Ok);
    }
    const OpenerFocus opener(parent);
    QMessageBox message(QMessageBox::Question, title, text, QMessageBox::NoButton, ownerOf(parent));
    QPushButton* ok = message.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = message.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole);
    message.setDefaultButton(ok);
    message.setEscapeButton(cancel);
    message.exec();
    return message.clickedButton() == ok ? Answer::Ok : Answer::Cancel;
}

std::optional<QString> Dialogs::input(const QString& caption, const QString& prompt, const QString& value,
                                      QWidget* parent) {
    if (!isUiThread())
        return callOnUiThread([&] { return input(caption, prompt, value, parent); });
    if (state().on) {
        record("input", caption, prompt);
        TestState& s = state();
        if (s.inputs.empty())
            return std::nullopt;
        const bool confirmed = s.inputs.front().has_value();
        const QString text = confirmed ? *s.inputs.front() : QString();
        s.inputs.pop_front();
        if (!confirmed)
            return std::nullopt;
        return text;
    }
    bool ok = false;
    const OpenerFocus opener(parent);
    const QString text =
        QInputDialog::getText(ownerOf(parent), caption, prompt, QLineEdit::Normal, value, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

void Dialogs::setClipboardText(const QString& text) {
    callOnUiThread([&] { QGuiApplication::clipboard()->setText(text); });
}

QString Dialogs::clipboardText() {
    return callOnUiThread([] { return QGuiApplication::clipboard()->text(); });
}

void Dialogs::setTestMode(bool on) {
    // Clears the queues and the record whether the mode goes on or off, so answers must be queued
    // after this call.
    resetTestState();
    state().on = on;
}

bool Dialogs::testMode() {
    return state().on;
}

void Dialogs::setNextAnswer(Answer answer) {
    state().answers.push_back(answer);
}

void Dialogs::setNextInput(std::optional<QString> value) {
    state().inputs.push_back(std::move(value));
}

QList<Dialogs::Shown> Dialogs::takeShown() {
    QList<Shown> shown;
    // The swap leaves the shared list empty, so each recorded box is returned only once.
    shown.swap(state().shown);
    return shown;
}

// Leaves the mode switch as it is, so a test can start afresh without leaving test mode.
void Dialogs::resetTestState() {
    TestState& s = state();
    s.answers.clear();
    s.inputs.clear();
    s.shown.clear();
}

}  // namespace ui
