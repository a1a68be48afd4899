// The report preview: page buttons, the page number edit and its keys, zoom entries, leaving.
#include "ui/NumEdit.h"
#include "ui/U_Preview.h"

#include "support/WindowTest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTextDocument>

using testsupport::WindowTest;
namespace win = testsupport::win;

namespace {

// Twenty short lines make a page taller than the visible part, which the scrolling test needs. The
// break is added after pages 1 and 2 but not after the last, where it could produce an empty
// fourth page.
QString threePages() {
    QString html;
    for (int page = 1; page <= 3; ++page) {
        html += QStringLiteral("<h1>Página %1</h1>").arg(page);
        for (int line = 0; line < 20; ++line)
            html += QStringLiteral("<p>Linha %1 da página %2</p>").arg(line).arg(page);
        if (page < 3)
            html += QStringLiteral("<p style=\"page-break-after: always\"></p>");
    }
    return html;
}

}  // namespace

class PreviewTest : public WindowTest {};

TEST_F(PreviewTest, page_buttons_and_the_page_edit_move_through_the_report) {
    // The report is declared before the preview and so outlives it.
    QTextDocument report;
    report.setHtml(threePages());
    ui::TF_Preview preview;
    // The action is queued before Execute, which returns after the preview has been closed from
    // inside it.
    win::onNextModal([&](QDialog& d) {
        auto* page = win::find<ui::TNumEdit>(d, QStringLiteral("NumEdit1"));
        EXPECT_EQ(win::find<QComboBox>(d, QStringLiteral("TovexComboBox1"))->currentText(),
                  QStringLiteral("Largura da Página"));
        EXPECT_EQ(win::focused(), page);
        EXPECT_EQ(preview.pageCount(), 3);
        EXPECT_EQ(page->value(), 1);

        // A page button has to keep three things in step: the page shown, the number in the edit
        // and the status text.
        win::click(d, QStringLiteral("B_UltimaPagina"));
        EXPECT_EQ(preview.currentPage(), 3);
        EXPECT_EQ(page->value(), 3);
        EXPECT_EQ(win::find<QLabel>(d, QStringLiteral("L_Status"))->text(), QStringLiteral("Página 3 de 3"));
        win::click(d, QStringLiteral("B_PaginaAnterior"));
        EXPECT_EQ(preview.currentPage(), 2);
        win::click(d, QStringLiteral("B_PrimeiraPagina"));
        EXPECT_EQ(preview.currentPage(), 1);

        // The old number is selected so that the 2 replaces it. The typing has no target, so it
        // also relies on the focus still being in the page edit after the button clicks.
        page->selectAll();
        win::type(QStringLiteral("2"));
        // Return is what moves to the page typed.
        win::press(Qt::Key_Return);
        EXPECT_EQ(preview.currentPage(), 2);
        // With Ctrl, End and Home go to the last and first page of the report; without it Home
        // stays within the page, as the scrolling test uses it.
        win::press(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(preview.currentPage(), 3);
        win::press(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(preview.currentPage(), 1);

        win::press(Qt::Key_Escape);
    });
    preview.Execute(report);
    EXPECT_FALSE(preview.isVisible());
}

TEST_F(PreviewTest, zoom_entries_set_the_viewer_zoom_and_return_to_the_page_edit) {
    QTextDocument report;
    report.setHtml(threePages());
    ui::TF_Preview preview;
    win::onNextModal([&](QDialog& d) {
        auto* viewer = win::find<QPrintPreviewWidget>(d, QStringLiteral("Viewer"));
        auto* zoom = win::find<QComboBox>(d, QStringLiteral("TovexComboBox1"));
        EXPECT_EQ(viewer->zoomMode(), QPrintPreviewWidget::FitToWidth);
        const struct {
            // entry is the index in the zoom list. A factor of 0 marks an entry whose factor isn't
            // checked, because in a fitting mode it depends on the window size.
            int entry;
            QPrintPreviewWidget::ZoomMode mode;
            double factor;
        } cases[] = {{1, QPrintPreviewWidget::FitInView, 0},
                     {2, QPrintPreviewWidget::CustomZoom, 1.0},
                     {5, QPrintPreviewWidget::CustomZoom, 0.5},
                     {8, QPrintPreviewWidget::CustomZoom, 1.5}};
        for (const auto& c : cases) {
            // The focus is moved to the list first, so that finding it in the page edit afterwards
            // proves that the choice sent it back.
            zoom->setFocus();
            zoom->setCurrentIndex(c.entry);
            // Setting the index from code does not emit activated, which Qt keeps for a choice by
            // the user, so the signal is emitted by hand.
            Q_EMIT zoom->activated(c.entry);
            EXPECT_EQ(viewer->zoomMode(), c.mode) << c.entry;
            if (c.factor > 0) {
                EXPECT_DOUBLE_EQ(viewer->zoomFactor(), c.factor) << c.entry;
            }
            EXPECT_EQ(win::focusedName(), QStringLiteral("NumEdit1"));
        }
        win::click(d, QStringLiteral("B_Sair"));
    });
    preview.Execute(report);
}

TEST_F(PreviewTest, page_keys_scroll_within_a_page_and_cross_to_the_next_or_previous_one_at_its_edge) {
    QTextDocument report;
    report.setHtml(threePages());
    ui::TF_Preview preview;
    win::onNextModal([&](QDialog&) {
        int presses = 0;
        // The number of presses to the bottom depends on the window size, so the loop runs until
        // the page changes. The limit of 200 turns a key that does nothing into a failed check and
        // not an endless loop.
        while (preview.currentPage() == 1 && presses < 200) {
            win::press(Qt::Key_PageDown);
            ++presses;
        }
        EXPECT_EQ(preview.currentPage(), 2);
        EXPECT_GT(presses, 1) << "the first presses scroll within the first page";
        // Home brings the view to the top of page 2, so that a single Page Up is at the edge and
        // has to cross to page 1.
        win::press(Qt::Key_Home);
        win::press(Qt::Key_PageUp);
        EXPECT_EQ(preview.currentPage(), 1) << "at the top of a page Page Up shows the previous one";
        win::press(Qt::Key_Escape);
    });
    preview.Execute(report);
}

TEST_F(PreviewTest, pdf_saves_the_report_where_the_operator_says) {
    QTemporaryDir dir;
    QTextDocument report;
    report.setHtml(threePages());
    ui::TF_Preview preview;
    const QString arquivo = dir.filePath(QStringLiteral("pallet"));
    win::onNextModal([&](QDialog& d) {
        // The answer is queued before the click because the click asks for the file name and waits
        // for it.
        win::answerNextInput(arquivo);  // ".pdf" is added
        win::click(d, QStringLiteral("B_Pdf"));
        win::answerNextInput(std::nullopt);  // cancelled: nothing written
        win::click(d, QStringLiteral("B_Pdf"));
        win::press(Qt::Key_Escape);
    });
    preview.Execute(report);
    QFile pdf(arquivo + QStringLiteral(".pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF begins with these five characters, so this tells a real document from an empty or
    // foreign file.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    // One file in the directory shows that the cancelled question wrote nothing, not even under
    // another name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    const auto boxes = win::shownBoxes();
    // The file questions are recorded along with the message boxes, the cancelled one included. A
    // warning after the cancel would make the count 3.
    ASSERT_EQ(boxes.size(), 2) << "the two file questions, no warning";
    EXPECT_EQ(boxes[0].kind, QStringLiteral("input"));
}
