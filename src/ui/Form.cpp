// The module's base form: font, placement, key preview and the Enter/Esc conventions.
#include "ui/Form.h"

#include "ui/Exceptions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

#include <cmath>

namespace ui {

int pointsToPixels(double points) {
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

QFont windowFont(double points) {
    QFont font = QApplication::font();
    font.setPixelSize(pointsToPixels(points));
    return font;
}

QAbstractItemView* asGrid(QWidget* widget) {
    if (auto* table = qobject_cast<QTableView*>(widget))
        return table;
    if (auto* tree = qobject_cast<QTreeView*>(widget))
        return tree;
    return nullptr;
}

bool isMemo(const QWidget* widget) {
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

bool isEnterKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

namespace {

bool columnHidden(const QAbstractItemView& grid, int column) {
    if (const auto* table = qobject_cast<const QTableView*>(&grid))
        return table->isColumnHidden(column);
    if (const auto* tree = qobject_cast<const QTreeView*>(&grid))
        return tree->isColumnHidden(column);
    return false;
}

bool isFunctionKey(int key) {
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

// Keys that a control would take as a typed character (Enter included), as opposed to
// navigation and function keys.
bool carriesCharacter(const QKeyEvent& event) {
    if (isEnterKey(event) || event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Escape ||
        event.key() == Qt::Key_Tab)
        return true;
    return !event.text().isEmpty();
}

}  // namespace

void stepGridColumn(QAbstractItemView& grid) {
    QAbstractItemModel* model = grid.model();
    if (!model || model->rowCount(grid.rootIndex()) == 0)
        return;
    const int columns = model->columnCount(grid.rootIndex());
    if (columns == 0)
        return;
    const QModelIndex current = grid.currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() : -1;
    for (int tried = 0; tried < columns; ++tried) {
        column = (column + 1) % columns;
        if (!columnHidden(grid, column))
            break;
    }
    grid.setCurrentIndex(model->index(row, column, grid.rootIndex()));
}

// The application-wide filter behind a window's key preview. It is an object of its own, not the
// window: a window that also filters events of its controls would otherwise see each key twice.
class Form::KeyPreview : public QObject {
public:
    explicit KeyPreview(Form& form) : QObject(&form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        return form_.previewKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent&>(*event));
    }

private:
    Form& form_;
};

namespace {

class ExitWatcher : public QObject {
public:
    ExitWatcher(QWidget* control, std::function<void()> handler, QEvent::Type type = QEvent::FocusOut)
        : QObject(control), handler_(std::move(handler)), type_(type) {
        control->installEventFilter(this);
    }
    ~ExitWatcher() override {
        if (auto* control = qobject_cast<QWidget*>(parent()))
            control->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == type_) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                guarded(handler_);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
    QEvent::Type type_;
};

}  // namespace

ExitWatchers::~ExitWatchers() {
    for (const QPointer<QObject>& watcher : watchers_)
        delete watcher.data();
}

void ExitWatchers::onExit(QWidget* control, std::function<void()> handler) {
    watchers_.push_back(new ExitWatcher(control, std::move(handler)));
}

void ExitWatchers::onEnter(QWidget* control, std::function<void()> handler) {
    watchers_.push_back(new ExitWatcher(control, std::move(handler), QEvent::FocusIn));
}

Form::Form(QWidget* parent) : QDialog(parent) {
    setFont(windowFont());
}

Form::~Form() {
    if (keyPreviewFilter_ && qApp)
        qApp->removeEventFilter(keyPreviewFilter_);
}

void Form::setKeyPreview(bool on) {
    if (on == keyPreview_)
        return;
    keyPreview_ = on;
    // The key goes to the focused control; only the application sees it before that control does.
    if (!keyPreviewFilter_)
        keyPreviewFilter_ = new KeyPreview(*this);
    if (on)
        qApp->installEventFilter(keyPreviewFilter_);
    else
        qApp->removeEventFilter(keyPreviewFilter_);
}

bool Form::releaseFocus() {
    QWidget* focused = focusWidget();
    if (!focused)
        return true;
    focused->clearFocus();
    return focusWidget() != focused;
}

void Form::focusNextControl() {
    focusNextPrevChild(true);
}

bool Form::FormKeyDown(QKeyEvent&) {
    return false;
}

bool Form::FormKeyPress(QKeyEvent&) {
    return false;
}

bool Form::previewKey(QWidget* widget, QKeyEvent& key) {
    // The filter sees the key again at each parent it propagates to; only the first receiver
    // (the focused control, or the window when none has the focus) previews it.
    QWidget* first = focusWidget() ? focusWidget() : this;
    if (widget != first || widget->window() != this)
        return false;
    // Each press of a function key acts once: held keys do not repeat it.
    if (key.isAutoRepeat() && isFunctionKey(key.key()))
        return true;
    bool swallowed = false;
    guarded([&] { swallowed = FormKeyDown(key) || (carriesCharacter(key) && FormKeyPress(key)); });
    return swallowed;
}

void Form::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!placed_ && centred_) {
        placed_ = true;
        if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    // A window coming back from being minimised gets a spontaneous show event: its showing steps
    // (a pallet number drawn, fields filled) must not run again.
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

}  // namespace ui
