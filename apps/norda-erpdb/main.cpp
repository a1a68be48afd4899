// norda-erpdb: the administrator's tool for the ERP database stand-in. Creates databases (empty,
// demo, or large ones for benchmarks), manages users and role passwords, runs single statements
// through the Oracle translation and prints barcodes to read into the module.
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "demo/Barcodes.h"
#include "demo/Demo.h"
#include "demo/Generator.h"
#include "erpdb/ErpDatabase.h"
#include "erpdb/Session.h"
#include "erpdb/front/OracleFrontEnd.h"
#include "platform/DateTimeFormat.h"
#include "platform/DayNumber.h"
#include "platform/NumberFormat.h"
#include "session/SharedRoutines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Runs one administrative command on a database file. `main` picks the command by its word, in
// most branches together with the number of arguments, and what fits no branch gets the usage
// text. Errors thrown by a command travel up to `main`, which prints the message and returns 1.
// Results go to standard output, prompts and errors to standard error, so the output can be piped.
// The two streams here are function-local statics that the commands share.
QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}
QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// Returns the exit status besides printing, so that callers can write `return usage()`. 2 tells a
// wrong command line apart from a command that failed.
int usage() {
    err() << "Usage:\n"
             "  norda-erpdb create FILE                  create an empty ERP database\n"
             "  norda-erpdb demo FILE [TERMINAL]         create the demo database (this workstation by "
             "default)\n"
             "  norda-erpdb add-user FILE NAME           add a database user (password on standard input)\n"
             "  norda-erpdb set-role-password FILE ROLE  protect a role (password on standard input)\n"
             "  norda-erpdb sql FILE \"STATEMENT\"          run one Oracle statement and print its rows\n"
             "  norda-erpdb generate FILE --boxes N --pallets M\n"
             "                                           create a large database for benchmarks\n"
             "  norda-erpdb barcodes FILE [N]            pallet labels and N (20) box barcodes to read\n";
    err().flush();
    return 2;
}

// Reads one line from standard input; on a terminal without echo, asked twice.
QString readPassword(const char* what) {
    // Echo is switched outside this lambda, so that both prompts fall into one silent stretch. The
    // Enter key is not shown either, hence the newline written after the read.
    auto readLine = [](const char* prompt, bool terminal) {
        if (terminal) {
            std::fputs(prompt, stderr);
            std::fflush(stderr);
        }
        QTextStream in(stdin);
        QString line = in.readLine();
        if (terminal)
            std::fputs("\n", stderr);
        return line;
    };
    // A pipe or a file has no echo to switch and nobody to ask again: one line is read, and
    // `second` starts as its copy, so the comparison below passes.
    const bool terminal = isatty(STDIN_FILENO) != 0;
    termios saved{};
    if (terminal) {
        tcgetattr(STDIN_FILENO, &saved);
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    const QString first = readLine(what, terminal);
    QString second = first;
    if (terminal) {
        second = readLine("Repeat: ", terminal);
        // Restored before the checks below, because they throw and would leave the user's shell
        // without echo.
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }
    if (first != second)
        throw db::DatabaseError(QStringLiteral("The two passwords differ."));
    // End of input gives a null string, which counts as empty and is refused here too.
    if (first.isEmpty())
        throw db::DatabaseError(QStringLiteral("The password must not be empty."));
    return first;
}

// A null is written as the word NULL, which tells it from an empty text. In the date pattern mm is
// the month, so minutes are written nn.
QString cellText(const db::Query& q, int column) {
    const db::Field f = q.field(column);
    if (f.isNull())
        return QStringLiteral("NULL");
    if (db::isDateType(f.dataType()))
        return platform::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), f.asDateTime());
    return f.asString();
}

// Runs the statement as SYSTEM, without asking for a password. The session is declared first, so
// it is destroyed last, after the database and the query that work on its handle.
int runSql(const QString& file, const QString& statement) {
    auto session = erpdb::Session::openTrusted(file, QStringLiteral("SYSTEM"));
    db::Database database(QStringLiteral("norda_erpdb_sql"));
    database.bindHandle(session.get());
    db::Query q(database);
    q.setSql(statement);
    // Anything but a SELECT has no rows to walk through, so it is executed and only its row count
    // is printed.
    if (erpdb::front::statementKind(statement) != erpdb::StatementKind::Select) {
        q.execSQL();
        out() << q.rowsAffected() << " row(s) affected.\n";
        return 0;
    }
    q.open();
    // Written before the loop, so a query that finds nothing still shows its heading, followed by
    // a count of 0.
    out() << q.fieldNames().join(QStringLiteral(" | ")) << '\n';
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c)
            cells << cellText(q, c);
        out() << cells.join(QStringLiteral(" | ")) << '\n';
    }
    out() << q.recordCount() << " row(s).\n";
    return 0;
}

// A whole number of at least 0 (at most `limit`), or -1.
int count(const QString& text, int limit) {
    // Compared with the limit as a 64-bit value before it is narrowed to int: with a limit of
    // 100'000, "250000" gives -1. Text such as "12x" leaves `ok` false and gives -1 as well.
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    return ok && value >= 0 && value <= limit ? static_cast<int>(value) : -1;
}

// Options are name and value pairs in any order, and a repeated name takes its last value. -1
// stands both for an option not given and for a value `count` refused, so one test covers the two.
int generate(const QString& file, const QStringList& options) {
    int boxes = -1;
    int pallets = -1;
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options[i] == u"--boxes")
            boxes = count(options[i + 1], 100'000'000);
        else if (options[i] == u"--pallets")
            pallets = count(options[i + 1], 10'000'000);
        else
            return usage();
    }
    // An odd number of words means a name without its value, which the loop leaves alone: `--boxes
    // 5 --pallets` handles one pair and is refused here. Zero is accepted for either number.
    if (options.size() % 2 != 0 || boxes < 0 || pallets < 0)
        return usage();
    QElapsedTimer clock;
    clock.start();
    erpdb::demo::generateDatabase(file, boxes, pallets, session::NomeTerminal());
    out() << "Created " << file << " with " << boxes << " boxes and " << pallets << " pallets in "
          << QString::number(clock.elapsed() / 1000.0, 'f', 1) << " s (demo users as in the demo database)\n";
    return 0;
}

// Each line is the barcode, a tab and the comment, so the first column can be cut out by a script.
int barcodes(const QString& file, int boxes) {
    auto session = erpdb::Session::openTrusted(file, QStringLiteral("NORDA"));
    for (const erpdb::demo::SampleReading& r : erpdb::demo::sampleReadings(*session, boxes))
        out() << r.barcode << '\t' << r.comment << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Each command needs a file. Past this test the first two arguments exist and can be referred
    // to directly.
    if (args.size() < 2)
        return usage();
    const QString& command = args[0];
    const QString& file = args[1];
    try {
        if (command == u"create" && args.size() == 2) {
            erpdb::createDatabase(file);
            out() << "Created " << file << '\n';
        } else if (command == u"demo" && (args.size() == 2 || args.size() == 3)) {
            erpdb::demo::createDemoDatabase(file, args.size() == 3 ? args[2] : session::NomeTerminal());
            out() << "Created the demo database " << file << ". Demo users (for the demo only):";
            for (const erpdb::demo::DemoUser& u : erpdb::demo::demoUsers())
                out() << ' ' << u.name << '/' << u.password;
            out() << '\n';
        } else if (command == u"add-user" && args.size() == 3) {
            // The argument is evaluated before the call, so differing or empty passwords throw
            // before the file is touched.
            erpdb::setUserPassword(file, args[2], readPassword("Password: "));
            out() << "User " << args[2].toUpper() << " saved.\n";
        } else if (command == u"set-role-password" && args.size() == 3) {
            erpdb::setRolePassword(file, args[2], readPassword("Role password: "));
            out() << "Role " << args[2].toUpper() << " saved.\n";
        } else if (command == u"sql" && args.size() == 3) {
            return runSql(file, args[2]);
        } else if (command == u"generate") {
            return generate(file, args.mid(2));
        } else if (command == u"barcodes" && (args.size() == 2 || args.size() == 3)) {
            // A missing number means 20 boxes; a number that `count` refuses shows the usage text
            // instead of falling back to 20.
            const int boxes = args.size() == 3 ? count(args[2], 100'000) : 20;
            return boxes < 0 ? usage() : barcodes(file, boxes);
        } else {
            return usage();
        }
    } catch (const db::DatabaseError& e) {
        err() << e.message() << '\n';
        return 1;
    } catch (const std::exception& e) {
        err() << e.what() << '\n';
        return 1;
    }
    return 0;
}
