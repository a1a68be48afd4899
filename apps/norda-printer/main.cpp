// norda-printer: a label printer without hardware. It takes raw print jobs as a network label
// printer does (TCP, one job per connection) and, optionally, on a pseudo-terminal or a named pipe
// that a port name can point to, stores each job as a numbered file and prints one line per job:
// number, size in bytes, file, and the data of the first barcode of a ZPL label ("-" when none).
#include "platform/System.h"

#include "Fatal.h"
#include "JobFolder.h"
#include "Ports.h"
#include "Printer.h"

#include <QDir>
#include <QString>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) {
    stopRequested = 1;
}

void usage() {
    std::fputs(
        "usage: norda-printer [--listen ADDR:PORT] [--link PATH | --fifo PATH] [--folder DIR]\n"
        "  Takes raw label jobs and stores each as a numbered file; prints one line per job:\n"
        "  number, bytes, file, first barcode data of a ZPL label (\"-\" when none). Ctrl-C ends.\n"
        "  --listen ADDR:PORT  network printer address (default 127.0.0.1:9100; port 0 picks one)\n"
        "  --link PATH         also play a device: PATH becomes a link to a pseudo-terminal\n"
        "  --fifo PATH         also play a device: a named pipe at PATH\n"
        "                      (a job on a device ends after a pause of 300 ms)\n"
        "  --folder DIR        where jobs are stored (default ./printed-labels, created 0700)\n",
        stderr);
}

}  // namespace

int main(int argc, char** argv) {
    QString listen = QStringLiteral("127.0.0.1:9100");
    QString link;
    QString fifo;
    QString folder = QStringLiteral("printed-labels");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        QString* value = arg == u"--listen"   ? &listen
                         : arg == u"--link"   ? &link
                         : arg == u"--fifo"   ? &fifo
                         : arg == u"--folder" ? &folder
                                              : nullptr;
        if (!value || i + 1 >= argc || (arg == u"--fifo" && !link.isEmpty()) ||
            (arg == u"--link" && !fifo.isEmpty())) {
            usage();
            return arg == u"--help" || arg == u"-h" ? 0 : 2;
        }
        *value = QString::fromLocal8Bit(argv[++i]);
    }
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    try {
        printer::JobFolder jobs(folder);
        const int listener = printer::listenOn(listen);
        const printer::Device device(link, fifo);
        std::printf("Network printer: %s\n", qPrintable(printer::boundAddress(listener)));
        if (!device.path().isEmpty())
            std::printf("Device port: %s\n", qPrintable(device.path()));
        std::printf("Jobs go to %s; Ctrl-C ends.\n", qPrintable(QDir(folder).absolutePath()));
        std::fflush(stdout);
        printer::serve(listener, device, jobs, stopRequested);
        ::close(listener);
        return 0;
    } catch (const platform::IoError& error) {
        printer::fail(error.message());
    }
}
