#pragma once
// The columns a grid shows of a query, in the grid's order and with its captions: the query keeps
// all its fields, the grid names the ones it shows.

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace db {
class QueryModel;
}

namespace ui {

class ColumnsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
    };

    ColumnsModel(db::QueryModel* source, QList<Column> columns, QObject* parent = nullptr);

    // The query column behind a grid column; -1 when the query has no such field (open it first).
    int sourceColumn(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void mapColumns();

    db::QueryModel* source_;
    QList<Column> columns_;
    QList<int> sourceColumns_;
};

}  // namespace ui
