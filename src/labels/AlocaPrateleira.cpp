// Giving a recorded box a shelf position.
#include "labels/EtapasEtiqueta.h"
#include "labels/U_GeraEtiquetaProducao.h"

namespace labels {

void TGeraEtiquetaTesteira::AlocaPrateleira() {
    mensagem(QStringLiteral("A alocação de prateleiras não está disponível neste módulo.\n"
                            "Etiqueta não impressa."),
             20, true);
    throw ExecucaoAbortada{};
}

}  // namespace labels
