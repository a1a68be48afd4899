#pragma once
// What the sending of one label tells the label thread: the moment before its first byte leaves for
// the printer, and the moment the printer took it. A box recorded for the label is in the production
// record exactly when one of its labels came out, so the thread marks the box as leaving before the
// first and clears its mark at the second.

#include <functional>

namespace labels {

struct EnvioEtiqueta {
    std::function<void()> antes;  // the label is about to leave
    std::function<void()> saiu;   // the printer took the label
};

inline void avisaAntes(const EnvioEtiqueta* envio) {
    if (envio && envio->antes)
        envio->antes();
}

inline void avisaSaiu(const EnvioEtiqueta* envio) {
    if (envio && envio->saiu)
        envio->saiu();
}

}  // namespace labels
