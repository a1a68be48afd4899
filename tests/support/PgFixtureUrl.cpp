/*
 * Reads the test server's URL from a file named by an environment variable and can point it at
 * another database.
 */
#include "support/PgFixtureUrl.h"

#include <QFile>

#include <stdexcept>

namespace testsupport {

QString pgFixtureUrl(const QString& database) {
    const QString path = qEnvironmentVariable("NORDA_PG_URL_FILE");
    if (path.isEmpty())
        throw std::runtime_error(
            "NORDA_PG_URL_FILE is not set: run these tests through ctest, whose fixture pg_cluster_start "
            "starts the server");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot read the server's URL from %1: is the fixture's server running?")
                .arg(path)
                .toStdString());
    const QString url = QString::fromUtf8(file.readAll()).trimmed();
    // Everything up to the last slash stays, so `:port/norda` with `lager` becomes `:port/lager`;
    // an empty name returns the URL unchanged.
    return database.isEmpty() ? url : url.left(url.lastIndexOf(u'/') + 1) + database;
}

}  // namespace testsupport
