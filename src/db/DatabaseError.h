#pragma once
// The one exception type of the data layer: a database's error text ("ORA-00001: ..."), its
// error number when it has one, and the statement that raised it (technical detail only).

#include <QString>

#include <stdexcept>

namespace db {

class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message, int code = 0, const QString& statement = {})
        : std::runtime_error(message.toStdString()), message_(message), code_(code), statement_(statement) {}

    const QString& message() const { return message_; }
    // The server's error number (1722 for ORA-01722), 0 when the error is the data layer's own.
    int code() const { return code_; }
    const QString& statement() const { return statement_; }

private:
    QString message_;
    int code_;
    QString statement_;
};

}  // namespace db
