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

// grantTerminals() walks this list, so a schema left out of it stays closed to the terminals. The
// last entry holds functions such as sysdate() that their statements and the delete trigger call.
// Every name must exist when the rights are granted, or the GRANT fails.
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

-- PKG_ERRO.MENSAGEM_ERRO: an error as the text an operator can act on (PkgErro.cpp says the same).
-- The first ORA- line becomes the operator's sentence; the call stack right below it goes; what the
-- window wrote before and after the database's error stays.
CREATE OR REPLACE FUNCTION norda.pkg_erro__mensagem_erro(p_erro text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  inicio int;
  m text[];
  code int;
  body text;
  detail text;
  sentence text;
  added text;
BEGIN
  IF p_erro IS NULL OR p_erro = '' THEN
    RETURN NULL;
  END IF;
  inicio := regexp_instr(p_erro, 'ORA-\d{5}:');
  IF inicio = 0 THEN
    RETURN p_erro;
  END IF;
  m := regexp_match(substr(p_erro, inicio), '^ORA-(\d{5}):[ \t]*([^\r\n]*)(.*)$');
  code := m[1]::int;
  body := btrim(m[2]);
  detail := coalesce((regexp_match(body, '\(([^)]*)\)'))[1], '');
  IF code BETWEEN 20000 AND 20999 THEN
    sentence := body;
  ELSE
    sentence := CASE code
      WHEN 1 THEN CASE WHEN detail = '' THEN 'Registro duplicado: já existe um registro com estes dados.'
                       ELSE format('Registro duplicado: já existe um registro com estes dados (%s).', detail) END
      WHEN 54 THEN 'Registro em uso por outro usuário. Aguarde um instante e tente novamente.'
      WHEN 1400 THEN CASE WHEN detail = '' THEN 'Campo obrigatório não informado.'
                          ELSE format('Campo obrigatório não informado (%s).', detail) END
      WHEN 1403 THEN 'Nenhum registro encontrado.'
      WHEN 1017 THEN 'Usuário ou senha inválidos.'
      WHEN 1722 THEN 'Número inválido.'
      WHEN 2291 THEN 'Registro relacionado não encontrado: o valor informado não existe no cadastro.'
      WHEN 2292 THEN 'O registro não pode ser excluído porque outros registros dependem dele.'
      WHEN 942 THEN CASE WHEN detail = '' THEN 'Tabela ou visão não encontrada.'
                         ELSE format('Tabela ou visão não encontrada (%s).', detail) END
    END;
  END IF;
  IF sentence IS NULL THEN
    RETURN p_erro;
  END IF;
  added := regexp_replace(m[3], '\r\n?', E'\n', 'g');
  added := regexp_replace(added, '^\n', '');
  added := regexp_replace(added, '^(ORA-\d{5}:[^\n]*(\n|$))*', '');
  added := rtrim(added, E' \t\n\f\v');
  RETURN left(p_erro, inicio - 1) || sentence || CASE WHEN added = '' THEN '' ELSE E'\n' || added END;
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
-- The module keeps a pallet's live boxes with NVL(col, 0) = 0. Without statistics on those
-- expressions the planner takes each to keep 0.5% of the rows, plans a pallet's boxes as one row and
-- joins them by index one by one, several times slower on a full pallet than a hash join.
CREATE STATISTICS norda_pcp.st_lote_entrada_vivas ON (COALESCE(expedido, 0)), (COALESCE(cancelado, 0))
  FROM norda_pcp.lote_entrada;
-- A pallet's boxes as the module reads them many times per reading (its count, its list row, its
-- weight, the line check). The server checks a condition on a row by reading the row's columns up to
-- the last one named, and these filters name the last of fifty; an index that holds only the rows
-- they keep leaves the row unread (a count) or read only up to the weight.
CREATE INDEX ix_lote_entrada_pallet_livres ON norda_pcp.lote_entrada (id_pallet)
  WHERE COALESCE(expedido, 0) = 0 AND COALESCE(cancelado, 0) = 0 AND id_item_pedido_lote IS NULL;
CREATE INDEX ix_lote_entrada_pallet_vivas ON norda_pcp.lote_entrada (id_pallet)
  WHERE COALESCE(expedido, 0) = 0 AND COALESCE(cancelado, 0) = 0;
CREATE INDEX ix_lote_entrada_pallet_validas ON norda_pcp.lote_entrada (id_pallet)
  WHERE COALESCE(cancelado, 0) = 0;
-- The chamber transfer checks the stays at its destination for every box, inside the run's own
-- transaction, where they are the stays the run added, which statistics never count. With statistics
-- of the address column the planner takes the destination for as empty as it was before the run and
-- plans the check for that value at every call (half a millisecond each); without them every address
-- looks alike and the server keeps one plan of the check for the whole run.
ALTER TABLE norda_pcp.enderecamento_caixa ALTER COLUMN id_endereco_almoxarifado SET STATISTICS 0;
-- The addresses of a chamber that take one product only, which the transfer checks for every box it
-- moves to a chamber without a chosen address: a handful of a chamber's hundreds of positions.
CREATE INDEX ix_endereco_almox_sem_mistura ON norda_mat.endereco_almoxarifado (id_camara)
  WHERE COALESCE(permite_misturar_produtos, 1) = 0;
)sql";

// Carries the server's or libpq's words without an Oracle number, unlike raiseServerError(). Being
// [[noreturn]], it lets the helpers below use a pointer right after its null check.
[[noreturn]] void fail(const QString& message) {
    throw db::DatabaseError(message);
}

using Connection = std::unique_ptr<PGconn, void (*)(PGconn*)>;

// A trusted administrative connection to `database` on the server of `server`.
Connection connectTo(const ServerUrl& server, const QString& database) {
    // These byte arrays must live until the connect call returns, because `values` holds only
    // pointers into them.
    const QByteArray host = server.host.toUtf8();
    const QByteArray port = QByteArray::number(server.port);
    const QByteArray name = database.toUtf8();
    // The server's notices (a database to drop that does not exist) are no news for these tools.
    const char* keys[] = {"host",    "port", "dbname", "connect_timeout", "application_name",
                          "options", nullptr};
    // Values pair with `keys` by position, and libpq stops at the null key, so a new setting needs
    // an entry at the same place in both lists.
    const char* values[] = {host.constData(), port.constData(),
                            name.constData(), "10",
                            "norda-erpdb",    "-c client_min_messages=warning",
                            nullptr};
    // libpq returns an object even for a failed connection, and that one must be finished too.
    // Owning it before the status test lets the throw below close it. The final 0 makes libpq take
    // the database name literally, never as a connection string.
    Connection c(PQconnectdbParams(keys, values, 0), PQfinish);
    if (PQstatus(c.get()) != CONNECTION_OK)
        fail(QStringLiteral("Cannot connect to %1: %2")
                 .arg(server.toString(), QString::fromUtf8(PQerrorMessage(c.get())).trimmed()));
    return c;
}

// Runs `sql`; a failure whose SQLSTATE is `allowed` is no failure. Roles belong to the whole server,
// so two tools (or test programs) may change one at once: the server's refusal of the second
// ("tuple concurrently updated") is tried again.
void exec(PGconn* c, const QString& sql, const char* allowed = nullptr) {
    // Attempts run from 0 to 5: a refusal worth repeating is sent again at once up to five times,
    // and the sixth failure is reported.
    for (int attempt = 0;; ++attempt) {
        // The server runs several commands in one string as a single transaction, so a failure
        // undoes the whole string and a repeat starts clean. CREATE DATABASE and DROP DATABASE
        // cannot run inside a transaction and therefore need a call of their own.
        std::unique_ptr<PGresult, void (*)(PGresult*)> r(PQexec(c, sql.toUtf8().constData()), PQclear);
        const ExecStatusType s = PQresultStatus(r.get());
        if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK)
            return;
        // A broken connection gives no SQLSTATE. The code is then empty, matches neither the
        // allowed state nor the repeatable ones, and the error is reported.
        const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
        const QByteArray code(state ? state : "");
        if (allowed && code == allowed)
            return;
        // "Tuple concurrently updated" arrives as XX000, the server's internal error; 40001 is a
        // serialization failure.
        if ((code == "XX000" || code == "40001") && attempt < 5)
            continue;
        fail(QString::fromUtf8(PQresultErrorMessage(r.get())).trimmed());
    }
}

// Returns the name with its double quotes, so the server takes it exactly, without folding its
// case: a"b becomes "a""b". The connection is needed because the escaping follows its encoding.
// libpq allocates the text, which is copied before it is freed; null means that the name could not
// be escaped.
QString identifier(PGconn* c, const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    char* escaped = PQescapeIdentifier(c, utf8.constData(), static_cast<size_t>(utf8.size()));
    if (!escaped)
        fail(QString::fromUtf8(PQerrorMessage(c)).trimmed());
    const QString out = QString::fromUtf8(escaped);
    PQfreemem(escaped);
    return out;
}

// The counterpart of identifier() for values, with the quotes included, for commands such as ALTER
// ROLE that accept no bound parameters.
QString literal(PGconn* c, const QByteArray& text) {
    char* escaped = PQescapeLiteral(c, text.constData(), static_cast<size_t>(text.size()));
    if (!escaped)
        fail(QString::fromUtf8(PQerrorMessage(c)).trimmed());
    const QString out = QString::fromUtf8(escaped);
    PQfreemem(escaped);
    return out;
}

// Roles belong to the whole server, and several loaders may make the same ones at once (the demo's
// users are set in parallel, test programs load their plants side by side). CREATE ROLE has no IF NOT
// EXISTS, and each refused one would be an error in the server's log, so every change of roles runs in
// one transaction that holds this advisory lock: the loaders take turns to look and create. An
// advisory lock belongs to a database, so the lock is always taken in the database `postgres`.
const char* const kRolesLock = "SELECT pg_advisory_xact_lock(7386943510295624001)";

bool roleExists(PGconn* c, const QString& role) {
    const QByteArray name = role.toUtf8();
    const char* values[] = {name.constData()};
    std::unique_ptr<PGresult, void (*)(PGresult*)> r(
        PQexecParams(c, "SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = $1", 1, nullptr, values, nullptr,
                     nullptr, 0),
        PQclear);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        fail(QString::fromUtf8(PQresultErrorMessage(r.get())).trimmed());
    return PQntuples(r.get()) > 0;
}

// Runs `change` with the roles' lock held, after making the terminals' role when the server has none.
// A failure rolls everything back (the connection goes).
void changeRoles(const ServerUrl& server, const std::function<void(PGconn*)>& change = {}) {
    const Connection c = connectTo(server, QStringLiteral("postgres"));
    exec(c.get(), QStringLiteral("BEGIN"));
    exec(c.get(), QLatin1String(kRolesLock));
    if (!roleExists(c.get(), QLatin1String(kTerminalRole)))
        exec(c.get(), QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(QLatin1String(kTerminalRole)));
    if (change)
        change(c.get());
    exec(c.get(), QStringLiteral("COMMIT"));
}

// The terminals' rights in the database of `server` that `c` is connected to.
void grantTerminals(PGconn* c, const ServerUrl& server) {
    changeRoles(server);
    exec(c, QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2")
                .arg(identifier(c, server.database), QLatin1String(kTerminalRole)));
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
        grantTerminals(c.get(), server);
    } catch (...) {
        try {
            removeServerDatabase(url);
        } catch (...) {
            // The first error says what went wrong.
        }
        throw;
    }
}

// Both databases are taken to be on the target's server: only the database name is used from
// `from`.
void copyServerDatabase(const QString& from, const QString& to) {
    const ServerUrl source = parseServerUrl(from);
    const ServerUrl target = parseServerUrl(to);
    const Connection admin = connectTo(target, QStringLiteral("postgres"));
    // An existing target goes first, with any sessions on it ended by FORCE, so `to` must not name
    // the source. If the copy then fails, the old target is already gone.
    exec(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                          .arg(identifier(admin.get(), target.database)));
    // The server refuses to copy a template that other sessions are connected to, and nothing here
    // disconnects them from the source.
    exec(admin.get(),
         QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
             .arg(identifier(admin.get(), target.database), identifier(admin.get(), source.database)));
}

void analyzeServerDatabase(const QString& url) {
    const ServerUrl server = parseServerUrl(url);
    // ANALYZE works on the database it is connected to, so this does not go through the
    // maintenance database.
    const Connection c = connectTo(server, server.database);
    exec(c.get(), QStringLiteral("ANALYZE"));
}

// A database that does not exist counts as removed, so createServerDatabase() can call this at any
// stage of its failure. It connects to the maintenance database because a connection cannot drop
// its own.
void removeServerDatabase(const QString& url) {
    const ServerUrl server = parseServerUrl(url);
    const Connection admin = connectTo(server, QStringLiteral("postgres"));
    exec(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                          .arg(identifier(admin.get(), server.database)));
}

void setServerPassword(const QString& url, const QString& name, const QString& password) {
    const ServerUrl server = parseServerUrl(url);
    const QString role = name.trimmed().toLower();
    changeRoles(server, [&](PGconn* c) {
        const QByteArray roleUtf8 = role.toUtf8();
        char* verifier =
            PQencryptPasswordConn(c, password.toUtf8().constData(), roleUtf8.constData(), "scram-sha-256");
        if (!verifier)
            fail(QString::fromUtf8(PQerrorMessage(c)).trimmed());
        const QString verifierLiteral = literal(c, QByteArray(verifier));
        PQfreemem(verifier);
        const QString ident = identifier(c, role);
        if (!roleExists(c, role))
            exec(c, QStringLiteral("CREATE ROLE %1 LOGIN").arg(ident));
        exec(c, QStringLiteral("ALTER ROLE %1 LOGIN PASSWORD %2").arg(ident, verifierLiteral));
        exec(c, QStringLiteral("GRANT %1 TO %2").arg(QLatin1String(kTerminalRole), ident));
    });
}

}  // namespace erpdb::postgres
