#pragma once
// How the reading windows talk to the operator: every message goes to the shared message window
// with "&OK" alone or "&Sim" and "&Não"; the reader is suspended while it is up and reset when it
// closes; and a message that is not a question closes by itself after three seconds when the
// company asks for it (its "mensagem_automatica" parameter).

#include <QString>

#include <functional>

class QTimer;

namespace peripherals {

class ReaderPort;

enum class Answer { Ok, Yes, No };

// Whether an "&OK" message may close by itself. A message the operator must act on (a reader
// that needs setting up) waits for "&OK" whatever the company asks.
enum class Closing { Automatic, Waits };

class MessageConvention {
public:
    // `autoClose` is the window's closing timer (three seconds, single shot); `closesByItself`
    // tells whether the company asks for messages to close by themselves.
    MessageConvention(ReaderPort& reader, QTimer& autoClose, std::function<bool()> closesByItself);

    // A message with "&OK" alone, its large text at `points` points.
    void inform(const QString& text, Closing closing = Closing::Automatic, double points = kPoints);
    // A question with "&Sim" and "&Não"; Esc answers "&Não".
    Answer ask(const QString& text);

    // The closing timer fired: "&OK" of the shared message window is clicked.
    void closeByTimer();

    // The size of the large text of a message.
    static constexpr double kPoints = 20;

private:
    Answer show(const QString& text, bool question, bool automatic, double points);

    ReaderPort& reader_;
    QTimer& autoClose_;
    std::function<bool()> closesByItself_;
};

}  // namespace peripherals
