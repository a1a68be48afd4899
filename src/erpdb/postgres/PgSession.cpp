// Sessions on a PostgreSQL server: logging on, the connection's settings, commands under statement
// savepoints, transactions and row locks.
#include "erpdb/postgres/PgSession.h"

#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "erpdb/BlockStatement.h"
#include "erpdb/OraError.h"
#include "erpdb/SessionStatement.h"
#include "erpdb/front/OracleFrontEnd.h"
#include "erpdb/postgres/PgDialect.h"
#include "erpdb/postgres/PgErrors.h"
#include "erpdb/postgres/PgStatement.h"

#include <libpq-fe.h>

#include <QRegularExpression>
#include <QTimeZone>

#include <utility>
#include <vector>

namespace erpdb::postgres {
namespace {

// As long as the file back end waits for another terminal's writer before ORA-00054.
constexpr int kLockTimeoutMs = 30'000;
constexpr const char* kConnectTimeoutSeconds = "10";

// Oracle's global temporary tables: each connection has its own, which shadow nothing on the server
// because the dialect names them in pg_temp.
const char* const kSessionTables = R"sql(
CREATE TEMP TABLE IF NOT EXISTS clausula_in (chave NUMERIC, numero NUMERIC, data TIMESTAMP(0), caracter VARCHAR(4000));
CREATE INDEX IF NOT EXISTS ix_clausula_in_chave ON pg_temp.clausula_in (chave, numero);
CREATE TEMP TABLE IF NOT EXISTS norda_session (name VARCHAR(100), c_value VARCHAR(4000), n_value NUMERIC);
)sql";

const QString kStatementSavepoint = QStringLiteral("norda_statement");

void clearResult(pg_result* r) {
    PQclear(r);
}

PgResult wrap(pg_result* r) {
    return PgResult(r, clearResult);
}

[[noreturn]] void refuseLogon() {
    throw db::DatabaseError(OraError::format(1017, QStringLiteral("invalid username/password; logon denied")),
                            1017);
}

// A text value of a session setting: what the server's SQL reads back.
QString settingText(const QVariant& v) {
    if (v.isNull())
        return {};
    switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QMetaType::Double:
        case QMetaType::Float:
            return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        default:
            return v.toString();
    }
}

// The server's setting that mirrors a package variable (the server's trigger reads them).
QString settingName(const QString& packageVariable) {
    return QStringLiteral("norda.") + packageVariable.toLower().replace(u'.', QStringLiteral("__"));
}

}  // namespace

PgSession::PgSession(Login login) : Session(login.oracleUser), login_(std::move(login)) {}

PgSession::~PgSession() {
    dropStatements();
    if (conn_)
        PQfinish(conn_);
}

std::unique_ptr<PgSession> PgSession::open(const QString& url, const QString& user, const QString& password) {
    Login login{parseServerUrl(url), user.trimmed().toLower(), password, user.trimmed().toUpper()};
    if (login.role.isEmpty())
        refuseLogon();
    std::unique_ptr<PgSession> session(new PgSession(std::move(login)));
    session->connect();
    return session;
}

std::unique_ptr<PgSession> PgSession::openTrusted(const QString& url, const QString& user) {
    Login login{parseServerUrl(url), {}, {}, user.trimmed().toUpper()};
    std::unique_ptr<PgSession> session(new PgSession(std::move(login)));
    session->connect();
    return session;
}

void PgSession::connect() {
    const QByteArray host = login_.server.host.toUtf8();
    const QByteArray port = QByteArray::number(login_.server.port);
    const QByteArray database = login_.server.database.toUtf8();
    const QByteArray role = login_.role.toUtf8();
    const QByteArray password = login_.password.toUtf8();
    std::vector<const char*> keys{"host",           "port", "dbname", "connect_timeout", "application_name",
                                  "client_encoding"};
    std::vector<const char*> values{host.constData(),       port.constData(), database.constData(),
                                    kConnectTimeoutSeconds, "norda",          "UTF8"};
    if (!role.isEmpty()) {
        keys.push_back("user");
        values.push_back(role.constData());
    }
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(password.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
    if (PQstatus(conn_) != CONNECTION_OK) {
        // libpq's message names the server and the role, never the password.
        const QString message = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
        const bool refused = PQconnectionNeedsPassword(conn_) ||
                             message.contains(QLatin1String("password")) ||
                             message.contains(QLatin1String("role \""));
        PQfinish(conn_);
        conn_ = nullptr;
        if (refused)
            refuseLogon();
        throw db::DatabaseError(
            OraError::format(12541, QStringLiteral("TNS:no listener at %1: %2")
                                        .arg(login_.server.toString(), message.section(u'\n', -1).trimmed())),
            12541);
    }
    setUpConnection();
}

void PgSession::setUpConnection() {
    lockForms_.clear();  // prepared on a connection that is gone
    execServer(sessionSetup());
    // No just-in-time compilation: a terminal's statements read a few rows by key, and compiling one
    // costs tens of milliseconds on every call, which it never wins back. The server decides on the
    // plan's estimated cost, and estimates inside a long run (statistics that cannot see the run's own
    // rows, a count per row returned) cross its threshold while the statement stays cheap to run.
    execServer(QStringLiteral("SET lock_timeout = %1; SET DateStyle = ISO, YMD; SET client_min_messages = "
                              "warning; SET jit = off")
                   .arg(kLockTimeoutMs));
    execServer(QString::fromUtf8(kSessionTables));
    // SYSDATE is this machine's local time, as on the file back end.
    setServerSetting(QStringLiteral("TimeZone"), QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    if (login_.role.isEmpty())
        setServerSetting(QStringLiteral("norda.user"), login_.oracleUser);
    const PgResult r = queryServer(QStringLiteral("SELECT to_regtype('oracle.date')::oid"), {});
    oracleDateOid_ = PQgetisnull(r.get(), 0, 0) ? 0 : QByteArray(PQgetvalue(r.get(), 0, 0)).toUInt();
    if (!oracleDateOid_)
        throw db::DatabaseError(
            OraError::format(12154, QStringLiteral("TNS:%1 is not a database of the stand-in (no orafce)")
                                        .arg(login_.server.toString())),
            12154);
    syncedDateFormat_.clear();
    syncedNumericCharacters_.clear();
    syncedDateLanguage_.clear();
    syncedClockOffset_.clear();
    settingsStale_ = true;
}

void PgSession::reconnectIfBroken() {
    if (conn_ && PQstatus(conn_) == CONNECTION_OK)
        return;
    if (conn_) {
        PQfinish(conn_);
        conn_ = nullptr;
    }
    ++generation_;
    connect();
}

void PgSession::setServerSetting(const QString& name, const QString& value) {
    queryServer(QStringLiteral("SELECT set_config($1, $2, false)"), {name, value});
}

void PgSession::syncSettings() {
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR)
        return;
    QStringList settings;
    const auto set = [&](const QString& name, const QString& value) { settings << name << value; };
    if (!nls_.dateFormat.isEmpty() && (settingsStale_ || nls_.dateFormat != syncedDateFormat_)) {
        set(QStringLiteral("orafce.nls_date_format"), nls_.dateFormat);
        syncedDateFormat_ = nls_.dateFormat;
    }
    const QString numericCharacters = QString(nls_.decimalChar) + nls_.groupChar;
    if (settingsStale_ || numericCharacters != syncedNumericCharacters_) {
        set(QStringLiteral("norda.nls_numeric_characters"), numericCharacters);
        syncedNumericCharacters_ = numericCharacters;
    }
    if (settingsStale_ || nls_.dateLanguage != syncedDateLanguage_) {
        set(QStringLiteral("norda.nls_date_language"), nls_.dateLanguage);
        syncedDateLanguage_ = nls_.dateLanguage;
    }
    const QString offset = qEnvironmentVariable("ERPDB_CLOCK_OFFSET_SECONDS").trimmed();
    if (settingsStale_ || offset != syncedClockOffset_) {
        bool ok = false;
        offset.toLongLong(&ok);
        set(QStringLiteral("norda.clock_offset"), ok ? offset : QString());
        syncedClockOffset_ = offset;
    }
    if (settingsStale_) {
        set(QStringLiteral("norda.empresa"), company ? settingText(*company) : QString());
        for (auto it = packageVariables_.cbegin(); it != packageVariables_.cend(); ++it)
            set(settingName(it.key()), settingText(it.value()));
    }
    settingsStale_ = false;
    if (settings.isEmpty())
        return;
    // One round trip for all of them.
    QStringList calls;
    for (qsizetype i = 0; i < settings.size(); i += 2)
        calls << QStringLiteral("set_config($%1, $%2, false)").arg(i + 1).arg(i + 2);
    queryServer(QStringLiteral("SELECT ") + calls.join(QStringLiteral(", ")), settings);
}

void PgSession::execServer(const QString& serverSql) {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        raiseLostConnection(QStringLiteral("not connected"), serverSql);
    flushDeferred();
    const PgResult r = wrap(PQexec(conn_, serverSql.toUtf8().constData()));
    const ExecStatusType status = PQresultStatus(r.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return;
    if (PQstatus(conn_) != CONNECTION_OK)
        raiseLostConnection(QString::fromUtf8(PQerrorMessage(conn_)), serverSql);
    raiseServerError(r.get(), serverSql);
}

PgResult PgSession::queryServer(const QString& serverSql, const QStringList& values) {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        raiseLostConnection(QStringLiteral("not connected"), serverSql);
    flushDeferred();
    std::vector<QByteArray> utf8;
    std::vector<const char*> bound;
    utf8.reserve(static_cast<size_t>(values.size()));
    for (const QString& v : values) {
        utf8.push_back(v.toUtf8());
        bound.push_back(v.isNull() ? nullptr : utf8.back().constData());
    }
    PgResult r = wrap(PQexecParams(conn_, serverSql.toUtf8().constData(), static_cast<int>(bound.size()),
                                   nullptr, bound.data(), nullptr, nullptr, 0));
    const ExecStatusType status = PQresultStatus(r.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return r;
    if (PQstatus(conn_) != CONNECTION_OK)
        raiseLostConnection(QString::fromUtf8(PQerrorMessage(conn_)), serverSql);
    raiseServerError(r.get(), serverSql);
}

namespace {

// The results of one command of a pipeline, up to its end (a null result); the first is kept.
PgResult takeResults(pg_conn* conn) {
    PgResult first = wrap(nullptr);
    while (pg_result* r = PQgetResult(conn)) {
        if (!first)
            first.reset(r);
        else
            PQclear(r);
        if (PQstatus(conn) != CONNECTION_OK)
            break;
    }
    return first;
}

// Reads what is left of a pipeline up to its end, and leaves pipeline mode.
void endPipeline(pg_conn* conn) {
    while (pg_result* r = PQgetResult(conn)) {
        const bool end = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (end || PQstatus(conn) != CONNECTION_OK)
            break;
    }
    PQexitPipelineMode(conn);
}

bool failed(const PgResult& r) {
    if (!r)
        return true;
    const ExecStatusType s = PQresultStatus(r.get());
    return s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK;
}

// The value a refusal says the server could not type: its number; -1 for an overloaded function
// it could not choose for untyped values; -2 for a type that does not fit where the value is used;
// 0 for another refusal.
int untypedValue(const pg_result* r) {
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const QByteArray s(state ? state : "");
    if (s == "42883" || s == "42804")
        return -2;
    if (s != "42P18" && s != "42P08" && s != "42725")
        return 0;
    static const QRegularExpression parameter(QStringLiteral("parameter \\$(\\d+)"));
    const auto m = parameter.match(QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace

PgResult PgSession::command(const std::function<int(pg_conn*)>& send, const QString& statement,
                            int* untyped) {
    reconnectIfBroken();
    syncSettings();
    PgResult main = wrap(nullptr);
    if (PQtransactionStatus(conn_) != PQTRANS_INTRANS && deferred_.isEmpty() && locks_.empty()) {
        if (!send(conn_))
            raiseLostConnection(QString::fromUtf8(PQerrorMessage(conn_)), statement);
        main = takeResults(conn_);
    } else {
        main = sendPending(&send, statement);
    }
    if (!failed(main))
        return main;
    if (PQstatus(conn_) != CONNECTION_OK)
        raiseLostConnection(QString::fromUtf8(PQerrorMessage(conn_)), statement);
    if (!main)
        raiseLostConnection(QString::fromUtf8(PQerrorMessage(conn_)), statement);
    if (untyped) {
        *untyped = untypedValue(main.get());
        const char* position = PQresultErrorField(main.get(), PG_DIAG_STATEMENT_POSITION);
        untypedPosition_ = position ? QByteArray(position).toInt() : 0;
        if (*untyped != 0)
            return wrap(nullptr);
    }
    raiseServerError(main.get(), statement);
}

PgResult PgSession::sendPending(const std::function<int(pg_conn*)>* send, const QString& statement) {
    const QList<QByteArray> deferred = std::exchange(deferred_, {});
    const std::vector<PendingLock> locks = std::exchange(locks_, {});
    deferredBegin_ = false;
    // Each lock and the command run under the statement savepoint, so that a failed one undoes
    // only itself.
    const QByteArray savepoint = QStringLiteral("SAVEPOINT %1").arg(kStatementSavepoint).toLatin1();
    const QByteArray release = QStringLiteral("RELEASE SAVEPOINT %1").arg(kStatementSavepoint).toLatin1();
    const auto sendControl = [this](const QByteArray& sql) {
        return PQsendQueryParams(conn_, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    };
    bool sent = PQenterPipelineMode(conn_);
    for (const QByteArray& control : deferred)
        sent = sent && sendControl(control);
    // A lock's text is prepared once on the connection, in the pipeline of its first use: the server
    // then neither parses nor plans it again.
    std::vector<QByteArray> preparing(locks.size());
    for (size_t i = 0; i < locks.size(); ++i) {
        const PendingLock& lock = locks[i];
        QByteArray form = lockForms_.value(lock.sql);
        if (form.isEmpty()) {
            form = preparing[i] = newStatementName();
            sent = sent && PQsendPrepare(conn_, form.constData(), lock.sql.constData(),
                                         static_cast<int>(lock.values.size()), nullptr);
        }
        std::vector<const char*> values;
        for (const QByteArray& v : lock.values)
            values.push_back(v.isNull() ? nullptr : v.constData());
        sent = sent && sendControl(savepoint) &&
               PQsendQueryPrepared(conn_, form.constData(), static_cast<int>(values.size()), values.data(),
                                   nullptr, nullptr, 0) &&
               sendControl(release);
    }
    if (send)
        sent = sent && sendControl(savepoint) && (*send)(conn_) && sendControl(release);
    sent = sent && PQpipelineSync(conn_);
    if (!sent)
        dropUnsendableConnection(statement);
    // After a refusal the server skips the rest of the pipeline, so the first failed result is the
    // one that says what went wrong.
    PgResult refusal = wrap(nullptr);
    const PendingLock* refusedLock = nullptr;
    const auto take = [&]() {
        PgResult r = takeResults(conn_);
        const bool first = !refusal && failed(r);
        if (first)
            refusal = std::move(r);
        return first;
    };
    for (qsizetype i = 0; i < deferred.size(); ++i)
        take();
    for (size_t i = 0; i < locks.size(); ++i) {
        const PendingLock& lock = locks[i];
        if (!preparing[i].isEmpty() && !take() && !refusal)
            lockForms_.insert(lock.sql, preparing[i]);
        const bool savepointRefused = take();
        if (take() && !savepointRefused)
            refusedLock = &lock;
        take();
    }
    PgResult main = wrap(nullptr);
    bool begun = false;
    if (send) {
        begun = !take() && !refusal;
        main = takeResults(conn_);
        takeResults(conn_);  // the savepoint's release
    }
    endPipeline(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
        return wrap(nullptr);
    const QString undoStatement =
        QStringLiteral("ROLLBACK TO SAVEPOINT %1; RELEASE SAVEPOINT %1").arg(kStatementSavepoint);
    if (refusedLock) {
        execServer(undoStatement);
        raiseServerError(refusal.get(), refusedLock->statement);
    }
    // A refused transaction command or statement savepoint (never seen) says, in the server's
    // words, what went wrong before the statement.
    if (refusal)
        raiseServerError(refusal.get(), statement);
    if (begun && failed(main))
        execServer(undoStatement);
    return main;
}

void PgSession::executeReads(const std::vector<Read>& reads) {
    std::vector<PgStatement*> statements;
    for (const Read& read : reads) {
        auto* statement = dynamic_cast<PgStatement*>(read.statement);
        if (!statement || !statement->returnsRows())
            return Connection::executeReads(reads);
        statements.push_back(statement);
    }
    reconnectIfBroken();
    syncSettings();
    if (reads.size() < 2 || inTransaction() || !deferred_.isEmpty() || !locks_.empty())
        return Connection::executeReads(reads);
    // Preparing a form the connection does not have yet takes round trips of its own, once.
    std::vector<PgStatement::Execution> executions;
    for (size_t i = 0; i < reads.size(); ++i)
        executions.push_back(statements[i]->executionFor(*reads[i].params));
    bool sent = PQenterPipelineMode(conn_);
    for (const PgStatement::Execution& e : executions)
        sent = sent && e.send(conn_);
    sent = sent && PQpipelineSync(conn_);
    if (!sent)
        dropUnsendableConnection(statements.front()->oracleSql());
    std::vector<PgResult> results;
    bool allRan = true;
    for (size_t i = 0; i < reads.size(); ++i) {
        results.push_back(takeResults(conn_));
        allRan = allRan && !failed(results.back());
    }
    endPipeline(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
        raiseLostConnection(QString::fromUtf8(PQerrorMessage(conn_)), statements.front()->oracleSql());
    // A refused read says what went wrong, in Oracle's words, when the reads run again one by one:
    // they only read, so running the others again changes nothing.
    if (!allRan)
        return Connection::executeReads(reads);
    for (size_t i = 0; i < reads.size(); ++i)
        statements[i]->take(results[i].get(), reads[i].rows);
}

void PgSession::dropUnsendableConnection(const QString& statement) {
    // A pipeline half sent cannot be finished: the connection goes, and the next statement makes it
    // again.
    const QString message = QString::fromUtf8(PQerrorMessage(conn_));
    PQfinish(conn_);
    conn_ = nullptr;
    raiseLostConnection(message, statement);
}

QByteArray PgSession::newStatementName() {
    return QByteArrayLiteral("norda_") + QByteArray::number(++statementCounter_);
}

std::unique_ptr<db::Statement> PgSession::prepareRead(const front::OracleStatement& statement) {
    return std::make_unique<PgStatement>(*this, statement);
}

void PgSession::begin() {
    if (inTransaction())
        throw db::DatabaseError(QStringLiteral("A transaction is already active."));
    beginUnit(true);
}

void PgSession::beginUnit(bool) {
    // Rows are locked one by one on the server: a block that writes need not take more at once. The
    // command waits for the next statement's round trip; a transaction that runs none costs none.
    reconnectIfBroken();
    deferred_ << QByteArrayLiteral("BEGIN");
    deferredBegin_ = true;
}

bool PgSession::dropUnsentTransaction() {
    if (!deferredBegin_)
        return false;
    // Nothing of it reached the server.
    deferred_.clear();
    locks_.clear();
    deferredBegin_ = false;
    return true;
}

void PgSession::commit() {
    if (!inTransaction() || dropUnsentTransaction())
        return;
    try {
        sendWaitingLocks();
    } catch (const db::DatabaseError&) {
        // A commit that fails ends its transaction, as the server's own does.
        try {
            rollback();
        } catch (const db::DatabaseError&) {
        }
        throw;
    }
    flushDeferred(QByteArrayLiteral("COMMIT"));
}

void PgSession::rollback() {
    // The rollback would undo the locks that wait.
    locks_.clear();
    if (!inTransaction() || dropUnsentTransaction())
        return;
    settingsStale_ = true;
    flushDeferred(QByteArrayLiteral("ROLLBACK"));
}

bool PgSession::inTransaction() const {
    if (deferredBegin_)
        return true;
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        return false;
    const PGTransactionStatusType s = PQtransactionStatus(conn_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void PgSession::savepoint(const QString& name) {
    // A lock refused after the savepoint would undo it too: the locks go first.
    sendWaitingLocks();
    deferred_ << QByteArrayLiteral("SAVEPOINT ") + name.toLatin1();
}

void PgSession::releaseSavepoint(const QString& name) {
    // A savepoint that never reached the server goes with nothing sent; the locks taken after it
    // stay, as they do when the server releases one.
    if (!deferred_.isEmpty() && deferred_.last() == QByteArrayLiteral("SAVEPOINT ") + name.toLatin1()) {
        deferred_.removeLast();
        return;
    }
    // A refused lock must fail inside the savepoint, where its caller undoes it.
    sendWaitingLocks();
    deferred_ << QByteArrayLiteral("RELEASE SAVEPOINT ") + name.toLatin1();
}

void PgSession::rollbackToSavepoint(const QString& name) {
    // Locks wait only after every savepoint (savepoint() sends them first), so the rollback would
    // undo them.
    locks_.clear();
    if (!deferred_.isEmpty() && deferred_.last() == QByteArrayLiteral("SAVEPOINT ") + name.toLatin1()) {
        deferred_.removeLast();
        return;
    }
    settingsStale_ = true;
    flushDeferred(QStringLiteral("ROLLBACK TO SAVEPOINT %1; RELEASE SAVEPOINT %1").arg(name).toLatin1());
}

void PgSession::sendWaitingLocks() {
    if (locks_.empty())
        return;
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        raiseLostConnection(QStringLiteral("not connected"), locks_.front().statement);
    sendPending(nullptr, locks_.front().statement);
}

void PgSession::flushDeferred(const QByteArray& command) {
    sendWaitingLocks();
    // What waited goes with the command, in one round trip.
    QList<QByteArray> commands = std::exchange(deferred_, {});
    deferredBegin_ = false;
    if (!command.isEmpty())
        commands << command;
    if (!commands.isEmpty())
        execServer(QString::fromLatin1(commands.join("; ")));
}

void PgSession::runCatalogStatement(StatementKind kind, const QStringList& args) {
    front::OracleStatement st;
    st.kind = kind;
    st.args = args;
    const Rendered r = renderSessionStatement(st);
    command(
        [&](pg_conn* c) {
            std::vector<QByteArray> utf8;
            std::vector<const char*> values;
            utf8.reserve(static_cast<size_t>(r.values.size()));
            for (const QString& v : r.values) {
                utf8.push_back(v.toUtf8());
                values.push_back(utf8.back().constData());
            }
            return PQsendQueryParams(c, r.text.toUtf8().constData(), static_cast<int>(values.size()), nullptr,
                                     values.data(), nullptr, nullptr, 0);
        },
        r.text);
    if (kind != StatementKind::CommentOn)
        schemaChanged();
}

void PgSession::lockRows(const QString& table, const Params& key) {
    if (!inTransaction()) {
        const QString text =
            QStringLiteral("internal error: rows of %1 locked outside a transaction").arg(table);
        throw db::DatabaseError(OraError::format(600, text), 600);
    }
    // The table's and the columns' names are constants of the calling package. The lock goes with
    // the next statement, which is the package's check of the rows it locked.
    PendingLock lock;
    QStringList conditions;
    QStringList named;
    for (const auto& [column, value] : key) {
        conditions << QStringLiteral("%1 = $%2").arg(column).arg(conditions.size() + 1);
        named << QStringLiteral("%1 = :%1").arg(column);
        const QString text = settingText(value);
        lock.values.push_back(text.isEmpty() ? QByteArray() : text.toUtf8());
    }
    lock.sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 FOR UPDATE")
                   .arg(table, conditions.join(QStringLiteral(" AND ")))
                   .toUtf8();
    lock.statement = QStringLiteral("SELECT 1 FROM %1 WHERE %2 FOR UPDATE")
                         .arg(table, named.join(QStringLiteral(" AND ")));
    locks_.push_back(std::move(lock));
}

void PgSession::setCurrentCompany(double code) {
    Session::setCurrentCompany(code);
    settingsStale_ = true;
}

void PgSession::setPackageVariable(const QString& name, const QVariant& value) {
    Session::setPackageVariable(name, value);
    settingsStale_ = true;
}

void PgSession::setRole(const QString& role, const QString& password) {
    const QString name = role.toUpper();
    // The server checks the role's password by a log-on of its own (SCRAM: the password never
    // crosses the network), on a connection that is closed at once.
    Login check{login_.server, name.toLower(), password, name};
    bool granted = false;
    if (!password.isEmpty()) {
        try {
            PgSession probe(check);
            probe.connect();
            granted = true;
        } catch (const db::DatabaseError& e) {
            if (e.code() != 1017)
                throw;
        }
    }
    if (granted) {
        enableRole(name);
        return;
    }
    const PgResult known =
        queryServer(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = $1"), {name.toLower()});
    if (PQntuples(known.get()) == 0)
        throw db::DatabaseError(OraError::format(1919, QStringLiteral("role '%1' does not exist").arg(name)),
                                1919, QStringLiteral("SET ROLE ..."));
    throw db::DatabaseError(
        OraError::format(1979, QStringLiteral("missing or invalid password for role '%1'").arg(name)), 1979,
        QStringLiteral("SET ROLE ..."));
}

qint64 PgSession::nextValue(const QString& sequence) {
    const QString name = sequence.toUpper();
    static const char* const sql = "SELECT nextval($1::text::regclass)";
    const QByteArray text = name.toLower().toUtf8();
    PgResult r = wrap(nullptr);
    try {
        r = command(
            [&](pg_conn* c) {
                const char* values[] = {text.constData()};
                return PQsendQueryParams(c, sql, 1, nullptr, values, nullptr, nullptr, 0);
            },
            QString::fromLatin1(sql));
    } catch (const db::DatabaseError& e) {
        if (e.code() == 942)
            throw OraError(2289, QStringLiteral("sequence does not exist (%1)").arg(name));
        throw;
    }
    const qint64 value = QByteArray(PQgetvalue(r.get(), 0, 0)).toLongLong();
    drew(name, value);
    return value;
}

std::unique_ptr<db::Connection> PgSession::openSibling(const QStringList& params) {
    const QString user = db::parameterValue(params, QStringLiteral("USER NAME"));
    const QString password = db::parameterValue(params, QStringLiteral("PASSWORD"));
    if (user.isEmpty() && password.isEmpty()) {
        std::unique_ptr<PgSession> sibling(new PgSession(login_));
        sibling->copySettingsFrom(*this);
        sibling->connect();
        return sibling;
    }
    return open(login_.server.toString(), user, password);
}

db::Connection::SiblingOpener PgSession::siblingOpener() {
    // An unconnected session holds the copies.
    std::shared_ptr<PgSession> settings(new PgSession(login_));
    settings->copySettingsFrom(*this);
    return [settings] {
        std::unique_ptr<PgSession> sibling(new PgSession(settings->login_));
        sibling->copySettingsFrom(*settings);
        sibling->connect();
        return std::unique_ptr<db::Connection>(std::move(sibling));
    };
}

QSet<QString> PgSession::readDateColumnNames() {
    QSet<QString> names;
    const PgResult r =
        queryServer(QStringLiteral("SELECT DISTINCT upper(column_name) FROM information_schema.columns "
                                   "WHERE table_schema LIKE 'norda%' AND data_type LIKE 'timestamp%'"),
                    {});
    for (int row = 0; row < PQntuples(r.get()); ++row)
        names.insert(QString::fromUtf8(PQgetvalue(r.get(), row, 0)));
    return names;
}

}  // namespace erpdb::postgres
