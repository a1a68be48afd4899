// The report preview: page buttons, the page number edit and its keys, zoom entries, printing,
// leaving.
#include "ui/Exceptions.h"
#include "ui/NumEdit.h"
#include "ui/U_Erro.h"
#include "ui/U_Preview.h"

#include "labels/PrivateCups.h"
#include "support/Receivers.h"
#include "support/WindowTest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTextDocument>

using testsupport::ErpWindowTest;
using testsupport::WindowTest;
namespace win = testsupport::win;

namespace {

// Opens a three-page report in the preview window and works it as an operator would, by buttons,
// keys and the zoom list. Execute shows the window modally, so each test registers its actions
// with onNextModal first, and they run while Execute waits; the last one closes the window. The
// report built here has a heading and twenty lines per page, with a forced break after pages 1 and
// 2 only, which gives the page count of 3 that the tests rely on. The PDF and printing tests look
// at what leaves the window: a file, a print job or an error text.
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

// The page goes 1, 3, 2, 1 by the buttons, then 2, 3, 1 by the keys, so each step starts from a
// page other than the one it expects.
TEST_F(PreviewTest, page_buttons_and_the_page_edit_move_through_the_report) {
    QTextDocument report;
    report.setHtml(threePages());
    ui::TF_Preview preview;
    win::onNextModal([&](QDialog& d) {
        auto* page = win::find<ui::TNumEdit>(d, QStringLiteral("NumEdit1"));
        EXPECT_EQ(win::find<QComboBox>(d, QStringLiteral("TovexComboBox1"))->currentText(),
                  QStringLiteral("Largura da Página"));
        // The page edit has the focus from the start, so the keys pressed below go to it without a
        // click.
        EXPECT_EQ(win::focused(), page);
        EXPECT_EQ(preview.pageCount(), 3);
        EXPECT_EQ(page->value(), 1);

        win::click(d, QStringLiteral("B_UltimaPagina"));
        EXPECT_EQ(preview.currentPage(), 3);
        EXPECT_EQ(page->value(), 3);
        EXPECT_EQ(win::find<QLabel>(d, QStringLiteral("L_Status"))->text(), QStringLiteral("Página 3 de 3"));
        win::click(d, QStringLiteral("B_PaginaAnterior"));
        EXPECT_EQ(preview.currentPage(), 2);
        win::click(d, QStringLiteral("B_PrimeiraPagina"));
        EXPECT_EQ(preview.currentPage(), 1);

        // Selecting first makes the typed 2 replace the number in the edit instead of joining it.
        page->selectAll();
        win::type(QStringLiteral("2"));
        win::press(Qt::Key_Return);
        EXPECT_EQ(preview.currentPage(), 2);
        // With Ctrl, End and Home move through the whole report, from the page edit as well.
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
        // A factor of 0 marks an entry that fits the page to the window: its zoom depends on the
        // window's size, so only the mode is compared.
        const struct {
            int entry;
            QPrintPreviewWidget::ZoomMode mode;
            double factor;
        } cases[] = {{1, QPrintPreviewWidget::FitInView, 0},
                     {2, QPrintPreviewWidget::CustomZoom, 1.0},
                     {5, QPrintPreviewWidget::CustomZoom, 0.5},
                     {8, QPrintPreviewWidget::CustomZoom, 1.5}};
        for (const auto& c : cases) {
            // The focus is put on the list each time, so finding it on NumEdit1 afterwards shows
            // that the entry moved it.
            zoom->setFocus();
            zoom->setCurrentIndex(c.entry);
            // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so
            // the test emits it itself.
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
        // The number of presses depends on the height of the view, so it is not fixed; the limit
        // of 200 ends the loop if the page never changes.
        while (preview.currentPage() == 1 && presses < 200) {
            win::press(Qt::Key_PageDown);
            ++presses;
        }
        EXPECT_EQ(preview.currentPage(), 2);
        EXPECT_GT(presses, 1) << "the first presses scroll within the first page";
        // Without Ctrl, Home goes to the top of the current page, here page 2. From there Page Up
        // has nothing left to scroll and must cross to page 1.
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
        // The answer is set before the click because the file question is asked, and waits, within
        // it.
        win::answerNextInput(arquivo);  // ".pdf" is added
        win::click(d, QStringLiteral("B_Pdf"));
        win::answerNextInput(std::nullopt);  // cancelled: nothing written
        win::click(d, QStringLiteral("B_Pdf"));
        win::press(Qt::Key_Escape);
    });
    preview.Execute(report);
    QFile pdf(arquivo + QStringLiteral(".pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    // One file in all: no second one under the bare name pallet, and none from the cancelled
    // question.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    const auto boxes = win::shownBoxes();
    ASSERT_EQ(boxes.size(), 2) << "the two file questions, no warning";
    EXPECT_EQ(boxes[0].kind, QStringLiteral("input"));
}

// Printing goes to the default printer of the CUPS server in use: here a server of the test's own,
// so that the machine's queues play no part. The error window translates through the database.
class PreviewPrintTest : public ErpWindowTest {
protected:
    // One server serves the whole suite and is released after its last test, so queues added by a
    // test stay until then.
    static void SetUpTestSuite() { cups_ = std::make_unique<labelstest::PrivateCups>(); }
    static void TearDownTestSuite() { cups_.reset(); }
    void SetUp() override {
        // Skipping before the base SetUp avoids preparing the database for a test that will not
        // run.
        if (!cups_->running())
            GTEST_SKIP() << cups_->whyNot().toStdString();
        ErpWindowTest::SetUp();
    }

    static inline std::unique_ptr<labelstest::PrivateCups> cups_;
};

TEST_F(PreviewPrintTest, imprime_prints_on_the_default_printer_or_the_error_window_says_there_is_none) {
    ui::TF_Erro erro;
    ui::setExceptionHandler([&](const std::exception& e) { erro.Translate(e); });
    QStringList errors;
    // onNextModal below takes the preview, so the error window that opens during the click on
    // B_Imprime falls to this default action, which notes its text.
    ui::Modal::setDefaultAction([&](QDialog& d) {
        if (qobject_cast<ui::TF_Erro*>(&d))
            errors << win::find<QPlainTextEdit>(d, QStringLiteral("Memo1"))->toPlainText();
    });
    testsupport::TcpReceiver printer;
    QTemporaryDir nowhere;
    // The order matters: the queue added for the last case stays in the shared server, so the case
    // without printers has to come before it.
    const struct {
        const char* name;
        bool server;
        bool printer;
    } cases[] = {
        {"no CUPS server", false, false},
        {"a server without printers", true, false},
        {"a default printer", true, true},
    };
    QTextDocument report;
    report.setHtml(threePages());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        if (c.printer) {
            // addRawQueue returns an empty text on success, otherwise the assertion shows what it
            // returned. The queue leads to the receiver's port, where the job can be read.
            ASSERT_EQ(cups_->addRawQueue(QStringLiteral("laser"), printer.port(), true), QString());
        }
        // Must live until Execute has returned, as the printing happens inside it. For the first
        // case the path lies in an empty directory, so no server answers there.
        labelstest::ScopedCupsServer server(c.server ? cups_->socketPath()
                                                     : nowhere.filePath(QStringLiteral("cups.sock")));
        ui::TF_Preview preview;
        win::onNextModal([&](QDialog& d) {
            win::click(d, QStringLiteral("B_Imprime"));
            win::press(Qt::Key_Escape);
        });
        preview.Execute(report);
        if (c.printer) {
            EXPECT_EQ(errors, QStringList{});
            const auto jobs = printer.waitForJobs(1);
            ASSERT_EQ(jobs.size(), 1u);
            // The job reaches the printer as PDF.
            EXPECT_TRUE(jobs[0].startsWith("%PDF-"));
        } else {
            EXPECT_EQ(errors, QStringList{QStringLiteral("Nenhuma impressora disponível.")});
            // Neither failing case may have sent anything to the receiver.
            EXPECT_EQ(printer.waitForJobs(0).size(), 0u);
        }
    }
    EXPECT_TRUE(win::shownBoxes().isEmpty()) << "no plain box besides the error window";
}
