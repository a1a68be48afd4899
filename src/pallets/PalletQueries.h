#pragma once
// The statements of the pallet maintenance window: the pallet list and its totals, the company's
// parameters, the workstation's reader row, and the lookups behind the reading of barcodes. The
// other pallet windows read several of them (the current pallet, the parameters) through the
// module-wide pallet window reference.

#include "db/Query.h"

namespace pallets {

struct PalletQueries {
    explicit PalletQueries(const QString& database = QStringLiteral("Data_Base"));

    // The pallets worked on in this session (key list 0), the pallet being filled first.
    // Parameter ID_PALLET_MONTANDO.
    db::Query Q_Pallet;
    // Boxes, weight and what is missing of one pallet. Parameter ID_PALLET.
    db::Query Q_Totais;
    // The company's production parameters. Parameter codigo_empresa.
    db::Query Q_Parametros;
    // The company's pallet label layouts. Parameter codigo_empresa.
    db::Query Q_Layout;
    // The workstation's reader parameters. Parameters estacao, codigo_empresa.
    db::Query Q_ParametroLeitor;
    // Graphic packages of the layouts in key list 33.
    db::Query Q_Grf;
    // The label layouts of the boxes of the pallets in key list 0, through their production order
    // items (the item's box layout, else its material's), with the company's homogeneous pallet
    // layout. Parameter codigo_empresa.
    db::Query Q_EtiquetasPallet;
    // One pallet as the reading checks need it. Parameter id_pallet.
    db::Query Q_BuscaPallet;
    // A box by its number. Parameter numero_caixa.
    db::Query Q_LoteEntrada;
    // Active boxes of a pallet from a line of another origin. Parameters id_pallet, origem.
    db::Query Q_ValidaOrigemLinha;
    // The products a product may stand in for on a pallet. Parameter codigo_produto.
    db::Query Q_Similar;
};

}  // namespace pallets
