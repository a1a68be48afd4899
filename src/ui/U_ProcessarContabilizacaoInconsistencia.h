#pragma once
// TF_ProcessarContabilizacaoInconsistencia, the window that lists the postings the online
// accounting refused (the rows of NORDA_FIS.INCONSISTENCIA_CONTABILIZACAO) and prints them.

#include "ui/C_Form5.h"

#include <memory>

class QPrinter;
class QTableView;

namespace db {
class Query;
class QueryModel;
}  // namespace db

namespace ui {

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    // Reads the company name and the server date for the report header; database errors propagate.
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    // Closes and opens the inconsistency list; true when it has rows.
    bool reabreInconsistencias();

    // The report "Relação Inconsistências Contabilização" of the rows listed, as HTML.
    QString reportHtml() const;
    // Prints the report on the printer given.
    void printReport(QPrinter& printer) const;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

private:
    void B_ImprimeClick();

    QToolButton* B_Imprime = nullptr;
    QTableView* DBGrid1 = nullptr;
    std::unique_ptr<db::Query> Q_Inconsistencia;
    db::QueryModel* model_ = nullptr;
};

}  // namespace ui
