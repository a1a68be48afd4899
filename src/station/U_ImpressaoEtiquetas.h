#pragma once
// TF_ImpressaoEtiquetas, the production output station ("Saída da Produção"). This module never
// shows it: a second copy of a box label creates it hidden, beside the station login, as the
// holder of the copy's mode flags and box number (read by the label number dialog through the
// module-wide reference), of the box, parameter and product statements the copy opens, and of two
// product rules. While it exists the process formats numbers with "." as decimal separator; when
// it goes they are formatted with "," again.

#include "labels/U_GeraEtiquetaProducao.h"
#include "ui/C_Form5.h"

#include "db/Query.h"

#include <memory>

class QWidget;

namespace ui {
class TF_ImpressaoEtiquetasMensagem;
}

namespace station {

class TF_ImpressaoEtiquetas : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    // Creates the shared station message window when none exists (it is then this object's and
    // goes with it), hears the station login's line changes and switches the process-wide number
    // format to decimal "." and thousands ",".
    explicit TF_ImpressaoEtiquetas(QWidget* owner = nullptr);
    // Releases the message window it created and sets the number format to decimal "," and
    // thousands "." (fixed values, not the ones found at creation).
    ~TF_ImpressaoEtiquetas() override;

    // Whether the product prints a production label: its IMPRIMIR_ETIQUETA_PRODUCAO is 1 and,
    // on a line with production steps (pnlProcesso shown), the login's process row, when there is
    // one, prints labels.
    bool ImprimirEtiqueta(const QString& codigoProduto);
    // The secondary layout of the product's order item (the current row of Q_DetalhesProduto)
    // when it exists and is active; 0 otherwise.
    double buscaLayoutImpressaoSecundario();

    // ---- state read and set by the second copy and the label number dialog -------------------
    bool segunda_via = false;
    bool Estorno = false;
    bool reprocessa = false;
    bool producao = false;
    bool reimpressao = false;
    bool ultima_etiqueta = false;
    bool vUtilizaPrePesagem = false;
    QString numero_caixa;
    double idioma_padrao = 0;
    double idioma = 0;
    double layout_impressao = 0;
    bool layout_padrao = false;
    QString Operacao;
    // The run started for the copy; the object neither waits for it nor stops it.
    labels::TEtiquetaRun v_gera_etiqueta;

    // Shown when created; the station login hides it for lines without production steps.
    QWidget* pnlProcesso = nullptr;
    // Whether pnlProcesso is shown (the window itself never is).
    bool processoVisivel() const;

    // The box (parameter numero_caixa).
    db::Query Q_Produto{QStringLiteral("Data_Base")};
    // The production parameters of a company (parameter codigo_empresa). Opening it with an empty
    // PRODUCAO movement type shows the configuration error and aborts the caller silently
    // (ui::SilentAbort).
    db::Query Q_Parametros{QStringLiteral("Data_Base")};
    // The product and its order item (parameters ordem_producao, id_item_tabela_pcp,
    // codigo_produto, origem).
    db::Query Q_DetalhesProduto{QStringLiteral("Data_Base")};
    // A process row of a line (parameters id_linha_producao, id_processo).
    db::Query Q_Processo{QStringLiteral("Data_Base")};
    // The secondary layout of a product's order item (parameters codigo_produto, id_tabela_pcp).
    db::Query Q_Layout_Secundario{QStringLiteral("Data_Base")};

private:
    std::unique_ptr<ui::TF_ImpressaoEtiquetasMensagem> mensagemPropria_;
};

// The module-wide reference to the station object: set by its creator, cleared when the object is
// destroyed.
TF_ImpressaoEtiquetas* F_ImpressaoEtiquetas();
void setF_ImpressaoEtiquetas(TF_ImpressaoEtiquetas* station);

}  // namespace station
