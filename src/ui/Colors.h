#pragma once
// Colours as the ERP's window library writes them ($00BBGGRR), for the colours the windows keep
// from it (legend panels, grid cells).

#include <QColor>

namespace ui {

inline QColor fromTColor(int tcolor) {
    return QColor(tcolor & 0xFF, (tcolor >> 8) & 0xFF, (tcolor >> 16) & 0xFF);
}

}  // namespace ui
