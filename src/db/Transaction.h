#pragma once
// A transaction on a database component that rolls back when it goes out of scope without
// commit(), so an exception can never leave half of an operation written. When a transaction
// is already open, the object joins it and leaves commit and rollback to its owner.

namespace db {

class Database;

class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    // False when the object joined a transaction that was already open.
    bool owns() const { return owns_; }

private:
    Database& database_;
    bool owns_ = false;
    bool done_ = false;
};

}  // namespace db
