#pragma once
// The "Pallet Manual" report: a pallet of the manual pallet window with its boxes, on A4 pages
// with the company's logo, a header on each page and the issue date and page number in the
// footer. Kept apart from the window so that it can be printed (to a PDF, in tests) without it.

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

struct RelatorioPalletManual {
    struct Caixa {
        QString codigo, produto, numeroSerie, peso, quantidade, almoxarifado, dataProducao;
    };
    QString pallet, produto, contrato, quantidadeMinima, quantidadeCaixas, restante, cliente;
    QList<Caixa> caixas;
    QString pesoTotal, quantidadeTotal, pesoMedio;
    std::optional<QImage> logotipo;
    QDateTime emissao;

    // The report of the pallet row of `pallet` (the manual window's pallet statement) and the box
    // rows of `caixas` (its box statement; walked from the first row). An empty or closed box
    // statement gives an empty list.
    static RelatorioPalletManual de(const db::Query& pallet, db::Query& caixas);
};

// Paints the report on the printer, as many A4 pages as its boxes need.
void imprimeRelatorioPalletManual(QPrinter& printer, const RelatorioPalletManual& relatorio);

}  // namespace pallets
