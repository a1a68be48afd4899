// NORDA.PKG_ERRO: turns a database error into the text an operator can act on. Errors the
// packages raise on purpose (ORA-20000 to ORA-20999) already speak the operator's language
// and lose only their technical prefix and call stack; the common server errors get a plain
// Portuguese sentence; anything else is returned as it came.
#include "erpdb/Packages.h"

#include <QRegularExpression>

namespace erpdb {
namespace {

QString operatorText(const QString& error) {
    static const QRegularExpression ora(QStringLiteral("ORA-(\\d{5}):\\s*([^\\r\\n]*)"));
    const QRegularExpressionMatch m = ora.match(error);
    if (!m.hasMatch())
        return error;
    const int code = m.captured(1).toInt();
    const QString text = m.captured(2).trimmed();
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
            return error;
    }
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
