// Recording a label as a box of the production record.
#include "labels/EtapasEtiqueta.h"
#include "labels/U_GeraEtiquetaProducao.h"

namespace labels {

void TGeraEtiquetaTesteira::GravaLoteEntrada() {
    mensagem(QStringLiteral("A gravação de etiquetas não está disponível neste módulo.\n"
                            "Etiqueta não impressa."),
             20, true);
    throw ExecucaoAbortada{};
}

}  // namespace labels
