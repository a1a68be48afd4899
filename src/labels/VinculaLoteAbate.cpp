// Linking a recorded box to the slaughter lots its pieces came from.
#include "labels/EtapasEtiqueta.h"
#include "labels/U_GeraEtiquetaProducao.h"

namespace labels {

void TGeraEtiquetaTesteira::VinculaLoteAbate() {
    mensagem(QStringLiteral("A vinculação de lotes de abate não está disponível neste módulo.\n"
                            "Etiqueta não impressa."),
             20, true);
    throw ExecucaoAbortada{};
}

}  // namespace labels
