// Item model over the materialised rows of a query.
#include "db/QueryModel.h"

#include "db/Query.h"
#include "platform/DateTimeFormat.h"
#include "platform/DayNumber.h"
#include "platform/NumberFormat.h"

namespace db {
namespace {

// Presents the rows of a query to Qt views, reading them from the query on demand instead of
// copying them. Grid columns are matched to query fields by name in mapColumns(), and data() goes
// through sourceColumn() before it touches a value. That mapping is a snapshot taken inside a
// model reset, so refresh() has to follow each open or close of the query. The query is held by
// plain pointer and must outlive its use here. Doubles and 64-bit integers count as numbers; other
// values are shown as text.
bool isNumber(const QVariant& v) {
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
}

}  // namespace

QueryModel::QueryModel(Query* query, QObject* parent) : QAbstractTableModel(parent), query_(query) {
    mapColumns();
}

void QueryModel::setQuery(Query* query) {
    beginResetModel();
    query_ = query;
    mapColumns();
    endResetModel();
}

void QueryModel::refresh() {
    beginResetModel();
    mapColumns();
    endResetModel();
}

void QueryModel::setColumns(QList<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    // Masks are stored per field, not per column: if two columns show one field, the later mask
    // applies to both. A column with an empty mask leaves the field's stored mask alone.
    for (const GridColumn& c : columns_)
        if (!c.mask.isEmpty())
            masks_.insert(c.field.toUpper(), c.mask);
    mapColumns();
    endResetModel();
}

void QueryModel::mapColumns() {
    sourceColumns_.clear();
    if (columns_.isEmpty())
        return;
    // A closed query offers no fields, so every column maps to -1. With fields CODIGO, NOME, the
    // columns nome, preco map to 1, -1.
    const QStringList fields = query_ && query_->active() ? query_->fieldNames() : QStringList();
    for (const GridColumn& column : columns_) {
        qsizetype found = -1;
        for (qsizetype i = 0; i < fields.size() && found < 0; ++i)
            if (fields.at(i).compare(column.field, Qt::CaseInsensitive) == 0)
                found = i;
        sourceColumns_.push_back(static_cast<int>(found));
    }
}

int QueryModel::sourceColumn(int column) const {
    // Without configured columns, grid and query share the same numbering, so the index is only
    // checked against the field count.
    if (columns_.isEmpty())
        return query_ && query_->active() && column >= 0 && column < query_->fieldCount() ? column : -1;
    return column >= 0 && column < sourceColumns_.size() ? sourceColumns_.at(column) : -1;
}

void QueryModel::setDisplayFormat(const QString& fieldName, const QString& mask) {
    if (mask.isEmpty())
        masks_.remove(fieldName.toUpper());
    else
        masks_.insert(fieldName.toUpper(), mask);
    refresh();
}

void QueryModel::restyle() {
    // Announces just the text colour, so views repaint without the reset that would lose selection
    // and current cell. An empty model has no last cell to name, hence the test.
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

int QueryModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !query_ || !query_->active())
        return 0;
    return query_->recordCount();
}

int QueryModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // Configured columns count even while the query is closed, which keeps the headers visible
    // over an empty grid.
    if (!columns_.isEmpty())
        return static_cast<int>(columns_.size());
    return query_ && query_->active() ? query_->fieldCount() : 0;
}

QString QueryModel::displayText(int row, int column) const {
    const QVariant& v = query_->rawValue(row, column);
    if (v.isNull())
        return {};
    const db::Column& c = query_->columns()[static_cast<size_t>(column)];
    // A date column may hold its value as a day number, so this test must precede the plain number
    // branch, which would print the bare number.
    if (isNumber(v) && isDateType(c.type))
        return platform::dateTimeToStr(platform::fromDayNumber(v.toDouble()));
    if (isNumber(v)) {
        const QString mask = masks_.value(c.name.toUpper());
        return mask.isEmpty() ? platform::floatToStr(v.toDouble())
                              : platform::formatFloat(mask, v.toDouble());
    }
    return v.toString();
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the present count because an index may date from before the query
    // had fewer rows.
    if (!index.isValid() || !query_ || !query_->active() || index.row() >= rowCount())
        return {};
    const int field = sourceColumn(index.column());
    switch (role) {
        case Qt::DisplayRole:
            return field < 0 ? QVariant() : QVariant(displayText(index.row(), field));
        case Qt::EditRole:
            return field < 0 ? QVariant() : query_->rawValue(index.row(), field);
        case Qt::TextAlignmentRole: {
            if (field < 0)
                return {};
            const bool number = isNumber(query_->rawValue(index.row(), field));
            if (number && !isDateType(query_->columns()[static_cast<size_t>(field)].type))
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        }
        case Qt::BackgroundRole:
            // Looked up by grid column, not by field, so a column whose field is missing still
            // gets its colour.
            if (!columns_.isEmpty() && columns_.at(index.column()).background.isValid())
                return columns_.at(index.column()).background;
            return {};
        case Qt::ForegroundRole:
            return rowForeground ? rowForeground(index.row()) : QVariant();
        default:
            return {};
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (!columns_.isEmpty())
        return section >= 0 && section < columns_.size() ? QVariant(columns_.at(section).caption)
                                                         : QVariant();
    if (!query_ || !query_->active() || section < 0 || section >= query_->fieldCount())
        return {};
    return query_->columns()[static_cast<size_t>(section)].name;
}

}  // namespace db
