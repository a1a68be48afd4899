#pragma once
// The chamber transfer's run without its window: the listed boxes move one by one to the
// destination through the box transfer package, in one transaction, and the run stops before the
// first box whose product the destination may not mix. The run has committed what moved by the
// time it returns the refusal, so the window tells the operator only once nothing is held.

#include "db/Query.h"

#include <QString>

#include <functional>
#include <vector>

namespace pallets {

// A box of the list, as the run needs it.
struct CaixaTransferencia {
    double idLoteEntrada = 0;
    QString numeroCaixa;
};

// Where the boxes go. `idEndereco` is the chosen address's id (0: none), against which the
// mixing rule is checked; the package is given it only when `comEndereco` (an address was typed).
struct DestinoTransferencia {
    double idCamara = 0;
    double idEndereco = 0;
    bool comEndereco = false;
};

// How a run ended without an error.
struct ResultadoTransferencia {
    int transferidas = 0;  // boxes moved, committed
    QString recusa;        // the mixing refusal that stopped the run; empty when every box moved
    bool recusada() const { return !recusa.isEmpty(); }
    // The position of the progress at the end: the refused box's, or the last box's.
    int posicao(int total) const { return recusada() ? transferidas + 1 : total; }
};

class TransferenciaCamara {
public:
    // Runs its statements on the database registered under `database`.
    explicit TransferenciaCamara(const QString& database = QStringLiteral("Data_Base"));

    // A row when the box may not go to the destination for the products stored there (parameters
    // NUMERO_CAIXA, ID_CAMARA and, when an address was chosen, ID_ENDERECO_ALMOXARIFADO): its text
    // is that of the destination recusaMistura() last checked, a chosen address or a whole chamber.
    db::Query Q_ValidaPermiteMisturarProdutos;

    // The operator's text telling why the box may not go to the address (0: any address of the
    // chamber); empty when it may.
    QString recusaMistura(const QString& numeroCaixa, double idEndereco, double idCamara);

    // Moves the boxes in their order. `progresso(position, total)` is called before each box
    // (positions from 1) inside the run's transaction: it may paint, but must not show a window or
    // run the event loop, as whatever ran there would run inside the transaction too. A mixing
    // refusal ends the run: the boxes moved before it are committed before the call returns. A
    // database error rolls the whole run back and propagates (DatabaseError). A run inside a
    // transaction its caller holds leaves the commit to that caller.
    ResultadoTransferencia transfere(const std::vector<CaixaTransferencia>& caixas,
                                     const DestinoTransferencia& destino,
                                     const std::function<void(int, int)>& progresso);

private:
    QString database_;
};

}  // namespace pallets
