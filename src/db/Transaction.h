#pragma once
// The one transaction idiom of the module. A unit of work that writes runs as
//
//     db::Transaction::run(database, [&] { ...statements... });
//
// which joins the transaction already open on that database or begins one; when the function
// returns, a transaction it began commits; when the function throws (anything, std::exception
// or not), a transaction it began rolls back and the exception goes on unchanged. A joined
// transaction is never committed or rolled back here: its owner decides, so nested units of
// work make one transaction. An exception can therefore never leave half of an operation
// written, and no code writes begin/commit/rollback by hand.
//
// Commit is an explicit step, never a destructor's: a commit can fail (the database is busy, a
// deferred constraint), and a destructor must not throw. The scoped object below is the same
// guard for code that must commit in the middle of a scope: it rolls back in its destructor
// unless commit() ran.

#include <type_traits>
#include <utility>

namespace db {

class Database;

class Transaction {
public:
    // Joins the open transaction of `database` or begins one. Throws DatabaseError when it
    // cannot begin (among others, from a thread that does not own the database).
    explicit Transaction(Database& database);
    // Rolls back a transaction it began and did not finish; never throws.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Ends a transaction this object began (nothing for a joined one). When commit throws, the
    // transaction is still open and the destructor rolls it back.
    void commit();
    void rollback();
    // False when the object joined a transaction that was already open.
    bool owns() const { return owns_; }

    // Runs `fn` in a transaction on `database` (joined or begun, see above) and returns what it
    // returns.
    template <class Fn>
    static decltype(auto) run(Database& database, Fn&& fn);

private:
    Database& database_;
    bool owns_ = false;
    bool done_ = false;
};

template <class Fn>
decltype(auto) Transaction::run(Database& database, Fn&& fn) {
    Transaction transaction(database);
    if constexpr (std::is_void_v<std::invoke_result_t<Fn&&>>) {
        std::forward<Fn>(fn)();
        transaction.commit();
    } else {
        std::invoke_result_t<Fn&&> result = std::forward<Fn>(fn)();
        transaction.commit();
        return result;
    }
}

}  // namespace db
