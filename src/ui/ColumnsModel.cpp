// Grid columns over a query model.
#include "ui/ColumnsModel.h"

#include "db/Query.h"
#include "db/QueryModel.h"

namespace ui {

// Presents chosen fields of a query model as a table of its own, with its own column order and
// captions. Rows correspond one to one with the source; columns go through sourceColumns_, which
// mapColumns() fills by field name. The map is built at construction and again on each source
// reset, inside this model's own reset, so views read no cell through an outdated position.
ColumnsModel::ColumnsModel(db::QueryModel* source, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), source_(source), columns_(std::move(columns)) {
    connect(source_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source_, &QAbstractItemModel::modelReset, this, [this] {
        mapColumns();
        endResetModel();
    });
    mapColumns();
}

// Matches names ignoring case, and the first match wins. With query fields ID, NAME, CITY, grid
// columns "city" and "total" give {2, -1}. A closed query gives -1 throughout.
void ColumnsModel::mapColumns() {
    sourceColumns_.clear();
    const db::Query* query = source_->query();
    const QStringList fields = query && query->active() ? query->fieldNames() : QStringList();
    for (const Column& column : columns_) {
        qsizetype found = -1;
        for (qsizetype i = 0; i < fields.size() && found < 0; ++i)
            if (fields.at(i).compare(column.field, Qt::CaseInsensitive) == 0)
                found = i;
        sourceColumns_.push_back(static_cast<int>(found));
    }
}

int ColumnsModel::sourceColumn(int column) const {
    return column >= 0 && column < sourceColumns_.size() ? sourceColumns_.at(column) : -1;
}

int ColumnsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : source_->rowCount();
}

int ColumnsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// A column without a matching field keeps its place and caption, but its cells are empty.
QVariant ColumnsModel::data(const QModelIndex& index, int role) const {
    const int column = sourceColumn(index.column());
    if (!index.isValid() || column < 0)
        return {};
    return source_->data(source_->index(index.row(), column), role);
}

QVariant ColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
        return columns_.at(section).caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace ui
