#pragma once
// TF_PesquisaGlobal5, the lookup dialog every window calls to pick a code: it shows the rows of
// the caller's statement, narrows them by a column, an operator and a value (always bound as a
// parameter, never written into the statement), reorders them by a column title, and returns one
// column of the chosen row.

#include "ui/C_Global_Form5.h"

#include <QStringList>
#include <QVariant>

#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;

namespace db {
class Query;
class QueryModel;
}  // namespace db

namespace ui {

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

class TF_PesquisaGlobal5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    // Shows the rows of `statement` (a SELECT) modally. resultField: 1-based column whose value is
    // returned; defaultField: 1-based column preselected for searching; defaultOperator: 1-based
    // position in the operator list; orderField: column to order by at start, may be empty.
    // Returns the result column of the chosen row, or Null when the dialog was cancelled. Database
    // errors of the statement propagate.
    QVariant Open(const QString& statement, int resultField, int defaultField, int defaultOperator,
                  pgStyle style, const QString& orderField = {});

    // The statement as the last step left it (opening, a search, a title click).
    QStringList statementLines() const;
    QString statementText() const;

private:
    void buildSearchPanel();
    void buildMenus();
    void openStatement();
    void B_LocalizaClick();
    void B_OKClick();
    void B_CancelaClick();
    void Word_SearchEnter();
    void DBGrid1TitleClick(int column);
    QString searchCondition(QString& value) const;
    QVariant currentResult(int resultField) const;

    bool FormKeyDown(QKeyEvent& event) override;
    void showEvent(QShowEvent* event) override;

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QWidget* Panel1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QTableView* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Localizar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar2 = nullptr;

    std::unique_ptr<db::Query> Query;
    db::QueryModel* model_ = nullptr;
    pgStyle style_ = pgSingle;
};

// The module-wide lookup dialog, created at load and freed by LibExit. Without one (a window used
// on its own, as in tests) the first call creates a dialog that lives until the process ends.
TF_PesquisaGlobal5* F_PesquisaGlobal5();
void setF_PesquisaGlobal5(TF_PesquisaGlobal5* dialog);

}  // namespace ui
