#pragma once
// The two "Detalhes do Pallet" reports of the pallet details window: the product pallet report,
// whose boxes are totalled per product under "Total Geral", and the mixed pallet report, with a
// heading and a "Total" per product and a "Total Geral" over all boxes. Kept apart from the
// window so that they can be printed (to a PDF, in tests) without it.

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

class QPrinter;

namespace db {
class Query;
}

namespace pallets {

struct RelatorioPalletDetalhe {
    // A box line as printed: weights already in the report's format, empty when unknown.
    struct Caixa {
        QString dataProducao, numeroCaixa, quantidade, lote;
        QString pesoEmbalagem, taraCaixa, taraTotal, pesoBruto, pesoLiquido;
    };
    // Sums of a run of boxes; an unknown value counts as 0.
    struct Totais {
        double quantidade = 0, pesoEmbalagem = 0, taraCaixa = 0, taraTotal = 0, pesoBruto = 0,
               pesoLiquido = 0;
    };
    // The boxes of one product, in the statement's order.
    struct Grupo {
        QString produto;
        QList<Caixa> caixas;
        Totais totais;
    };

    // The mixed pallet report (a pallet without product, or without boxes) rather than the
    // product pallet report.
    bool misto = true;
    // The header: the pallet, its client and its box count as the first box carries them; the
    // product is the first box's (the product report's heading).
    QString pallet, produto, quantidadeCaixas, cliente;
    QList<Grupo> grupos;
    Totais geral;
    std::optional<QImage> logotipo;
    QDateTime emissao;

    // The report of the box rows of `caixas` (the details window's box statement, walked from the
    // first row and left on the row it stood on). Which report it is follows TIPO_PALLET of that
    // row. With no box, the header's pallet and client come from `pallet` (the pallet list at the
    // pallet shown) and the box count is 0, so an empty pallet still prints as itself.
    static RelatorioPalletDetalhe de(db::Query& caixas, const db::Query& pallet);
};

// Paints the report on the printer, as many A4 pages as its boxes need.
void imprimeRelatorioPalletDetalhe(QPrinter& printer, const RelatorioPalletDetalhe& relatorio);

}  // namespace pallets
