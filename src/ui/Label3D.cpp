// The three-dimensional label: three passes of the caption and sizing to it.
#include "ui/Label3D.h"

#include <QEvent>
#include <QPainter>

#include <utility>

namespace ui {

// Draws one text three times at small diagonal offsets, which gives it a highlight and a shadow.
// The setters store a colour, depth or flag, and some of them go on to fitToCaption(), which
// resizes the label to sizeHint() while auto size is on. sizeHint() and paintEvent() both take
// their text flags from drawFlags(), so measuring and drawing agree on wrapping and accelerators.
TLabel3D::TLabel3D(const QString& caption, QWidget* parent) : QLabel(parent) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::gray);
    setPalette(palette);
    setAutoFillBackground(true);
    setCaption(caption);
}

void TLabel3D::setCaption(const QString& caption) {
    setText(caption);
    fitToCaption();
    update();
}

void TLabel3D::setStyle3D(Style style) {
    if (style == style_)
        return;
    // Compares the old style with the new one, so it has to be worked out before style_ is
    // overwritten.
    const bool swap =
        (style_ == lsRaised && style == lsLowered) || (style_ == lsLowered && style == lsRaised);
    if (swap)
        std::swap(colorHigh_, colorShadow_);
    style_ = style;
    if (style == lsFloating) {
        depthShadow_ = 5;
        depthHigh_ = 0;
    } else {
        depthShadow_ = 1;
        depthHigh_ = 1;
    }
    fitToCaption();
    update();
}

void TLabel3D::setColorHigh(const QColor& color) {
    colorHigh_ = color;
    update();
}

void TLabel3D::setColorShadow(const QColor& color) {
    colorShadow_ = color;
    update();
}

void TLabel3D::setDepthHigh(int pixels) {
    depthHigh_ = qMax(0, pixels);
    update();
}

void TLabel3D::setDepthShadow(int pixels) {
    depthShadow_ = qMax(0, pixels);
    fitToCaption();
    update();
}

void TLabel3D::setAutoSize(bool on) {
    autoSize_ = on;
    fitToCaption();
}

void TLabel3D::setShowAccelChar(bool on) {
    showAccelChar_ = on;
    fitToCaption();
    update();
}

void TLabel3D::setTransparent(bool on) {
    transparent_ = on;
    setAutoFillBackground(!on);
    update();
}

int TLabel3D::drawFlags() const {
    int flags = static_cast<int>(alignment());
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    if (showAccelChar_)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

QSize TLabel3D::sizeHint() const {
    // Without word wrap the rectangle is so wide that the text keeps to its own line breaks. With
    // it, the current width is the limit and the height follows from that.
    const QRect bounds = fontMetrics().boundingRect(
        QRect(0, 0, wordWrap() ? qMax(width(), 1) : 100000, 100000), drawFlags(), text());
    return bounds.size() + QSize(depthShadow_, depthShadow_);
}

QSize TLabel3D::minimumSizeHint() const {
    return autoSize_ ? sizeHint() : QLabel::minimumSizeHint();
}

void TLabel3D::fitToCaption() {
    if (!autoSize_)
        return;
    const QSize wanted = sizeHint();
    QRect area = geometry();
    // Taken before the resize, which keeps the left edge. A label at x 100 and 50 wide ends at
    // 149; grown to 70 it is moved to x 80 and still ends at 149.
    const int right = area.right();
    area.setSize(wanted);
    if (alignment() & Qt::AlignRight)
        area.moveRight(right);
    setGeometry(area);
    updateGeometry();
}

void TLabel3D::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitToCaption();
}

void TLabel3D::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const int flags = drawFlags();
    // With both depths 1 the highlight is drawn at 0, the shadow at 2 and the caption at 1. The
    // caption comes last so that it covers the other two.
    const int shadowAt = depthHigh_ + depthShadow_;
    painter.setPen(colorHigh_);
    painter.drawText(area, flags, text());
    painter.setPen(colorShadow_);
    painter.drawText(area.translated(shadowAt, shadowAt), flags, text());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(area.translated(depthHigh_, depthHigh_), flags, text());
}

}  // namespace ui
