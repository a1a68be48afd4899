// Logging in to the ERP database from a program.
#include "Login.h"

#include <QTextStream>

#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace apps {

// Gets the password and turns it into a database session made ready for one company. The password
// comes from the environment, from a piped line or from a terminal with echo off, tried in that
// order. The session runs two PL/SQL blocks before a caller receives it.
QString loginPassword(const char* prompt) {
    if (qEnvironmentVariableIsSet("NORDA_PASSWORD"))
        return qEnvironmentVariable("NORDA_PASSWORD");
    QTextStream in(stdin);
    if (!isatty(STDIN_FILENO))
        return in.readLine();
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    // Only the echo bit is cleared, and in a copy, so that `saved` can put back the mode found.
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    const QString password = in.readLine();
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fputs("\n", stderr);
    return password;
}

std::unique_ptr<erpdb::Session> openUserSession(const QString& database, const QString& user,
                                                const QString& password, double company) {
    auto session = erpdb::Session::open(database, user, password);
    session->execute(QStringLiteral("BEGIN NORDA.SET_NLS_PARAMETERS; END;"));
    session->execute(QStringLiteral("BEGIN NORDA.PKG_NORDA.SET_EMPRESA(:empresa); END;"),
                     {{QStringLiteral("empresa"), company}});
    return session;
}

}  // namespace apps
