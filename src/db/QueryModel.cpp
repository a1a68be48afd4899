// Item model over the materialised rows of a query.
#include "db/QueryModel.h"

#include "db/Query.h"
#include "platform/DateTimeFormat.h"
#include "platform/DayNumber.h"
#include "platform/NumberFormat.h"

namespace db {

QueryModel::QueryModel(Query* query, QObject* parent) : QAbstractTableModel(parent), query_(query) {}

void QueryModel::setQuery(Query* query) {
    beginResetModel();
    query_ = query;
    endResetModel();
}

void QueryModel::refresh() {
    beginResetModel();
    endResetModel();
}

void QueryModel::setDisplayFormat(const QString& fieldName, const QString& mask) {
    if (mask.isEmpty())
        masks_.remove(fieldName.toUpper());
    else
        masks_.insert(fieldName.toUpper(), mask);
    refresh();
}

int QueryModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !query_ || !query_->active())
        return 0;
    return query_->recordCount();
}

int QueryModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !query_ || !query_->active())
        return 0;
    return query_->fieldCount();
}

QString QueryModel::displayText(int row, int column) const {
    const QVariant& v = query_->rawValue(row, column);
    if (v.isNull())
        return {};
    const Column& c = query_->columns()[static_cast<size_t>(column)];
    const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
    if (number && isDateType(c.type))
        return platform::dateTimeToStr(platform::fromDayNumber(v.toDouble()));
    if (number) {
        const QString mask = masks_.value(c.name.toUpper());
        return mask.isEmpty() ? platform::floatToStr(v.toDouble()) : platform::formatFloat(mask, v.toDouble());
    }
    return v.toString();
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !query_ || !query_->active())
        return {};
    if (role == Qt::DisplayRole)
        return displayText(index.row(), index.column());
    if (role == Qt::EditRole)
        return query_->rawValue(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        const QVariant& v = query_->rawValue(index.row(), index.column());
        const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
        const Column& c = query_->columns()[static_cast<size_t>(index.column())];
        if (number && !isDateType(c.type))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !query_ || !query_->active())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= query_->fieldCount())
        return {};
    return query_->columns()[static_cast<size_t>(section)].name;
}

}  // namespace db
