// The numeric edit: key filter, value reading, entering and leaving, drawing without focus.
#include "ui/NumEdit.h"

#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"
#include "platform/System.h"
#include "ui/Exceptions.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <optional>

namespace ui {
namespace {

// Edits a number as text, with typed characters filtered one at a time and the value always read
// back from the text. keyPressEvent() turns a key into a character through typedCharacter(), and
// type() applies or refuses it; clipboard keys bypass that filter, so value() has to cope with
// other text. entered_ marks the stay in the control: entering rewrites the text in plain fixed
// notation, and leaving checks the range and may take the focus back. Without the focus,
// paintEvent() draws shownText() and leaves the stored text alone.
constexpr QChar kBackspace(8);
// Stands for any typed character the control refuses (a letter, Ctrl+A, ...).
constexpr QChar kRefused(1);

QChar decimalSeparator() {
    return platform::FormatSettings::process().decimalSeparator;
}

// Accepts ASCII digits only, unlike QChar::isDigit(), which also accepts the digits of other
// scripts.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The character a key types, or nothing for keys that type none (arrows, Delete, Enter, Tab,
// Esc, Delete, function keys), which the edit handles as it always does.
std::optional<QChar> typedCharacter(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Backspace)
        return kBackspace;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter || event.key() == Qt::Key_Tab ||
        event.key() == Qt::Key_Backtab || event.key() == Qt::Key_Escape || event.key() == Qt::Key_Delete)
        return std::nullopt;
    // Tested before Ctrl, so a key with both modifiers goes to the line edit and is not refused.
    if (event.modifiers() & Qt::AltModifier)
        return std::nullopt;
    const QString text = event.text();
    if (event.modifiers() & Qt::ControlModifier)
        return text.isEmpty() ? std::nullopt : std::optional<QChar>(kRefused);
    if (text.isEmpty())
        return std::nullopt;
    const QChar c = text.at(0);
    return c.isPrint() ? c : kRefused;
}

}  // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    setText(fixedText(0));
}

double TNumEdit::value() const {
    const QString t = text();
    const QChar separator = decimalSeparator();
    // The leading zero gives an empty text the value 0 and makes ",5" read as "0.5".
    QString digits = QStringLiteral("0");
    bool separatorSeen = false;
    bool allZero = true;
    for (QChar c : t) {
        if (isDigit(c)) {
            digits.append(c);
            allZero = allZero && c == u'0';
        } else if (c == separator && !separatorSeen) {
            digits.append(u'.');
            separatorSeen = true;
        }
    }
    const double v = digits.toDouble();
    // A text such as "-0,00" gives plain 0, so a negative value implies that the text starts with
    // a minus sign. toggleSign() relies on this.
    return t.startsWith(u'-') && !allZero ? -v : v;
}

void TNumEdit::setValue(double value) {
    setText(fixedText(value));
}

void TNumEdit::setDecimals(int decimals) {
    const double v = value();
    decimals_ = qBound(0, decimals, 255);
    setText(fixedText(v));
}

void TNumEdit::setDisplayAlignment(Qt::Alignment alignment) {
    displayAlignment_ = alignment;
    update();
}

void TNumEdit::setShowSeparator(bool on) {
    showSeparator_ = on;
    update();
}

bool TNumEdit::inRange() const {
    // Both bounds at 0 switch the check off, so a range holding only 0 cannot be set. Otherwise
    // both bounds belong to the range: with 0 and 100, the value 100 passes.
    if (minValue_ == 0 && maxValue_ == 0)
        return true;
    const double v = value();
    return minValue_ <= v && v <= maxValue_;
}

QString TNumEdit::fixedText(double value) const {
    // The mask is written with a point whatever separator the process uses: 2 decimals give
    // "0.00", and 0 decimals give "0" without a point.
    const QString mask =
        decimals_ > 0 ? QStringLiteral("0.") + QString(decimals_, u'0') : QStringLiteral("0");
    return platform::formatFloat(mask, value);
}

QString TNumEdit::fixedText() const {
    return fixedText(value());
}

QString TNumEdit::shownText() const {
    if (!showSeparator_)
        return fixedText();
    const QString mask =
        decimals_ > 0 ? QStringLiteral("#,##0.") + QString(decimals_, u'0') : QStringLiteral("#,##0");
    return platform::formatFloat(mask, value());
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste) ||
        event->matches(QKeySequence::Cut)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const std::optional<QChar> typed = typedCharacter(*event);
    if (!typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A refused key is accepted too, so it ends here with a beep and does not travel on to the
    // parent widget.
    event->accept();
    if (!type(*typed))
        platform::System::beep();
}

bool TNumEdit::type(QChar c) {
    const QChar separator = decimalSeparator();
    // Both keys become the process separator, so the keypad's decimal key works under either
    // setting.
    if (c == u',' || c == u'.')
        c = separator;
    const bool digit = isDigit(c);
    if (!digit && c != separator && c != u'-' && c != kBackspace)
        return false;

    const QString t = text();
    const bool nothingSelected = !hasSelectedText();
    const bool allSelected = hasSelectedText() && selectionStart() == 0 && selectionLength() == t.size();
    // Nothing goes in front of the minus sign.
    if (nothingSelected && cursorPosition() == 0 && c != u'-' && value() < 0)
        return false;
    if (c == separator && decimals_ == 0)
        return false;

    if (c == kBackspace) {
        backspace();
        return true;
    }
    if (c == u'-') {
        // Over a full selection the minus sign starts a new number: "-" and then 5 give "-5".
        // Elsewhere it flips the sign of the number already there.
        if (allSelected)
            insert(QStringLiteral("-"));
        else
            toggleSign();
        return true;
    }
    const qsizetype separatorAt = t.indexOf(separator);
    if (c == separator) {
        // A second separator is not inserted; the caret just moves behind the existing one. With
        // everything selected the old separator is about to be replaced, so it does not count.
        if (separatorAt >= 0 && !allSelected) {
            deselect();
            setCursorPosition(static_cast<int>(separatorAt) + 1);
            return true;
        }
        if (hasSelectedText())
            del();
        cutDecimalsAfterCaret();
        insert(QString(separator));
        return true;
    }
    // A digit. With every decimal place taken, a digit typed among the decimals pushes the last one
    // out; one typed at the end has no place left.
    const int caret = cursorPosition();
    // With 2 decimals, "12,34" and the caret right after the comma, typing 9 first cuts the text
    // to "12,3" and then gives "12,93". Digits before the separator are not limited here.
    if (separatorAt >= 0 && nothingSelected && caret > separatorAt &&
        t.size() - separatorAt - 1 >= decimals_) {
        if (caret == t.size())
            return false;
        setText(t.left(t.size() - 1));
        setCursorPosition(caret);
    }
    insert(QString(c));
    return true;
}

// Flips the sign by adding or removing the first character; a zero value is left as it is.
// setText() sends the caret to the end, so it is put back beside the same digit, one place further
// right or left.
void TNumEdit::toggleSign() {
    const double v = value();
    const int caret = cursorPosition();
    if (v > 0) {
        setText(QStringLiteral("-") + text());
        setCursorPosition(caret + 1);
    } else if (v < 0) {
        setText(text().mid(1));
        setCursorPosition(qMax(0, caret - 1));
    }
}

// Drops the digits that would exceed the decimals once a separator stands at the caret. With 2
// decimals, "12345" and the caret after the 2, the scan keeps "34" and cuts the 5, so the
// separator then makes "12,34".
void TNumEdit::cutDecimalsAfterCaret() {
    const QString t = text();
    const int caret = cursorPosition();
    int kept = 0;
    qsizetype end = caret;
    while (end < t.size() && !(isDigit(t.at(end)) && kept == decimals_)) {
        if (isDigit(t.at(end)))
            ++kept;
        ++end;
    }
    if (end < t.size()) {
        setText(t.left(end));
        setCursorPosition(caret);
    }
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Coming back from another window or a popup is no entering: the control was never left.
    if (entered_)
        return;
    entered_ = true;
    setText(fixedText());
    selectAll();
    // A mouse click gives the focus first and then places the caret, which would undo the
    // selection. The flag makes the release of that click select everything again.
    selectOnMouseRelease_ = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Switching windows or opening a popup does not count as leaving, so no range check runs and
    // entered_ stays set for the return.
    if (!entered_ || event->reason() == Qt::ActiveWindowFocusReason ||
        event->reason() == Qt::PopupFocusReason)
        return;
    // Cleared before the focus is taken back, so that focusInEvent() treats the return as a new
    // entry and rewrites the text.
    entered_ = false;
    selectOnMouseRelease_ = false;
    if (inRange() || !isVisible() || !isEnabled())
        return;
    if (OnOutOfRange)
        guarded([this] { OnOutOfRange(*this); });  // a failing handler must not end the process
    else
        platform::System::beep();
    // Taking the focus back at once leaves the control that was to get it without ever having had
    // it, so no exit of that control runs.
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void TNumEdit::hideEvent(QHideEvent* event) {
    QLineEdit::hideEvent(event);
    // A window shown again enters its focused control again.
    entered_ = false;
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (selectOnMouseRelease_) {
        selectOnMouseRelease_ = false;
        selectAll();
    }
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    area = area.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(area, static_cast<int>(displayAlignment_ | Qt::AlignVCenter), shownText());
}

}  // namespace ui
