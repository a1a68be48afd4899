// The numbered job files and their lines.
#include "JobFolder.h"

#include "Fatal.h"
#include "Zpl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace printer {

// Keeps a running job number that outlives the process: the constructor recovers it from the file
// names in the folder, and each stored job takes the number after it.
JobFolder::JobFolder(const QString& folder) : folder_(folder) {
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            fail(QStringLiteral("cannot create the folder ") + folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    static const QRegularExpression numbered(QStringLiteral(R"(^(\d+)\.prn$)"));
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        const QRegularExpressionMatch match = numbered.match(name);
        // Taking the maximum makes the listing order irrelevant and leaves gaps alone: with
        // 0002.prn and 0010.prn present, the next job becomes 0011.prn.
        if (match.hasMatch())
            last_ = std::max(last_, match.captured(1).toInt());
    }
}

void JobFolder::store(const QByteArray& job) {
    if (job.isEmpty())
        return;
    const int number = ++last_;
    // Four digits is a minimum width: job 10000 gets five, which the constructor's pattern still
    // reads.
    const QString path =
        QDir(folder_).filePath(QStringLiteral("%1.prn").arg(number, 4, 10, QLatin1Char('0')));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(job) != job.size())
        fail(QStringLiteral("cannot write ") + path);
    file.close();
    std::printf("%d %lld %s %s\n", number, static_cast<long long>(job.size()), qPrintable(path),
                firstBarcode(job).constData());
    // Standard output into a pipe is block-buffered, so without this a reader would learn of jobs
    // late.
    std::fflush(stdout);
}

}  // namespace printer
