#include "support/PgFixtureUrl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace testsupport {

namespace {

// The text of the file `path` of the cluster's folder, `what` it holds.
QString clusterFile(const QString& path, const char* what) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot read the server's %1 from %2: is the fixture's server running?")
                .arg(QLatin1String(what), path)
                .toStdString());
    return QString::fromUtf8(file.readAll()).trimmed();
}

QString urlFile() {
    const QString path = qEnvironmentVariable("NORDA_PG_URL_FILE");
    if (path.isEmpty())
        throw std::runtime_error(
            "NORDA_PG_URL_FILE is not set: run these tests through ctest, whose fixture "
            "(<name>_cluster_start) starts the server");
    return path;
}

}  // namespace

QString pgFixtureUrl(const QString& database) {
    const QString url = clusterFile(urlFile(), "URL");
    return database.isEmpty() ? url : url.left(url.lastIndexOf(u'/') + 1) + database;
}

QString pgFixtureLog() {
    // scripts/pg-cluster keeps the server's own files in the folder that `home` names.
    const QString home = clusterFile(QFileInfo(urlFile()).dir().filePath(QStringLiteral("home")), "folder");
    return QDir(home).filePath(QStringLiteral("server.log"));
}

}  // namespace testsupport
