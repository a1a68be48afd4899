#pragma once
// Windows-1252, the code page label files and fixed layouts are written in: Qt's converters do not
// offer it, and the printers' fonts expect its byte for each accented letter.

#include <QByteArray>
#include <QString>

namespace labels {

// Every byte has a character; the five bytes Windows-1252 leaves undefined map to the C1 controls
// of the same value, as Windows' own conversion does.
QString fromWindows1252(const QByteArray& bytes);
// Characters outside the code page become '?'.
QByteArray toWindows1252(const QString& text);

}  // namespace labels
