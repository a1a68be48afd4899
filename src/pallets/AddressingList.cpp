// The addressing window's list of read pallets, tied to the address they were read for.
#include "pallets/AddressingList.h"

#include <QStringList>

namespace pallets {

bool AddressingList::moveTo(double endereco) {
    if (endereco == endereco_)
        return false;
    endereco_ = endereco;
    const bool dropped = !pallets_.empty();
    pallets_.clear();
    return dropped;
}

QString AddressingList::joined() const {
    QStringList numeros;
    for (qint64 pallet : pallets_)
        numeros << QString::number(pallet);
    return numeros.join(QStringLiteral(", "));
}

}  // namespace pallets
