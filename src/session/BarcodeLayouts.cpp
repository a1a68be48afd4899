// Barcode layouts and the box-number cut.
#include "session/BarcodeLayouts.h"

#include <algorithm>
#include <optional>

namespace session {

BarcodeLayouts::BarcodeLayouts(const QString& database)
    : Q_ParametoCodigoBarras(database), database_(database) {
    // With the company's choice to print its factory code into box numbers: the check for a layout
    // and the box number's cut that follows it cost a box reading one statement.
    Q_ParametoCodigoBarras.setSql(QStringList{
        QStringLiteral(
            "SELECT /*PRG# 6312*/ P.ID_PARAMETRO_CODIGO_BARRAS, P.CAMPO_CHAVE, I.COLUNA_RELACIONADA,"),
        QStringLiteral("       I.POSICAO, I.QTD_DIGITOS,"),
        QStringLiteral("       (SELECT E.IMPRIME_EMPRESA FROM NORDA_PCP.PARAMETRO_NUMERO_ETIQUETA E"),
        QStringLiteral("         WHERE E.CODIGO_EMPRESA = NORDA.PKG_NORDA.GET_EMPRESA) IMPRIME_EMPRESA"),
        QStringLiteral("  FROM NORDA_PCP.PARAMETRO_CODIGO_BARRAS P"),
        QStringLiteral("  JOIN NORDA_PCP.ITEM_PARAMETRO_CODIGO_BARRAS I"),
        QStringLiteral("    ON I.ID_PARAMETRO_CODIGO_BARRAS = P.ID_PARAMETRO_CODIGO_BARRAS"),
        QStringLiteral(" WHERE P.CAMPO_CHAVE = :campo_chave"),
        QStringLiteral("   AND (I.COLUNA_RELACIONADA = :coluna_relacionada OR :coluna_relacionada IS NULL)"),
        QStringLiteral(" ORDER BY I.POSICAO"),
    });
}

void BarcodeLayouts::LocalizaParametros(const QString& coluna, int tamanho) {
    checkedLength_.reset();
    db::Query& q = Q_ParametoCodigoBarras;
    q.close();
    q.paramByName(QStringLiteral("campo_chave")).setAsFloat(tamanho);
    q.paramByName(QStringLiteral("coluna_relacionada")).setAsString(coluna);
    q.open();
}

bool BarcodeLayouts::hasLayout(int tamanho) {
    LocalizaParametros(QString(), tamanho);
    if (Q_ParametoCodigoBarras.isEmpty())
        return false;
    checkedLength_ = tamanho;
    return true;
}

BoxNumberCut BarcodeLayouts::numeroCaixa(const QString& text) {
    const QString barcode = text.trimmed();
    const int length = static_cast<int>(barcode.size());
    // The layout the check for this reading has just read, else the layout as it is now.
    if (checkedLength_ != length || !Q_ParametoCodigoBarras.active())
        LocalizaParametros(QString(), length);
    checkedLength_.reset();
    db::Query& q = Q_ParametoCodigoBarras;
    // The first item of each column in position order; a missing one counts as position and
    // length 0.
    std::optional<int> posicao, digitos, fabrica;
    bool imprimeEmpresa = false;
    for (q.first(); !q.eof(); q.next()) {
        const QString coluna = q.fieldByName(QStringLiteral("COLUNA_RELACIONADA")).asString();
        const int qtdDigitos = static_cast<int>(q.fieldByName(QStringLiteral("QTD_DIGITOS")).asInteger());
        if (coluna == u"NUMERO_CAIXA" && !posicao) {
            posicao = static_cast<int>(q.fieldByName(QStringLiteral("POSICAO")).asInteger());
            digitos = qtdDigitos;
        } else if (coluna == u"CODIGO_FABRICA" && !fabrica) {
            fabrica = qtdDigitos;
        }
        const db::Field& imprime = q.fieldByName(QStringLiteral("IMPRIME_EMPRESA"));
        imprimeEmpresa = !imprime.isNull() && imprime.asFloat() == 1;
    }
    int tamanho = digitos.value_or(0);
    if (imprimeEmpresa)
        tamanho += fabrica.value_or(0);

    const QString numero = barcode.mid(std::max(posicao.value_or(0) - 1, 0), tamanho);
    if (numero.size() < tamanho)
        return {};
    return {BoxNumberCut::Status::Found, numero.trimmed()};
}

}  // namespace session
