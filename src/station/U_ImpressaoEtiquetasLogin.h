#pragma once
// TF_ImpressaoEtiquetasLogin, the station login window. This module never shows it: a second copy
// creates it hidden as the holder of the production line context (the line, the process of the
// line, the printer port) that the station object reads through the module-wide reference.

#include "ui/C_Login.h"

#include "db/Query.h"

#include <functional>

class QComboBox;
class QLabel;

namespace station {

class TF_ImpressaoEtiquetasLogin : public ui::TCF_Login {
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetasLogin(QWidget* parent = nullptr);
    ~TF_ImpressaoEtiquetasLogin() override;

    // Shows or hides the process choice by the current line of Q_Linha: a line with production
    // steps gets its processes whose exit weighing is manual in Q_Processo, standing on the first.
    // Runs on every move of Q_Linha to a row; database errors propagate.
    void AjustaProcessosLinha();

    // The production line; its creator supplies the statement (returning at least
    // ID_LINHA_PRODUCAO and POSSUI_ETAPAS_PRODUCAO), binds it and opens it.
    db::Query Q_Linha{QStringLiteral("Data_Base")};
    // The processes of the line with manual exit weighing, parameter ID_LINHA_PRODUCAO.
    db::Query Q_Processo{QStringLiteral("Data_Base")};
    QLabel* lblProcessos = nullptr;
    // One item per row of Q_Processo (text DESCRICAO_PROCESSO, data ID_PROCESSO); choosing an
    // item moves Q_Processo to its row.
    QComboBox* cmbProcessos = nullptr;
    // The label printer port; editable, so any port name can be written into it.
    QComboBox* ComboBox1 = nullptr;

private:
    void preencheProcessos();
    void cmbProcessosChange(int index);
};

// The module-wide reference to the station login window: set by its creator, cleared when the
// window is destroyed.
TF_ImpressaoEtiquetasLogin* F_ImpressaoEtiquetasLogin();
void setF_ImpressaoEtiquetasLogin(TF_ImpressaoEtiquetasLogin* window);

// What the station object does when the line changes: it shows its process panel when the line
// works with production steps and hides it otherwise. The station object sets it while it exists
// and clears it (an empty function) when it goes; without it the routine only adjusts this window.
using AjusteEstacao = std::function<void(bool possuiEtapas)>;
void setAjusteProcessosEstacao(AjusteEstacao ajuste);

}  // namespace station
