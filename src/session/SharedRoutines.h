#pragma once
// The small database routines every window uses (company, user, server clock, single-value
// lookups, sequences, key lists, layout flags) and a few text helpers. Each routine that touches
// the database runs its statements on a short-lived query and keeps no state. The database is
// the first argument: a worker thread passes its own sibling; without it the routine runs on
// "Data_Base" (the user-interface thread's), found when it is called.

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <optional>

namespace db {
class Database;
class Query;
}  // namespace db

namespace session {

// The session's current company code (a whole number). Raises the database's error when the
// session has no company.
QVariant RetornaEmpresa();
QVariant RetornaEmpresa(db::Database& database);
// The company's name in upper case; "<Todas>" for codes <= 0 (no query); empty when unknown.
QString RetornaNomeEmpresa(double codigoEmpresa);
QString RetornaNomeEmpresa(db::Database& database, double codigoEmpresa);
// The current company's logo; nothing when there is none or anything fails, except that the
// error of a database that the calling thread may not use is raised.
std::optional<QImage> RetornaLogotipoEmpresa();
std::optional<QImage> RetornaLogotipoEmpresa(db::Database& database);
// The database user of the connection.
QString RetornaUsuarioBanco();
QString RetornaUsuarioBanco(db::Database& database);
// The database server's date and time.
QDateTime DataHoraServidor();
QDateTime DataHoraServidor(db::Database& database);
// Statement text that can only come from the code: it is made from a string literal at compile
// time, so no reading, typed value or file can ever reach it.
class SqlConstant {
public:
    constexpr SqlConstant() = default;
    template <std::size_t N>
    consteval SqlConstant(const char (&text)[N]) : text_(text) {}  // NOLINT: implicit by design

    bool isEmpty() const { return !text_ || !*text_; }
    QString toString() const { return QString::fromUtf8(text_); }

private:
    const char* text_ = nullptr;
};

// The value of `campo` in the row of `tabela` whose `campoChave` equals `valorChave` (compared as
// text), with an optional extra condition; Null when there is no such row. Table and column names
// must be plain (possibly schema-qualified) identifiers: anything else raises an error. The
// condition goes into the statement as it stands, so it is a constant of the code, never input:
// values belong in `valorChave`.
QVariant BuscaValorCampo(const QString& tabela, const QString& campo, const QString& campoChave,
                         SqlConstant condicao, const QVariant& valorChave);
QVariant BuscaValorCampo(db::Database& database, const QString& tabela, const QString& campo,
                         const QString& campoChave, SqlConstant condicao, const QVariant& valorChave);
// The next value of a schema-qualified sequence; any failure raises "Sequence <name> não existe!",
// except the error of a database that the calling thread may not use.
double ProximoSequencial(const QString& sequencia);
double ProximoSequencial(db::Database& database, const QString& sequencia);
// Key lists of NORDA.CLAUSULA_IN: clear one key, add one value (numbers, dates and texts; other
// types raise "Tipo de dado inválido!" and insert nothing).
void LimpaClausulaIn(int chave);
void LimpaClausulaIn(db::Database& database, int chave);
void InsereClausulaIn(int chave, const QVariant& valor);
void InsereClausulaIn(db::Database& database, int chave, const QVariant& valor);
// The ATIVO flag of an export layout; 0 when there is no such layout.
double LayoutExportacaoAtivo(double idLayoutExp);
double LayoutExportacaoAtivo(db::Database& database, double idLayoutExp);
// Records that a layout was used, on the named database or the given one.
void RegistraUtilizacaoLayout(const QString& databaseName, double idLayoutExp);
void RegistraUtilizacaoLayout(db::Database& database, double idLayoutExp);
// Takes over the host session's "*BDE*" rows as "NAME=value" lines, in N_VALUE order, and deletes them.
QStringList LeParametrosSessao();
QStringList LeParametrosSessao(db::Database& database);

// The name under which the workstation's peripherals are configured, upper case.
QString NomeTerminal();
// Every occurrence of `antigo` (case-sensitive) replaced by `novo`; replaced text is not scanned again.
QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo);
// SubstituiTexto on every line of the query's SQL.
void SubstituiTextoSQL(db::Query& query, const QString& antigo, const QString& novo);
// Hexadecimal digits of UTF-16 little-endian code units decoded into text ("41004200" is "AB").
QString HexParaTextoUnicode(const QString& hexadecimal);

}  // namespace session
