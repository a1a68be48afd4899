// The statement cache shared by every driver's connection.
#include "db/Connection.h"

namespace db {
namespace {
// Enough for every statement of a busy window and its routines; beyond it the cache starts over.
constexpr qsizetype kMaxIdleStatements = 256;
}  // namespace

Connection::Connection() : alive_(std::make_shared<char>(0)) {}

Connection::~Connection() = default;

void Connection::executeReads(const std::vector<Read>& reads) {
    for (const Read& read : reads)
        read.statement->execute(*read.params, read.rows);
}

std::unique_ptr<Statement> Connection::acquire(const QString& sql) {
    auto it = idle_.find(sql);
    if (it != idle_.end() && !it->second.empty()) {
        std::unique_ptr<Statement> statement = std::move(it->second.back());
        it->second.pop_back();
        --idleCount_;
        return statement;
    }
    return prepare(sql);
}

void Connection::release(const QString& sql, std::unique_ptr<Statement> statement) {
    if (!statement || !statement->reusable())
        return;
    if (idleCount_ >= kMaxIdleStatements) {
        idle_.clear();
        idleCount_ = 0;
    }
    idle_[sql].push_back(std::move(statement));
    ++idleCount_;
}

void Connection::dropStatements() {
    idle_.clear();
    idleCount_ = 0;
    alive_.reset();
}

Connection::SiblingOpener Connection::siblingOpener() {
    auto opened = std::make_shared<std::unique_ptr<Connection>>(openSibling({}));
    return [opened] { return std::move(*opened); };
}

}  // namespace db
