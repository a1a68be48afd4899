// norda-printer: a label printer without hardware. It takes raw print jobs as a network label
// printer does (TCP, one job per connection) and, optionally, on a pseudo-terminal or a named pipe
// that a port name can point to, stores each job as a numbered file and prints one line per job:
// number, size in bytes, file, and the data of the first barcode of a ZPL label ("-" when none).
// It answers ZPL host status queries and can play a printer fault (paper out, a reset, ...).
#include "platform/System.h"

#include "Fatal.h"
#include "JobFolder.h"
#include "Ports.h"
#include "Printer.h"

#include <QDir>
#include <QString>

#include <csignal>
#include <cstdio>
#include <optional>

#include <unistd.h>

namespace {

// Set by the signal handler and read by the loop in serve. volatile sig_atomic_t is the plain type
// a handler may write to.
volatile std::sig_atomic_t stopRequested = 0;

// Does nothing but set the flag, because very little is allowed inside a signal handler. serve
// tests it at the start of each round, and jobs still open are stored there, not here.
void requestStop(int) {
    stopRequested = 1;
}

void usage() {
    std::fputs(
        "usage: norda-printer [--listen ADDR:PORT] [--link PATH | --fifo PATH] [--folder DIR]\n"
        "                     [--fault MODE [--fault-after N] [--delay MS]]\n"
        "  Takes raw label jobs and stores each as a numbered file; prints one line per job:\n"
        "  number, bytes, file, first barcode data of a ZPL label (\"-\" when none). Answers the\n"
        "  ZPL host status query ~HS on TCP and on --link, and leaves ~HS and ~JA out of the\n"
        "  stored jobs. Ctrl-C ends.\n"
        "  --listen ADDR:PORT  network printer address (default 127.0.0.1:9100; port 0 picks one)\n"
        "  --link PATH         also play a device: PATH becomes a link to a pseudo-terminal\n"
        "  --fifo PATH         also play a device: a named pipe at PATH (it cannot answer ~HS)\n"
        "                      (a job on a device ends after a pause of 300 ms)\n"
        "  --folder DIR        where jobs are stored (default ./printed-labels, created 0700)\n"
        "  --fault MODE        play a printer fault:\n"
        "      none            (default) print every job\n"
        "      paper-out, paused, head-open, ribbon-out\n"
        "                      hold every job instead of printing it and say so in the ~HS\n"
        "                      answer; ~JA discards what is held\n"
        "      reset           reset each connection after its first bytes; store nothing\n"
        "      no-read         take each connection and never read nor close it; the device is\n"
        "                      not read either\n"
        "      slow            answer ~HS and close a connection after its end only after --delay\n"
        "  --fault-after N     print the first N jobs normally, then play the fault (default 0)\n"
        "  --delay MS          the delay of the slow fault (default 2000)\n",
        stderr);
}

// A count of the command line: a whole number from 0 on; none for anything else.
std::optional<int> count(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 ? std::optional(value) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    QString listen = QStringLiteral("127.0.0.1:9100");
    QString link;
    QString fifo;
    QString folder = QStringLiteral("printed-labels");
    QString fault = QStringLiteral("none");
    QString faultAfter = QStringLiteral("0");
    QString delay = QStringLiteral("2000");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        QString* value = arg == u"--listen"        ? &listen
                         : arg == u"--link"        ? &link
                         : arg == u"--fifo"        ? &fifo
                         : arg == u"--folder"      ? &folder
                         : arg == u"--fault"       ? &fault
                         : arg == u"--fault-after" ? &faultAfter
                         : arg == u"--delay"       ? &delay
                                                   : nullptr;
        if (!value || i + 1 >= argc || (arg == u"--fifo" && !link.isEmpty()) ||
            (arg == u"--link" && !fifo.isEmpty())) {
            usage();
            return arg == u"--help" || arg == u"-h" ? 0 : 2;
        }
        *value = QString::fromLocal8Bit(argv[++i]);
    }
    const std::optional<printer::Fault> mode = printer::faultNamed(fault);
    const std::optional<int> after = count(faultAfter);
    const std::optional<int> milliseconds = count(delay);
    if (!mode || !after || !milliseconds) {
        usage();
        return 2;
    }
    const printer::FaultPlan plan{*mode, *after, std::chrono::milliseconds(*milliseconds)};

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    // A sender that goes away while it is answered must not end the printer.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        printer::JobFolder jobs(folder);
        const int listener = printer::listenOn(listen);
        const printer::Device device(link, fifo);
        std::printf("Network printer: %s\n", qPrintable(printer::boundAddress(listener)));
        if (!device.path().isEmpty())
            std::printf("Device port: %s\n", qPrintable(device.path()));
        std::printf("Jobs go to %s; Ctrl-C ends.\n", qPrintable(QDir(folder).absolutePath()));
        std::fflush(stdout);
        printer::serve(listener, device, jobs, plan, stopRequested);
        ::close(listener);
        return 0;
    } catch (const platform::IoError& error) {
        printer::fail(error.message());
    }
}
