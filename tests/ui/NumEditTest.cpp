// The numeric edit: its key rules as typed by the operator, reading the value, entering and
// leaving with a range, and what it draws without the focus.
#include "ui/NumEdit.h"

#include "support/WindowTest.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

using testsupport::WindowTest;
namespace win = testsupport::win;

namespace {

// A window with the numeric edit and a plain edit to move the focus to.
struct EditWindow {
    // The window is declared first because both edits take its address as their parent. It deletes
    // them with itself, so the raw pointers below need no delete.
    QWidget window;
    ui::TNumEdit* edit = new ui::TNumEdit(&window);
    QLineEdit* other = new QLineEdit(&window);

    // The focus is put on the plain edit after showing, so that the numeric edit starts without
    // it. Otherwise enter() would change nothing and the code that runs on gaining the focus would
    // not be exercised.
    EditWindow() {
        auto* row = new QHBoxLayout(&window);
        row->addWidget(edit);
        row->addWidget(other);
        edit->setObjectName(QStringLiteral("NumEdit1"));
        other->setObjectName(QStringLiteral("Edit1"));
        win::show(window);
        other->setFocus(Qt::TabFocusReason);
    }
    // Entering with the Tab reason selects the whole text, which the key cases rely on.
    void enter() { edit->setFocus(Qt::TabFocusReason); }
};

// Keys written as text; "<HOME>", "<END>", "<LEFT>", "<RIGHT>" and "<BS>" stand for those keys.
void typeKeys(QWidget* target, const QString& keys) {
    // The named keys are tried before the single character, so "<LEFT>" is one match and not six.
    // "1,23<LEFT>9" gives six matches: four characters, the Left key and the 9.
    static const QRegularExpression token(QStringLiteral("<(HOME|END|LEFT|RIGHT|BS)>|."));
    for (const QRegularExpressionMatch& m : token.globalMatch(keys)) {
        // The group is empty for an ordinary character, so none of the key names match and the
        // last branch types the whole match.
        const QString key = m.captured(1);
        if (key == u"HOME")
            win::press(target, Qt::Key_Home);
        else if (key == u"END")
            win::press(target, Qt::Key_End);
        else if (key == u"LEFT")
            win::press(target, Qt::Key_Left);
        else if (key == u"RIGHT")
            win::press(target, Qt::Key_Right);
        else if (key == u"BS")
            win::press(target, Qt::Key_Backspace);
        else
            win::type(target, m.captured(0));
    }
}

// decimals and start set up the control, keys is what is typed, and the last three fields are the
// expected outcome. beeps counts the rejected keys.
struct KeyCase {
    const char* name;
    int decimals;
    double start;  // the value when the control is entered (all of its text selected)
    const char* keys;
    const char* text;
    double value;
    int beeps;
};

// Some cases traced: in "12345" the caret goes after "12" and the comma gives "12,345", cut to
// "12,34". In "1,23" the 9 goes in before the 3, and "1,293" loses its last digit to become
// "1,29". "12,5-3" becomes "-12,5" with the caret still at the end, so the 3 gives "-12,53". The
// minus on zero needs <END> first to drop the selection, because on a fully selected text the
// minus would replace it.
const KeyCase kKeyCases[] = {
    {"typing replaces the selected text", 2, 0, "5,25", "5,25", 5.25, 0},
    {"a period types the decimal separator", 2, 0, "12.5", "12,5", 12.5, 0},
    {"a second separator moves the caret after the first", 2, 0, "12,5<HOME>,9", "12,95", 12.95, 0},
    {"a separator cuts the digits after the caret to the decimals", 2, 0, "12345<HOME><RIGHT><RIGHT>,",
     "12,34", 12.34, 0},
    {"a digit after full decimals at the end beeps", 2, 0, "1,234", "1,23", 1.23, 1},
    {"a digit among full decimals pushes the last one out", 2, 0, "1,23<LEFT>9", "1,29", 1.29, 0},
    {"letters beep and are dropped", 2, 0, "1a2", "12", 12, 1},
    {"minus toggles the sign and the caret keeps its place", 2, 0, "12,5-3", "-12,53", -12.53, 0},
    {"minus twice restores the positive value", 2, 0, "12,5--", "12,5", 12.5, 0},
    {"minus on zero leaves it unchanged", 2, 0, "<END>-", "0,00", 0, 0},
    {"minus replaces a fully selected text", 2, 5, "-7", "-7", -7, 0},
    {"nothing is typed in front of the minus sign", 2, -7, "<HOME>5", "-7,00", -7, 1},
    {"minus at the start of a negative value removes it", 2, -7, "<HOME>-", "7,00", 7, 0},
    {"with no decimals the separator beeps", 0, 0, "12,5", "125", 125, 1},
    {"backspace deletes the character before the caret", 2, 0, "123<BS>", "12", 12, 0},
    {"backspace at the start of a negative value beeps", 2, -3, "<HOME><BS>", "-3,00", -3, 1},
};

}  // namespace

class NumEditTest : public WindowTest {};

TEST_F(NumEditTest, key_sequences_give_the_expected_text_and_value) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        EditWindow w;
        // The decimals are set before the value, so that the text is formatted with them: -7 with
        // two decimals becomes "-7,00". Entering comes last, since it selects the finished text.
        w.edit->setDecimals(c.decimals);
        w.edit->setValue(c.start);
        w.enter();
        // Beeps counted during the set-up are thrown away here, so the check at the end sees those
        // of the typed keys.
        win::beeps();
        typeKeys(w.edit, QString::fromUtf8(c.keys));
        EXPECT_EQ(w.edit->text(), QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(w.edit->value(), c.value);
        EXPECT_EQ(win::beeps(), c.beeps);
    }
}

// setText puts the text in without the key rules, so these cases cover texts the operator could
// not type. Periods are skipped, as in "1.234,5", and after the first comma further commas are
// skipped too: "12,3,4" reads as 12.34.
TEST_F(NumEditTest, value_is_read_from_digits_and_the_first_separator_only) {
    EditWindow w;
    const struct {
        const char* text;
        double value;
    } cases[] = {{"1.234,5", 1234.5}, {"-0", 0}, {"-0,00", 0}, {"", 0}, {"12,3,4", 12.34}, {"-1.000", -1000}};
    for (const auto& c : cases) {
        w.edit->setText(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(w.edit->value(), c.value) << c.text;
        // Negative zero compares equal to zero, so the check above would accept it. The sign bit
        // is what tells "-0" read as -0.0 from a plain 0.
        EXPECT_FALSE(std::signbit(w.edit->value()) && c.value == 0) << c.text << " reads as negative zero";
    }
}

TEST_F(NumEditTest, entering_shows_the_plain_value_selected_and_leaving_draws_it_with_separators) {
    EditWindow w;
    w.edit->setValue(1234.5);
    // text() holds the form for editing, without thousands separators, while shownText() is what
    // is drawn when the control doesn't have the focus.
    EXPECT_EQ(w.edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(w.edit->shownText(), QStringLiteral("1.234,50"));
    // A text with a separator and one decimal is set on purpose: on entering it is read and
    // written again as "1234,50".
    w.edit->setText(QStringLiteral("1.234,5"));
    w.enter();
    EXPECT_EQ(w.edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(w.edit->selectedText(), w.edit->text());
    w.edit->setShowSeparator(false);
    EXPECT_EQ(w.edit->shownText(), QStringLiteral("1234,50"));
    w.edit->setDecimals(0);
    // Changing the decimals rewrites the text at once, even with the focus inside. The half is
    // rounded up, 1234.5 to 1235, where rounding to even would give 1234.
    EXPECT_EQ(w.edit->text(), QStringLiteral("1235"));
}

TEST_F(NumEditTest, a_click_that_gives_the_focus_selects_all_and_a_second_click_places_the_caret) {
    EditWindow w;
    w.edit->setValue(12.5);
    // The first click brings the focus, and its selection has to survive the click itself, which
    // would normally place the caret and clear it.
    win::mouseClick(w.edit);
    EXPECT_EQ(win::focused(), w.edit);
    EXPECT_EQ(w.edit->selectedText(), QStringLiteral("12,50"));
    // The control already has the focus, so this click near the left edge acts as in a normal edit
    // and drops the selection.
    win::mouseClick(w.edit, QPoint(3, w.edit->height() / 2));
    EXPECT_FALSE(w.edit->hasSelectedText());
}

TEST_F(NumEditTest, a_value_out_of_range_keeps_the_focus_and_reports_each_attempt_to_leave) {
    EditWindow w;
    w.edit->setMinValue(1);
    w.edit->setMaxValue(10);
    int reported = 0;
    w.edit->OnOutOfRange = [&](ui::TNumEdit&) { ++reported; };
    w.enter();
    // The text is fully selected on entering, so "11" replaces it and lies just above the maximum
    // of 10.
    win::type(w.edit, QStringLiteral("11"));

    win::press(Qt::Key_Tab);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(win::focused(), w.edit);
    // The refused value is selected again, so that the operator can type over it.
    EXPECT_EQ(w.edit->selectedText(), w.edit->text());
    // The second attempt with the same value is reported again; the control doesn't treat the
    // value as already reported.
    win::press(Qt::Key_Tab);
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(win::focused(), w.edit);

    // The 7 replaces the selected "11"; without that selection it would be added to the old
    // digits. 7 lies between 1 and 10, so Tab now reaches the other edit and the count stays at 2.
    win::type(QStringLiteral("7"));
    win::press(Qt::Key_Tab);
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(win::focused(), w.other);
}

TEST_F(NumEditTest, a_failing_out_of_range_handler_is_reported_and_the_focus_stays) {
    EditWindow w;
    w.edit->setMinValue(1);
    w.edit->setMaxValue(10);
    // The handler fails in the middle of a focus change. Its exception has to end in a box, and
    // the refusal to leave must still take effect afterwards.
    w.edit->OnOutOfRange = [](ui::TNumEdit&) { throw std::runtime_error("Valor fora da faixa!"); };
    w.enter();
    win::type(w.edit, QStringLiteral("11"));
    win::press(Qt::Key_Tab);  // would end the process if the exception left the focus handler
    const auto boxes = win::shownBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Valor fora da faixa!"));
    EXPECT_EQ(win::focused(), w.edit);
}

// No value is set or typed, so the control still holds its starting value, which lies outside the
// range 1 to 10.
TEST_F(NumEditTest, without_a_range_handler_leaving_out_of_range_beeps) {
    EditWindow w;
    w.edit->setMinValue(1);
    w.edit->setMaxValue(10);
    w.enter();
    // The count is cleared before Tab, so the single beep below belongs to the attempt to leave.
    win::beeps();
    win::press(Qt::Key_Tab);
    EXPECT_EQ(win::beeps(), 1);
    EXPECT_EQ(win::focused(), w.edit);
}
