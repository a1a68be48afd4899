// The tests' libpq connection, and Oracle statements run through the PostgreSQL dialect.
#include "PgServer.h"

#include "erpdb/Packages.h"
#include "erpdb/front/OracleFrontEnd.h"
#include "erpdb/postgres/PgDialect.h"
#include "support/PgFixtureUrl.h"

#include <libpq-fe.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace pgtest {
namespace {

// The server's type id for numeric. query() strips trailing zeros from columns of this type alone,
// so a text cell that looks like a number keeps the zeros it has.
constexpr Oid kNumericOid = 1700;

[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

// Zeros are cut only behind a decimal point: 2.500 becomes 2.5, 10.000 loses its zeros and then
// the bare point to become 10, and 100 has no point and stays 100.
QString numberText(QString text) {
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// The context holds the address of `dateColumns` and no copy, so the set has to outlive the parse
// that uses the context.
erpdb::front::Context frontEndContext(const QSet<QString>& dateColumns) {
    erpdb::front::Context ctx;
    ctx.dateColumnNames = &dateColumns;
    ctx.isFunction = [](const QString& n) {
        return erpdb::PackageRegistry::instance().function(n) != nullptr;
    };
    ctx.isProcedure = [](const QString& n) {
        return erpdb::PackageRegistry::instance().procedure(n) != nullptr;
    };
    return ctx;
}

}  // namespace

PgConnection::PgConnection(const QString& database) {
    const QByteArray url = testsupport::pgFixtureUrl().toUtf8();
    const QByteArray name = database.toUtf8();
    // A later dbname overrides the one the URL names.
    std::vector<const char*> keys{"dbname", "connect_timeout"};
    // The vectors hold bare pointers into `url` and `name`, which therefore stay alive until the
    // connection is made.
    std::vector<const char*> values{url.constData(), "10"};
    if (!database.isEmpty()) {
        keys.push_back("dbname");
        values.push_back(name.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The final 1 lets libpq expand the first dbname as a whole connection string, which is how
    // the URL gets in. The null entries pushed before mark the end of both arrays.
    conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
    if (PQstatus(conn_) != CONNECTION_OK)
        fail(QStringLiteral("Cannot connect to the test server: %1")
                 .arg(QString::fromUtf8(PQerrorMessage(conn_))));
    exec(erpdb::postgres::sessionSetup());
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

void PgConnection::exec(const QString& serverSql) {
    // PQexec stops at the first statement that fails and gives back the last result, so one status
    // check covers a text of several statements. The owning pointer frees the result when fail()
    // throws too.
    const Result result(PQexec(conn_, serverSql.toUtf8().constData()), &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(QStringLiteral("%1\n  in: %2")
                 .arg(QString::fromUtf8(PQresultErrorMessage(result.get())), serverSql));
}

QString PgConnection::query(const QString& serverSql, const QStringList& values) {
    std::vector<QByteArray> utf8;
    std::vector<const char*> bound;
    utf8.reserve(static_cast<size_t>(values.size()));
    for (const QString& v : values) {
        utf8.push_back(v.toUtf8());
        // libpq binds a null pointer as SQL NULL. The other pointers lead into `utf8`, which must
        // live until PQexecParams returns.
        bound.push_back(v.isEmpty() ? nullptr : utf8.back().constData());
    }
    // No parameter types are passed, so the server infers each from its use; the last 0 asks for
    // results as text, which the cells below are read as.
    const Result result(PQexecParams(conn_, serverSql.toUtf8().constData(), static_cast<int>(bound.size()),
                                     nullptr, bound.data(), nullptr, nullptr, 0),
                        &PQclear);
    const PGresult* r = result.get();
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(QStringLiteral("%1\n  in: %2").arg(QString::fromUtf8(PQresultErrorMessage(r)), serverSql));
    QStringList names;
    for (int c = 0; c < PQnfields(r); ++c)
        names << erpdb::postgres::resultColumnName(QString::fromUtf8(PQfname(r, c)));
    // The names come first even when no row follows; a statement without columns gives an empty
    // string.
    QStringList parts{names.join(u',')};
    for (int row = 0; row < PQntuples(r); ++row) {
        QStringList cells;
        for (int c = 0; c < PQnfields(r); ++c) {
            if (PQgetisnull(r, row, c))
                cells << QStringLiteral("null");
            else if (PQftype(r, c) == kNumericOid)
                cells << numberText(QString::fromUtf8(PQgetvalue(r, row, c)));
            else
                cells << QString::fromUtf8(PQgetvalue(r, row, c));
        }
        parts << cells.join(u',');
    }
    return parts.join(u'|');
}

// This reads through query(), since oracle() would call back here for the same set.
const QSet<QString>& PgConnection::dateColumnNames() {
    if (!dateColumns_) {
        dateColumns_.emplace();
        const QStringList rows =
            query(QStringLiteral("SELECT DISTINCT upper(column_name) FROM information_schema.columns "
                                 "WHERE table_schema LIKE 'norda%' AND data_type LIKE 'timestamp%'"))
                .split(u'|');
        // Element 0 is the column heading that query() writes first, so the names start at 1.
        for (qsizetype i = 1; i < rows.size(); ++i)
            dateColumns_->insert(rows[i]);
    }
    return *dateColumns_;
}

QString PgConnection::oracle(const QString& oracleSql, const Params& params) {
    // DDL needs no date typing, and changes what it would read.
    static const QSet<QString> none;
    const bool ddl = erpdb::front::statementKind(oracleSql) == erpdb::StatementKind::Ddl;
    if (ddl)
        dateColumns_.reset();
    const erpdb::front::OracleStatement st =
        erpdb::front::parse(oracleSql, frontEndContext(ddl ? none : dateColumnNames()));
    switch (st.kind) {
        case erpdb::StatementKind::Select:
        case erpdb::StatementKind::Insert:
        case erpdb::StatementKind::Update:
        case erpdb::StatementKind::Delete:
        case erpdb::StatementKind::Ddl:
            break;
        // The dialect supplies the values of these statements itself; `params` is not looked at.
        default: {
            const erpdb::postgres::Rendered r = erpdb::postgres::renderSessionStatement(st);
            return query(r.text, r.values);
        }
    }
    QStringList values;
    // The values take the order of the statement's parameters, not that of `params`, and names
    // match in either case: "id" serves :ID. An entry the statement does not name is ignored.
    for (const QString& name : st.parameters) {
        auto it = std::find_if(params.begin(), params.end(), [&](const auto& p) {
            return p.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == params.end())
            fail(QStringLiteral("No value for parameter '%1'").arg(name));
        values << it->second;
    }
    return query(erpdb::postgres::render(st), values);
}

}  // namespace pgtest
