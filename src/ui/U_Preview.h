#pragma once
// TF_Preview, the report preview: pages of a report shown on a print preview, with page buttons,
// a page number edit that also scrolls with the keyboard, zoom entries and printing.

#include "ui/Form.h"

#include <QPrinter>

#include <functional>

class QAction;
class QComboBox;
class QGraphicsItem;
class QGraphicsView;
class QLabel;
class QMenu;
class QPrintPreviewWidget;
class QTextDocument;
class QToolButton;

namespace ui {

class TNumEdit;
class ToolBarStrip;

class TF_Preview : public Form {
    Q_OBJECT
public:
    // Paints the report's pages on the printer it is given (one newPage() between pages).
    using Report = std::function<void(QPrinter&)>;

    explicit TF_Preview(QWidget* parent = nullptr);

    // Shows the report modally; returns the window's result.
    int Execute(Report report);
    int Execute(const QTextDocument& report);

    int currentPage() const;
    int pageCount() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void buildMenu();
    void viewerChanged();
    void goToPage(int page);
    void NumEdit1KeyDown(QKeyEvent& event, bool& handled);
    void zoomChanged(int entry);
    void imprime();
    // "&PDF": the report saved as a PDF file where the operator says.
    void salvaPdf();
    QGraphicsView* view() const;
    const QGraphicsItem* pageItem(int page) const;
    // Positions of the current page's top and bottom edge in the viewport, in pixels.
    int pageTopInView() const;
    int pageBottomInView() const;
    void scrollBy(int steps);
    void showPageEnd(int page);

    ToolBarStrip* Panel_ToolBar = nullptr;
    QToolButton* B_Sair = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_Pdf = nullptr;
    QToolButton* B_PrimeiraPagina = nullptr;
    QToolButton* B_PaginaAnterior = nullptr;
    QToolButton* B_ProximaPagina = nullptr;
    QToolButton* B_UltimaPagina = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    QComboBox* TovexComboBox1 = nullptr;
    QLabel* L_Status = nullptr;
    QPrintPreviewWidget* Viewer = nullptr;
    QMenu* PopupMenu1 = nullptr;

    QPrinter printer_;
    Report report_;
    bool produced_ = false;
};

}  // namespace ui
