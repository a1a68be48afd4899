#pragma once
// What norda-printer understands of ZPL: the barcode a job line shows, the immediate commands a
// host sends beside its labels ("~HS" asks for the host status, "~JA" cancels what waits to
// print), and the three host status strings it answers with.

#include <QByteArray>

#include <vector>

namespace printer {

// The data of the first barcode of a ZPL job: the ^FD ... ^FS field after a barcode command; "-"
// when the job is not ZPL or has none.
QByteArray firstBarcode(const QByteArray& job);

// What a host status answer reports.
struct Status {
    bool paperOut = false;
    bool paused = false;
    bool headOpen = false;
    bool ribbonOut = false;
    int formatsHeld = 0;  // labels received and not printed
};

// The three host status strings of a ZPL printer, each <STX>...<ETX><CR><LF>; every field the
// status does not name holds the value of an idle, well printer.
QByteArray hostStatusAnswer(const Status& status);

enum class Command { HostStatus, CancelAll };

// The bytes one sender's job brings, read piece by piece: finds the immediate commands as they
// arrive (also when a read splits one) and gives the job without them, since a printer acts on
// them and prints nothing of them.
class JobStream {
public:
    struct Found {
        Command command;
        qsizetype at;  // offset of its "~"
    };

    // Appends what was read; returns the commands these bytes completed, in order.
    std::vector<Found> append(const QByteArray& bytes);
    // The job's bytes before offset `end` (-1: all), without the commands, the line end that follows
    // each, and what a cancel dropped.
    QByteArray job(qsizetype end = -1) const;
    // Drops everything before offset `at` from the job (a cancel at `at`).
    void cancelBefore(qsizetype at);
    bool empty() const { return raw_.isEmpty(); }

private:
    QByteArray raw_;
    qsizetype scanned_ = 0;  // commands before it have been found
    qsizetype cut_ = 0;      // bytes before it were cancelled
};

}  // namespace printer
