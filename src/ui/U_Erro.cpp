// The error window: translating, showing, the technical copy and the accounting branch.
#include "ui/U_Erro.h"

#include "db/Query.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"
#include "ui/Modal.h"
#include "ui/ToolBarStrip.h"
#include "ui/U_ProcessarContabilizacaoInconsistencia.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {
namespace {

// Shows an error to the operator in a frameless window, with the wording looked up in the database
// and the original message kept for copying. Translate() is the entry: a message with the
// accounting marker goes to processaInconsistencias(), and the rest pass through
// mensagemOperador() into Memo1 and then execModal(). The window object is reused between errors,
// so sMensagemTecnica and Memo1 must be set together before each showing.
void executeBlock(const QString& block) {
    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(block);
    query.execSQL();
}

}  // namespace

TF_Erro::TF_Erro(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont memoFont = windowFont(10);
    memoFont.setBold(true);
    Memo1->setFont(memoFont);
    SpeedButton1 = makeSpeedButton(QStringLiteral("SpeedButton1"), QStringLiteral("&OK"), this);
    SpeedButton1->setFixedSize(80, 28);
    connect(SpeedButton1, &QToolButton::clicked, this, guard([this] { FecharClick(); }));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    CopiarInformacoesTecnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    CopiarInformacoesTecnicas1->setObjectName(QStringLiteral("CopiarInformacoesTecnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    Fechar1->setAutoRepeat(false);
    // The action sits in the popup menu, but its Return shortcut has to work while the menu is
    // closed, so it is added to the window as well.
    addAction(Fechar1);
    connect(CopiarInformacoesTecnicas1, &QAction::triggered, this,
            guard([this] { CopiarInformacoesTecnicasClick(); }));
    connect(Fechar1, &QAction::triggered, this, guard([this] { FecharClick(); }));
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 12);
    column->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton1);
    column->addLayout(buttons);
    resize(460, 230);
}

void TF_Erro::Translate(const std::exception& E) {
    const QString message = exceptionMessage(E);
    // Such an error leaves this window unused: neither the memo nor the technical message changes.
    if (message.contains(QStringLiteral("CTB_ONLINE"))) {
        processaInconsistencias(message);
        return;
    }
    const QString text = mensagemOperador(message);
    // An error raised while this window is already up (by a timer, say) cannot reuse it.
    if (isVisible()) {
        Dialogs::error(text);
        return;
    }
    // Stored only after the visibility check, so an error arriving while the window is up does not
    // replace the technical text of the one on display.
    sMensagemTecnica = message;
    Memo1->setPlainText(text);
    execModal(*this);
}

// Asks the database for the operator's wording and falls back to the original message. The lookup
// can fail for the same reason as the action that raised the error, such as a lost connection, so
// no exception leaves this method.
QString TF_Erro::mensagemOperador(const QString& message) const {
    try {
        db::Query query(QStringLiteral("Data_Base"));
        query.setSql(QStringLiteral("select norda.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        query.paramByName(QStringLiteral("1")).setAsString(message);
        query.open();
        const QString text = query.fieldByName(QStringLiteral("mensagem")).asString();
        // An empty translation would leave the operator with an empty window.
        return text.isEmpty() ? message : text;
    } catch (...) {
        return message;
    }
}

// Works in a fixed order: record the inconsistencies, show them, clear them, then report a
// failure. The clearing has its own try block so that it also runs after a failed recording or
// showing.
void TF_Erro::processaInconsistencias(const QString& message) {
    QString failure;
    try {
        executeBlock(
            QStringLiteral("begin norda_fis.pkg_inconsistencia_contabil.grava_inconsistencia; end;"));
        // Parented to this window's parent, because this window is not shown on this path. It is
        // destroyed at the end of the try block, before the records it deals with are deleted.
        TF_ProcessarContabilizacaoInconsistencia window(parentWidget());
        if (window.reabreInconsistencias())
            execModal(window);
    } catch (const std::exception& e) {
        failure = exceptionMessage(e);
    }
    // The recorded inconsistencies belong to this error only: they are cleared whatever happened.
    try {
        executeBlock(
            QStringLiteral("begin norda_fis.pkg_inconsistencia_contabil.zera_inconsistencia; "
                           "delete norda_fis.inconsistencia_contabilizacao; end;"));
    } catch (const std::exception& e) {
        // The first failure is kept, since a later one while clearing may only follow from it. If
        // clearing alone fails, that failure is reported even though the window was shown.
        if (failure.isEmpty())
            failure = exceptionMessage(e);
    }
    // The inconsistencies could not be shown: the operator must still learn that the posting failed.
    if (!failure.isEmpty())
        Dialogs::error(message + QStringLiteral("\n\n") + failure);
}

// Joins the text on display with the stored original message. Both parts read the same when the
// lookup fell back to the original.
QString TF_Erro::informacoesTecnicas() const {
    return QStringLiteral("****** Mensagem Exibida ******\n") + Memo1->toPlainText() +
           QStringLiteral("\n\n****** Mensagem Técnica ******\n") + sMensagemTecnica + u'\n';
}

void TF_Erro::CopiarInformacoesTecnicasClick() {
    Dialogs::setClipboardText(informacoesTecnicas());
}

// The OK button, the menu entry and the Return key all end here, and done() makes the execModal()
// call in Translate() return.
void TF_Erro::FecharClick() {
    done(QDialog::Accepted);
}

void TF_Erro::paintEvent(QPaintEvent* event) {
    Form::paintEvent(event);
    // A border of its own: the window has none from the window system.
    QPainter painter(this);
    painter.setPen(QColor(0, 0, 128));
    // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size, so
    // it is shrunk by 1. At 460 x 230 the border then lies on columns 0 and 459 and rows 0 and
    // 229.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The band starts inside the border and fills rows 1 to 6, well within the layout's top margin
    // of 16, so no child widget covers it.
    painter.fillRect(QRect(1, 1, width() - 2, 6), QColor(0, 0, 128));
}

}  // namespace ui
