// The check column and the statuses of the graphic package grids, kept beside the query's rows.
#include "printer_packages/CheckedRows.h"

#include "db/Query.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace printer_packages {
namespace {

// Presents a query's rows as a table with a check box in front, holding the checks and status
// texts in memory so that changing them does not touch the query. refresh() copies both from the
// query and must run again whenever its rows change, because the copies are matched to the query
// by row number. Edits from the grid and from code meet in setSelected(), and each change signals
// the views. checkedGrid() builds the view that shows the model.
const QString kSelecionado = QStringLiteral("SELECIONADO");
const QString kStatus = QStringLiteral("STATUS");

}  // namespace

CheckedRows::CheckedRows(db::Query& query, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), query_(query), columns_(std::move(columns)) {}

// Returns -1 for a field the query lacks; refresh() then leaves its defaults and value() returns
// an empty variant.
int CheckedRows::fieldIndex(const QString& field) const {
    const auto& columns = query_.columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void CheckedRows::refresh() {
    // The reset makes attached views drop their indexes, since the number of rows may change.
    beginResetModel();
    const int rows = query_.active() ? query_.recordCount() : 0;
    const int selecionado = fieldIndex(kSelecionado);
    const int status = fieldIndex(kStatus);
    // Earlier checks and statuses are discarded here, so what the user ticked does not survive a
    // refresh.
    selected_.assign(static_cast<std::size_t>(rows), false);
    statuses_.assign(static_cast<std::size_t>(rows), QString());
    for (int row = 0; row < rows; ++row) {
        // Only the number 1 checks a row; null or non-numeric text converts to 0 and leaves it
        // unchecked.
        if (selecionado >= 0)
            selected_[static_cast<std::size_t>(row)] = query_.rawValue(row, selecionado).toDouble() == 1;
        if (status >= 0)
            statuses_[static_cast<std::size_t>(row)] = query_.rawValue(row, status).toString().trimmed();
    }
    endResetModel();
}

void CheckedRows::setSelected(int row, bool on) {
    // at() throws std::out_of_range for a row outside the table; a negative row becomes a huge
    // index and throws too.
    selected_.at(static_cast<std::size_t>(row)) = on;
    Q_EMIT dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

void CheckedRows::selectAll(bool on) {
    selected_.assign(selected_.size(), on);
    // Without rows the last index would be row -1, which is not a valid cell to signal.
    if (!selected_.empty())
        Q_EMIT dataChanged(index(0, 0), index(size() - 1, 0), {Qt::CheckStateRole});
}

void CheckedRows::invertSelection() {
    selected_.flip();
    if (!selected_.empty())
        Q_EMIT dataChanged(index(0, 0), index(size() - 1, 0), {Qt::CheckStateRole});
}

int CheckedRows::selectedCount() const {
    return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

void CheckedRows::setStatus(int row, const QString& status) {
    statuses_.at(static_cast<std::size_t>(row)) = status;
    const int last = columnCount() - 1;
    // The status column can stand anywhere in the configured list, so the whole row after the
    // check box is signalled.
    Q_EMIT dataChanged(index(row, 1), index(row, last), {Qt::DisplayRole});
}

QVariant CheckedRows::value(int row, const QString& field) const {
    const int column = fieldIndex(field);
    // An unknown field or a row out of range gives an invalid variant, where the setters throw.
    return column < 0 || row < 0 || row >= size() ? QVariant() : query_.rawValue(row, column);
}

int CheckedRows::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : size();
}

int CheckedRows::columnCount(const QModelIndex& parent) const {
    // The check box adds one column: 4 configured columns make 5, and model column 1 shows
    // columns_[0].
    return parent.isValid() ? 0 : static_cast<int>(columns_.size()) + 1;
}

QVariant CheckedRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= size())
        return {};
    // The check column answers only for the check state, so no text appears beside the box.
    if (index.column() == 0)
        return role == Qt::CheckStateRole ? QVariant(isSelected(index.row()) ? Qt::Checked : Qt::Unchecked)
                                          : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    const Column& column = columns_.at(index.column() - 1);
    // The status comes from the local copy, so a text given to setStatus() shows without running
    // the query again.
    if (column.field.compare(kStatus, Qt::CaseInsensitive) == 0)
        return status(index.row());
    const QVariant v = value(index.row(), column.field);
    // Keys arrive as doubles; they show without decimals.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'f', 0);
    return v;
}

bool CheckedRows::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    // The view passes the state as a number: Qt::Checked is 2 and checks the row, while 0 or the
    // partial state 1 unchecks it.
    setSelected(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags CheckedRows::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Without this flag the view would draw the box but ignore clicks on it.
    if (index.isValid() && index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant CheckedRows::headerData(int section, Qt::Orientation orientation, int role) const {
    // Captions exist for sections 1 to columns_.size(); the check column and the row headers go to
    // the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section <= 0 || section > columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return columns_.at(section - 1).caption;
}

QTableView* checkedGrid(QWidget* parent, CheckedRows& model, const QString& objectName) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(objectName);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // This stops text editors from opening; check boxes still toggle, since they go through
    // setData() without an editor.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    // The view does not take ownership of the model, so the caller keeps it alive while the grid
    // is in use.
    grid->setModel(&model);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

}  // namespace printer_packages
