#pragma once
// The plain boxes of the platform (information, warning, error, questions), the input box and
// the clipboard, behind one door so that tests can answer them: in test mode a box is recorded
// instead of shown and takes the next queued answer. The boxes and the clipboard may be used from
// any thread: they always run on the user-interface thread while the caller waits (the test
// hooks belong to the user-interface thread).

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace ui {

enum class Answer { Ok, Cancel, Yes, No };

class Dialogs {
public:
    static void information(const QString& text, const QString& caption = {}, QWidget* parent = nullptr);
    static void warning(const QString& text, const QString& caption = {}, QWidget* parent = nullptr);
    static void error(const QString& text, const QString& caption = {}, QWidget* parent = nullptr);
    // A question with "Sim" and "Não": Answer::Yes or Answer::No.
    static Answer question(const QString& text, const QString& caption = {},
                           Answer defaultAnswer = Answer::Yes, QWidget* parent = nullptr);
    // A confirmation with "OK" and "Cancelar": Answer::Ok or Answer::Cancel.
    static Answer confirm(const QString& text, const QString& caption = {}, QWidget* parent = nullptr);
    // The input box: the text when confirmed, nothing when cancelled.
    static std::optional<QString> input(const QString& caption, const QString& prompt,
                                        const QString& value = {}, QWidget* parent = nullptr);

    static void setClipboardText(const QString& text);
    static QString clipboardText();

    // ---- test hook ---------------------------------------------------------------------------
    struct Shown {
        QString kind;  // "information", "warning", "error", "question", "confirm", "input"
        QString caption;
        QString text;
    };
    // In test mode nothing is shown: each box is recorded and answered from the queues; a question
    // without a queued answer takes its default, an input box without one is cancelled.
    static void setTestMode(bool on);
    static bool testMode();
    static void setNextAnswer(Answer answer);
    static void setNextInput(std::optional<QString> value);
    // The boxes recorded since the last call, oldest first.
    static QList<Shown> takeShown();
    // Forgets queued answers and recorded boxes.
    static void resetTestState();
};

}  // namespace ui
