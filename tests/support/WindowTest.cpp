// Window test support: test modes, finding controls, keys, clicks and answers.
#include "support/WindowTest.h"

#include "db/Connection.h"
#include "db/Database.h"
#include "platform/FormatSettings.h"
#include "platform/System.h"
#include "ui/Exceptions.h"
#include "ui/U_ImpressaoEtiquetasMensagem.h"
#include "ui/UiLibrary.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QWindow>

// The window system's own entry point for simulated keys (exported by Qt GUI for its test
// library): sends the ShortcutOverride event and tries the shortcuts, as a real key press does.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

// The mouse counterpart, also declared by hand: the signature must match the one Qt exports, or
// the program does not link.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace testsupport {
namespace {

// Shared by the beep handler, which raises it, and by beeps() and resetAll(), which set it back to
// zero.
int& beepCount() {
    static int count = 0;
    return count;
}

QString textOf(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // With Ctrl or Alt held the key carries no text, so an edit sees a command and not a character
    // to insert.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QStringLiteral("\r");
        case Qt::Key_Escape:
            return QString(QChar(27));
        case Qt::Key_Backspace:
            return QString(QChar(8));
        case Qt::Key_Tab:
            return QStringLiteral("\t");
        case Qt::Key_Delete:
            return QString(QChar(127));
        default:
            break;
    }
    // In this range Qt's key codes equal Latin-1 codes: Key_A is 0x41 and gives "a", or "A" with
    // Shift. Shift changes letters only, so Key_1 gives "1" either way.
    if (key >= Qt::Key_Space && key <= Qt::Key_ydiaeresis) {
        const QChar c(static_cast<char16_t>(key));
        return QString(modifiers & Qt::ShiftModifier ? c.toUpper() : c.toLower());
    }
    return {};
}

void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text,
             bool autoRepeat) {
    if (!target)
        throw std::runtime_error("no control has the focus to take the key");
    static ulong timestamp = 0;
    ++timestamp;
    // A true result means a shortcut took the key, so the control gets neither press nor release.
    if (qt_sendShortcutOverrideEvent(target, timestamp, key, modifiers, text, autoRepeat, 1))
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(target, &press);
    // An auto-repeated key is still held down, so only its press is sent.
    if (!autoRepeat) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text, autoRepeat);
        if (target)
            QApplication::sendEvent(target, &release);
    }
}

// Without a focused control the active window takes the key; when there is none either, the null
// result makes sendKey() throw.
QWidget* keyTarget() {
    if (QWidget* widget = QApplication::focusWidget())
        return widget;
    return QApplication::activeWindow();
}

// Goes straight to the widget, past the window system, so unlike mouseClick() it does not move the
// focus by way of the window. `held` is the state after the event: a release no longer includes
// the left button.
void sendMouse(QWidget* target, QEvent::Type type, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

}  // namespace

WindowTestMode::WindowTestMode() {
    // Clears what came before this test first, so that the test modes start with empty queues and
    // a beep count of zero.
    resetAll();
    ui::Dialogs::setTestMode(true);
    ui::Modal::setTestMode(true);
    platform::SoundPlayer::setTestMode(true);
    platform::System::setBeepHandler([] { ++beepCount(); });
}

WindowTestMode::~WindowTestMode() {
    resetAll();
    ui::Dialogs::setTestMode(false);
    ui::Modal::setTestMode(false);
    platform::SoundPlayer::setTestMode(false);
    ui::installBeepHandler();
}

// Windows go first, the recorded state after them, so that whatever hiding or deleting a window
// records is cleared too.
void WindowTestMode::resetAll() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->hide();
    QApplication::setActiveWindow(nullptr);
    // Deletions asked for with deleteLater() normally wait for the event loop; this carries them
    // out now, for all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::Dialogs::resetTestState();
    ui::Modal::resetTestState();
    platform::SoundPlayer::takePlayed();
    beepCount() = 0;
    ui::setExceptionHandler({});
    ui::setF_ImpressaoEtiquetasMensagem(nullptr);
    platform::FormatSettings::process() = platform::FormatSettings{};
}

namespace win {

void show(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
}

// The window itself counts as a match, then its children at any depth. The const is cast away
// because callers drive the control they find.
QObject* findObject(const QObject& window, const QString& name) {
    if (window.objectName() == name)
        return const_cast<QObject*>(&window);
    QObject* found = window.findChild<QObject*>(name);
    if (!found)
        throw std::runtime_error(("no control named '" + name + "' in " + window.objectName()).toStdString());
    return found;
}

QWidget* focused() {
    return QApplication::focusWidget();
}

QString focusedName() {
    return focused() ? focused()->objectName() : QString();
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    press(keyTarget(), key, modifiers);
}

void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    sendKey(target, key, modifiers, textOf(key, modifiers), autoRepeat);
}

void type(const QString& text) {
    // The target is looked up again for each character, because a keystroke may move the focus;
    // the overload with a target keeps sending to that one widget.
    for (QChar c : text)
        type(keyTarget(), QString(c));
}

// The selection makes the first character replace the old text. An empty `text` sends no key, so
// the old content stays, selected.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    type(text);
}

void type(QWidget* target, const QString& text) {
    for (QChar c : text) {
        // Qt names letter keys by their capitals: "a" is sent as key 0x41 (Key_A) while the text
        // stays "a". Capitals are sent without the Shift modifier.
        int key = c.toUpper().unicode();
        if (c == u'\b')
            key = Qt::Key_Backspace;
        sendKey(target, key, Qt::NoModifier, QString(c), false);
    }
}

void click(QAbstractButton* button) {
    button->click();
}

void click(const QObject& window, const QString& buttonName) {
    click(find<QAbstractButton>(window, buttonName));
}

void mouseClick(QWidget* control, std::optional<QPoint> at) {
    QWidget* window = control->window();
    QWindow* handle = window->windowHandle();
    if (!handle)
        throw std::runtime_error("the control's window is not shown");
    // The event goes to the top-level window, so the point is converted to that window's
    // coordinates, and Qt finds the control under it.
    const QPoint local = control->mapTo(window, at.value_or(control->rect().center()));
    const QPoint global = window->mapToGlobal(local);
    static int timestamp = 0;
    qt_handleMouseEvent(handle, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, ++timestamp);
    qt_handleMouseEvent(handle, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, ++timestamp);
    // Runs the events the click left pending before the test looks at the result.
    QCoreApplication::processEvents();
}

void clickTitle(QTableView* grid, int column) {
    QHeaderView* header = grid->horizontalHeader();
    // The middle of the title in viewport coordinates, which allow for scrolling: a section at 80
    // that is 50 wide is clicked at x = 105.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    sendMouse(header->viewport(), QEvent::MouseButtonPress, at);
    sendMouse(header->viewport(), QEvent::MouseButtonRelease, at);
}

void doubleClick(QAbstractItemView* grid, int row, int column) {
    // The row and column are taken under the view's root index, and visualRect() is in viewport
    // coordinates, so the events go to the viewport.
    const QPoint at = grid->visualRect(grid->model()->index(row, column, grid->rootIndex())).center();
    sendMouse(grid->viewport(), QEvent::MouseButtonPress, at);
    sendMouse(grid->viewport(), QEvent::MouseButtonRelease, at);
    // A real double click arrives as press, release, double click, release; the second press is
    // replaced by the double-click event.
    sendMouse(grid->viewport(), QEvent::MouseButtonDblClick, at);
    sendMouse(grid->viewport(), QEvent::MouseButtonRelease, at);
}

void answerNextModal(int result) {
    ui::Modal::setNextResult(result);
}

void onNextModal(std::function<void(QDialog&)> action) {
    ui::Modal::setNextAction(std::move(action));
}

void answerNextBox(ui::Answer answer) {
    ui::Dialogs::setNextAnswer(answer);
}

void answerNextInput(std::optional<QString> value) {
    ui::Dialogs::setNextInput(std::move(value));
}

QList<ui::Modal::Shown> shownModals() {
    return ui::Modal::takeShown();
}

QList<ui::Dialogs::Shown> shownBoxes() {
    return ui::Dialogs::takeShown();
}

QList<platform::SoundPlayer::Played> playedSounds() {
    return platform::SoundPlayer::takePlayed();
}

// Reading also clears the count, so each call covers only the beeps since the one before.
int beeps() {
    const int count = beepCount();
    beepCount() = 0;
    return count;
}

}  // namespace win

void ErpWindowTest::SetUp() {
    // The base fixture comes first, because session() is bound to "Data_Base" below.
    ErpDbTest::SetUp();
    mode_ = std::make_unique<WindowTestMode>();
    dataBase_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    dataBase_->bindHandle(&session());
}

// The parameters are set while no connection is bound; then the same handle is bound again, so
// windows go on with the fixture's session.
void ErpWindowTest::handOverAsHost() {
    db::Connection* handle = dataBase_->detachHandle();
    dataBase_->setParams({QStringLiteral("SERVER NAME=") + path(), QStringLiteral("USER NAME=NORDA"),
                          QStringLiteral("DEFAULT COMPANY=1")});
    dataBase_->bindHandle(handle);
}

// Reverse order of SetUp(): ending the test mode hides windows and runs pending deletions while
// "Data_Base" still exists, and the database goes before the base fixture is torn down.
void ErpWindowTest::TearDown() {
    mode_.reset();
    dataBase_.reset();
    ErpDbTest::TearDown();
}

}  // namespace testsupport
