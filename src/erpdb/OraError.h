#pragma once
// The error of the ERP database stand-in: an Oracle error number and its text, shown to the
// module as "ORA-nnnnn: text", the way the real server reports it.

#include <QString>

#include <stdexcept>

namespace erpdb {

class OraError : public std::runtime_error {
public:
    OraError(int code, const QString& text)
        : std::runtime_error(format(code, text).toStdString()), code_(code), text_(text) {}

    int code() const { return code_; }
    const QString& text() const { return text_; }
    // "ORA-01722: invalid number"
    QString message() const { return format(code_, text_); }

    static QString format(int code, const QString& text) {
        return QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text);
    }

private:
    int code_;
    QString text_;
};

}  // namespace erpdb
