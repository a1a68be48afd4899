// The pallet details window opened from the pallet window on its current pallet: the header and
// the boxes with their tares and weights, the "Produto" column of mixed pallets only, and the
// product and mixed pallet reports printed to PDF, with their totals per product and overall.
#include "pallets/PalletFixture.h"
#include "pallets/RelatorioPalletDetalhe.h"
#include "pallets/U_Pallet.h"
#include "pallets/U_PalletDetalhe.h"
#include "platform/DateTimeFormat.h"
#include "session/SharedRoutines.h"
#include "ui/Modal.h"
#include "ui/U_Preview.h"

#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

using pallets::RelatorioPalletDetalhe;
using pallets::TF_PalletDetalhe;
using testsupport::PalletWindowFixture;
namespace win = testsupport::win;

// Opens the details on pallets 2, 4 and 5, which stand for an empty, a single-product and a mixed
// pallet, and checks both the window and the report text taken back from a printed PDF.
class PalletDetalheTest : public PalletWindowFixture {
protected:
    // All rows are written before the pallet window opens and loads its list, so the list and the
    // details start from the finished data.
    void SetUp() override {
        PalletWindowFixture::SetUp();
        exec(
            QStringLiteral("insert into norda_fin.cliente (codigo_cliente, razao_social) values (77, "
                           "'Frigorifico Sul')"));
        exec(
            QStringLiteral("insert into norda_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao) "
                           "values (1, 345, 'Lote 345')"));
        // Pallet 4, a product pallet of client 77: three boxes of 1001 with 10 pieces, tares of
        // 0.2 (packing) + 0.8 (box) = 1.0 and 12.5 net each.
        exec(QStringLiteral("update norda_pcp.pallet set codigo_cliente = 77 where id_pallet = 4"));
        // One update covers the three boxes already on pallet 4. The total tare is stored in its
        // own column, 0.2 + 0.8 = 1, and the gross weight expected later is 12.5 + 1 = 13.5.
        exec(
            QStringLiteral("update norda_pcp.lote_entrada set quantidade = 10, tara_embalagem = 0.2, "
                           "tara_caixa = 0.8, tara_total = 1, id_parametro_lote = 1, "
                           "data_producao = to_date('10/12/2026', 'DD/MM/YYYY') where id_pallet = 4"));
        // Pallet 5, mixed: boxes 5 and 52 of 1002 (4 and 6 pieces), box 51 of 2001 (8 pieces), each
        // with a total tare of 0.5.
        addBox(51, 13, 5);
        addBox(52, 11, 5);
        // Has to follow both addBox calls, or boxes 51 and 52 would miss the tare. Only the total
        // is set; the packing and box tares of pallet 5 stay empty, which the mixed report shows.
        exec(QStringLiteral("update norda_pcp.lote_entrada set tara_total = 0.5 where id_pallet = 5"));
        // The first element names std::pair and so fixes the type for the other two. The pieces
        // add up to 4 + 6 = 10 for product 1002 and 8 for 2001, 18 in all.
        for (const auto& [box, pecas] : {std::pair{5, 4}, {51, 8}, {52, 6}})
            exec(QStringLiteral(
                     "update norda_pcp.lote_entrada set quantidade = :q where id_lote_entrada = :b"),
                 {{"q", pecas}, {"b", box}});
        // Pallets 2 (no boxes), 4 and 5 in the pallet window's list.
        pallets::TF_Pallet& w = open();
        // Key list 0 holds the pallets the window shows; AtualizaPallets below must run after it
        // is filled.
        for (int pallet : {2, 4, 5})
            session::InsereClausulaIn(0, pallet);
        w.AtualizaPallets();
    }

    // The details window as the pallet window opens it, with `pallet` as the list's current row.
    void detalhes(int pallet, const std::function<void(TF_PalletDetalhe&)>& drive) {
        // The details take their pallet from the current row of the window's query, so the row is
        // set before the dialog is built. Stopping here on failure avoids checking some other
        // pallet's details.
        ASSERT_TRUE(window().Q_Pallet.locate(QStringLiteral("ID_PALLET"), pallet));
        // Without this flag, a dialog that never appeared would skip all the checks inside `drive`
        // and the test would still pass.
        bool shown = false;
        win::onNextModal<TF_PalletDetalhe>([&](TF_PalletDetalhe& d) {
            shown = true;
            drive(d);
        });
        // Built directly on the pallet window instead of through its F11 key, which keeps these
        // tests independent of the buttons.
        TF_PalletDetalhe d(&window());
        ui::execModal(d);
        EXPECT_TRUE(shown);
    }

    // The report the window would preview, printed to PDF and read back as text.
    QString printed(int pallet, bool* misto = nullptr) {
        // Filled inside the callback and returned after the dialog has closed; it stays empty if
        // the dialog never ran, and then the callers' text checks fail.
        QString text;
        detalhes(pallet, [&](TF_PalletDetalhe& d) {
            // Taken while the details window is open, as the report data comes from it; `misto` is
            // handed out only to a caller that passed a pointer.
            const RelatorioPalletDetalhe r = d.relatorio();
            if (misto)
                *misto = r.misto;
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            // One file name for all calls, so a later call in the same test overwrites the earlier
            // PDF. That is fine because each text is read back before the call returns.
            const QString pdf = dir_.filePath(QStringLiteral("detalhe.pdf"));
            printer.setOutputFileName(pdf);
            pallets::imprimeRelatorioPalletDetalhe(printer, r);
            QProcess pdftotext;
            // The -layout option keeps the text at its place on the page, on which the column
            // order and alignment checks depend; the final "-" sends the result to standard
            // output.
            pdftotext.start(QStringLiteral("/usr/bin/pdftotext"),
                            {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            EXPECT_TRUE(pdftotext.waitForFinished());
            text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        });
        return text;
    }
    // An unanchored search over the whole text. Since \s also matches line breaks, a pattern with
    // \s+ may run across lines, while [^\n]* keeps a part of it within one.
    static bool has(const QString& text, const QString& pattern) {
        return text.contains(QRegularExpression(pattern));
    }

    // Belongs to the fixture, so each test gets its own directory, which is removed along with the
    // PDF when the test ends.
    QTemporaryDir dir_;
};

TEST_F(PalletDetalheTest, shows_the_current_pallet_and_its_boxes_with_produto_only_for_a_mixed_pallet) {
    // Pallet 2 has no boxes but still shows the product of the pallet itself, and its "Produto"
    // column is hidden like that of a product pallet. Codes are padded to eight digits, so client
    // 77 reads 00000077.
    const struct {
        int pallet;
        const char* produto;
        const char* cliente;
        const char* etiquetas;
        int rows;
        bool produtoVisivel;
    } cases[] = {
        {4, "00001001 - Picanha Bovina", "00000077 - Frigorifico Sul", "3", 3, false},
        {5, "Misto", "", "3", 3, true},
        {2, "00001001 - Picanha Bovina", "", "0", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pallet);
        detalhes(c.pallet, [&](TF_PalletDetalhe& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Detalhes do Pallet"));
            EXPECT_EQ(d.txtPallet->text(), QString::number(c.pallet));
            EXPECT_EQ(d.txtProduto->text(), QString::fromUtf8(c.produto));
            EXPECT_EQ(d.txtCliente->text(), QString::fromUtf8(c.cliente));
            EXPECT_EQ(d.txtQtdeEtiquetas->text(), QString::fromLatin1(c.etiquetas));
            EXPECT_EQ(d.DBGrid1->model()->rowCount(), c.rows);
            // The title is checked even where the column is hidden, which ties kColunaProduto to
            // the right column before its visibility is tested.
            EXPECT_EQ(d.DBGrid1->model()->headerData(TF_PalletDetalhe::kColunaProduto, Qt::Horizontal),
                      QStringLiteral("Produto"));
            EXPECT_EQ(d.DBGrid1->isColumnHidden(TF_PalletDetalhe::kColunaProduto), !c.produtoVisivel);
        });
    }
}

TEST_F(PalletDetalheTest, a_box_row_carries_its_tares_and_weights_in_the_grid_format_and_colours) {
    detalhes(4, [&](TF_PalletDetalhe& d) {
        const QAbstractItemModel& m = *d.DBGrid1->model();
        QStringList titles, first;
        // Walks through all columns, the hidden "Produto" among them, so an added, dropped or
        // moved column fails the comparison.
        for (int column = 0; column < m.columnCount(); ++column) {
            titles << m.headerData(column, Qt::Horizontal).toString();
            first << m.index(0, column).data().toString();
        }
        EXPECT_EQ(titles,
                  (QStringList{"Data de Produção", "Número de Série", "Produto", "Quantidade", "Lote",
                               "Tara Emb.", "Tara Caixa", "Tara Total", "Peso Bruto", "Peso Líquido"}));
        // The grid shows two decimals, 0,20 and 13,50, where the report prints three. The lot
        // appears by its number 345, not by its id 1.
        EXPECT_EQ(first, (QStringList{platform::dateToStr(QDate(2026, 12, 10)), numeroCaixa(41),
                                      "00001001 - Picanha Bovina", "10", "345", "0,20", "0,80", "1,00",
                                      "13,50", "12,50"}));
        EXPECT_EQ(m.index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 230));
        EXPECT_EQ(m.index(0, 9).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 225, 196));
    });
    detalhes(5, [&](TF_PalletDetalhe& d) {
        QStringList caixas;
        for (int row = 0; row < d.DBGrid1->model()->rowCount(); ++row)
            caixas << d.DBGrid1->model()->index(row, 1).data().toString();
        // Box 51 was added before 52 but comes last: 5 and 52 are of product 1002 and 51 is of
        // 2001, so the rows are neither in box order nor in order of insertion.
        EXPECT_EQ(caixas, (QStringList{numeroCaixa(5), numeroCaixa(52), numeroCaixa(51)})) << "by product";
    });
}

TEST_F(PalletDetalheTest, imprimir_previews_the_report_and_releases_the_preview) {
    detalhes(5, [&](TF_PalletDetalhe& d) {
        int pages = 0;
        // Set from within the details callback, because the preview is a second modal window
        // opened on top of the first.
        win::onNextModal<ui::TF_Preview>([&](ui::TF_Preview& preview) { pages = preview.pageCount(); });
        win::click(d.B_Imprimir);
        EXPECT_EQ(pages, 1);
        // A preview left as a child of the details window would live until that window closes, and
        // each further print would add another.
        EXPECT_TRUE(d.findChildren<ui::TF_Preview*>().isEmpty());
    });
}

// ---- the reports ----------------------------------------------------------------------------------

TEST_F(PalletDetalheTest, the_report_follows_the_kind_of_pallet_of_the_boxes) {
    // Pallet 2 counts as mixed here although the window shows one product for it: the kind of
    // report depends on the boxes, and there are none.
    const struct {
        int pallet;
        bool misto;
    } cases[] = {{4, false}, {5, true}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pallet);
        // Starts as the opposite of the expected value, so the check also fails if printed() never
        // sets it.
        bool misto = !c.misto;
        printed(c.pallet, &misto);
        EXPECT_EQ(misto, c.misto);
    }
}

TEST_F(PalletDetalheTest, the_product_report_lists_the_boxes_and_totals_them) {
    const QString text = printed(4);
    EXPECT_TRUE(text.contains(QStringLiteral("Detalhes do Pallet"))) << text.toStdString();
    // The word boundary after the number keeps 4 from also matching 40 or 41.
    EXPECT_TRUE(has(text, QStringLiteral("Pallet:\\s+4\\b")));
    EXPECT_TRUE(has(text, QStringLiteral("Produto:\\s+00001001 - Picanha Bovina")));
    EXPECT_TRUE(has(text, QStringLiteral("Quantidade Caixas:\\s+3\\b")));
    EXPECT_TRUE(has(text, QStringLiteral("Cliente:\\s+00000077 - Frigorifico Sul")));
    EXPECT_TRUE(
        has(text, QStringLiteral("Produção\\s+Número Série\\s+Quantidade\\s+Lote\\s+Tara Embalagem\\s+"
                                 "Tara Caixa\\s+Tara Total\\s+Peso Bruto\\s+Peso Líquido")));
    // A middle box, 42, is checked as a whole line: date, number, 10 pieces, lot, the three tares,
    // gross and net, each weight with three decimals.
    EXPECT_TRUE(
        has(text, platform::dateToStr(QDate(2026, 12, 10)) + QStringLiteral("\\s+") + numeroCaixa(42) +
                      QStringLiteral("\\s+10\\s+345\\s+0,200\\s+0,800\\s+1,000\\s+13,500\\s+12,500")));
    // Three times the box values: 3 × 10 = 30, 3 × 0,2 = 0,600, 3 × 0,8 = 2,400, 3 × 1 = 3,000, 3
    // × 13,5 = 40,500 and 3 × 12,5 = 37,500.
    EXPECT_TRUE(
        has(text, QStringLiteral("Total Geral\\s+30\\s+0,600\\s+2,400\\s+3,000\\s+40,500\\s+37,500")));
    EXPECT_FALSE(text.contains(QStringLiteral("Misto")));
    EXPECT_TRUE(text.contains(QStringLiteral("Norda - Sistemas Corporativos - RB")));
    EXPECT_TRUE(text.contains(QStringLiteral("Emissão: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pag.: 1")));
}

TEST_F(PalletDetalheTest, the_mixed_report_totals_each_product_and_then_all_boxes) {
    const QString text = printed(5);
    EXPECT_TRUE(text.contains(QStringLiteral("Detalhes do Pallet"))) << text.toStdString();
    EXPECT_TRUE(has(text, QStringLiteral("Pallet:\\s+5\\b")));
    EXPECT_TRUE(has(text, QStringLiteral("Produto:\\s+Misto")));
    EXPECT_TRUE(has(text, QStringLiteral("Quantidade Caixas:\\s+3\\b")));
    EXPECT_TRUE(text.contains(QStringLiteral("Quantidade Emb")));
    // The line goes from 6 pieces straight to the total tare 0,500, because the empty packing and
    // box tares print nothing; in the totals below the same two columns count as 0,000. Product
    // 1002 gives 4 + 6 = 10 pieces and 2 × 13 = 26,000 gross, product 2001 gives 8 and 13,000, and
    // together they make 18 and 39,000.
    EXPECT_TRUE(has(text, numeroCaixa(52) + QStringLiteral("\\s+6\\s+0,500\\s+13,000\\s+12,500")));
    // Each product under its heading with its own total, in the statement's order, then all boxes.
    EXPECT_TRUE(has(
        text, QStringLiteral("Produto: 00001002 - Contra Filé\\s+[^\\n]*") + numeroCaixa(5) +
                  QStringLiteral("[^\\n]*\\n[^\\n]*") + numeroCaixa(52) +
                  QStringLiteral("[^\\n]*\\n\\s*Total\\s+10\\s+0,000\\s+0,000\\s+1,000\\s+26,000\\s+25,000"
                                 "\\s+Produto: 00002001 - Coxa de Frango\\s+[^\\n]*") +
                  numeroCaixa(51) +
                  QStringLiteral("[^\\n]*\\n\\s*Total\\s+8\\s+0,000\\s+0,000\\s+0,500\\s+13,000\\s+12,500"
                                 "\\s+Total Geral\\s+18\\s+0,000\\s+0,000\\s+1,500\\s+39,000\\s+37,500")));
}

TEST_F(PalletDetalheTest, the_totals_stand_under_their_columns) {
    // In the page's text, the quantity's total ends where the boxes' quantities end, and so does
    // the net weight's.
    const QString text = printed(5);
    // Returns the column just behind the first captured group on the first line that matches.
    // Splitting into lines makes ^ and $ stand for the ends of a line and the result a position
    // within it.
    const auto end = [&](const QString& pattern) {
        for (const QString& line : text.split(u'\n')) {
            const QRegularExpressionMatch m = QRegularExpression(pattern).match(line);
            if (m.hasMatch())
                return m.capturedEnd(1);
        }
        ADD_FAILURE() << pattern.toStdString() << " in\n" << text.toStdString();
        // The cast gives both returns one type, as a lambda without a declared return type
        // requires. A missing pattern has been reported by then, so two results of -1 cannot pass
        // as aligned.
        return qsizetype(-1);
    };
    const QString box = numeroCaixa(52) + QStringLiteral("\\s+(\\d+)");
    const QString total = QStringLiteral("^\\s*Total Geral\\s+(\\d+)");
    // The total 18 has two digits and the box's 6 has one, so right-aligned columns agree at their
    // ends and not at their starts. One character of tolerance allows for the rounding of page
    // positions to text columns.
    EXPECT_NEAR(end(total), end(box), 1);
    // The greedy .* leaves only the last run of non-blank characters for the group, which is the
    // net weight on both lines.
    EXPECT_NEAR(end(QStringLiteral("^\\s*Total Geral.*\\s(\\S+)$")),
                end(numeroCaixa(52) + QStringLiteral(".*\\s(\\S+)$")), 1);
}

TEST_F(PalletDetalheTest, a_pallet_without_boxes_prints_the_mixed_report_with_no_lines) {
    const QString text = printed(2);
    EXPECT_TRUE(has(text, QStringLiteral("Pallet:\\s+2\\b"))) << text.toStdString();
    EXPECT_TRUE(has(text, QStringLiteral("Quantidade Caixas:\\s+0\\b")));
    EXPECT_TRUE(has(text, QStringLiteral("Produto:\\s+Misto")));
    // Only white space may stand between the last column title and "Total Geral", so any box line
    // or product heading in between breaks the match. The sums over no boxes print as zeros, not
    // as blanks.
    EXPECT_TRUE(
        has(text, QStringLiteral("Peso Líquido\\s+Total Geral\\s+0\\s+0,000\\s+0,000\\s+0,000\\s+0,000\\s+"
                                 "0,000")))
        << "no box line and no product";
    EXPECT_TRUE(text.contains(QStringLiteral("Pag.: 1")));
}

TEST_F(PalletDetalheTest, a_long_pallet_repeats_the_header_on_every_page_and_totals_at_the_end) {
    // Serials 100 to 179 add 80 boxes to the three already on pallet 4, enough to run past one
    // page.
    for (int serial = 100; serial < 180; ++serial)
        addBox(serial, 10, 4);
    const QString text = printed(4);
    // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
    // page, which SkipEmptyParts drops.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    // With a single page the loop below would say nothing about repeated headers.
    ASSERT_GE(pages.size(), 2) << text.toStdString();
    for (int page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Detalhes do Pallet")));
        EXPECT_TRUE(has(pages[page], QStringLiteral("Pallet:\\s+4\\b")));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Número Série")));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Pag.: %1").arg(page + 1)));
    }
    // The highest serial added is on the last page, so the boxes run on to the end and none are
    // cut off at a page break.
    EXPECT_TRUE(pages.last().contains(numeroCaixa(179)));
    // Net is 37,5 + 80 × 12,5 = 1.037,500, and gross 40,5 + 80 × 12,5 = 1.040,500, since the new
    // boxes have no tare. Pieces and tares keep the values of the first three boxes.
    EXPECT_TRUE(
        has(pages.last(), QStringLiteral("Total Geral\\s+30\\s+0,600\\s+2,400\\s+3,000\\s+1.040,500\\s+"
                                         "1.037,500")))
        << "80 more boxes of 12,500 without quantity or tares";
    // The total belongs after the last box only; unlike the header it must not be repeated on each
    // page.
    EXPECT_EQ(text.count(QStringLiteral("Total Geral")), 1);
}
