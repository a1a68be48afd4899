#pragma once
// The list of the addressing window: the pallets read since it was last emptied and the one
// address they were read for. Every confirmation stores the whole list again, so a list that
// outlived a change of address would move the pallets stored earlier to the new one; here a
// list belongs to its address, and another address starts a new list.

#include <QString>

#include <vector>

namespace pallets {

class AddressingList {
public:
    // The address in use became `endereco` (its id; 0: none). Another address than the list's
    // empties the list; true when pallets were dropped.
    bool moveTo(double endereco);
    // A pallet read for the list's address; a pallet read twice is kept twice, as read.
    void add(qint64 pallet) { pallets_.push_back(pallet); }
    void clear() { pallets_.clear(); }

    // Where every pallet of the list was read, and so the only place it may be stored.
    double endereco() const { return endereco_; }
    const std::vector<qint64>& pallets() const { return pallets_; }
    bool isEmpty() const { return pallets_.empty(); }
    // The pallets as read, joined by ", " (empty for an empty list).
    QString joined() const;

private:
    double endereco_ = 0;
    std::vector<qint64> pallets_;
};

}  // namespace pallets
