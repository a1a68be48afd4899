#pragma once
// TNumEdit, the numeric edit of the module's windows: a fixed number of decimals, '-' toggles the
// sign, ',' and '.' both type the decimal separator, the value is read from the digits whatever
// else the text holds, and leaving the control checks an optional range. Without the focus it
// draws the number formatted, with thousands separators.

#include <QLineEdit>

#include <functional>

namespace ui {

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    // The number the text holds: its digits and first decimal separator; negative when the text
    // starts with '-' and not every digit is zero. Setting it rewrites the text with the decimals.
    double value() const;
    void setValue(double value);
    int decimals() const { return decimals_; }
    void setDecimals(int decimals);
    // Where the number is drawn while the control has no focus (Alignment; right by default).
    Qt::Alignment displayAlignment() const { return displayAlignment_; }
    void setDisplayAlignment(Qt::Alignment alignment);
    bool showSeparator() const { return showSeparator_; }
    void setShowSeparator(bool on);
    // Both 0: no range.
    double minValue() const { return minValue_; }
    double maxValue() const { return maxValue_; }
    void setMinValue(double value) { minValue_ = value; }
    void setMaxValue(double value) { maxValue_ = value; }
    bool inRange() const;

    // Called when the value is out of range as the focus leaves; the control beeps when unset.
    // Either way the focus stays in the control with all its text selected.
    std::function<void(TNumEdit&)> OnOutOfRange;

    // The value in fixed notation with the decimals and no thousands separators, as the text
    // becomes when the control is entered.
    QString fixedText() const;
    // What the control draws while it has no focus.
    QString shownText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString fixedText(double value) const;
    // Applies one typed character; false when the character is refused.
    bool type(QChar typed);
    void toggleSign();
    void cutDecimalsAfterCaret();

    int decimals_ = 2;
    Qt::Alignment displayAlignment_ = Qt::AlignRight;
    bool showSeparator_ = true;
    double minValue_ = 0;
    double maxValue_ = 0;
    bool entered_ = false;
    bool selectOnMouseRelease_ = false;
};

}  // namespace ui
