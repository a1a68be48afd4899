// The lookup dialog on a small company table: the statement after each step, searching with the
// value bound as a parameter, ordering by titles, hidden ROWID columns and the result.
#include "ui/C_PesquisaGlobal5.h"

#include "support/WindowTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

using testsupport::ErpWindowTest;
namespace win = testsupport::win;

namespace {

// The columns are numbered from 1 in calls to Open: CODIGO_EMPRESA is 1 and RAZAO_SOCIAL is 2.
const QString kStatement = QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM NORDA_FIS.EMPRESA");

// The given statement is wrapped as a subquery, so conditions and ordering can be added outside it
// whatever it contains. The two comment lines mark where they go: a condition after index 3, an
// ordering after the last line.
QStringList baseLines() {
    return {QStringLiteral("SELECT * FROM ("), kStatement, QStringLiteral(")"),
            QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */")};
}

QTableView* grid(QDialog& d) {
    return win::find<QTableView>(d, QStringLiteral("DBGrid1"));
}

// Row and column count from 0 and refer to the model, so hidden columns are counted too.
QString cell(QDialog& d, int row, int column) {
    return grid(d)->model()->index(row, column).data().toString();
}

// The edit is focused and its old text selected first, because the typing and Return go to the
// focused widget. If the search finds a single row, Return also closes the dialog, so a caller
// must not expect it to be open afterwards.
void search(QDialog& d, const QString& value) {
    auto* edit = win::find<QLineEdit>(d, QStringLiteral("Word_Search"));
    edit->setFocus();
    edit->selectAll();
    win::type(value);
    win::press(Qt::Key_Return);
}

}  // namespace

class PesquisaGlobal5Test : public ErpWindowTest {
protected:
    // The base set-up runs first because the inserts need its database. With the one company
    // already in the table these three give four rows, the total the tests count on. The doubled
    // quote in the last name is SQL for a single one: D'Oeste.
    void SetUp() override {
        ErpWindowTest::SetUp();
        exec(QStringLiteral(
            "INSERT INTO NORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Carnes do Sul')"));
        exec(QStringLiteral(
            "INSERT INTO NORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Carnes do Norte')"));
        exec(
            QStringLiteral("INSERT INTO NORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                           "VALUES (4, 'Frigorifico D''Oeste')"));
    }
    // One dialog serves several Open calls in a test, so a new call has to start from a fresh
    // statement.
    ui::TF_PesquisaGlobal5 dialog;
};

TEST_F(PesquisaGlobal5Test, open_builds_five_lines_and_an_order_field_adds_a_sixth) {
    win::onNextModal([&](QDialog& d) {
        EXPECT_EQ(dialog.statementLines(), baseLines());
        EXPECT_EQ(grid(d)->model()->rowCount(), 4);
        // In the pgSingle mode the search panel is hidden and the focus goes to the grid, so
        // Escape and Return work without a click.
        EXPECT_FALSE(win::find(d, QStringLiteral("Panel1"))->isVisible());
        EXPECT_EQ(win::focusedName(), QStringLiteral("DBGrid1"));
        win::press(Qt::Key_Escape);
    });
    EXPECT_TRUE(dialog.Open(kStatement, 1, 1, 1, ui::pgSingle).isNull());

    win::onNextModal([&](QDialog&) { win::press(Qt::Key_Return); });
    // The order field is trimmed and quoted before it is added as a sixth line. Return then
    // confirms the first row, which by name is company 3.
    const QVariant chosen = dialog.Open(kStatement, 1, 1, 1, ui::pgSingle, QStringLiteral(" RAZAO_SOCIAL "));
    EXPECT_EQ(dialog.statementLines(), baseLines() << QStringLiteral("ORDER BY \"RAZAO_SOCIAL\""));
    EXPECT_EQ(chosen.toInt(), 3) << "Carnes do Norte comes first";
}

TEST_F(PesquisaGlobal5Test, a_search_replaces_the_condition_binds_the_value_and_one_row_confirms_at_once) {
    win::onNextModal([&](QDialog& d) {
        EXPECT_EQ(win::focusedName(), QStringLiteral("Word_Search"));
        search(d, QStringLiteral(" carnes "));
        QStringList expected = baseLines();
        // Index 4 is right after the WHERE marker and before the ORDER BY marker. The line holds
        // the placeholder, while the typed word is trimmed and bound apart from it.
        expected.insert(4, QStringLiteral("WHERE Upper(\"RAZAO_SOCIAL\") LIKE :VALOR_PESQUISA"));
        EXPECT_EQ(dialog.statementLines(), expected);
        EXPECT_EQ(grid(d)->model()->rowCount(), 2);
        // Two rows leave a choice to make, so the dialog stays open and the focus moves to the
        // grid.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(win::focusedName(), QStringLiteral("DBGrid1"));

        // "norte" matches a single row, which confirms it and closes the dialog, so this action
        // needs no key to end it.
        search(d, QStringLiteral("norte"));
    });
    const QVariant chosen = dialog.Open(kStatement, 1, 2, 3, ui::pgWordSearch);
    EXPECT_EQ(chosen.toInt(), 3);
    // Two searches were made, yet there is one marker and one condition: the second search
    // replaced the first condition and did not add to it.
    EXPECT_EQ(dialog.statementLines().count(QStringLiteral("/* Clausula WHERE */")), 1);
    EXPECT_EQ(dialog.statementLines().filter(QStringLiteral("WHERE Upper")).size(), 1);
}

TEST_F(PesquisaGlobal5Test, operators_and_case_options_shape_the_condition) {
    // op counts from 1, so the combo box index is op - 1. The expected condition also decides
    // which column is picked. Some row counts traced on the four companies: "<> Carnes do Sul"
    // leaves 3, a code above 2 leaves 3 and 4, and a name above "D" drops the two that begin with
    // "CARNES".
    const struct {
        int op;
        const char* radio;
        const char* value;
        const char* condition;
        int rows;
    } cases[] = {
        {1, "RadioMaiuscula", "carnes", "WHERE Upper(\"RAZAO_SOCIAL\") LIKE :VALOR_PESQUISA", 2},
        {2, "RadioMinuscula", "SUL", "WHERE Lower(\"RAZAO_SOCIAL\") LIKE :VALOR_PESQUISA", 1},
        {3, "RadioIdentico", "do", "WHERE \"RAZAO_SOCIAL\" LIKE :VALOR_PESQUISA", 2},
        {3, "RadioIdentico", "DO", "WHERE \"RAZAO_SOCIAL\" LIKE :VALOR_PESQUISA", 0},
        {9, "RadioIdentico", "Carnes do Sul", "WHERE \"RAZAO_SOCIAL\" <> :VALOR_PESQUISA", 3},
        {7, "RadioMaiuscula", "d", "WHERE Upper(\"RAZAO_SOCIAL\") > :VALOR_PESQUISA", 2},
        {4, "RadioIdentico", "3", "WHERE \"CODIGO_EMPRESA\" = :VALOR_PESQUISA", 1},
        {7, "RadioIdentico", "2", "WHERE \"CODIGO_EMPRESA\" > :VALOR_PESQUISA", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        // -1 can't be a row count, so a case whose action didn't run would fail.
        int rows = -1;
        win::onNextModal([&](QDialog& d) {
            win::find<QComboBox>(d, QStringLiteral("ComboBox2"))->setCurrentIndex(c.op - 1);
            win::find<QComboBox>(d, QStringLiteral("ComboBox1"))
                ->setCurrentIndex(QByteArray(c.condition).contains("CODIGO") ? 0 : 1);
            win::click(d, QString::fromLatin1(c.radio));
            auto* edit = win::find<QLineEdit>(d, QStringLiteral("Word_Search"));
            edit->setText(QString::fromUtf8(c.value));
            win::press(Qt::Key_F3);
            rows = grid(d)->model()->rowCount();
            // A search with one row has already closed the dialog, so Escape is sent only when it
            // is still open. The grid can be read in both cases because the dialog is a member of
            // the fixture.
            if (d.isVisible())
                win::press(Qt::Key_Escape);
            else
                EXPECT_EQ(rows, 1) << "only a single row closes the dialog";
        });
        dialog.Open(kStatement, 1, 2, 1, ui::pgWordSearch);
        EXPECT_TRUE(dialog.statementLines().contains(QString::fromUtf8(c.condition)));
        EXPECT_EQ(rows, c.rows);
    }
}

// Placed in the statement text, the quote in the first value would end the literal and the rest
// would be read as SQL. Bound as a parameter it is ordinary text that no name matches, hence no
// rows.
TEST_F(PesquisaGlobal5Test, a_value_with_quotes_or_sql_never_changes_the_statement) {
    win::onNextModal([&](QDialog& d) {
        search(d, QStringLiteral("' OR 1=1 --"));
        EXPECT_EQ(grid(d)->model()->rowCount(), 0);
        EXPECT_FALSE(dialog.statementText().contains(QStringLiteral("1=1")));
        search(d, QStringLiteral("d'oeste"));
    });
    const QVariant chosen = dialog.Open(kStatement, 1, 2, 3, ui::pgWordSearch);
    EXPECT_EQ(chosen.toInt(), 4);
    // The comparison ignores case because the value may be converted to the case of the chosen
    // option before it is bound.
    EXPECT_FALSE(dialog.statementText().contains(QStringLiteral("OESTE"), Qt::CaseInsensitive));
}

TEST_F(PesquisaGlobal5Test, a_title_click_replaces_the_previous_ordering_and_keeps_the_condition) {
    win::onNextModal([&](QDialog& d) {
        search(d, QStringLiteral("carnes"));
        // Title columns count from 0. By name "Carnes do Norte" comes first; by code company 2,
        // "Carnes do Sul", does. The row count of 2 afterwards shows that the condition survived
        // both clicks.
        win::clickTitle(grid(d), 1);
        EXPECT_EQ(cell(d, 0, 1), QStringLiteral("Carnes do Norte"));
        win::clickTitle(grid(d), 0);
        EXPECT_EQ(cell(d, 0, 1), QStringLiteral("Carnes do Sul"));
        EXPECT_EQ(grid(d)->model()->rowCount(), 2);
        win::press(Qt::Key_Escape);
    });
    dialog.Open(kStatement, 1, 2, 3, ui::pgWordSearch);
    const QStringList lines = dialog.statementLines();
    EXPECT_EQ(lines.last(), QStringLiteral("ORDER BY \"CODIGO_EMPRESA\""));
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("/* Clausula ORDER BY */"));
    // The quote in the filter keeps the marker line out of the count, so 1 means that the first
    // ordering was removed.
    EXPECT_EQ(lines.filter(QStringLiteral("ORDER BY \"")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("WHERE Upper")).size(), 1);
}

TEST_F(PesquisaGlobal5Test, rowid_columns_are_neither_shown_nor_offered_for_searching) {
    // The alias is written "RowId" to show that the name is recognised whatever its case.
    const QString statement = QStringLiteral(
        "SELECT CODIGO_EMPRESA \"RowId\", CODIGO_EMPRESA, RAZAO_SOCIAL FROM NORDA_FIS.EMPRESA");
    win::onNextModal([&](QDialog& d) {
        EXPECT_TRUE(grid(d)->isColumnHidden(0));
        EXPECT_FALSE(grid(d)->isColumnHidden(1));
        auto* columns = win::find<QComboBox>(d, QStringLiteral("ComboBox1"));
        // Two of the three columns are offered, so a position in this list is not a column number.
        // The numbers given to Open still count the hidden column: 3 is RAZAO_SOCIAL both for the
        // search and for the result.
        EXPECT_EQ(columns->count(), 2);
        EXPECT_EQ(columns->currentText(), QStringLiteral("RAZAO_SOCIAL"));
        search(d, QStringLiteral("sul"));
    });
    EXPECT_EQ(dialog.Open(statement, 3, 3, 3, ui::pgWordSearch).toString(), QStringLiteral("Carnes do Sul"));
}

TEST_F(PesquisaGlobal5Test, cancel_returns_null_and_enter_or_a_double_click_on_the_grid_confirms) {
    win::onNextModal([&](QDialog& d) { win::click(d, QStringLiteral("B_Cancela")); });
    EXPECT_TRUE(dialog.Open(kStatement, 2, 1, 1, ui::pgSingle).isNull());

    // Row 2 is the third row, company 3. The result column is 2 here, so the name is returned and
    // not the code.
    win::onNextModal([&](QDialog& d) { win::doubleClick(grid(d), 2, 1); });
    EXPECT_EQ(dialog.Open(kStatement, 2, 1, 1, ui::pgSingle).toString(), QStringLiteral("Carnes do Norte"));

    win::onNextModal([&](QDialog& d) {
        // The current row is moved to the second one first, so that Return has to confirm the row
        // chosen and not simply the first.
        grid(d)->setCurrentIndex(grid(d)->model()->index(1, 0));
        win::press(Qt::Key_Return);
    });
    EXPECT_EQ(dialog.Open(kStatement, 1, 1, 1, ui::pgSingle).toInt(), 2);
}

TEST_F(PesquisaGlobal5Test, the_search_button_is_enabled_only_while_there_is_a_value) {
    win::onNextModal([&](QDialog& d) {
        auto* button = win::find<QAbstractButton>(d, QStringLiteral("B_Localiza"));
        auto* edit = win::find<QLineEdit>(d, QStringLiteral("Word_Search"));
        // The edit has the focus when the dialog opens for a word search, so the typing below
        // reaches it without a click.
        edit->clear();
        EXPECT_FALSE(button->isEnabled());
        win::type(QStringLiteral("x"));
        EXPECT_TRUE(button->isEnabled());
        win::press(Qt::Key_Escape);
    });
    dialog.Open(kStatement, 1, 2, 1, ui::pgWordSearch);
}
