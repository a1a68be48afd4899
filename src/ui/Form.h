#pragma once
// The form every window of the module stands on: a QDialog (windows are shown modally and
// non-modally) with the module's window font, centring on first show, key preview, and the
// Enter and Esc conventions of the ERP's window library instead of QDialog's own.

#include <QDialog>
#include <QFont>
#include <QPointer>

#include <functional>
#include <vector>

class QAbstractItemView;
class QKeyEvent;

namespace ui {

// The window font: the application's font at the pixel size of the ERP's 8-point "MS Sans Serif"
// (11 pixels at 96 dpi), so that captions fit the pixel sizes of the tool bars.
QFont windowFont(double points = 8);
// Points at 96 dpi, as the ERP's windows were laid out.
int pointsToPixels(double points);

// The control kinds the Enter conventions treat apart: data grids and memos.
QAbstractItemView* asGrid(QWidget* widget);
bool isMemo(const QWidget* widget);
// Moves a grid's current cell one column to the right, from the last visible column back to the
// first; nothing when the grid has no rows.
void stepGridColumn(QAbstractItemView& grid);
bool isEnterKey(const QKeyEvent& event);

// The exit handlers of a window's controls. A handler runs (through guarded()) each time the focus
// leaves its control for another control of the window, or is taken away by the window itself (an
// "&OK" that validates the focused control); not when the window loses the activation (a message
// or another window opens, the operator switches application) nor when a context menu pops up.
// Keep it as a member of the window: the watchers go with it, so the last focus changes of
// controls being destroyed never reach a handler of a half-destroyed window.
class ExitWatchers {
public:
    ExitWatchers() = default;
    ~ExitWatchers();
    ExitWatchers(const ExitWatchers&) = delete;
    ExitWatchers& operator=(const ExitWatchers&) = delete;

    void onExit(QWidget* control, std::function<void()> handler);
    // The same for the focus coming in.
    void onEnter(QWidget* control, std::function<void()> handler);

private:
    std::vector<QPointer<QObject>> watchers_;
};

// The hourglass cursor for as long as it lives.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // With key preview every key press meant for a control of this window reaches FormKeyDown
    // first and, when it carries a character (Enter included), FormKeyPress.
    bool keyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on);

    // Removes the focus from the focused control, so that its exit validation runs. False when
    // the control kept the focus (a numeric edit out of its range).
    bool releaseFocus();
    // Moves the focus to the next control in tab order, as Tab does; from the last control to the
    // first.
    void focusNextControl();

protected:
    // Key preview handlers; return true to swallow the key. A derived handler calls the
    // inherited one first. Each key press reaches them once, whatever has the focus.
    virtual bool FormKeyDown(QKeyEvent& event);
    virtual bool FormKeyPress(QKeyEvent& event);
    // Runs once each time the window is shown (not again when it comes back from being
    // minimised); derived windows call the inherited one first.
    virtual void FormShow() {}

    // Centres the window on its screen the first time it is shown.
    void setCentred(bool on) { centred_ = on; }

    // Esc carries no meaning of its own (QDialog would reject); Enter clicks a default button only.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class KeyPreview;
    // Called by the key preview with the key meant for `receiver`; true swallows it.
    bool previewKey(QWidget* receiver, QKeyEvent& key);

    KeyPreview* keyPreviewFilter_ = nullptr;
    bool keyPreview_ = false;
    bool centred_ = true;
    bool placed_ = false;
};

}  // namespace ui
