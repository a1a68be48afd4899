#pragma once
// TF_ImpressaoEtiquetasMensagem, the message window that the pallet and inquiry windows share:
// callers set its two texts, choose "&OK" alone or "&Sim" and "&Não", show it modally and read
// `resultado`. While a pallet is being filled its buttons first reset the pallet window's
// barcode reader, so that readings taken while the message was up are thrown away.

#include "ui/Form.h"

#include <functional>

class QAction;
class QLabel;
class QToolButton;

namespace ui {

class TF_ImpressaoEtiquetasMensagem : public Form {
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetasMensagem(QWidget* parent = nullptr);

    // The large text fills the window; Label1 is the smaller text at its top.
    QLabel* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;  // "&Sim": resultado 6, result OK
    QToolButton* SpeedButton3 = nullptr;  // "&Não" (also Esc): resultado 7, result Cancel
    QToolButton* SpeedButton1 = nullptr;  // "&OK": resultado 1, result OK

    bool montagem_pallet = false;
    int resultado = 0;
    // Set by the pallet window: resets its barcode reader. Each button calls it first when
    // montagem_pallet is true.
    std::function<void()> reiniciaLeituraPorta;

    // Only "&OK" visible, or only "&Sim" and "&Não".
    void mostraSomenteOk();
    void mostraSimNao();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton1Click();
    void reiniciaLeitor();
    void arrangePanel();

    QAction* Nao1 = nullptr;
};

// The module-wide reference to the shared message window: set by the window that creates it
// (the pallet window), cleared by it, and cleared by itself when that window is destroyed.
TF_ImpressaoEtiquetasMensagem* F_ImpressaoEtiquetasMensagem();
void setF_ImpressaoEtiquetasMensagem(TF_ImpressaoEtiquetasMensagem* window);

}  // namespace ui
