// The host's session preparation.
#include "HostSession.h"

#include "common/Login.h"

// Opens the user's session and writes the connection parameters into it, one row each, so that
// they can be read back on the same connection. Company and language travel as text in `c_value`,
// and the user name is put in upper case. If an insert throws, the session is released on the way
// out.
std::unique_ptr<erpdb::Session> openHostSession(const HostOptions& options) {
    auto session = apps::openUserSession(options.database, options.user, options.password, options.company);
    // The module works on this very connection, so it never needs the password: it is not handed over.
    const QList<std::pair<QString, QString>> params{
        {QStringLiteral("SERVER NAME"), options.database},
        {QStringLiteral("USER NAME"), options.user.toUpper()},
        {QStringLiteral("NET PROTOCOL"), QStringLiteral("TNS")},
        {QStringLiteral("OPEN MODE"), QStringLiteral("READ/WRITE")},
        {QStringLiteral("SQLPASSTHRU MODE"), QStringLiteral("SHARED AUTOCOMMIT")},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(options.company)},
        {QStringLiteral("LANGUAGE"), QString::number(options.language)},
    };
    int order = 0;
    // `n_value` takes the position in the list, counted from 1: SERVER NAME gets 1 and LANGUAGE
    // gets 7.
    for (const auto& [name, value] : params)
        session->execute(QStringLiteral("insert into norda.norda_session (name, c_value, n_value) "
                                        "values (:name, :value, :n)"),
                         {{QStringLiteral("name"), QStringLiteral("*BDE*") + name},
                          {QStringLiteral("value"), value},
                          {QStringLiteral("n"), ++order}});
    return session;
}
