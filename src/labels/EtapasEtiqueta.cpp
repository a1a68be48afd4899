// The validation and recording steps of a label. Labels that ask for them (the weighing station's
// production labels) are refused until these steps exist: printing a label whose checks were
// skipped, or a box label that no lot entry stands behind, would put an untraceable box into the
// plant. The pallet window's labels switch every one of these steps off.
#include "labels/EtapasEtiqueta.h"
#include "labels/U_GeraEtiquetaProducao.h"

namespace labels {

void TGeraEtiquetaTesteira::ValidaEtiqueta() {
    mensagem(QStringLiteral("A validação de etiquetas não está disponível neste módulo.\n"
                            "Etiqueta não impressa."),
             20, true);
    validouEtq = false;
}

void TGeraEtiquetaTesteira::GravaLoteEntrada() {
    mensagem(QStringLiteral("A gravação de etiquetas não está disponível neste módulo.\n"
                            "Etiqueta não impressa."),
             20, true);
    throw ExecucaoAbortada{};
}

void TGeraEtiquetaTesteira::VinculaLoteAbate() {
    mensagem(QStringLiteral("A vinculação de lotes de abate não está disponível neste módulo.\n"
                            "Etiqueta não impressa."),
             20, true);
    throw ExecucaoAbortada{};
}

void TGeraEtiquetaTesteira::AlocaPrateleira() {
    mensagem(QStringLiteral("A alocação de prateleiras não está disponível neste módulo.\n"
                            "Etiqueta não impressa."),
             20, true);
    throw ExecucaoAbortada{};
}

}  // namespace labels
