#pragma once
// The pallet list of the pallet window: the columns of Q_Pallet the operator sees, their cell
// colours, and the text colours that show, while a pallet is being filled, which pallet it is
// and which pallets hold more boxes than their product's quantity.

#include <QAbstractTableModel>
#include <QString>

#include <optional>

namespace db {
class Query;
}

namespace pallets {

class PalletListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PalletListModel(db::Query& query, QObject* parent = nullptr);

    // Call after the query was reopened.
    void refresh();
    // The pallet being filled (none, or 0, when no pallet is): the row colours apply only while
    // one is.
    void setPalletBeingFilled(std::optional<double> pallet);
    // Whether the grid has the focus (a selected row is then drawn in white).
    void setGridFocused(bool focused);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The row colour rule for a row (no colour when no pallet is being filled).
    QVariant textColor(int row, bool selected) const;
    int selectedRow = -1;

private:
    db::Query& query_;
    std::optional<double> pallet_;
    bool gridFocused_ = false;
};

// A colour of the ERP's window library ($00BBGGRR) as a QColor.
QColor fromTColor(int tcolor);

}  // namespace pallets
