// norda-scanner: a barcode scanner without hardware. It opens a pseudo-terminal, prints the device
// to configure as the workstation's reader port, and sends each line of its standard input as one
// scanner reading (the line followed by CR LF).
#include "platform/PseudoTerminal.h"
#include "platform/System.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void usage() {
    std::fputs(
        "usage: norda-scanner [--link PATH]\n"
        "  Prints the device to use as the reader port (PORTA_LEITOR), then sends every line read\n"
        "  from standard input as one reading ending in CR LF. End with Ctrl-D.\n"
        "  --link PATH  also make PATH a symbolic link to the device, so the reader port can stay\n"
        "               the same from one run to the next (an existing link is replaced).\n",
        stderr);
}

}  // namespace

int main(int argc, char** argv) {
    QString link;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // --link as the last argument has no value and falls through to the usage text, which
        // exits with 0 for help and 2 otherwise.
        if (arg == u"--link" && i + 1 < argc) {
            link = QString::fromLocal8Bit(argv[++i]);
        } else {
            usage();
            return arg == u"--help" || arg == u"-h" ? 0 : 2;
        }
    }
    try {
        platform::PseudoTerminal scanner;
        QString port = scanner.deviceName();
        if (!link.isEmpty()) {
            const QFileInfo existing(link);
            // Only a symbolic link is replaced; any other file at that path stays and makes the
            // link fail.
            if (existing.isSymLink())
                QFile::remove(link);
            if (!QFile::link(scanner.deviceName(), link)) {
                std::fprintf(stderr, "norda-scanner: cannot create the link %s\n", qPrintable(link));
                return 1;
            }
            port = link;
        }
        std::printf("Reader port: %s\n", qPrintable(port));
        std::printf("Type or paste one barcode per line; Ctrl-D ends.\n");
        // Needed before waiting for input, so a program reading this output through a pipe learns
        // the port first.
        std::fflush(stdout);

        std::string line;
        int sent = 0;
        // An empty line counts as a reading and sends just CR LF; a last line without a line break
        // is sent too.
        while (std::getline(std::cin, line)) {
            // getline strips only the line feed. Input with CR LF endings would otherwise send
            // "789\r\r\n" for 789; dropping the CR leaves one ending.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!scanner.write(QByteArray::fromStdString(line) + "\r\n")) {
                std::fprintf(stderr, "norda-scanner: the device is gone\n");
                return 1;
            }
            ++sent;
        }
        // The link would otherwise outlive the pseudo-terminal it points to.
        if (!link.isEmpty())
            QFile::remove(link);
        // Goes to standard error, so standard output holds only the port and the hint.
        std::fprintf(stderr, "norda-scanner: %d reading(s) sent\n", sent);
        return 0;
    } catch (const platform::IoError& error) {
        std::fprintf(stderr, "norda-scanner: %s\n", qPrintable(error.message()));
        return 1;
    }
}
