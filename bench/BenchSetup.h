#pragma once
// What the benchmarks share: their folder, the generated plant they read, and an application whose
// windows run without a screen and without waiting for an operator.

#include "demo/Generator.h"
#include "erpdb/ErpDatabase.h"
#include "platform/gui/SoundPlayer.h"
#include "ui/Dialogs.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace bench {

// $NORDA_BENCH_DIR (default /tmp/norda-bench), where generated databases are kept between runs.
inline QString benchDir() {
    const QString dir = qEnvironmentVariable("NORDA_BENCH_DIR", QStringLiteral("/tmp/norda-bench"));
    QDir().mkpath(dir);
    return dir;
}

// The generated plant of 1,000,000 boxes and 100,000 pallets in a database file, made once.
inline QString generatedPlant() {
    const QString path = benchDir() + QStringLiteral("/pallets-1m.db");
    if (!QFileInfo::exists(path) || !QFileInfo::exists(path + QStringLiteral("-catalog"))) {
        std::fprintf(stderr, "generating %s (once)...\n", qPrintable(path));
        erpdb::removeDatabase(path);
        erpdb::demo::generateDatabase(path, 1'000'000, 100'000);
    }
    return path;
}

// Offscreen windows; messages, questions, modal windows and sounds answer at once.
class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(offscreen(argc), argv) {
        ui::Dialogs::setTestMode(true);
        ui::Modal::setTestMode(true);
        platform::SoundPlayer::setTestMode(true);
    }

private:
    // Before the application exists, which reads the platform's name when it is made.
    static int& offscreen(int& argc) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};

}  // namespace bench
