#pragma once
// The white tool bar strip at the top of the main windows and small dialogs: a 37-pixel panel
// holding a 5-pixel top band, the 30-pixel tool bar and a bottom rule, with flat buttons whose
// captions are navy and bold.

#include <QFrame>
#include <QSize>

class QHBoxLayout;
class QToolButton;

namespace ui {

class ToolBarStrip : public QFrame {
    Q_OBJECT
public:
    // buttonSize: the size of each tool bar button (70 x 26 in the main windows, 67 x 25 in
    // the small dialogs).
    ToolBarStrip(QSize buttonSize, QWidget* parent);

    QWidget* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;

    // Adds a button at the end of the tool bar. A width of 0 keeps the strip's button width.
    QToolButton* addButton(const QString& objectName, const QString& caption, const QString& hint = {},
                           int width = 0);
    // Adds any other control at the end of the tool bar.
    void addWidget(QWidget* widget);

private:
    QSize buttonSize_;
    QHBoxLayout* buttons_ = nullptr;
};

// A flat speed button: navy bold caption, never takes the focus (clicking it leaves the focus
// where it was, so the focused control's exit validation runs only when a handler asks for it).
QToolButton* makeSpeedButton(const QString& objectName, const QString& caption, QWidget* parent);

}  // namespace ui
