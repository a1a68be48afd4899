// The pallet list model.
#include "pallets/PalletListModel.h"

#include "db/Query.h"
#include "platform/NumberFormat.h"

#include <QColor>
#include <QFont>

namespace pallets {
namespace {

// Presents the pallet query as a table for a view, reading each cell from query_ when the view
// asks and keeping no copy of the rows. The kColumns table ties each column to its caption, query
// field, background and number format. Because the query changes outside the model, refresh must
// be called afterwards to make the view read again. The text colour also depends on the pallet
// being filled, the grid's focus and selectedRow.
struct ListColumn {
    const char* caption;
    const char* field;
    int cellColor;  // 0: the grid's
    bool number;
};

// The order here is the order on screen, and an entry added here is counted by kColumnCount.
constexpr ListColumn kColumns[] = {
    {"Pallet", "ID_PALLET", 0, true},
    {"Produto", "PRODUTO", 0, false},
    {"Contrato", "CONTRATOOV", 0, false},
    {"Câmara", "CAMARA", 0, false},
    {"Qtde Mínima", "QUANTIDADE_MINIMA", 15138815, true},
    {"Qtde Caixa", "QUANTIDADE_CAIXAS", 14543103, true},
    {"Restante", "RESTANTE", 15263999, true},
    {"Cliente", "CLIENTE", 0, false},
};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

}  // namespace

// The lowest byte is red and the third is blue, the reverse of the usual RGB notation. 15138815 is
// 0xE6FFFF, which gives red 255, green 255 and blue 230, a pale yellow.
QColor fromTColor(int tcolor) { return QColor(tcolor & 0xFF, (tcolor >> 8) & 0xFF, (tcolor >> 16) & 0xFF); }

PalletListModel::PalletListModel(db::Query& query, QObject* parent) : QAbstractTableModel(parent), query_(query) {}

void PalletListModel::refresh() {
    // Nothing stands between the two calls because the query has already changed; the reset makes
    // views discard what they knew of the old rows.
    beginResetModel();
    endResetModel();
}

void PalletListModel::setPalletBeingFilled(std::optional<double> pallet) {
    pallet_ = pallet;
    // Every row may change colour, but only its text colour, so just that role is announced. An
    // empty list has no last row to build an index from.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1), {Qt::ForegroundRole});
}

void PalletListModel::setGridFocused(bool focused) {
    gridFocused_ = focused;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1), {Qt::ForegroundRole});
}

int PalletListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell, and cells of a table have no children. A closed query counts as
    // no rows, which also makes data return nothing.
    return parent.isValid() || !query_.active() ? 0 : query_.recordCount();
}

int PalletListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

// Applies the same tests as palletRowColor, in the same order; a change to one belongs in the
// other.
QVariant PalletListModel::textColor(int row, bool selected) const {
    if (!pallet_ || *pallet_ == 0)
        return {};
    if (selected && gridFocused_)
        return QColor(Qt::white);
    const auto field = query_.findField(QStringLiteral("RESTANTE"));
    const auto filling = query_.findField(QStringLiteral("ID_PALLET_MONTANDO"));
    if (!field || !filling)
        return {};
    // A null RESTANTE reads as 0, so the row is red or black, not green.
    const double restante = query_.rawValue(row, field->index()).toDouble();
    if (restante >= 0 && query_.rawValue(row, filling->index()).toDouble() == 1)
        return QColor(Qt::red);
    if (restante >= 0)
        return QColor(Qt::black);
    return QColor(Qt::darkGreen);
}

QVariant PalletListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ListColumn& column = kColumns[index.column()];
    switch (role) {
    case Qt::DisplayRole: {
        const auto field = query_.findField(QString::fromLatin1(column.field));
        if (!field)
            return {};
        const QVariant& v = query_.rawValue(index.row(), field->index());
        // Without this a null in a number column would show as 0.
        if (v.isNull())
            return QString();
        return column.number ? platform::floatToStr(v.toDouble()) : v.toString();
    }
    case Qt::TextAlignmentRole:
        return column.number ? QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter)
                             : QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // 0 stands for no colour, so a black background cannot be given in kColumns.
        return column.cellColor ? QVariant(fromTColor(column.cellColor)) : QVariant();
    case Qt::ForegroundRole:
        return textColor(index.row(), index.row() == selectedRow);
    default:
        return {};
    }
}

QVariant PalletListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The captions hold accented letters in UTF-8, unlike the plain ASCII field names. Row headers
    // and other roles go to the base class, which numbers rows from 1.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumnCount)
        return QString::fromUtf8(kColumns[section].caption);
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace pallets
