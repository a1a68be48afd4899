#pragma once
// What the other pallet windows (disassembly, queries, addressing, transfer, inquiry) may use of
// the pallet window they were opened from: its current pallet, the company's parameters, one-pallet
// lookups, the message convention and the barcode layouts. Nothing else of the window is theirs.

#include <QString>
#include <QVariant>

namespace db {
class Query;
}
namespace peripherals {
class MessageConvention;
}
namespace session {
class BarcodeLayouts;
}

namespace pallets {

class PalletContext {
public:
    virtual ~PalletContext() = default;

    // The pallet of the list's current row; null when the list is empty.
    virtual QVariant currentPallet() const = 0;
    // The pallet list at its current row (ID_PALLET, PRODUTO, CLIENTE, QUANTIDADE_CAIXAS,
    // QUANTIDADE_MINIMA, RESTANTE, CONTRATOOV, CAMARA, TIPO_PALLET, ...); may be empty.
    virtual const db::Query& listaPallets() const = 0;
    // The company's production parameters (mensagem_automatica, imp_etiqueta_montagem_pallet,
    // utiliza_bloq_destino_pallet_ov, desmontar_pallet_comp_padrao, desmontar_pallet_ler_etq_exp,
    // quantidade_segunda_via): one row, or none.
    virtual const db::Query& parametros() const = 0;
    // One pallet as the reading checks see it (id_pallet, quantidade_caixas, quantidade_minima,
    // sequencial_produto, codigo_produto, codigo_cliente, id_ordem_venda, situacao, id_camara,
    // tipo_pallet, restante); no row when there is no such pallet.
    virtual const db::Query& buscaPallet(double idPallet) = 0;
    // The parent products (CODIGO_PRODUTO, trimmed) a product may stand in for on a pallet.
    virtual db::Query& similares(const QString& codigoProduto) = 0;
    // Closes a pallet as "En&cerrar" does (the message, the label question and the list), whether
    // or not it is the pallet being filled; the pallet being filled stays what it was.
    virtual void encerraPallet(double idPallet) = 0;
    virtual peripherals::MessageConvention& messages() = 0;
    virtual session::BarcodeLayouts& barcodeLayouts() = 0;
    // The database the pallet window's statements run on, for the satellite's own statements and
    // transactions.
    virtual QString database() const = 0;
};

// The pallet window the satellites were opened from; null when none is open.
PalletContext* palletContext();
// The same for a satellite that cannot work without it: throws when no pallet window is open.
PalletContext& palletWindow();

}  // namespace pallets
