#pragma once
// TF_ImpressaoEtiquetaInternaGRF ("Selecionar Pacotes GRF"): the printer graphic packages, with
// those that the layouts of key list 99 (filled by the caller) need already marked, and the
// layouts themselves. "&Arquivos" lists the files of the marked packages (through key list 1) and
// hands them to the file window, which sends them to the port of the port file.

#include "printer_packages/CheckedRows.h"
#include "ui/C_Form5.h"

#include "db/Query.h"

class QTabWidget;
class QTableView;
class QToolButton;

namespace db {
class QueryModel;
}

namespace printer_packages {

class TF_ImpressaoEtiquetaInternaGRF : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetaInternaGRF(QWidget* parent = nullptr);
    ~TF_ImpressaoEtiquetaInternaGRF() override;

    // The packages, each with SELECIONADO (0 when opened).
    db::Query Q_Grf;
    // The layouts of key list 99.
    db::Query Q_Layout;
    // The packages those layouts need.
    db::Query Q_ExpGRF;
    // The files of the packages of key list 1, each with SELECIONADO (1 when opened), a blank
    // STATUS and its package's DESCRICAO_PACOTE. The file window marks and edits its rows here.
    db::Query Q_GrfItem;
    CheckedRows& pacotes() { return *pacotes_; }
    CheckedRows& arquivos() { return *arquivos_; }

    // ---- controls, named as the operator's documentation names them --------------------------
    QToolButton* btnConfirmar = nullptr;  // "&Arquivos"
    QToolButton* btnPorta = nullptr;      // "&Porta"
    QTabWidget* PageControl1 = nullptr;   // "Pacotes", "Layouts Utilizados"
    QTableView* DBGrid1 = nullptr;        // the packages
    QTableView* DBGrid2 = nullptr;        // the layouts
    QToolButton* btnSelecionarTodos = nullptr;
    QToolButton* btnDesmarcarTodos = nullptr;
    QToolButton* btnInverterSelecao = nullptr;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent& event) override;
    // Clears key list 99 and closes.
    void B_SairClick() override;

private:
    void buildControls();
    void preselecionaPacotes();
    void btnConfirmarClick();
    void btnPortaClick();

    CheckedRows* pacotes_ = nullptr;
    CheckedRows* arquivos_ = nullptr;
    db::QueryModel* layouts_ = nullptr;
};

}  // namespace printer_packages
