// Entry point of every test program: one QApplication for the whole run, offscreen unless
// the environment says otherwise, so widget tests need no display, a cache folder of the
// run's own, so that no test writes the module's local files into the real home, and the ERP
// database stand-in's driver, as the host and the module register it at start-up.
#include "erpdb/OracleDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QApplication app(argc, argv);
    erpdb::registerDriver();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
