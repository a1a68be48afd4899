// The checks a label passes before it is recorded and printed.
#include "labels/EtapasEtiqueta.h"
#include "labels/U_GeraEtiquetaProducao.h"

namespace labels {

void TGeraEtiquetaTesteira::ValidaEtiqueta() {
    mensagem(QStringLiteral("A validação de etiquetas não está disponível neste módulo.\n"
                            "Etiqueta não impressa."),
             20, true);
    validouEtq = false;
}

}  // namespace labels
