// The shared database routines and text helpers.
#include "session/SharedRoutines.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "platform/DateTimeFormat.h"
#include "platform/NumberFormat.h"
#include "platform/System.h"

#include <QRegularExpression>

namespace session {
namespace {

// Answers small questions to the database, such as the current company, the server's clock or one
// column of one row, and reshapes plain text without it. For routines that come in two forms the
// SQL is written once, in the overload that takes the database or in a helper both use. Statements
// run on queries local to the call, so what lasts between calls lives in tables: the key lists of
// CLAUSULA_IN, filled and cleared here, and the NORDA_SESSION rows, which are read once and
// removed.
const QString kDataBase = QStringLiteral("Data_Base");

// The module's database, looked up when a routine is called, as a query by name would.
db::Database& dataBase() {
    if (db::Database* database = db::Database::find(kDataBase))
        return *database;
    throw db::DatabaseError(QStringLiteral("Database '%1' not found").arg(kDataBase));
}

// Table and column names cannot be bound as parameters, so BuscaValorCampo joins them into its
// statement and relies on this check to keep anything but a name out.
void requireIdentifier(const QString& name, const char* what) {
    // Dots separate the parts, and each part starts with a letter or underscore: NORDA_FIS.EMPRESA
    // matches, while 1A, A..B and "A B" do not.
    static const QRegularExpression identifier(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)*$"));
    if (!identifier.match(name.trimmed()).hasMatch())
        throw db::DatabaseError(
            QStringLiteral("BuscaValorCampo: %1 inválido: %2").arg(QLatin1String(what), name));
}

}  // namespace

QVariant RetornaEmpresa() {
    return RetornaEmpresa(dataBase());
}

QVariant RetornaEmpresa(db::Database& database) {
    db::Query q(database);
    q.setSql(QStringLiteral("select NORDA.PKG_NORDA.Get_Empresa EMPRESA from dual"));
    q.open();
    return q.fieldByName(QStringLiteral("EMPRESA")).asInteger();
}

QString RetornaNomeEmpresa(double codigoEmpresa) {
    // Returns before dataBase() is called, so the text for all companies is available even when no
    // database is registered.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    return RetornaNomeEmpresa(dataBase(), codigoEmpresa);
}

QString RetornaNomeEmpresa(db::Database& database, double codigoEmpresa) {
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query q(database);
    q.setSql(QStringLiteral("select RAZAO_SOCIAL NOME from NORDA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(codigoEmpresa);
    q.open();
    if (q.isEmpty())
        return {};
    return q.fieldByName(QStringLiteral("NOME")).asString().toUpper();
}

std::optional<QImage> RetornaLogotipoEmpresa() {
    // dataBase() would throw here, outside the other overload's try block, so the lookup is done
    // directly and its null result handled.
    db::Database* database = db::Database::find(kDataBase);
    if (!database)
        return std::nullopt;  // as for any other failure
    return RetornaLogotipoEmpresa(*database);
}

std::optional<QImage> RetornaLogotipoEmpresa(db::Database& database) {
    // The wrong thread is a fault of the caller, not a missing logo: it must not be swallowed.
    database.requireThread();
    try {
        db::Query q(database);
        q.setSql(QStringList{QStringLiteral("SELECT LOGOTIPO FROM NORDA_FIS.EMPRESA"),
                             QStringLiteral(" WHERE CODIGO_EMPRESA = NORDA.PKG_NORDA.GET_EMPRESA")});
        q.open();
        if (q.isEmpty() || q.field(0).isNull())
            return std::nullopt;
        QImage image;
        // No format is passed, so Qt recognises it from the bytes; bytes it cannot decode count as
        // no logo.
        if (!image.loadFromData(q.field(0).asBytes()))
            return std::nullopt;
        return image;
    } catch (const std::exception&) {
        return std::nullopt;  // a missing logo must never stop the window that wanted it
    }
}

QString RetornaUsuarioBanco() {
    return RetornaUsuarioBanco(dataBase());
}

QString RetornaUsuarioBanco(db::Database& database) {
    db::Query q(database);
    // The alias is quoted because USER is a reserved word in Oracle.
    q.setSql(QStringLiteral("select user \"USER\" from dual"));
    q.open();
    return q.fieldByName(QStringLiteral("USER")).asString();
}

QDateTime DataHoraServidor() {
    return DataHoraServidor(dataBase());
}

QDateTime DataHoraServidor(db::Database& database) {
    db::Query q(database);
    q.setSql(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.open();
    return q.fieldByName(QStringLiteral("Data")).asDateTime();
}

QVariant BuscaValorCampo(const QString& tabela, const QString& campo, const QString& campoChave,
                         SqlConstant condicao, const QVariant& valorChave) {
    return BuscaValorCampo(dataBase(), tabela, campo, campoChave, condicao, valorChave);
}

QVariant BuscaValorCampo(db::Database& database, const QString& tabela, const QString& campo,
                         const QString& campoChave, SqlConstant condicao, const QVariant& valorChave) {
    // All three names are checked before the query exists, so a bad one raises without a statement
    // being run.
    requireIdentifier(tabela, "tabela");
    requireIdentifier(campo, "campo");
    requireIdentifier(campoChave, "campo chave");
    db::Query q(database);
    // With NORDA_FIS.EMPRESA, RAZAO_SOCIAL and CODIGO_EMPRESA this reads SELECT RAZAO_SOCIAL FROM
    // NORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1.
    q.addSql(QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela +
             QStringLiteral(" WHERE ") + campoChave + QStringLiteral(" = :1"));
    // The parentheses keep the condition whole: without them, "A = 1 OR B = 2" would let rows with
    // B = 2 through whatever their key.
    if (!condicao.isEmpty())
        q.addSql(QStringLiteral("AND (") + condicao.toString() + u')');
    db::Param& key = q.paramByName(QStringLiteral("1"));
    key.setDataType(db::ftString);
    // A null key is bound as NULL, which equals nothing in SQL, so the search then finds no row
    // and the result is an empty QVariant.
    key.setValue(valorChave.isNull() ? QVariant() : db::coerceToType(valorChave, db::ftString, key.name()));
    q.open();
    if (q.isEmpty())
        return {};
    // Only the first row counts, and there is no ORDER BY: for a key that several rows share,
    // which value comes back is up to the database.
    return q.field(0).value();
}

double ProximoSequencial(const QString& sequencia) {
    // Looked up here and not through dataBase(), so that a missing database is reported with the
    // same message as a missing sequence.
    db::Database* database = db::Database::find(kDataBase);
    if (!database)
        throw db::DatabaseError(QStringLiteral("Sequence ") + sequencia.trimmed() +
                                QStringLiteral(" não existe!"));
    return ProximoSequencial(*database, sequencia);
}

double ProximoSequencial(db::Database& database, const QString& sequencia) {
    const QString name = sequencia.trimmed();
    // Checked before the catch-all below, which would report the wrong thread as a missing sequence.
    database.requireThread();
    try {
        db::Query q(database);
        // NEXTVAL advances the sequence for good: a number that is fetched and not used, or whose
        // transaction is rolled back, leaves a gap.
        q.setSql(QStringLiteral("SELECT ") + name + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        q.open();
        return q.fieldByName(QStringLiteral("SEQUENCIAL")).asFloat();
    } catch (const std::exception&) {
        throw db::DatabaseError(QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!"));
    }
}

void LimpaClausulaIn(int chave) {
    LimpaClausulaIn(dataBase(), chave);
}

// Removes the key's entries of every type. InsereClausulaIn only ever adds, so a key that is used
// again must be cleared first or the old values stay in its list.
void LimpaClausulaIn(db::Database& database, int chave) {
    db::Query q(database);
    q.setSql(QStringLiteral("DELETE NORDA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.paramByName(QStringLiteral("Chave")).setAsInteger(chave);
    q.execSQL();
}

void InsereClausulaIn(int chave, const QVariant& valor) {
    InsereClausulaIn(dataBase(), chave, valor);
}

void InsereClausulaIn(db::Database& database, int chave, const QVariant& valor) {
    QString column;
    db::FieldType type = db::ftString;
    // The variant's own type picks the column, not its content: the number 12 goes to NUMERO, the
    // text "12" to CARACTER. Types not listed raise before any statement runs.
    switch (valor.typeId()) {
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Float:
        case QMetaType::Double:
        case QMetaType::UChar:
        case QMetaType::SChar:
            column = QStringLiteral("NUMERO");
            type = db::ftFloat;
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            column = QStringLiteral("DATA");
            type = db::ftDateTime;
            break;
        case QMetaType::QString:
        case QMetaType::QByteArray:
            column = QStringLiteral("CARACTER");
            break;
        default:
            throw db::DatabaseError(QStringLiteral("Tipo de dado inválido!"));
    }
    QString text;
    // Latin-1 maps each byte to one character, so no byte sequence can fail to convert.
    if (valor.typeId() == QMetaType::QByteArray)
        text = QString::fromLatin1(valor.toByteArray());
    else
        text = db::coerceToType(valor, db::ftString, QStringLiteral("DADOS")).toString();
    // The lists are only read through IN: a value listed again (a pallet read again, all shift
    // long) would only make every statement that reads the list slower. The value is compared
    // with its own type.
    db::Query listed(database);
    // The column name comes from the switch above, so just three fixed names can enter the
    // statement.
    listed.setSql(QStringLiteral("SELECT 1 FROM NORDA.CLAUSULA_IN WHERE CHAVE = :CHAVE AND ") + column +
                  QStringLiteral(" = :DADOS"));
    listed.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    db::Param& typed = listed.paramByName(QStringLiteral("DADOS"));
    typed.setDataType(type);
    // Numbers and dates are bound as the original variant, not as their text, so that equality
    // does not depend on how the text is formatted.
    typed.setValue(type == db::ftString ? QVariant(text) : valor);
    listed.open();
    if (!listed.isEmpty())
        return;
    db::Query q(database);
    q.setSql(QStringLiteral("INSERT INTO NORDA.CLAUSULA_IN ( CHAVE , ") + column +
             QStringLiteral(" ) VALUES ( :CHAVE , :DADOS )"));
    q.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    // Unlike the check above, the insert binds the text form whatever the column.
    q.paramByName(QStringLiteral("DADOS")).setAsString(text);
    q.execSQL();
}

double LayoutExportacaoAtivo(double idLayoutExp) {
    return LayoutExportacaoAtivo(dataBase(), idLayoutExp);
}

double LayoutExportacaoAtivo(db::Database& database, double idLayoutExp) {
    db::Query q(database);
    q.setSql(QStringLiteral("SELECT ativo FROM norda_ven.layout_exp WHERE id_layout_exp = :id_layout_exp"));
    q.paramByName(QStringLiteral("id_layout_exp")).setAsFloat(idLayoutExp);
    q.open();
    return q.isEmpty() ? 0 : q.fieldByName(QStringLiteral("ativo")).asFloat();
}

namespace {
// Common body of the two overloads, which differ only in how the query gets its database. The
// statement is a PL/SQL block without a result set, hence execSQL and not open.
void registraUtilizacaoLayout(db::Query& q, double idLayoutExp) {
    q.setSql(
        QStringList{QStringLiteral(" begin "),
                    QStringLiteral("   norda_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); "),
                    QStringLiteral(" end; ")});
    // The statement spells this parameter in lower case, so the line relies on names being matched
    // without regard to case.
    q.paramByName(QStringLiteral("ID_LAYOUT_EXP")).setAsFloat(idLayoutExp);
    q.execSQL();
}
}  // namespace

void RegistraUtilizacaoLayout(const QString& databaseName, double idLayoutExp) {
    db::Query q(databaseName);
    registraUtilizacaoLayout(q, idLayoutExp);
}

void RegistraUtilizacaoLayout(db::Database& database, double idLayoutExp) {
    db::Query q(database);
    registraUtilizacaoLayout(q, idLayoutExp);
}

QStringList LeParametrosSessao() {
    return LeParametrosSessao(dataBase());
}

QStringList LeParametrosSessao(db::Database& database) {
    db::Query q(database);
    q.setSql(QStringLiteral("SELECT * FROM NORDA.NORDA_SESSION WHERE NAME LIKE '*BDE*%' ORDER BY N_VALUE"));
    q.open();
    QStringList lines;
    // A row with NAME "*BDE*LANG" and C_VALUE "2" becomes "LANG=2".
    for (q.first(); !q.eof(); q.next())
        lines.push_back(q.fieldByName(QStringLiteral("NAME")).asString().remove(QStringLiteral("*BDE*")) +
                        u'=' + q.fieldByName(QStringLiteral("C_VALUE")).asString());
    q.close();
    db::Query del(database);
    // The lines must be complete before this runs, because the rows are gone afterwards: a second
    // call returns an empty list until new ones are written.
    del.setSql(QStringLiteral("DELETE FROM NORDA.NORDA_SESSION WHERE NAME LIKE '*BDE*%'"));
    del.execSQL();
    return lines;
}

QString NomeTerminal() {
    const QString client = platform::System::environmentVariable(QStringLiteral("ClientName"));
    const QString trimmed = client.trimmed();
    // The client name counts only if it has four or more characters once trimmed, is neither
    // listed name and holds no "?" or character 0xFF. "PC1" falls back to the computer name, while
    // "pc-07" is kept and gives "PC-07".
    const bool useComputer = trimmed.isEmpty() || trimmed == u"Console" || trimmed == u"MS Sans Serif" ||
                             trimmed.size() < 4 || client.contains(u'?') || client.contains(QChar(0x00FF));
    return (useComputer ? platform::System::computerName() : client).toUpper();
}

QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo) {
    // An empty search text would match at the same position again and again, and the loop would
    // never end.
    if (antigo.isEmpty())
        return texto;
    QString result;
    result.reserve(texto.size());
    qsizetype from = 0;
    for (qsizetype at = texto.indexOf(antigo, from); at >= 0; at = texto.indexOf(antigo, from)) {
        result += QStringView(texto).mid(from, at - from);
        result += novo;
        // The search goes on behind the match in the source, not in the result, so replacing "A"
        // by "AA" in "ABA" gives "AABAA" and stops.
        from = at + antigo.size();
    }
    result += QStringView(texto).mid(from);
    return result;
}

void SubstituiTextoSQL(db::Query& query, const QString& antigo, const QString& novo) {
    // Each line is searched by itself, so a text that runs across a line break is not found.
    QStringList lines = query.sql();
    for (QString& line : lines)
        line = SubstituiTexto(line, antigo, novo);
    query.setSql(lines);
}

QString HexParaTextoUnicode(const QString& hexadecimal) {
    QByteArray bytes;
    // Integer division drops a single digit left at the end: five digits give two bytes.
    const qsizetype byteCount = hexadecimal.size() / 2;
    bytes.reserve(byteCount);
    for (qsizetype i = 0; i < byteCount; ++i) {
        bool ok = false;
        const int b = QStringView(hexadecimal).mid(i * 2, 2).toInt(&ok, 16);
        if (!ok)
            break;  // decoding stops at the first pair that is not hexadecimal
        bytes.push_back(static_cast<char>(b));
    }
    // A last byte without a partner is dropped as well: "410042" gives three bytes but one unit,
    // "A".
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    // The low byte comes first: AC 20 gives 0xAC | 0x20 << 8 = 0x20AC, the euro sign. The casts to
    // unsigned char matter, because a negative char such as AC would be widened with its high bits
    // set and spoil the upper half.
    for (qsizetype i = 0; i < units; ++i)
        text[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i * 2]) |
                                              static_cast<unsigned char>(bytes[i * 2 + 1]) << 8));
    return text;
}

}  // namespace session
