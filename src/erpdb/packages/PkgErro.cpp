// NORDA.PKG_ERRO: turns a database error into the text an operator can act on. Errors the
// packages raise on purpose (ORA-20000 to ORA-20999) already speak the operator's language
// and lose only their technical prefix and call stack; the common server errors get a plain
// Portuguese sentence; anything else is returned as it came. What a window wrote around the
// database's error (the lines it adds when it raises the error again) stays.
// The server back end has the same function in SQL (postgres/PgSchema.cpp): change both.
#include "erpdb/Packages.h"

#include <QRegularExpression>

#include <optional>

namespace erpdb {
namespace {

// The lines after the error's first one without the call stack the database put right below it
// ("ORA-06512: at line 1"), with plain line breaks; "" when nothing else is left.
QString linesAdded(QString rest) {
    rest.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    rest.replace(u'\r', u'\n');
    if (rest.startsWith(u'\n'))
        rest.remove(0, 1);
    static const QRegularExpression stack(QStringLiteral("^(?:ORA-\\d{5}:[^\\n]*(?:\\n|$))*"));
    rest.remove(stack);
    while (!rest.isEmpty() && rest.back().isSpace())
        rest.chop(1);
    return rest;
}

// The operator's sentence for the error `code` whose first line says `text`; none for an error
// the operator is shown as it came.
std::optional<QString> translated(int code, const QString& text) {
    static const QRegularExpression parenthesised(QStringLiteral("\\(([^)]*)\\)"));
    const QString detail = parenthesised.match(text).captured(1);
    auto withDetail = [&](const QString& sentence) {
        return detail.isEmpty() ? sentence + u'.' : QStringLiteral("%1 (%2).").arg(sentence, detail);
    };
    if (code >= 20000 && code <= 20999)
        return text;
    switch (code) {
        case 1:
            return withDetail(QStringLiteral("Registro duplicado: já existe um registro com estes dados"));
        case 54:
            return QStringLiteral(
                "Registro em uso por outro usuário. Aguarde um instante e tente novamente.");
        case 1400:
            return withDetail(QStringLiteral("Campo obrigatório não informado"));
        case 1403:
            return QStringLiteral("Nenhum registro encontrado.");
        case 1017:
            return QStringLiteral("Usuário ou senha inválidos.");
        case 1722:
            return QStringLiteral("Número inválido.");
        case 2291:
            return QStringLiteral(
                "Registro relacionado não encontrado: o valor informado não existe no cadastro.");
        case 2292:
            return QStringLiteral("O registro não pode ser excluído porque outros registros dependem dele.");
        case 942:
            return withDetail(QStringLiteral("Tabela ou visão não encontrada"));
        default:
            return std::nullopt;
    }
}

// The database's error, its first ORA- line, becomes the operator's sentence; what the window wrote
// before and after it stays.
QString operatorText(const QString& error) {
    static const QRegularExpression ora(QStringLiteral("ORA-(\\d{5}):[ \\t]*([^\\r\\n]*)"));
    const QRegularExpressionMatch m = ora.match(error);
    if (!m.hasMatch())
        return error;
    const std::optional<QString> sentence = translated(m.captured(1).toInt(), m.captured(2).trimmed());
    if (!sentence)
        return error;
    const QString added = linesAdded(error.mid(m.capturedEnd()));
    return error.left(m.capturedStart()) + *sentence + (added.isEmpty() ? QString() : u'\n' + added);
}

}  // namespace

void registerPkgErro(PackageRegistry& registry) {
    registry.addFunction(QStringLiteral("NORDA.PKG_ERRO.MENSAGEM_ERRO"), 1, 1,
                         [](PackageSession&, const std::vector<QVariant>& args) -> QVariant {
                             if (argIsNull(args, 0))
                                 return {};
                             return operatorText(args[0].toString());
                         });
}

}  // namespace erpdb
