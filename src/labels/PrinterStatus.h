#pragma once
// A label printer's answer to a host status query (~HS), read in one place for the label and for
// the check before a run, and the operator's texts for a printer that cannot print.

#include <QByteArray>
#include <QString>

namespace labels {

// What the answer says about printing now.
struct HostStatus {
    bool paperOut = false;
    bool paused = false;
    bool headOpen = false;
    bool ribbonOut = false;
    bool bufferFull = false;  // the receive buffer is full
};

struct HostStatusAnswer {
    enum class State {
        Incomplete,  // the three strings have not all arrived
        Garbled,     // not an answer to ~HS
        Complete,
    };
    State state = State::Incomplete;
    HostStatus status;  // Complete only
};

// Reads what arrived so far: three strings, each <STX>fields<ETX><CR><LF>, with at least 12, 11 and
// 2 comma-separated fields, and the flags read here "0" or "1". Fields past those are ignored, as are
// bytes after the third string.
HostStatusAnswer parseHostStatus(const QByteArray& received);

// "Impressora sem papel, Impressora em pausa (porta LPT1) !": what keeps the printer from printing, in
// that order; an empty text when nothing does. A full receive buffer counts only when
// `bufferFullCounts` (before a run: a label sent now would not be taken).
QString printerNotReadyText(const HostStatus& status, bool bufferFullCounts, const QString& porta);

// The printer did not answer the query in time, or answered something else.
QString noStatusAnswerText(const QString& porta);

}  // namespace labels
