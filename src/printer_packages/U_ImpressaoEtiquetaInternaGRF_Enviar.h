#pragma once
// TF_ImpressaoEtiquetaInternaGRF_Enviar ("Selecionar Arquivos"): the files of the chosen graphic
// packages, as the package window listed them, sent one by one to the port `sPorta` and logged in
// NORDA_PCP.ARQUIVOS_GRF_IMPRESSAO. A file that fails leaves the others going; the files sent are
// unmarked, so sending again repeats only those that failed.

#include "ui/C_Form5.h"

class QPlainTextEdit;
class QTableView;
class QToolButton;

namespace printer_packages {

class CheckedRows;

class TF_ImpressaoEtiquetaInternaGRF_Enviar : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    // `arquivos`: the package window's files (its Q_GrfItem), marked and given a status here.
    explicit TF_ImpressaoEtiquetaInternaGRF_Enviar(CheckedRows& arquivos, QWidget* parent = nullptr);
    ~TF_ImpressaoEtiquetaInternaGRF_Enviar() override;

    // The printer port the files go to, as the port file names it.
    QString sPorta;

    // ---- controls, named as the operator's documentation names them --------------------------
    QToolButton* btnConfirmar = nullptr;  // "&Enviar"
    QTableView* DBGrid1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;  // the log of the last sending

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent& event) override;

private:
    void buildControls();
    void btnConfirmarClick();
    // Sends one file and logs it; false when it failed (the log line and status say why).
    bool enviaArquivo(int row, const QString& estacao);
    void falha(int row, const QString& linha);

    CheckedRows& arquivos_;
};

}  // namespace printer_packages
