#pragma once
// Shows the rows of an open query in a Qt item view: one column per field, texts as the
// fields give them, optional number masks per column.

#include <QAbstractTableModel>
#include <QHash>

namespace db {

class Query;

class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(Query* query = nullptr, QObject* parent = nullptr);

    void setQuery(Query* query);
    Query* query() const { return query_; }
    // Call after the query was reopened or closed.
    void refresh();

    // A number mask for a column ("##,###,##0.000"); an empty mask removes it.
    void setDisplayFormat(const QString& fieldName, const QString& mask);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The display text of a cell, as data() gives it.
    QString displayText(int row, int column) const;

private:
    Query* query_ = nullptr;
    QHash<QString, QString> masks_;  // upper-case field name -> mask
};

}  // namespace db
