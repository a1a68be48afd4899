// Scoped transactions that roll back unless committed.
#include "db/Transaction.h"

#include "db/Database.h"

namespace db {

Transaction::Transaction(Database& database) : database_(database) {
    if (!database_.inTransaction()) {
        database_.startTransaction();
        owns_ = true;
    }
}

Transaction::~Transaction() {
    if (owns_ && !done_) {
        try {
            database_.rollback();
        } catch (...) {
            // A destructor must not throw; the server discards an unfinished transaction anyway.
        }
    }
}

void Transaction::commit() {
    if (owns_ && !done_)
        database_.commit();
    done_ = true;
}

void Transaction::rollback() {
    if (owns_ && !done_)
        database_.rollback();
    done_ = true;
}

}  // namespace db
