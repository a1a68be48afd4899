#pragma once
// The one item model behind every grid of query rows: each column is a field of the query with
// its caption (by default every field under its own name), numbers in their mask, dates in the
// process's format, and optional colours (a cell colour per column, a text colour per row).

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace db {

class Query;

class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A grid column: the field it shows (found without regard to case), its caption, and
    // optionally a number mask ("##,###,##0.000") and a cell colour.
    struct GridColumn {
        QString field;
        QString caption;
        QString mask = {};
        QColor background = {};
    };

    explicit QueryModel(Query* query = nullptr, QObject* parent = nullptr);

    void setQuery(Query* query);
    Query* query() const { return query_; }
    // Call after the query was reopened or closed.
    void refresh();

    // The grid's columns, in order; an empty list shows every field of the query.
    void setColumns(QList<GridColumn> columns);
    // The query field behind a grid column; -1 when the query has no such field (open it first).
    int sourceColumn(int column) const;
    // A number mask for a field ("##,###,##0.000"); an empty mask removes it.
    void setDisplayFormat(const QString& fieldName, const QString& mask);
    // The text colour of a row (an invalid QVariant: the view's own). Call restyle() when what it
    // depends on changes.
    std::function<QVariant(int row)> rowForeground;
    void restyle();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The display text of a cell, as data() gives it.
    QString displayText(int row, int column) const;

private:
    void mapColumns();

    Query* query_ = nullptr;
    QHash<QString, QString> masks_;  // upper-case field name -> mask
    QList<GridColumn> columns_;
    QList<int> sourceColumns_;
};

}  // namespace db
