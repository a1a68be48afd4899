#pragma once
// The error a printer output raises: its message is the operator's text, shown as it is.

#include <QString>

#include <stdexcept>

namespace labels {

class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace labels
