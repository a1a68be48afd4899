// Reading a server's URL.
#include "erpdb/ServerUrl.h"

#include "db/DatabaseError.h"
#include "erpdb/OraError.h"

#include <QUrl>

namespace erpdb {
namespace {

// An invalid URL is replaced by a fixed text, because its parts cannot be told apart reliably
// enough to strip the private ones.
[[noreturn]] void refuse(const QString& why, const QUrl& url) {
    // What is shown of the URL never holds its user, password or options.
    const QString shown = url.isValid()
                              ? url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
                              : QStringLiteral("postgresql://...");
    throw db::DatabaseError(OraError::format(12154, QStringLiteral("TNS:%1 (%2)").arg(why, shown)), 12154);
}

// Accepts 1 to 63 characters: letters, digits, "_", "-" and ".". A slash is not among them, so a
// path of several segments such as "a/b" is refused.
bool validName(const QString& name) {
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'))
            return false;
    }
    return true;
}

}  // namespace

QString ServerUrl::toString() const {
    const QString shownHost = host.contains(u':') ? u'[' + host + u']' : host;
    return QStringLiteral("postgresql://%1:%2/%3").arg(shownHost).arg(port).arg(database);
}

ServerUrl parseServerUrl(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        refuse(QStringLiteral("the database server's URL cannot be read"), url);
    const QString scheme = url.scheme().toLower();
    if (scheme != u"postgresql" && scheme != u"postgres")
        refuse(QStringLiteral("not a postgresql:// URL"), url);
    // Comes before the checks for a user and for options, which would refuse the same URLs, so
    // that someone who put a password in the URL is told where it belongs instead.
    if (!url.password().isEmpty() || url.query().contains(QStringLiteral("password"), Qt::CaseInsensitive))
        refuse(QStringLiteral("a password does not belong in the database server's URL; give it at the "
                              "login, in NORDA_PASSWORD or in the server's password file"),
               url);
    if (!url.userName().isEmpty())
        refuse(QStringLiteral("the database server's URL names no user; the login does"), url);
    if (url.hasQuery() || url.hasFragment())
        refuse(QStringLiteral("the database server's URL takes no options"), url);
    ServerUrl server;
    server.host = url.host();
    if (server.host.isEmpty())
        refuse(QStringLiteral("the database server's URL names no host"), url);
    // A URL without a port gets 5432; an explicit 0 is refused below.
    const int port = url.port(5432);
    if (port < 1 || port > 65535)
        refuse(QStringLiteral("the database server's port is out of range"), url);
    server.port = port;
    // The path arrives as "/erp", and one leading slash is dropped. An empty path or "erp/" then
    // fails validName.
    QString path = url.path();
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    if (!validName(path))
        refuse(QStringLiteral("the database server's URL names no valid database"), url);
    server.database = path;
    return server;
}

}  // namespace erpdb
