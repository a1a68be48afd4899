#pragma once
// The grids of the graphic package windows: a query's rows with a check column (the query's
// SELECIONADO) and, for files, a status, both edited in memory only. The queries are never
// written back, so the marks and statuses live beside the rows they belong to.

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <vector>

class QTableView;
class QWidget;

namespace db {
class Query;
}

namespace printer_packages {

class CheckedRows : public QAbstractTableModel {
    Q_OBJECT
public:
    // A grid column after the check column: a query field with its caption. The field "STATUS"
    // shows the row's status as edited here.
    struct Column {
        QString field;
        QString caption;
    };

    CheckedRows(db::Query& query, QList<Column> columns, QObject* parent = nullptr);

    // Takes the marks (SELECIONADO = 1) and statuses (STATUS, trimmed) from the rows just opened.
    void refresh();

    int size() const { return static_cast<int>(selected_.size()); }
    bool isSelected(int row) const { return selected_.at(static_cast<std::size_t>(row)); }
    void setSelected(int row, bool on);
    void selectAll(bool on);
    void invertSelection();
    int selectedCount() const;
    const QString& status(int row) const { return statuses_.at(static_cast<std::size_t>(row)); }
    void setStatus(int row, const QString& status);
    // The value of a field of the query at a row.
    QVariant value(int row, const QString& field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int fieldIndex(const QString& field) const;

    db::Query& query_;
    QList<Column> columns_;
    std::vector<bool> selected_;
    std::vector<QString> statuses_;
};

// A grid on the rows: whole rows selected, the check toggled by a click or the space bar.
QTableView* checkedGrid(QWidget* parent, CheckedRows& model, const QString& objectName);

}  // namespace printer_packages
