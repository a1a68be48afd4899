// Start-up time of the module as the host sees it: from dlopen of the library to the pallet
// window shown (DBSync and a non-modal Ex_F_Pallet in between), on the demo database. Each
// sample is a fresh process, since a library is loaded once per process; the figures are the
// median, the fastest and the slowest of the samples.
#include "demo/Demo.h"
#include "erpdb/ErpDatabase.h"
#include "erpdb/Session.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSamples = 15;

int child(const QString& database) {
    auto session = erpdb::Session::openTrusted(database, QString::fromLatin1(erpdb::demo::kDemoUser));
    session->execute(QStringLiteral("BEGIN NORDA.SET_NLS_PARAMETERS; NORDA.PKG_NORDA.SET_EMPRESA(1); END;"));
    session->execute(QStringLiteral("insert into norda.norda_session (name, c_value, n_value) values "
                                    "('*BDE*SERVER NAME', :f, 1)"),
                     {{QStringLiteral("f"), database}});
    QElapsedTimer timer;
    timer.start();
    void* library = dlopen(NORDA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return 2;
    auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(library, "DBSync"));
    auto exFPallet = reinterpret_cast<void (*)(void*, std::uint8_t)>(dlsym(library, "Ex_F_Pallet"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(library, "LibExit"));
    dbSync(nullptr, session.get(), nullptr);
    exFPallet(nullptr, 0);
    QApplication::processEvents();  // the window is shown and painted
    const qint64 ns = timer.nsecsElapsed();
    libExit();
    std::printf("%lld\n", static_cast<long long>(ns));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--child") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return child(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("demo.db"));
    erpdb::demo::createDemoDatabase(database, QStringLiteral("BENCH"));
    std::vector<double> ms;
    for (int i = 0; i < kSamples; ++i) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), database});
        p.waitForFinished(60'000);
        bool ok = false;
        const double ns = p.readAllStandardOutput().trimmed().toDouble(&ok);
        if (!ok || p.exitCode() != 0) {
            std::fprintf(stderr, "sample %d failed: %s\n", i, p.readAllStandardError().constData());
            return 1;
        }
        ms.push_back(ns / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf(
        "module start-up, dlopen to window shown (%d processes): median %.1f ms, min %.1f ms, max %.1f ms\n",
        kSamples, ms[ms.size() / 2], ms.front(), ms.back());
    return 0;
}
