#pragma once
// TLabel3D, a caption drawn with a highlight and a shadow (raised, lowered or floating), used for
// the large titles of the module's windows.

#include <QColor>
#include <QLabel>

namespace ui {

class TLabel3D : public QLabel {
    Q_OBJECT
public:
    enum Style { lsRaised, lsLowered, lsFloating };

    explicit TLabel3D(const QString& caption = {}, QWidget* parent = nullptr);

    // Raised and lowered swap the highlight and shadow colours; floating sets the shadow depth to 5
    // and the highlight depth to 0, the other styles both to 1.
    Style style3D() const { return style_; }
    void setStyle3D(Style style);
    QColor colorHigh() const { return colorHigh_; }
    void setColorHigh(const QColor& color);
    QColor colorShadow() const { return colorShadow_; }
    void setColorShadow(const QColor& color);
    int depthHigh() const { return depthHigh_; }
    void setDepthHigh(int pixels);
    int depthShadow() const { return depthShadow_; }
    void setDepthShadow(int pixels);
    // Resizes to the caption plus the shadow depth, keeping the right edge when right-aligned.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    // '&' marks an accelerator (underlined, focusing the buddy) instead of being drawn.
    bool showAccelChar() const { return showAccelChar_; }
    void setShowAccelChar(bool on);
    bool transparent() const { return transparent_; }
    void setTransparent(bool on);

    void setCaption(const QString& caption);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int drawFlags() const;
    void fitToCaption();

    Style style_ = lsRaised;
    QColor colorHigh_ = Qt::white;
    QColor colorShadow_ = Qt::black;
    int depthHigh_ = 1;
    int depthShadow_ = 1;
    bool autoSize_ = true;
    bool showAccelChar_ = true;
    bool transparent_ = false;
};

}  // namespace ui
