#pragma once
// What the server benchmarks share: the bench's own PostgreSQL cluster (scripts/pg-cluster in
// $NORDA_BENCH_DIR/pg, kept between runs) and the generated plant on it. Needs NORDA_SOURCE_DIR.

#include "BenchSetup.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

namespace bench {

// Starts the bench's cluster and points libpq at its superuser; returns its URL without a database.
inline QString startServer() {
    const QString dir = benchDir() + QStringLiteral("/pg");
    if (QProcess::execute(QStringLiteral(NORDA_SOURCE_DIR "/scripts/pg-cluster"),
                          {QStringLiteral("start"), dir}) != 0) {
        std::fprintf(stderr, "the bench's server did not start\n");
        std::exit(1);
    }
    qputenv("PGUSER", "norda");
    qputenv("PGPASSFILE", QFile::encodeName(dir + QStringLiteral("/pgpass")));
    QFile file(dir + QStringLiteral("/url"));
    if (!file.open(QIODevice::ReadOnly))
        std::exit(1);
    const QString url = QString::fromUtf8(file.readAll()).trimmed();
    return url.left(url.lastIndexOf(u'/') + 1);
}

// The generated plant of 1,000,000 boxes and 100,000 pallets on the bench's server (`server` as
// startServer() returns it), made once.
inline QString generatedPlantOnServer(const QString& server) {
    const QString url = server + QStringLiteral("pallets_1m");
    const QString marker = benchDir() + QStringLiteral("/pg/generated");
    if (!QFileInfo::exists(marker)) {
        std::fprintf(stderr, "generating %s (once)...\n", qPrintable(url));
        erpdb::removeDatabase(url);
        erpdb::demo::generateDatabase(url, 1'000'000, 100'000);
        QFile done(marker);
        done.open(QIODevice::WriteOnly);
    }
    return url;
}

}  // namespace bench
