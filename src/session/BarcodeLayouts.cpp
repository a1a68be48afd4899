// Barcode layouts and the box-number cut.
#include "session/BarcodeLayouts.h"

#include "session/SharedRoutines.h"

#include <algorithm>

namespace session {

BarcodeLayouts::BarcodeLayouts(const QString& database)
    : Q_ParametoCodigoBarras(database), database_(database) {
    Q_ParametoCodigoBarras.setSql(QStringList{
        QStringLiteral(
            "SELECT /*PRG# 6312*/ P.ID_PARAMETRO_CODIGO_BARRAS, P.CAMPO_CHAVE, I.COLUNA_RELACIONADA,"),
        QStringLiteral("       I.POSICAO, I.QTD_DIGITOS"),
        QStringLiteral("  FROM NORDA_PCP.PARAMETRO_CODIGO_BARRAS P"),
        QStringLiteral("  JOIN NORDA_PCP.ITEM_PARAMETRO_CODIGO_BARRAS I"),
        QStringLiteral("    ON I.ID_PARAMETRO_CODIGO_BARRAS = P.ID_PARAMETRO_CODIGO_BARRAS"),
        QStringLiteral(" WHERE P.CAMPO_CHAVE = :campo_chave"),
        QStringLiteral("   AND (I.COLUNA_RELACIONADA = :coluna_relacionada OR :coluna_relacionada IS NULL)"),
        QStringLiteral(" ORDER BY I.POSICAO"),
    });
}

void BarcodeLayouts::LocalizaParametros(const QString& coluna, int tamanho) {
    db::Query& q = Q_ParametoCodigoBarras;
    q.close();
    q.paramByName(QStringLiteral("campo_chave")).setAsFloat(tamanho);
    q.paramByName(QStringLiteral("coluna_relacionada")).setAsString(coluna);
    q.open();
}

bool BarcodeLayouts::hasLayout(int tamanho) {
    LocalizaParametros(QString(), tamanho);
    return !Q_ParametoCodigoBarras.isEmpty();
}

BoxNumberCut BarcodeLayouts::numeroCaixa(const QString& text) {
    const QString barcode = text.trimmed();
    const int length = static_cast<int>(barcode.size());
    const db::Query& q = Q_ParametoCodigoBarras;
    LocalizaParametros(QStringLiteral("NUMERO_CAIXA"), length);
    const int posicao = static_cast<int>(q.fieldByName(QStringLiteral("POSICAO")).asInteger());
    int tamanho = static_cast<int>(q.fieldByName(QStringLiteral("QTD_DIGITOS")).asInteger());
    LocalizaParametros(QStringLiteral("CODIGO_FABRICA"), length);
    const QVariant imprimeEmpresa = session::BuscaValorCampo(
        QStringLiteral("NORDA_PCP.PARAMETRO_NUMERO_ETIQUETA"), QStringLiteral("IMPRIME_EMPRESA"),
        QStringLiteral("CODIGO_EMPRESA"), {}, session::RetornaEmpresa());
    if (!imprimeEmpresa.isNull() && imprimeEmpresa.toDouble() == 1)
        tamanho += static_cast<int>(q.fieldByName(QStringLiteral("QTD_DIGITOS")).asInteger());

    const QString numero = barcode.mid(std::max(posicao - 1, 0), tamanho);
    if (numero.size() < tamanho)
        return {};
    return {BoxNumberCut::Status::Found, numero.trimmed()};
}

}  // namespace session
