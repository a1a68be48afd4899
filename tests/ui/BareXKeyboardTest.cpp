// The keyboard on a bare X session (no window manager, as on the shop-floor terminals): when a
// dialog or a message closes, the window that opened it takes the keyboard back, so the next
// reading reaches its edit. The test starts an X server of its own and runs this program again
// inside it on the real X platform, where keys come through XTest (xdotool) as a keyboard's do.
#include "platform/gui/SoundPlayer.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/Modal.h"
#include "ui/U_Erro.h"
#include "ui/U_ImpressaoEtiquetasMensagem.h"
#include "ui/U_MensagemPadrao.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// Set in the environment of the copy of this program that runs inside the test's X server.
constexpr char kSessionVariable[] = "NORDA_TEST_BARE_X_SESSION";
constexpr char kSessionSuite[] = "BareXSession";

bool insideBareX() {
    return qEnvironmentVariableIsSet(kSessionVariable);
}

// ---- inside the X server --------------------------------------------------------------------

QString xdotool(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error(("xdotool " + args.join(u' ') + " failed: " + process.errorString() + " " +
                                  QString::fromLocal8Bit(process.readAllStandardError()))
                                     .toStdString());
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The X window that holds the keyboard focus, as a decimal id.
QString xFocus() {
    return xdotool({QStringLiteral("getwindowfocus")});
}

QString xId(const QWidget& window) {
    return QString::number(window.winId());
}

// Runs the event loop until `done` holds; false when it did not within the deadline (events from
// another process have no moment at which they are known to be lost).
bool waitFor(const std::function<bool()>& done) {
    QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QString nameOf(const QWidget& window) {
    return window.objectName().isEmpty() ? QString::fromLatin1(window.metaObject()->className())
                                         : window.objectName();
}

// One step of an operator at the modal windows: once the window named (object name, or class
// name when it has none) holds the keyboard, the keys go to it through xdotool.
struct Step {
    QString window;
    QStringList keys;
};

// Drives the modal windows of a case from inside their event loops. A step whose window never
// takes the keyboard is a failure, and the modal windows are then cancelled so the case ends.
class Operator : public QObject {
public:
    explicit Operator(std::vector<Step> steps) : steps_(std::move(steps)) {
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start(20);
    }
    bool finished() const { return next_ == steps_.size() && failure_.isEmpty(); }
    QString failure() const { return failure_; }

private:
    void tick() {
        // An exception must not leave a slot: it would end the program, not the test.
        try {
            step();
        } catch (const std::exception& e) {
            failure_ = QString::fromLocal8Bit(e.what());
        }
    }
    void step() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!failure_.isEmpty() || next_ == steps_.size()) {
            if (!failure_.isEmpty() && modal)
                static_cast<QDialog*>(modal)->reject();
            return;
        }
        const Step& current = steps_[next_];
        if (modal && modal->isActiveWindow() && nameOf(*modal) == current.window) {
            ++next_;
            xdotool(current.keys);
            deadline_ = QDeadlineTimer(10000);
        } else if (deadline_.hasExpired()) {
            failure_ = current.window + QStringLiteral(" never took the keyboard (X focus on ") + xFocus() +
                       QStringLiteral(", active window ") +
                       (QApplication::activeWindow() ? nameOf(*QApplication::activeWindow())
                                                     : QStringLiteral("none")) +
                       u')';
        }
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    QDeadlineTimer deadline_{10000};
    QString failure_;
    QTimer timer_;
};

// A window of the module with a reading field that is not its first control.
class ReadingWindow : public ui::Form {
public:
    ReadingWindow() {
        setObjectName(QStringLiteral("F_Leitura"));
        auto* column = new QVBoxLayout(this);
        quantidade = new QLineEdit(this);
        quantidade->setObjectName(QStringLiteral("edtQuantidade"));
        codigoBarras = new QLineEdit(this);
        codigoBarras->setObjectName(QStringLiteral("edtCodigoBarras"));
        column->addWidget(quantidade);
        column->addWidget(codigoBarras);
        resize(400, 120);
    }
    QLineEdit* quantidade = nullptr;
    QLineEdit* codigoBarras = nullptr;
};

// A dialog of the module: Enter confirms it, Alt+M opens a message from it.
class Dialog : public ui::Form {
public:
    Dialog() {
        setObjectName(QStringLiteral("F_Dialogo"));
        auto* column = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit1"));
        auto* mensagem = new QPushButton(QStringLiteral("&Mensagem"), this);
        mensagem->setAutoDefault(false);
        auto* ok = new QPushButton(QStringLiteral("&OK"), this);
        ok->setDefault(true);
        column->addWidget(edit);
        column->addWidget(mensagem);
        column->addWidget(ok);
        connect(mensagem, &QPushButton::clicked, this,
                [] { ui::ExibeMensagemPadrao(QStringLiteral("Pallet já encerrado."), 12, false); });
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
    QLineEdit* edit = nullptr;
};

QStringList key(const QString& name) {
    return {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20"), name};
}

QStringList type(const QString& text) {
    return {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text};
}

struct Case {
    const char* what;
    std::function<void()> open;
    std::vector<Step> steps;
};

}  // namespace

TEST(BareXSession, the_window_that_opened_a_dialog_or_a_message_takes_the_keyboard_back) {
    if (!insideBareX())
        GTEST_SKIP() << "runs inside the X server of BareXKeyboard (not on its own)";
    platform::SoundPlayer::setTestMode(true);  // no audio device inside the test's X server
    // Keys go to the window under the pointer when the focus falls to the root window: the
    // pointer stays in a corner no window covers, as on a terminal where only the scanner types.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});

    ReadingWindow window;
    window.show();

    Dialog nested;
    const std::vector<Case> cases = {
        {"a window shown through execModal",
         [] {
             Dialog dialog;
             ui::execModal(dialog);
         },
         {{QStringLiteral("F_Dialogo"), key(QStringLiteral("Return"))}}},
        {"the standard message",
         [] { ui::ExibeMensagemPadrao(QStringLiteral("Câmara não encontrada"), 12, false); },
         {{QStringLiteral("F_MensagemPadrao"), key(QStringLiteral("Return"))}}},
        {"the shared message window",
         [] {
             ui::TF_ImpressaoEtiquetasMensagem message;
             message.Panel1->setText(QStringLiteral("Endereço ocupado"));
             message.mostraSimNao();
             ui::execModal(message);
         },
         {{QStringLiteral("F_ImpressaoEtiquetasMensagem"), key(QStringLiteral("Escape"))}}},
        // Closed by a timer: the keyboard comes back without a key press after the message's own.
        {"a message that closes by itself",
         [] {
             ui::TF_ImpressaoEtiquetasMensagem message;
             message.Panel1->setText(QStringLiteral("Pallet armazenado"));
             QTimer closer;
             QObject::connect(&closer, &QTimer::timeout, &message, [&] {
                 if (message.isActiveWindow())
                     message.SpeedButton1->click();
             });
             closer.start(20);
             ui::execModal(message);
         },
         {}},
        // Without the control it had, the window would give the keyboard to its first one.
        {"a message while the reading field's focus is cleared",
         [&] {
             QTimer::singleShot(0, window.codigoBarras, [&] { window.codigoBarras->clearFocus(); });
             ui::ExibeMensagemPadrao(QStringLiteral("Leitura inválida"), 12, false);
         },
         {{QStringLiteral("F_MensagemPadrao"), key(QStringLiteral("Return"))}}},
        {"the error window",
         [] {
             ui::TF_Erro erro;
             erro.Translate(std::runtime_error("Falha de comunicação com a balança"));
         },
         {{QStringLiteral("F_Erro"), key(QStringLiteral("Return"))}}},
        {"an information box",
         [] { ui::Dialogs::information(QStringLiteral("Pallet armazenado")); },
         {{QStringLiteral("QMessageBox"), key(QStringLiteral("Return"))}}},
        {"a question",
         [] { ui::Dialogs::question(QStringLiteral("Deseja encerrar o pallet?")); },
         {{QStringLiteral("QMessageBox"), key(QStringLiteral("Return"))}}},
        {"the input box",
         [] { ui::Dialogs::input(QStringLiteral("Quantidade"), QStringLiteral("Informe a quantidade")); },
         {{QStringLiteral("QInputDialog"), type(QStringLiteral("7"))},
          {QStringLiteral("QInputDialog"), key(QStringLiteral("Return"))}}},
        // The message goes back to the dialog that opened it, and the dialog to the window.
        {"a message opened from a dialog",
         [&] { ui::execModal(nested); },
         {{QStringLiteral("F_Dialogo"), key(QStringLiteral("alt+m"))},
          {QStringLiteral("F_MensagemPadrao"), key(QStringLiteral("Return"))},
          {QStringLiteral("F_Dialogo"), type(QStringLiteral("P13"))},
          {QStringLiteral("F_Dialogo"), key(QStringLiteral("Return"))}}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.codigoBarras->clear();
        window.codigoBarras->setFocus();
        window.activateWindow();
        ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); })) << "the window never took the keyboard";

        Operator at(c.steps);
        c.open();
        EXPECT_TRUE(at.finished()) << at.failure().toStdString();
        EXPECT_EQ(xFocus().toStdString(), xId(window).toStdString())
            << "the X keyboard focus after the window closed";

        xdotool(type(QStringLiteral("C102")));
        EXPECT_TRUE(waitFor([&] { return window.codigoBarras->text() == QStringLiteral("C102"); }))
            << "the reading typed after it, in edtCodigoBarras: \""
            << window.codigoBarras->text().toStdString() << '"';
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "",
                  "edtCodigoBarras");
    }
    EXPECT_EQ(nested.edit->text(), QStringLiteral("P13")) << "typed in the dialog after its message";
}

// ---- the X server ---------------------------------------------------------------------------

namespace {

// Xvfb on a display it chooses itself (the first free one), stopped when this object goes.
class XServer {
public:
    ~XServer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(10000))
                process_.kill();
            process_.waitForFinished();
        }
    }
    // The display (":N"), or nothing with the reason in `failure`.
    std::optional<QString> start(QString& failure) {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            failure = QStringLiteral("Xvfb is not installed (scripts/setup-deps installs it)");
            return std::nullopt;
        }
        // -displayfd: Xvfb picks a free display and writes its number when it accepts clients.
        process_.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                 QStringLiteral("0"), QStringLiteral("1280x800x24"),
                                 QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray out;
        QDeadlineTimer deadline(30000);
        while (!out.contains('\n') && process_.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            process_.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
            out += process_.readAllStandardOutput();
        }
        bool ok = false;
        const int display = out.trimmed().toInt(&ok);
        if (!ok) {
            const QString why = process_.state() != QProcess::NotRunning
                                    ? QStringLiteral("gave no display in 30 s")
                                : process_.error() == QProcess::FailedToStart
                                    ? process_.errorString()
                                    : QStringLiteral("ended with %1").arg(process_.exitCode());
            failure = QStringLiteral("Xvfb did not start (") + why + QStringLiteral("): ") +
                      QString::fromLocal8Bit(process_.readAllStandardError()).trimmed();
            return std::nullopt;
        }
        return u':' + QString::number(display);
    }

private:
    QProcess process_;
};

}  // namespace

TEST(BareXKeyboard, after_every_dialog_and_message_the_next_reading_reaches_the_window) {
    if (insideBareX())
        GTEST_SKIP() << "this is the copy inside the X server";
    XServer server;
    QString failure;
    const std::optional<QString> display = server.start(failure);
    if (!display)
        GTEST_SKIP() << failure.toStdString();
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        << "xdotool is not installed (scripts/setup-deps installs it)";

    QProcess session;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), *display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QString::fromLatin1(kSessionVariable), QStringLiteral("1"));
    // libxkbcommon-x11 reads its keymap names with strndup() from buffers that are not
    // terminated, which is allowed and which the sanitizer's strict string checks report.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                               QStringLiteral(":strict_string_checks=0"));
    session.setProcessEnvironment(environment);
    session.setProcessChannelMode(QProcess::MergedChannels);
    session.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=") + QString::fromLatin1(kSessionSuite) + ".*"});
    ASSERT_TRUE(session.waitForFinished(600000)) << "the session did not end";
    const QString output = QString::fromLocal8Bit(session.readAll());
    // A session whose test was skipped or never started also ends with 0.
    const bool passed = session.exitStatus() == QProcess::NormalExit && session.exitCode() == 0 &&
                        output.contains(QStringLiteral("[       OK ] ") + QString::fromLatin1(kSessionSuite));
    EXPECT_TRUE(passed) << "the session inside the X server:\n" << output.toStdString();
}
