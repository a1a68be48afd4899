// The pallet search behind "&Pesquisar Pallet", the box list of the current pallet behind
// "Etiq&uetas", and the stored pallet look-up of the addressing window: what each lists, the
// filters and lookups that narrow it, and what the search hands back to the pallet window.
#include "pallets/PalletFixture.h"
#include "pallets/U_ConsultaPallet.h"
#include "pallets/U_Pallet.h"
#include "pallets/U_PalletItem.h"
#include "pallets/U_PalletPesquisa.h"
#include "ui/C_PesquisaGlobal5.h"
#include "ui/Modal.h"
#include "ui/NumEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

#include <functional>
#include <ostream>

using pallets::TF_ConsultaPallet;
using pallets::TF_PalletItem;
using pallets::TF_PalletPesquisa;
using testsupport::PalletWindowFixture;
namespace win = testsupport::win;

namespace {

// The texts of a grid's rows, each row's cells joined by " | ".
QStringList rowsOf(const QAbstractItemModel& model, const QModelIndex& parent = {}) {
    // With no parent this reads the top-level rows; for a tree, pass a day's index to read the
    // pallets under it. Empty cells stay as empty strings, so the separators keep their count.
    QStringList rows;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(parent); ++c)
            cells << model.index(r, c, parent).data().toString();
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

// Captions come in model column order, the same order in which rowsOf joins cells, so an expected
// row can be read against the expected captions.
QStringList captionsOf(const QAbstractItemModel& model) {
    QStringList captions;
    for (int c = 0; c < model.columnCount(); ++c)
        captions << model.headerData(c, Qt::Horizontal).toString();
    return captions;
}

// A double click on a cell, through the view's viewport as the mouse gives it.
void doubleClickOn(QAbstractItemView* view, const QModelIndex& index) {
    // visualRect answers in viewport coordinates, which is why the events go to the viewport and
    // not to the view. The index has to be laid out, or its rectangle is empty and the click lands
    // elsewhere.
    const QPoint at = view->visualRect(index).center();
    const auto send = [&](QEvent::Type type) {
        // On a release the button is no longer held, so the held set must be empty even though the
        // left button is still the one that caused the event.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    };
    // Qt delivers a double click as press, release, double-click, release. The first pair lets the
    // view handle the ordinary click, such as moving the current index, before the double click
    // arrives.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        send(type);
}

// Types into the lookup's search value and searches: one row found closes it with that row.
void searchInLookup(QDialog& lookup, const QString& value) {
    // The key press names no widget, so it depends on the search edit having the focus after
    // typing. The value has to match exactly one row for the lookup to close by itself.
    win::typeInto(win::find<QLineEdit>(lookup, QStringLiteral("Word_Search")), value);
    win::press(Qt::Key_Return);
}

}  // namespace

// Base of the three window suites. The derived fixtures call this SetUp first and then add their
// own rows, so their data comes after the pallet window is already open.
class PalletQueriesTest : public PalletWindowFixture {
protected:
    void SetUp() override {
        // The base rows must exist before the update below, which has no where clause and so moves
        // every pallet present at this point. Pallets added later keep the date they are given.
        PalletWindowFixture::SetUp();
        // The plant's pallets were all opened on one morning; the search groups them by that day.
        exec(
            QStringLiteral("update norda_pcp.pallet set data_abertura = "
                           "to_date('14/12/2026 09:30', 'DD/MM/YYYY HH24:MI')"));
        // Client 500 and chamber 7 are attached to pallet 110 in the grouping test, where their
        // names must appear in the row.
        exec(
            QStringLiteral("insert into norda_fin.cliente (codigo_cliente, razao_social) "
                           "values (500, 'Frigorífico Sul')"));
        exec(
            QStringLiteral("insert into norda_mat.camara (id_camara, codigo_camara, descricao, ativo) "
                           "values (7, 7, 'Câmara 07', 1)"));
        open();
    }

    // Every pallet added here is of type 'N', which the grid shows as Normal. The product is given
    // by its sequence number, not its code: 10 appears as 1001 and 11 as 1002. The opening text
    // must follow DD/MM/YYYY HH24:MI.
    void addPallet(int id, const char* origem, const char* situacao, const QString& aberto,
                   QVariant produto = 10) {
        exec(QStringLiteral("insert into norda_pcp.pallet (id_pallet, situacao, tipo, origem, data_abertura, "
                            "sequencial_produto) values (:id, :s, 'N', :o, "
                            "to_date(:d, 'DD/MM/YYYY HH24:MI'), :p)"),
             {{"id", id}, {"s", situacao}, {"o", origem}, {"d", aberto}, {"p", produto}});
    }

    // The pallets the search lists, in the grid's order, and its day rows.
    static QList<int> listed(const TF_PalletPesquisa& w) {
        // The model has two levels, with days on top and pallets below, and a pallet's number is
        // in column 1. Collapsed days are read as well, because this walks the model and not the
        // view.
        QList<int> pallets;
        const QAbstractItemModel& model = *w.DTVpallet->model();
        for (int day = 0; day < model.rowCount(); ++day) {
            const QModelIndex group = model.index(day, 0);
            for (int r = 0; r < model.rowCount(group); ++r)
                pallets << model.index(r, 1, group).data().toInt();
        }
        return pallets;
    }
    // Column 0 of a top-level row carries the whole group text, caption and date together, for
    // example "Data Abertura : 16/12/2026".
    static QStringList days(const TF_PalletPesquisa& w) {
        QStringList texts;
        const QAbstractItemModel& model = *w.DTVpallet->model();
        for (int day = 0; day < model.rowCount(); ++day)
            texts << model.index(day, 0).data().toString();
        return texts;
    }
};

// ---- the pallet search ---------------------------------------------------------------------------

TEST_F(PalletQueriesTest, the_search_lists_pallets_built_here_and_finished_ones_from_elsewhere) {
    const struct {
        int id;
        const char* origem;
        const char* situacao;
        bool listed;
    } cases[] = {
        {101, "E", "I", true},  {102, "E", "C", true}, {103, "E", "E", false},
        {104, "P", "I", false}, {105, "P", "C", true}, {106, "P", "E", false},
        {107, "R", "I", false}, {108, "R", "C", true}, {109, "R", "E", false},
    };
    for (const auto& c : cases)
        addPallet(c.id, c.origem, c.situacao, QStringLiteral("14/12/2026 11:00"));
    TF_PalletPesquisa w;
    win::show(w);
    const QList<int> pallets = listed(w);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Checking pair by pair first makes a failure name the origin and situation. The full
        // comparison below then also catches extra pallets, duplicates and a changed order.
        EXPECT_EQ(pallets.contains(c.id), c.listed) << c.origem << " " << c.situacao;
    }
    EXPECT_EQ(pallets, (QList<int>{1, 2, 4, 5, 101, 102, 105, 108})) << "closed pallet 3 is not listed";
}

TEST_F(PalletQueriesTest, the_search_groups_pallets_by_opening_day_newest_first_with_only_that_day_open) {
    // Pallet 110 is opened two days after the fixture's pallets and 111 four days before them. The
    // expected order 110, 1, 2, 4, 5, 111 therefore follows the day and not the pallet number.
    addPallet(110, "E", "C", QStringLiteral("16/12/2026 07:05"));
    exec(QStringLiteral(
        "update norda_pcp.pallet set codigo_cliente = 500, id_ordem_venda = 100, id_camara = 7, "
        "peso = 1234.5, usuario_abertura = 'JOAO' where id_pallet = 110"));
    // This single box of product 10 is what gives pallet 110 its 1 under "Qtd. Etiquetas".
    addBox(60, 10, 110);
    addPallet(111, "R", "C", QStringLiteral("10/12/2026 18:00"));

    TF_PalletPesquisa w;
    win::show(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Pesquisa de Pallets"));
    const QAbstractItemModel& model = *w.DTVpallet->model();
    EXPECT_EQ(
        captionsOf(model),
        (QStringList{"Data Abertura", "Pallet", "Tipo", "Cód. Produto", "Descrição Produto", "Cód. Cliente",
                     "Razão Social Cliente", "Peso", "Situação", "Qtd. Mínima", "Qtd. Etiquetas",
                     "Qtd. Restante", "Contrato", "Câmara", "Usuário Abertura", "Data/Hora Abertura"}));
    EXPECT_EQ(days(w), (QStringList{"Data Abertura : 16/12/2026", "Data Abertura : 14/12/2026",
                                    "Data Abertura : 10/12/2026"}));
    EXPECT_EQ(listed(w), (QList<int>{110, 1, 2, 4, 5, 111}));
    EXPECT_TRUE(w.DTVpallet->isExpanded(model.index(0, 0)));
    EXPECT_FALSE(w.DTVpallet->isExpanded(model.index(1, 0)));
    EXPECT_FALSE(w.DTVpallet->isExpanded(model.index(2, 0)));

    // The minimum is 3 and one box is present, yet the remainder is 0 because the pallet has a
    // client. Pallet 1 below has the same 3 and 1 but no client, so it shows 3 - 1 = 2. The weight
    // 1234.5 is shown with three decimals as 1.234,500.
    const QStringList first = rowsOf(model, model.index(0, 0));
    EXPECT_EQ(first,
              QStringList{QStringLiteral("16/12/2026 | 110 | Normal | 1001 | Picanha Bovina | 500 | "
                                         "Frigorífico Sul | 1.234,500 | COMPLETO | 3 | 1 | 0 | "
                                         "00000100 - OV 100 | Câmara 07 | JOAO | 16/12/2026 07:05:00")})
        << "a pallet of a client has nothing left to fill";
    // The size is asserted, not just expected, because the lines below index rows 0 and 3 and
    // would read out of range on a shorter list.
    const QStringList morning = rowsOf(model, model.index(1, 0));
    ASSERT_EQ(morning.size(), 4);
    // Only the start of the row is compared, up to the remaining quantity. The contract, chamber
    // and user columns after it are left out of the check.
    EXPECT_TRUE(
        morning[0].startsWith(QStringLiteral("14/12/2026 | 1 | Normal | 1001 | Picanha Bovina |  |  | "
                                             " | IMCOMPLETO | 3 | 1 | 2 |")))
        << morning[0].toStdString();
    EXPECT_TRUE(morning[3].startsWith(QStringLiteral("14/12/2026 | 5 | Misto |")))
        << morning[3].toStdString();
}

TEST_F(PalletQueriesTest, only_a_confirmation_is_a_choice_but_every_way_out_takes_the_current_pallet) {
    addPallet(110, "E", "I", QStringLiteral("14/12/2026 12:00"));
    // Each way of leaving is paired with the flag it must produce. The pallet number is not in the
    // table because it is 4 in all four cases.
    const struct {
        const char* name;
        std::function<void(TF_PalletPesquisa&)> leave;
        bool pesquisou;
    } cases[] = {
        {"Confirmar", [](TF_PalletPesquisa& w) { win::click(w.B_Confirmar); }, true},
        {"double-click",
         [](TF_PalletPesquisa& w) { doubleClickOn(w.DTVpallet, w.DTVpallet->currentIndex()); }, true},
        {"Esc", [](TF_PalletPesquisa&) { win::press(Qt::Key_Escape); }, false},
        {"Sair", [](TF_PalletPesquisa& w) { win::click(w, QStringLiteral("B_Sair")); }, false},
    };
    // One window for every case: each showing starts without a choice.
    TF_PalletPesquisa w;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler has to be registered before execModal, which does not return until the
        // window is left. All steps on the shown window therefore run inside this lambda.
        win::onNextModal<TF_PalletPesquisa>([&](TF_PalletPesquisa& shown) {
            // From the second case on, the window still holds pallet 4 from the previous showing,
            // and after the first two cases a true flag as well. These checks prove that showing
            // it again resets both.
            EXPECT_FALSE(shown.Pesquisou);
            EXPECT_EQ(shown.id_pallet, 0);
            // A failed ASSERT inside the lambda ends only the handler, not the test body around
            // execModal.
            ASSERT_EQ(listed(shown), (QList<int>{1, 2, 4, 5, 110}));
            // The window opens on pallet 1, so two steps down pass 2 and reach 4, as closed pallet
            // 3 is absent. A number different from the starting one shows that the current row is
            // handed back, not the first.
            EXPECT_EQ(shown.DTVpallet->currentIndex().siblingAtColumn(1).data().toInt(), 1);
            shown.DTVpallet->setFocus(Qt::OtherFocusReason);
            win::press(Qt::Key_Down);
            win::press(Qt::Key_Down);
            win::press(Qt::Key_Return);
            const QModelIndex current = shown.DTVpallet->currentIndex();
            EXPECT_EQ(current.column(), 1) << "Enter steps to the next column";
            EXPECT_EQ(current.siblingAtColumn(1).data().toInt(), 4) << "of the same pallet";
            c.leave(shown);
            EXPECT_FALSE(shown.isVisible());
        });
        ui::execModal(w);
        // Pesquisou is what tells a choice from a mere exit. A caller that looks only at id_pallet
        // would take 4 after Esc or Sair too.
        EXPECT_EQ(w.Pesquisou, c.pesquisou);
        EXPECT_EQ(w.id_pallet, 4);
    }
}

TEST_F(PalletQueriesTest, a_day_row_is_no_choice_and_an_empty_search_hands_back_no_pallet) {
    TF_PalletPesquisa w;
    win::show(w);
    // The index without a parent is a day row, which has no pallet number of its own to hand back.
    const QModelIndex day = w.DTVpallet->model()->index(0, 0);
    doubleClickOn(w.DTVpallet, day);
    EXPECT_TRUE(w.isVisible()) << "a double-click on a day opens or closes it";
    EXPECT_FALSE(w.Pesquisou);
    win::press(Qt::Key_Escape);

    // Situation E removes every pallet from the search, and showing the same window again must run
    // the query anew instead of keeping the earlier rows.
    exec(QStringLiteral("update norda_pcp.pallet set situacao = 'E'"));
    win::show(w);
    EXPECT_TRUE(listed(w).isEmpty());
    win::click(w.B_Confirmar);
    // Confirming an empty list still counts as a confirmation, so Pesquisou can be true while
    // id_pallet is 0. Callers need to test both.
    EXPECT_TRUE(w.Pesquisou);
    EXPECT_EQ(w.id_pallet, 0);
}

// ---- the box list of the current pallet ---------------------------------------------------------

class PalletItemTest : public PalletQueriesTest {
protected:
    void SetUp() override {
        PalletQueriesTest::SetUp();
        // Mixed pallet 5: box 5 of 1002 (12.5 kg) and two boxes of 1001.
        addBox(50, 10, 5);
        // Boxes 50 and 51 share product 10, so together with box 5 the pallet holds three boxes of
        // two products, enough to tell a filtered list from the full one.
        addBox(51, 10, 5);
        exec(
            QStringLiteral("update norda_pcp.lote_entrada set peso = 10, quantidade = 4 "
                           "where id_lote_entrada = 50"));
        // Box 51 gets a weight but no quantity, unlike box 50. The grid test relies on this to see
        // an empty quantity cell.
        exec(QStringLiteral("update norda_pcp.lote_entrada set peso = 20.5 where id_lote_entrada = 51"));
        // The pallet window's list stands on pallet 5.
        read(palletLabel(5));
    }
    // The totals are kept as displayed text, so a comparison also covers the decimal comma, the
    // three decimals and the blank state.
    struct Totais {
        QString quantidade, peso, medio;
        bool operator==(const Totais&) const = default;
        // GoogleTest finds this friend through argument-dependent lookup and prints the three
        // texts on a mismatch instead of raw bytes.
        friend void PrintTo(const Totais& t, std::ostream* os) {
            *os << '{' << t.quantidade.toStdString() << ", " << t.peso.toStdString() << ", "
                << t.medio.toStdString() << '}';
        }
    };
    static Totais totais(const TF_PalletItem& w) {
        return {w.txtQuantidadeTotal->text(), w.txtPesoTotal->text(), w.txtPesoMedio->text()};
    }
};

TEST_F(PalletItemTest, the_pallet_count_takes_every_box_while_the_weight_takes_only_the_listed_ones) {
    // The window takes its pallet from this shared context, so the test stops here if the reading
    // in SetUp did not make pallet 5 current.
    ASSERT_EQ(pallets::palletContext()->currentPallet().toInt(), 5);
    // The average divides the listed weight by the count of the whole pallet. For 1001 that is 10
    // + 20.5 = 30.5 over 3 boxes, giving 10,167 and not 15,250. An unknown product blanks all
    // three totals, the count included, and 0 removes the filter.
    const struct {
        const char* produto;
        int rows;
        const char* descricao;
        Totais totais;
    } cases[] = {
        {"1001", 2, "Picanha Bovina", {"3", "30,500", "10,167"}},
        {"1002", 1, "Contra Filé", {"3", "12,500", "4,167"}},
        {"9999", 0, "", {"", "", ""}},
        {"0", 3, "<Todos>", {"3", "43,000", "14,333"}},
    };
    TF_PalletItem w;
    win::show(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Pallet - Etiquetas Alocadas"));
    EXPECT_EQ(w.Label2->text(), QStringLiteral("<Todos>"));
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 3);
    // The extra parentheses around the expected value keep the commas inside the braces from being
    // taken as separate macro arguments.
    EXPECT_EQ((totais(w)), (Totais{"3", "43,000", "14,333"}));
    // One window runs through all cases in order, so the last one also shows that the list and
    // totals recover after the unknown product blanked them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.produto);
        win::typeInto(w.NumEdit1, QString::fromLatin1(c.produto));
        win::press(Qt::Key_Return);
        EXPECT_EQ(w.Label2->text(), QString::fromUtf8(c.descricao));
        EXPECT_EQ(w.DBGrid1->model()->rowCount(), c.rows);
        EXPECT_EQ(totais(w), c.totais);
    }
}

TEST_F(PalletItemTest, the_grid_shows_each_box_with_its_captions_and_formats) {
    TF_PalletItem w;
    win::show(w);
    win::typeInto(w.NumEdit1, QStringLiteral("1001"));
    win::press(Qt::Key_Return);
    const QAbstractItemModel& model = *w.DBGrid1->model();
    EXPECT_EQ(captionsOf(model), (QStringList{"Código Produto", "Número de Série", "Peso", "Quantidade",
                                              "Almoxarifado", "Data Produção"}));
    // Sorting makes the check independent of the order in which the grid lists the boxes. Both
    // rows begin with 1001, so the serial number decides their place.
    QStringList rows = rowsOf(model);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"1001 | " + numeroCaixa(50) + " | 10,000 | 4 |  | ",
                                 "1001 | " + numeroCaixa(51) + " | 20,500 |  |  | "}));
}

TEST_F(PalletItemTest, f3_and_the_search_button_pick_the_product_from_the_lookup) {
    TF_PalletItem w;
    win::show(w);
    // The answer must be queued before F3 is pressed, since the lookup is modal and the key press
    // does not return until it closes.
    win::onNextModal([](QDialog& lookup) { searchInLookup(lookup, QStringLiteral("contra")); });
    w.NumEdit1->setFocus(Qt::OtherFocusReason);
    win::press(Qt::Key_F3);
    EXPECT_TRUE(ui::F_PesquisaGlobal5()->statementText().contains(QStringLiteral("NORDA_VEN.PRODUTO")));
    EXPECT_EQ(w.NumEdit1->value(), 1002);
    EXPECT_EQ(w.Label2->text(), QStringLiteral("Contra Filé"));
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 1) << "the list follows at once";

    // The cancel comes while 1002 is already chosen, so a lookup that cleared the edit or reloaded
    // the full list would show up in the next two checks.
    win::answerNextModal(ui::mrCancel);
    win::click(w.B_Produto);
    EXPECT_EQ(w.NumEdit1->value(), 1002) << "a cancelled lookup changes nothing";
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 1);

    // The second choice replaces an earlier one through the button instead of the key, and the
    // total 10 + 20.5 shows that the footer follows along with the rows.
    win::onNextModal([](QDialog& lookup) { searchInLookup(lookup, QStringLiteral("picanha")); });
    win::click(w.B_Produto);
    EXPECT_EQ(w.NumEdit1->value(), 1001);
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(w.txtPesoTotal->text(), QStringLiteral("30,500"));
}

TEST_F(PalletItemTest, the_list_is_the_pallet_current_in_the_pallet_window_when_shown) {
    // SetUp left pallet 5 current, and this reading moves the pallet window to 4 before the list
    // is shown.
    read(palletLabel(4));
    TF_PalletItem w;
    win::show(w);
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 3);
    // Both pallets hold three boxes, so the row count alone cannot tell them apart. The weight
    // does: 37,500 here against 43,000 for pallet 5.
    EXPECT_EQ(w.txtPesoTotal->text(), QStringLiteral("37,500"));
}

// ---- the stored pallet look-up -----------------------------------------------------------------

class ConsultaPalletTest : public PalletQueriesTest {
protected:
    void SetUp() override {
        PalletQueriesTest::SetUp();
        // Only B-01 is marked as not taken. D-01 is taken, so pallet 3 can be missing from the
        // list only because it is closed, while pallet 121 is missing because of its address.
        const struct {
            int id;
            const char* descricao;
            int alocado;
        } enderecos[] = {{1, "A-01", 1}, {2, "A-02", 1}, {3, "B-01", 0}, {4, "C-01", 1}, {5, "D-01", 1}};
        for (const auto& e : enderecos)
            exec(QStringLiteral("insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, "
                                "descricao, alocado, ativo, tipo_endereco) values (:id, :d, :a, 1, 'U')"),
                 {{"id", e.id}, {"d", e.descricao}, {"a", e.alocado}});
        // Pallet 120 is the only complete one with product 11, and the lookup test depends on it
        // being the single match for situation C.
        addPallet(120, "E", "C", QStringLiteral("14/12/2026 12:00"), 11);
        addPallet(121, "E", "I", QStringLiteral("14/12/2026 12:00"));
        // Pallets 1 and 2 (1001) and 120 (1002) are stored; 121 sits on an address not taken, and
        // closed pallet 3 still names its old address.
        const int stored[][2] = {{1, 1}, {2, 2}, {120, 4}, {121, 3}, {3, 5}};
        // Each pair is pallet first, address second, so the bindings take the elements in reverse.
        for (const auto& s : stored)
            exec(QStringLiteral(
                     "update norda_pcp.pallet set id_endereco_almoxarifado = :e where id_pallet = :p"),
                 {{"e", s[1]}, {"p", s[0]}});
    }
    // A row's text equals the bare address only while the grid has one column. A second column
    // would add a separator and change every expected list.
    static QStringList addresses(const TF_ConsultaPallet& w) { return rowsOf(*w.DBGrid1->model()); }
};

TEST_F(ConsultaPalletTest, leaving_either_filter_lists_the_addresses_of_that_pallet_and_product) {
    // A 0 in either edit means no filter, and two values must both hold: pallet 2 contains 1001,
    // so asking for it with 1002 finds nothing. The description depends on the product alone and
    // stays filled even when the list is empty.
    const struct {
        const char* pallet;
        const char* produto;
        QStringList enderecos;
        const char* descricao;
    } cases[] = {
        {"1", "0", {"A-01"}, "<Todos>"},
        {"0", "1001", {"A-01", "A-02"}, "Picanha Bovina"},
        {"0", "1002", {"C-01"}, "Contra Filé"},
        {"2", "1002", {}, "Contra Filé"},
        {"121", "0", {}, "<Todos>"},
        {"3", "0", {}, "<Todos>"},
        {"0", "0", {"A-01", "A-02", "C-01"}, "<Todos>"},
    };
    TF_ConsultaPallet w;
    win::show(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Consulta Pallet"));
    EXPECT_EQ(addresses(w), (QStringList{"A-01", "A-02", "C-01"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pallet) + " " + c.produto);
        // Return leaves the edit and applies the filter. After the first Return the product of the
        // previous case is still in force, so the list is checked only once both edits have been
        // left.
        win::typeInto(w.NumEdit1, QString::fromLatin1(c.pallet));
        win::press(Qt::Key_Return);
        win::typeInto(w.NumEdit2, QString::fromLatin1(c.produto));
        win::press(Qt::Key_Return);
        EXPECT_EQ(w.Label3->text(), QString::fromUtf8(c.descricao));
        EXPECT_EQ(addresses(w), c.enderecos);
    }
}

TEST_F(ConsultaPalletTest, f3_fills_the_edit_from_its_lookup_and_the_list_waits_for_the_exit) {
    TF_ConsultaPallet w;
    win::show(w);
    w.NumEdit1->setFocus(Qt::OtherFocusReason);
    win::shownModals();
    // The press and the release are sent separately here to show which of them opens the lookup.
    // The answer is queued between the two, just before the release that needs it.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(w.NumEdit1, &down);
    EXPECT_TRUE(win::shownModals().isEmpty()) << "F3 acts when it is released";
    // The pallet lookup searches the situation first: "C" finds the one complete pallet.
    win::onNextModal([](QDialog& lookup) { searchInLookup(lookup, QStringLiteral("C")); });
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(w.NumEdit1, &up);
    EXPECT_TRUE(ui::F_PesquisaGlobal5()->statementText().contains(QStringLiteral("SITUACAO IN ('C','I')")));
    EXPECT_EQ(w.NumEdit1->value(), 120);
    // The edit already holds 120 while the list still shows all three addresses. The box list
    // window behaves differently and filters as soon as its lookup closes.
    EXPECT_EQ(addresses(w), (QStringList{"A-01", "A-02", "C-01"})) << "the choice only fills the edit";
    win::press(Qt::Key_Return);
    EXPECT_EQ(addresses(w), QStringList{"C-01"});

    win::onNextModal([](QDialog& lookup) { searchInLookup(lookup, QStringLiteral("maminha")); });
    w.NumEdit2->setFocus(Qt::OtherFocusReason);
    // Here the usual key helper is enough, as it delivers the release along with the press.
    win::press(Qt::Key_F3);
    EXPECT_EQ(w.NumEdit2->value(), 1003);
    EXPECT_EQ(w.Label3->text(), QStringLiteral("<Todos>")) << "the description follows the exit";
    win::press(Qt::Key_Return);
    EXPECT_EQ(w.Label3->text(), QStringLiteral("Maminha"));
    // Pallet 120 is still in the first edit and holds 1002, so adding product 1003 leaves no
    // address that satisfies both filters.
    EXPECT_TRUE(addresses(w).isEmpty());
    EXPECT_EQ(ui::Modal::pending(), 0);
}

TEST_F(ConsultaPalletTest, f2_leaves_the_window) {
    TF_ConsultaPallet w;
    // F2 is pressed inside the handler because the window exists on screen only while execModal
    // runs, and it must be hidden before the handler ends.
    win::onNextModal<TF_ConsultaPallet>([](TF_ConsultaPallet& shown) {
        EXPECT_EQ(win::find<QToolButton>(shown, QStringLiteral("B_Sair"))->text(),
                  QStringLiteral("F2-&Sair"));
        win::press(Qt::Key_F2);
        EXPECT_FALSE(shown.isVisible());
    });
    ui::execModal(w);
    // value(0) gives a default entry when nothing was recorded, so a window that never appeared
    // fails the comparison instead of reading out of range.
    EXPECT_EQ(win::shownModals().value(0).caption, QStringLiteral("Consulta Pallet"));
}
