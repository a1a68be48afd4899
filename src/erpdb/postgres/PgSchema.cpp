// Making stand-in databases on the server.
#include "erpdb/postgres/PgSchema.h"

#include "db/DatabaseError.h"
#include "erpdb/ServerUrl.h"
#include "erpdb/Session.h"
#include "erpdb/postgres/PgDialect.h"

#include <libpq-fe.h>

#include <memory>

namespace erpdb::postgres {
namespace {

// The role every ERP user is a member of: what a terminal may do in the stand-in's databases.
const char* const kTerminalRole = "norda_terminal";

const char* const kErpSchemas[] = {"norda",     "norda_fis", "norda_fin", "norda_rh",  "norda_ven",
                                   "norda_mat", "norda_pec", "norda_pcp", "norda_nfe", "norda_ora"};

// The ERP's triggers and the package functions its SQL calls, on the server. Package procedures
// run in the module's process against any back end; a function inside a statement must run where the
// statement runs.
//
// Deleting a box keeps its label in NORDA_PCP.ETIQUETA_CANCELADA, with the reason only when the
// label thread was cancelling its own label: the session mirrors those package variables into its
// settings (PgSession::syncSettings).
const char* const kServerObjects = R"sql(
CREATE OR REPLACE FUNCTION norda.pkg_norda__get_empresa() RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
  empresa text := nullif(current_setting('norda.empresa', true), '');
BEGIN
  IF empresa IS NULL THEN
    RAISE EXCEPTION 'ORA-20000: Empresa não definida para a sessão.';
  END IF;
  RETURN empresa::numeric;
END
$$;

CREATE OR REPLACE FUNCTION norda_pcp.pkg_historico_horas_tabela_pcp__situacao_tabela_pcp(p_id_tabela_pcp numeric)
  RETURNS text LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN p_id_tabela_pcp IS NULL THEN NULL
              ELSE coalesce((SELECT CASE trim(evento) WHEN 'I' THEN 'Iniciada' WHEN 'P' THEN 'Pausada'
                                                      WHEN 'F' THEN 'Finalizada' ELSE 'Não Iniciada' END
                               FROM norda_pcp.historico_horas_tabela_pcp
                              WHERE id_tabela_pcp = p_id_tabela_pcp
                              ORDER BY data_hora DESC, id_historico_horas_tabela_pcp DESC
                              LIMIT 1), 'Não Iniciada') END
$$;

CREATE OR REPLACE FUNCTION norda_pcp.tr_lote_entrada_cancelada() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  cancelando boolean := coalesce(nullif(current_setting('norda.norda_pcp__pkg_lote_entrada__v_cancelando_impressao',
                                                        true), '')::numeric, 0) = 1;
BEGIN
  INSERT INTO norda_pcp.etiqueta_cancelada (id_lote_entrada, numero_caixa, sequencial_produto, peso_liquido,
              motivo, cancelada_impressao, usuario, data_cancelamento)
  VALUES (OLD.id_lote_entrada, OLD.numero_caixa, OLD.sequencial_produto, OLD.peso,
          CASE WHEN cancelando
               THEN nullif(current_setting('norda.norda_pcp__pkg_lote_entrada__v_motivo_nao_impressao', true), '') END,
          CASE WHEN cancelando THEN 1 ELSE 0 END, norda_ora.ora_user(), norda_ora.sysdate());
  RETURN OLD;
END
$$;
CREATE TRIGGER tr_lote_entrada_cancelada AFTER DELETE ON norda_pcp.lote_entrada
  FOR EACH ROW EXECUTE FUNCTION norda_pcp.tr_lote_entrada_cancelada();
)sql";

[[noreturn]] void fail(const QString& message) {
    throw db::DatabaseError(message);
}

using Connection = std::unique_ptr<PGconn, void (*)(PGconn*)>;

// A trusted administrative connection to `database` on the server of `server`.
Connection connectTo(const ServerUrl& server, const QString& database) {
    const QByteArray host = server.host.toUtf8();
    const QByteArray port = QByteArray::number(server.port);
    const QByteArray name = database.toUtf8();
    const char* keys[] = {"host", "port", "dbname", "connect_timeout", "application_name", nullptr};
    const char* values[] = {host.constData(), port.constData(), name.constData(), "10",
                            "norda-erpdb",    nullptr};
    Connection c(PQconnectdbParams(keys, values, 0), PQfinish);
    if (PQstatus(c.get()) != CONNECTION_OK)
        fail(QStringLiteral("Cannot connect to %1: %2")
                 .arg(server.toString(), QString::fromUtf8(PQerrorMessage(c.get())).trimmed()));
    return c;
}

void exec(PGconn* c, const QString& sql) {
    std::unique_ptr<PGresult, void (*)(PGresult*)> r(PQexec(c, sql.toUtf8().constData()), PQclear);
    const ExecStatusType s = PQresultStatus(r.get());
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
        fail(QString::fromUtf8(PQresultErrorMessage(r.get())).trimmed());
}

QString identifier(PGconn* c, const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    char* escaped = PQescapeIdentifier(c, utf8.constData(), static_cast<size_t>(utf8.size()));
    if (!escaped)
        fail(QString::fromUtf8(PQerrorMessage(c)).trimmed());
    const QString out = QString::fromUtf8(escaped);
    PQfreemem(escaped);
    return out;
}

QString literal(PGconn* c, const QByteArray& text) {
    char* escaped = PQescapeLiteral(c, text.constData(), static_cast<size_t>(text.size()));
    if (!escaped)
        fail(QString::fromUtf8(PQerrorMessage(c)).trimmed());
    const QString out = QString::fromUtf8(escaped);
    PQfreemem(escaped);
    return out;
}

void ensureTerminalRole(PGconn* c) {
    exec(c, QStringLiteral(
                "DO $$ BEGIN CREATE ROLE %1 NOLOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END $$")
                .arg(QLatin1String(kTerminalRole)));
}

void grantTerminals(PGconn* c, const QString& database) {
    ensureTerminalRole(c);
    exec(c, QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2")
                .arg(identifier(c, database), QLatin1String(kTerminalRole)));
    for (const char* schema : kErpSchemas) {
        const QString s = QLatin1String(schema);
        exec(c, QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2; "
                               "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2; "
                               "GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %1 TO %2")
                    .arg(s, QLatin1String(kTerminalRole)));
    }
}

}  // namespace

void createServerDatabase(const QString& url, const std::function<void(Session&)>& loadSchema) {
    const ServerUrl server = parseServerUrl(url);
    {
        const Connection admin = connectTo(server, QStringLiteral("postgres"));
        exec(admin.get(), QStringLiteral("CREATE DATABASE %1").arg(identifier(admin.get(), server.database)));
    }
    try {
        {
            const Connection c = connectTo(server, server.database);
            exec(c.get(), QStringLiteral("CREATE EXTENSION IF NOT EXISTS orafce"));
            exec(c.get(), databaseSetup());
        }
        auto session = Session::openTrusted(server.toString());
        loadSchema(*session);
        const Connection c = connectTo(server, server.database);
        exec(c.get(), sessionSetup());
        exec(c.get(), QString::fromUtf8(kServerObjects));
        grantTerminals(c.get(), server.database);
    } catch (...) {
        try {
            removeServerDatabase(url);
        } catch (...) {
            // The first error says what went wrong.
        }
        throw;
    }
}

void copyServerDatabase(const QString& from, const QString& to) {
    const ServerUrl source = parseServerUrl(from);
    const ServerUrl target = parseServerUrl(to);
    const Connection admin = connectTo(target, QStringLiteral("postgres"));
    exec(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                          .arg(identifier(admin.get(), target.database)));
    exec(admin.get(),
         QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
             .arg(identifier(admin.get(), target.database), identifier(admin.get(), source.database)));
}

void removeServerDatabase(const QString& url) {
    const ServerUrl server = parseServerUrl(url);
    const Connection admin = connectTo(server, QStringLiteral("postgres"));
    exec(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                          .arg(identifier(admin.get(), server.database)));
}

void setServerPassword(const QString& url, const QString& name, const QString& password) {
    const ServerUrl server = parseServerUrl(url);
    const Connection c = connectTo(server, server.database);
    const QString role = name.trimmed().toLower();
    const QByteArray roleUtf8 = role.toUtf8();
    char* verifier =
        PQencryptPasswordConn(c.get(), password.toUtf8().constData(), roleUtf8.constData(), "scram-sha-256");
    if (!verifier)
        fail(QString::fromUtf8(PQerrorMessage(c.get())).trimmed());
    const QString verifierLiteral = literal(c.get(), QByteArray(verifier));
    PQfreemem(verifier);
    ensureTerminalRole(c.get());
    const QString ident = identifier(c.get(), role);
    const char* values[] = {roleUtf8.constData()};
    std::unique_ptr<PGresult, void (*)(PGresult*)> known(
        PQexecParams(c.get(), "SELECT 1 FROM pg_roles WHERE rolname = $1", 1, nullptr, values, nullptr,
                     nullptr, 0),
        PQclear);
    if (PQresultStatus(known.get()) != PGRES_TUPLES_OK)
        fail(QString::fromUtf8(PQresultErrorMessage(known.get())).trimmed());
    if (PQntuples(known.get()) == 0)
        exec(c.get(), QStringLiteral("CREATE ROLE %1 LOGIN").arg(ident));
    exec(c.get(), QStringLiteral("ALTER ROLE %1 LOGIN PASSWORD %2").arg(ident, verifierLiteral));
    exec(c.get(), QStringLiteral("GRANT %1 TO %2").arg(QLatin1String(kTerminalRole), ident));
}

}  // namespace erpdb::postgres
