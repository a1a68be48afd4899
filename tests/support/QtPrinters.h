#pragma once
// Lets GoogleTest print Qt values in failure messages as text instead of raw bytes.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}
inline void PrintTo(const QDateTime& d, std::ostream* os) {
    *os << d.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toStdString();
}
inline void PrintTo(const QVariant& v, std::ostream* os) {
    *os << "QVariant(" << v.typeName() << ", " << v.toString().toStdString() << ')';
}
