#pragma once
// TF_Global_Form5, the root of the module's main windows: fixed single border, centred on the
// screen, the white tool bar strip at the top and the client area below it.

#include "ui/Form.h"
#include "ui/ToolBarStrip.h"

class QToolButton;

namespace ui {

class TF_Global_Form5 : public Form {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

protected:
    // Adds a button to the tool bar (70 x 26 unless a width is given).
    QToolButton* addToolButton(const QString& objectName, const QString& caption, const QString& hint = {},
                               int width = 0);
    // Where derived windows lay out their controls, under the tool bar.
    QWidget* clientArea() const { return clientArea_; }
    // A sizable border instead of the fixed one.
    void setSizable(bool on);

    void showEvent(QShowEvent* event) override;

    ToolBarStrip* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;

private:
    QWidget* clientArea_ = nullptr;
    bool sizable_ = false;
};

}  // namespace ui
