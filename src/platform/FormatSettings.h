#pragma once
// The process-wide number and date format that every text conversion of the module reads, and the
// error those conversions raise. The defaults are those of a Brazilian Windows installation.

#include <QChar>
#include <QString>

#include <stdexcept>

namespace platform {

// Separators and date/time masks used when numbers and dates become text and back. The module
// switches the decimal separator at run time (the station object does), so conversions read the
// process-wide instance at each call unless a caller passes its own. Only the user-interface
// thread changes the process-wide instance; a worker thread works with its own copy
// (ThreadFormatSettings), so a switch never reaches a conversion half-way.
struct FormatSettings {
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    // Used by the "t" date-time specifier; kept last so that designated initialisers of the
    // members above still compile.
    QString shortTimeFormat = QStringLiteral("hh:nn");

    // The process-wide instance, or the calling thread's own copy while it has one.
    static FormatSettings& process();
};

// Gives the calling thread its own copy of the settings for as long as it lives: process() answers
// that copy on this thread. A label run takes the settings in force when it was asked for.
class ThreadFormatSettings {
public:
    explicit ThreadFormatSettings(const FormatSettings& copy);
    ~ThreadFormatSettings();
    ThreadFormatSettings(const ThreadFormatSettings&) = delete;
    ThreadFormatSettings& operator=(const ThreadFormatSettings&) = delete;

private:
    FormatSettings copy_;
    FormatSettings* previous_;
};

// A text that is not a valid number or date. message() is the text shown to the operator.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& text) : std::runtime_error(text.toStdString()), message_(text) {}
    QString message() const { return message_; }

private:
    QString message_;
};

}  // namespace platform
