// ZPL as norda-printer reads and answers it.
#include "Zpl.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace printer {
namespace {

// The immediate command that starts at `at`, if one does and is complete before `end`.
std::optional<Command> commandAt(const QByteArray& bytes, qsizetype at, qsizetype end) {
    if (at + 3 > end || bytes[at] != '~')
        return std::nullopt;
    if (bytes[at + 1] == 'H' && bytes[at + 2] == 'S')
        return Command::HostStatus;
    if (bytes[at + 1] == 'J' && bytes[at + 2] == 'A')
        return Command::CancelAll;
    return std::nullopt;
}

char flag(bool set) {
    return set ? '1' : '0';
}

}  // namespace

QByteArray firstBarcode(const QByteArray& job) {
    // ^B0 to ^BZ, except ^BY, which only sets the defaults of the following barcodes.
    static const QRegularExpression barcode(QStringLiteral(R"(\^B[0-9A-XZ].*?\^FD(.*?)\^FS)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    if (!job.contains("^XA"))
        return "-";
    const QRegularExpressionMatch match = barcode.match(QString::fromLatin1(job));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray("-");
}

QByteArray hostStatusAnswer(const Status& status) {
    // String 1: interface settings, paper out, pause, label length in dots, formats in the receive
    // buffer, buffer full, diagnostic mode, partial format, unused, corrupt RAM, under and over
    // temperature. String 2: function settings, unused, head up, ribbon out, thermal transfer,
    // print mode, print width mode, label waiting, labels left in the batch, format while printing,
    // graphics stored. String 3: password, unused.
    char text[160];
    std::snprintf(text, sizeof text,
                  "\x02"
                  "030,%c,%c,1218,%03d,0,0,0,000,0,0,0\x03\r\n"
                  "\x02"
                  "001,0,%c,%c,0,0,0,0,00000000,1,000\x03\r\n"
                  "\x02"
                  "1234,0\x03\r\n",
                  flag(status.paperOut), flag(status.paused), std::clamp(status.formatsHeld, 0, 999),
                  flag(status.headOpen), flag(status.ribbonOut));
    return QByteArray(text);
}

std::vector<JobStream::Found> JobStream::append(const QByteArray& bytes) {
    raw_.append(bytes);
    std::vector<Found> found;
    qsizetype at = scanned_;
    while (at + 3 <= raw_.size()) {
        if (const std::optional<Command> command = commandAt(raw_, at, raw_.size())) {
            found.push_back({*command, at});
            at += 3;
        } else {
            ++at;
        }
    }
    // The last bytes may be the start of a command that the next read completes.
    scanned_ = at;
    return found;
}

QByteArray JobStream::job(qsizetype end) const {
    if (end < 0)
        end = raw_.size();
    QByteArray job;
    for (qsizetype at = cut_; at < end;) {
        if (commandAt(raw_, at, end)) {
            at += 3;
            if (at < end && raw_[at] == '\r' && at + 1 < end && raw_[at + 1] == '\n')
                at += 2;
            else if (at < end && raw_[at] == '\n')
                ++at;
        } else {
            job.append(raw_[at++]);
        }
    }
    return job;
}

void JobStream::cancelBefore(qsizetype at) {
    cut_ = std::max(cut_, at);
}

}  // namespace printer
