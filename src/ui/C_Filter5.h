#pragma once
// TFilter5, the base of the small modal dialogs: "&OK" and "&Cancela" on the tool bar, and Enter
// moves to the next control (memos included; grids step to their next column).

#include "ui/Form.h"
#include "ui/ToolBarStrip.h"

namespace ui {

class TFilter5 : public Form {
    Q_OBJECT
public:
    explicit TFilter5(QWidget* parent = nullptr);

protected:
    // "&OK": removes the focus from the focused control (its exit validation runs), then closes
    // with OK. A control that keeps the focus (a value out of its range) keeps the dialog open.
    virtual void SpeedButton2Click();
    // "&Cancela": the same with Cancel; a control's refusal does not hold the dialog back.
    virtual void SpeedButton1Click();
    bool FormKeyPress(QKeyEvent& event) override;

    QToolButton* addToolButton(const QString& objectName, const QString& caption, const QString& hint = {},
                               int width = 0);
    QWidget* clientArea() const { return clientArea_; }

    ToolBarStrip* Panel_ToolBar = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;

private:
    QWidget* clientArea_ = nullptr;
};

}  // namespace ui
