// The report preview: navigation, keyboard scrolling, zoom and printing.
#include "ui/U_Preview.h"

#include "ui/Dialogs.h"
#include "ui/Exceptions.h"
#include "ui/Modal.h"
#include "ui/NumEdit.h"
#include "ui/ToolBarStrip.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace ui {
namespace {

// Zoom entries in the order of the combo; the percentages follow the first three.
const QStringList& zoomEntries() {
    // zoomChanged() depends on these positions: 0, 1 and 2 are handled by number. Later entries
    // are parsed from their own text, so each must be a plain number followed by a single '%'. A
    // new percentage can go anywhere after the third entry.
    static const QStringList entries = {QStringLiteral("Largura da Página"),
                                        QStringLiteral("Página Inteira"),
                                        QStringLiteral("Tamanho Normal"),
                                        QStringLiteral("10%"),
                                        QStringLiteral("25%"),
                                        QStringLiteral("50%"),
                                        QStringLiteral("75%"),
                                        QStringLiteral("100%"),
                                        QStringLiteral("150%")};
    return entries;
}

// Single scroll steps that Page Up and Page Down move while the current page still extends past
// the edge of the view.
constexpr int kPageSteps = 10;

// The label is made without a parent; the caller hands it to the tool bar strip at once.
QLabel* caption(const QString& text) {
    auto* label = new QLabel(text);
    label->setContentsMargins(8, 0, 4, 0);
    return label;
}

}  // namespace

TF_Preview::TF_Preview(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    // CustomizeWindowHint drops the default title bar hints, so the ones wanted are listed one by
    // one.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    // The viewer lays its pages out for printer_, and imprime() and salvaPdf() copy the page
    // layout from that same printer.
    Viewer = new QPrintPreviewWidget(&printer_, this);
    Viewer->setObjectName(QStringLiteral("Viewer"));
    // Raised whenever the viewer needs its pages painted. report_ is empty until Execute() stores
    // one, hence the test.
    connect(Viewer, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        if (report_)
            guarded([&] { report_(*printer); });
    });
    // Keeps the page field and the status line in step when the viewer changes by itself, for
    // example when scrolling reaches another page.
    connect(Viewer, &QPrintPreviewWidget::previewChanged, this, [this] { viewerChanged(); });

    // The order matters: buildMenu() attaches the context menu to Viewer, and the layout below
    // takes the Panel_ToolBar made here.
    buildToolBar();
    buildMenu();
    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setContentsMargins(4, 2, 4, 2);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Panel_ToolBar);
    column->addWidget(Viewer, 1);
    column->addWidget(L_Status);
    resize(820, 640);
}

// The navigation buttons only compute a target page from the current one; goToPage() keeps it
// within the report.
void TF_Preview::buildToolBar() {
    Panel_ToolBar = new ToolBarStrip(QSize(70, 26), this);
    B_Sair = Panel_ToolBar->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                      QStringLiteral("Fechar a janela"));
    B_Imprime = Panel_ToolBar->addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                         QStringLiteral("Imprimir o relatório"));
    B_Pdf = Panel_ToolBar->addButton(QStringLiteral("B_Pdf"), QStringLiteral("P&DF"),
                                     QStringLiteral("Salvar o relatório em PDF"));
    B_PrimeiraPagina = Panel_ToolBar->addButton(QStringLiteral("B_PrimeiraPagina"), QStringLiteral("|<"),
                                                QStringLiteral("Primeira página"), 32);
    B_PaginaAnterior = Panel_ToolBar->addButton(QStringLiteral("B_PaginaAnterior"), QStringLiteral("<"),
                                                QStringLiteral("Página anterior"), 32);
    B_ProximaPagina = Panel_ToolBar->addButton(QStringLiteral("B_ProximaPagina"), QStringLiteral(">"),
                                               QStringLiteral("Próxima página"), 32);
    B_UltimaPagina = Panel_ToolBar->addButton(QStringLiteral("B_UltimaPagina"), QStringLiteral(">|"),
                                              QStringLiteral("Última página"), 32);
    Panel_ToolBar->addWidget(caption(QStringLiteral("Paginação")));
    NumEdit1 = new TNumEdit;
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    // Page numbers are whole, so the field shows no decimals and no thousands separator.
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(false);
    NumEdit1->setDisplayAlignment(Qt::AlignCenter);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setFixedWidth(50);
    // Lets eventFilter() see the field's focus and keys before the field does: the first focus
    // produces the report, and the scrolling keys drive the viewer.
    NumEdit1->installEventFilter(this);
    Panel_ToolBar->addWidget(NumEdit1);
    Panel_ToolBar->addWidget(caption(QStringLiteral("Zoom")));
    TovexComboBox1 = new QComboBox;
    TovexComboBox1->setObjectName(QStringLiteral("TovexComboBox1"));
    TovexComboBox1->addItems(zoomEntries());
    Panel_ToolBar->addWidget(TovexComboBox1);

    connect(B_Sair, &QToolButton::clicked, this, guard([this] { close(); }));
    connect(B_Imprime, &QToolButton::clicked, this, guard([this] { imprime(); }));
    connect(B_Pdf, &QToolButton::clicked, this, guard([this] { salvaPdf(); }));
    connect(B_PrimeiraPagina, &QToolButton::clicked, this, guard([this] { goToPage(1); }));
    // On page 1 this asks for page 0, which goToPage() turns back into 1. The next button relies
    // on the same limit at the last page.
    connect(B_PaginaAnterior, &QToolButton::clicked, this, guard([this] { goToPage(currentPage() - 1); }));
    connect(B_ProximaPagina, &QToolButton::clicked, this, guard([this] { goToPage(currentPage() + 1); }));
    connect(B_UltimaPagina, &QToolButton::clicked, this, guard([this] { goToPage(pageCount()); }));
    // QLineEdit raises this on Enter and when the focus leaves. Enter is already consumed by the
    // event filter, so this applies a number typed before moving to another control.
    connect(NumEdit1, &QLineEdit::editingFinished, this,
            guard([this] { goToPage(static_cast<int>(NumEdit1->value())); }));
    // activated comes only from the operator's choice, not from setCurrentIndex(), which is why
    // showEvent() calls zoomChanged() itself.
    connect(TovexComboBox1, &QComboBox::activated, this,
            [this](int entry) { guarded([&] { zoomChanged(entry); }); });
}

void TF_Preview::buildMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [this](const QString& name, const QString& text, const QKeySequence& keys) {
        QAction* action = PopupMenu1->addAction(text);
        action->setObjectName(name);
        action->setShortcut(keys);
        // Holding Ctrl+P down prints once instead of once per key repeat.
        action->setAutoRepeat(false);
        // The action also belongs to the window, because its shortcut would not work from a popup
        // menu that is closed.
        addAction(action);
        return action;
    };
    QAction* imprime1 =
        add(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(QStringLiteral("Ctrl+P")));
    QAction* irPagina1 = add(QStringLiteral("IrPagina1"), QStringLiteral("Ir para página ..."),
                             QKeySequence(QStringLiteral("Ctrl+G")));
    QAction* zoom1 =
        add(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(QStringLiteral("Ctrl+Z")));
    // Form gives Esc no meaning, so closing the preview with it depends on this shortcut.
    QAction* sair1 = add(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    connect(imprime1, &QAction::triggered, this, guard([this] { imprime(); }));
    connect(irPagina1, &QAction::triggered, this, [this] {
        // Selecting the whole number lets the next digits typed replace it.
        NumEdit1->setFocus(Qt::ShortcutFocusReason);
        NumEdit1->selectAll();
    });
    connect(zoom1, &QAction::triggered, this, [this] { TovexComboBox1->setFocus(Qt::ShortcutFocusReason); });
    // Goes through the button, so Esc does nothing while B_Sair is disabled.
    connect(sair1, &QAction::triggered, this, guard([this] { B_Sair->click(); }));
    // The viewer then emits a signal with the position in its own coordinates, which is mapped to
    // the screen for the popup.
    Viewer->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Viewer, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Viewer->mapToGlobal(at)); });
}

// Stores the report without running it; clearing produced_ makes the page field's next focus
// produce it, so one window can show several reports in turn.
int TF_Preview::Execute(Report report) {
    report_ = std::move(report);
    produced_ = false;
    return execModal(*this);
}

// The closure refers to the document instead of copying it; the call returns only after the window
// closes, so the caller's document lasts for the whole showing.
int TF_Preview::Execute(const QTextDocument& report) {
    return Execute([&report](QPrinter& printer) { report.print(&printer); });
}

int TF_Preview::currentPage() const {
    return Viewer->currentPage();
}

int TF_Preview::pageCount() const {
    return Viewer->pageCount();
}

void TF_Preview::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    // Coming back from being minimised keeps the zoom the operator chose.
    if (event->spontaneous())
        return;
    TovexComboBox1->setCurrentIndex(0);
    // Besides fitting the width, this puts the focus in the page field, which is what starts the
    // report through eventFilter().
    zoomChanged(0);
}

void TF_Preview::viewerChanged() {
    NumEdit1->setValue(currentPage());
    L_Status->setText(QStringLiteral("Página %1 de %2").arg(currentPage()).arg(pageCount()));
}

// Accepts any number and limits it: in a 12-page report 0 becomes 1 and 40 becomes 12.
void TF_Preview::goToPage(int page) {
    // With no pages the range 1 to 0 would be invalid for std::clamp.
    if (pageCount() == 0)
        return;
    Viewer->setCurrentPage(std::clamp(page, 1, pageCount()));
    // Called even if the page stays the same, so that an out-of-range number typed in the field is
    // replaced by the real one.
    viewerChanged();
}

void TF_Preview::zoomChanged(int entry) {
    switch (entry) {
        case 0:
            Viewer->fitToWidth();
            break;
        case 1:
            Viewer->fitInView();
            break;
        case 2:
            // Leaves the fitting modes, under which the viewer recomputes the factor when it is
            // resized.
            Viewer->setZoomMode(QPrintPreviewWidget::CustomZoom);
            Viewer->setZoomFactor(1.0);
            break;
        default: {
            // "25%" loses its last character and gives 25 / 100 = 0.25.
            QString percent = zoomEntries().value(entry);
            percent.chop(1);
            Viewer->setZoomMode(QPrintPreviewWidget::CustomZoom);
            Viewer->setZoomFactor(percent.toDouble() / 100.0);
            break;
        }
    }
    // The scrolling keys work only while the page field has the focus, so it returns there after
    // each zoom choice.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

// Runs the report again on a new printer instead of sending the previewed pages. It can throw, so
// callers wrap it in guard().
void TF_Preview::imprime() {
    // Without a default printer Qt hands back a PDF printer with no file, on which painting fails
    // without a word; the printer is looked up when the operator prints, not when the preview
    // opened, and its absence is an error for the error window.
    const QPrinterInfo padrao = QPrinterInfo::defaultPrinter();
    if (padrao.isNull())
        throw std::runtime_error(QStringLiteral("Nenhuma impressora disponível.").toStdString());
    QPrinter impressora(padrao);
    // Same paper size, orientation and margins as the preview.
    impressora.setPageLayout(printer_.pageLayout());
    if (report_)
        report_(impressora);
}

void TF_Preview::salvaPdf() {
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const auto escolhido = Dialogs::input(QStringLiteral("Salvar em PDF"), QStringLiteral("Arquivo"),
                                          QDir(pasta).filePath(QStringLiteral("relatorio.pdf")), this);
    // No answer or a blank name ends here, before any file is written.
    if (!escolhido || escolhido->trimmed().isEmpty())
        return;
    QString arquivo = escolhido->trimmed();
    // "vendas" becomes "vendas.pdf", while "vendas.PDF" stays as typed.
    if (!arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".pdf");
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setPageLayout(printer_.pageLayout());
    pdf.setOutputFileName(arquivo);
    if (report_)
        report_(pdf);
    // Painting reports no failure of its own: a file that did not come out is said here.
    if (QFileInfo(arquivo).size() <= 0)
        Dialogs::warning(QStringLiteral("Não foi possível salvar o arquivo ") + arquivo);
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == NumEdit1 && event->type() == QEvent::FocusIn && !produced_) {
        // The report is produced the first time the page number can be typed.
        produced_ = true;
        // Makes the viewer raise paintRequested, which runs report_. produced_ is already set, so
        // a focus that returns during this work, after an error window for instance, does not
        // start the report again.
        Viewer->updatePreview();
        viewerChanged();
    }
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress) {
        bool handled = false;
        // The result comes back through a reference, since the call is made inside guarded().
        guarded([&] { NumEdit1KeyDown(static_cast<QKeyEvent&>(*event), handled); });
        if (handled)
            return true;
    }
    // The focus event and the unhandled keys go on to the field, which still does its own entering
    // and typing.
    return Form::eventFilter(watched, event);
}

void TF_Preview::NumEdit1KeyDown(QKeyEvent& event, bool& handled) {
    // Every key listed below is consumed even when there is nothing left to scroll; only the
    // default branch lets a key, such as a digit, reach the field.
    handled = true;
    const bool ctrl = event.modifiers() & Qt::ControlModifier;
    QScrollBar* vertical = view() ? view()->verticalScrollBar() : nullptr;
    QScrollBar* horizontal = view() ? view()->horizontalScrollBar() : nullptr;
    const int viewHeight = view() ? view()->viewport()->height() : 0;
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            goToPage(static_cast<int>(NumEdit1->value()));
            NumEdit1->selectAll();
            break;
        case Qt::Key_PageUp:
            // A top edge at or below the top of the view means the start of the page is showing,
            // so the previous page opens at its end and reading backwards stays continuous. With
            // the top at -300 the view scrolls up instead. The scroll bar test covers a view that
            // can go no higher.
            if (pageTopInView() >= 0 || (vertical && vertical->value() == vertical->minimum())) {
                if (currentPage() > 1)
                    showPageEnd(currentPage() - 1);
            } else {
                scrollBy(-kPageSteps);
            }
            break;
        case Qt::Key_PageDown:
            // The mirror case: in a view 600 high, a page bottom at 900 scrolls on, while one at
            // 580 moves to the next page.
            if (pageBottomInView() <= viewHeight || (vertical && vertical->value() == vertical->maximum())) {
                if (currentPage() < pageCount())
                    goToPage(currentPage() + 1);
            } else {
                scrollBy(kPageSteps);
            }
            break;
        // Ctrl goes to the first page; alone, the key aligns the current page's top with the view.
        // With the bar at 500 and the top at -200, the bar goes to 300.
        case Qt::Key_Home:
            if (ctrl)
                goToPage(1);
            else if (vertical)
                vertical->setValue(vertical->value() + pageTopInView());
            break;
        // Aligns the page's bottom with the view's: bar 500, bottom 900 and height 600 give 800.
        case Qt::Key_End:
            if (ctrl)
                goToPage(pageCount());
            else if (vertical)
                vertical->setValue(vertical->value() + pageBottomInView() - viewHeight);
            break;
        case Qt::Key_Up:
            scrollBy(-1);
            break;
        case Qt::Key_Down:
            scrollBy(1);
            break;
        case Qt::Key_Left:
            if (horizontal)
                horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case Qt::Key_Right:
            if (horizontal)
                horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        default:
            handled = false;
            break;
    }
}

// The print preview widget does not expose its scroll bars, so its inner graphics view is looked
// up among its children. The result can be null and callers must allow for that.
QGraphicsView* TF_Preview::view() const {
    return Viewer->findChild<QGraphicsView*>();
}

const QGraphicsItem* TF_Preview::pageItem(int page) const {
    QGraphicsView* v = view();
    if (!v || !v->scene() || page < 1)
        return nullptr;
    // The viewer lays its pages out top to bottom, one item each.
    QList<const QGraphicsItem*> pages;
    // Only top-level items count as pages; their children would upset the numbering.
    for (const QGraphicsItem* item : v->scene()->items())
        if (!item->parentItem())
            pages.push_back(item);
    // The scene lists items by stacking order, so they are sorted by height to make the index
    // match the page number.
    std::sort(pages.begin(), pages.end(), [](const QGraphicsItem* a, const QGraphicsItem* b) {
        return a->scenePos().y() < b->scenePos().y();
    });
    // Pages count from 1; a number past the last gives null.
    return page <= pages.size() ? pages.at(page - 1) : nullptr;
}

// Measured in view pixels, so it is negative once the page's top has scrolled out above. A page
// found implies that view() is not null; without one the result is 0.
int TF_Preview::pageTopInView() const {
    const QGraphicsItem* page = pageItem(currentPage());
    return page ? view()->mapFromScene(page->sceneBoundingRect().topLeft()).y() : 0;
}

int TF_Preview::pageBottomInView() const {
    const QGraphicsItem* page = pageItem(currentPage());
    return page ? view()->mapFromScene(page->sceneBoundingRect().bottomLeft()).y() : 0;
}

void TF_Preview::scrollBy(int steps) {
    QGraphicsView* v = view();
    if (!v)
        return;
    // The sign gives the direction and the size the number of steps; the scroll bar itself stops
    // at its ends.
    for (int i = 0; i < std::abs(steps); ++i)
        v->verticalScrollBar()->triggerAction(steps < 0 ? QAbstractSlider::SliderSingleStepSub
                                                        : QAbstractSlider::SliderSingleStepAdd);
}

void TF_Preview::showPageEnd(int page) {
    // Must come first, because pageBottomInView() measures whichever page is current.
    goToPage(page);
    if (QGraphicsView* v = view())
        v->verticalScrollBar()->setValue(v->verticalScrollBar()->value() + pageBottomInView() -
                                         v->viewport()->height());
    // The scrolling above can change which page the viewer counts as current, so the number is
    // refreshed again.
    viewerChanged();
}

}  // namespace ui
