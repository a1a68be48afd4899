// Reading the three strings of a host status answer and naming what they report.
#include "labels/PrinterStatus.h"

#include <QByteArrayList>
#include <QList>
#include <QStringList>

#include <optional>

namespace labels {
namespace {

// Decodes a host status answer that may arrive in pieces, and words what it reports for the
// operator. The parser keeps no state: awaitStatus() passes everything received so far each time,
// and an incomplete answer yields a default result so that more is read.
constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';

// Fields of each string up to the last flag read here; later fields change between firmwares.
constexpr qsizetype kMinimumFields[3] = {12, 11, 2};

// Accepts exactly "0" or "1" around blanks; an empty or other field gives nullopt, which
// parseHostStatus() turns into a garbled answer instead of taking it as "no trouble".
std::optional<bool> flag(const QByteArray& field) {
    const QByteArray text = field.trimmed();
    if (text == "0")
        return false;
    if (text == "1")
        return true;
    return std::nullopt;
}

HostStatusAnswer garbled() {
    return {HostStatusAnswer::State::Garbled, {}};
}

}  // namespace

HostStatusAnswer parseHostStatus(const QByteArray& received) {
    QList<QByteArrayList> strings;
    qsizetype at = 0;
    // The count of strings read is also the index of the next one, which picks its minimum below.
    // Bytes after the third string are not looked at.
    while (strings.size() < 3) {
        while (at < received.size() && (received[at] == '\r' || received[at] == '\n'))
            ++at;
        if (at == received.size())
            return {};
        if (received[at] != kStx)
            return garbled();
        const qsizetype end = received.indexOf(kEtx, at + 1);
        const qsizetype nextStart = received.indexOf(kStx, at + 1);
        // A new start before the end mark means the current string was cut off, so more data could
        // not complete it.
        if (nextStart >= 0 && (end < 0 || nextStart < end))
            return garbled();
        if (end < 0)
            return {};
        const QByteArrayList fields = received.mid(at + 1, end - at - 1).split(',');
        // This check keeps the fixed indexes below in range: they reach field 5 of the first
        // string and field 3 of the second. The third string only has to be there with its two
        // fields.
        if (fields.size() < kMinimumFields[strings.size()])
            return garbled();
        strings.append(fields);
        at = end + 1;
    }
    const std::optional<bool> paperOut = flag(strings[0][1]);
    const std::optional<bool> paused = flag(strings[0][2]);
    const std::optional<bool> bufferFull = flag(strings[0][5]);
    const std::optional<bool> headOpen = flag(strings[1][2]);
    const std::optional<bool> ribbonOut = flag(strings[1][3]);
    if (!paperOut || !paused || !bufferFull || !headOpen || !ribbonOut)
        return garbled();
    HostStatusAnswer answer;
    answer.state = HostStatusAnswer::State::Complete;
    // Filled by position, in the order of HostStatus and not the order read above; all five are
    // bools, so a swap would still compile.
    answer.status = {*paperOut, *paused, *headOpen, *ribbonOut, *bufferFull};
    return answer;
}

// An empty result means ready. Several states are joined: out of paper and paused on LPT1 gives
// "Impressora sem papel, Impressora em pausa (porta LPT1) !". writeLabelToPlace() passes false for
// bufferFullCounts, checkPrinterReady() true.
QString printerNotReadyText(const HostStatus& status, bool bufferFullCounts, const QString& porta) {
    QStringList states;
    if (status.paperOut)
        states << QStringLiteral("Impressora sem papel");
    if (status.paused)
        states << QStringLiteral("Impressora em pausa");
    if (status.headOpen)
        states << QStringLiteral("Cabeça de impressão aberta");
    if (status.ribbonOut)
        states << QStringLiteral("Impressora sem ribbon");
    if (bufferFullCounts && status.bufferFull)
        states << QStringLiteral("Buffer de recepção da impressora cheio");
    if (states.isEmpty())
        return {};
    return states.join(QStringLiteral(", ")) + QStringLiteral(" (porta ") + porta + QStringLiteral(") !");
}

QString noStatusAnswerText(const QString& porta) {
    return QStringLiteral("A impressora da porta ") + porta +
           QStringLiteral(" não respondeu à consulta de estado !");
}

}  // namespace labels
