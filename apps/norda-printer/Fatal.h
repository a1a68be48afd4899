#pragma once
// How norda-printer gives up: one line on standard error and exit status 1. Shared by its parts,
// as a printer that cannot store or listen has nothing left to play.

#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace printer {

[[noreturn]] inline void fail(const QString& text) {
    std::fprintf(stderr, "norda-printer: %s\n", qPrintable(text));
    std::exit(1);
}

inline QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace printer
