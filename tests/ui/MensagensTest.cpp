// The message routine, the shared message window of the pallet windows, and the sounds they play.
#include "platform/gui/SoundPlayer.h"
#include "ui/Form.h"
#include "ui/U_ImpressaoEtiquetasMensagem.h"
#include "ui/U_MensagemPadrao.h"

#include "support/WindowTest.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <thread>

using testsupport::WindowTest;
namespace win = testsupport::win;
using platform::SoundPlayer;

class MensagensTest : public WindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // This sets a path but creates no file, so a test starts with the error sound missing
        // unless it calls installErrorSound.
        SoundPlayer::setSoundFile(SoundPlayer::Sound::Erro, dir_.filePath(QStringLiteral("Erro.wav")));
    }
    // The sound file is a static setting that outlives the fixture, while dir_ deletes its
    // directory with it. The path is therefore reset here, so that later tests don't inherit one
    // that is gone.
    void TearDown() override {
        SoundPlayer::setSoundFile(SoundPlayer::Sound::Erro, {});
        WindowTest::TearDown();
    }
    // Gives the error sound a file; without this call the file is missing.
    void installErrorSound() {
        // Opening for writing creates an empty file, and the QFile destructor closes it. That is
        // enough here, since the tests check which source was chosen and not what is heard.
        QFile file(dir_.filePath(QStringLiteral("Erro.wav")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir_;
};

TEST_F(MensagensTest, exibe_mensagem_padrao_shows_the_trimmed_text_at_its_size_with_only_ok) {
    // The typed form of onNextModal hands over the window as its own class, which gives direct
    // access to lblMsg and the buttons.
    win::onNextModal<ui::TF_MensagemPadrao>([](ui::TF_MensagemPadrao& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Mensagem"));
        EXPECT_EQ(w.lblMsg->text(), QStringLiteral("Caixa não encontrada"));
        // The size argument is in points while the label's font is set in pixels, so the expected
        // value goes through the same conversion.
        EXPECT_EQ(w.lblMsg->font().pixelSize(), ui::pointsToPixels(25));
        EXPECT_TRUE(w.btnOk->isVisible());
        EXPECT_FALSE(w.btnSim->isVisible());
        EXPECT_FALSE(w.btnNao->isVisible());
        // Return stands for the OK button: it ends the window with mrOk, which is checked after
        // the call returns.
        win::press(Qt::Key_Return);
    });
    ui::ExibeMensagemPadrao(QStringLiteral("  Caixa não encontrada \r\n"), 25, false);
    const auto shown = win::shownModals();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].result, ui::mrOk);
    // The third argument is false, so the message is silent.
    EXPECT_TRUE(win::playedSounds().isEmpty());
}

TEST_F(MensagensTest, the_error_sound_plays_its_file_and_beeps_when_the_file_is_missing) {
    ui::ExibeMensagemPadrao(QStringLiteral("Balança sem peso"), 15, true);
    // A missing file still leaves one record of the sound, marked as not coming from a file, and
    // the beep is counted separately.
    auto played = win::playedSounds();
    ASSERT_EQ(played.size(), 1);
    EXPECT_FALSE(played[0].fromFile);
    EXPECT_EQ(win::beeps(), 1);

    installErrorSound();
    ui::ExibeMensagemPadrao(QStringLiteral("Balança sem peso"), 15, true);
    // Reading the played sounds also empties the list, and beeps() resets its count in the same
    // way. That is why one sound and no beeps are expected here, although the first message
    // already produced one of both.
    played = win::playedSounds();
    ASSERT_EQ(played.size(), 1);
    EXPECT_TRUE(played[0].fromFile);
    EXPECT_EQ(played[0].sound, SoundPlayer::Sound::Erro);
    EXPECT_EQ(win::beeps(), 0);
}

TEST_F(MensagensTest, exibe_mensagem_padrao_from_another_thread_shows_on_the_interface_thread) {
    bool onInterfaceThread = false;
    win::onNextModal([&](QDialog& d) {
        onInterfaceThread = QThread::currentThread() == qApp->thread();
        d.accept();
    });
    // The message is requested on the worker but has to appear on this thread, so this thread must
    // keep processing events until the window has been recorded. Joining before the loop would
    // stop that.
    std::thread worker([] { ui::ExibeMensagemPadrao(QStringLiteral("Etiqueta impressa"), 27, false); });
    while (win::shownModals().isEmpty())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The thread has to be joined before its object is destroyed, otherwise std::terminate would
    // end the process.
    worker.join();
    EXPECT_TRUE(onInterfaceThread);
}

namespace {

// resultado is the window's own field, and result is what execModal returns; the two are checked
// separately because a button sets both. readerResets is how many calls of reiniciaLeituraPorta
// are expected.
struct ButtonCase {
    const char* button;  // or "Esc"
    bool montagemPallet;
    int resultado;
    int result;
    int readerResets;
};

// Escape has the same outcome as SpeedButton3: 7 and Rejected. montagemPallet changes nothing but
// the number of resets: SpeedButton2 gives 6 and Accepted either way, with one reset while filling
// and none otherwise.
const ButtonCase kButtonCases[] = {
    {"SpeedButton2", true, 6, QDialog::Accepted, 1},  {"SpeedButton3", true, 7, QDialog::Rejected, 1},
    {"Esc", true, 7, QDialog::Rejected, 1},           {"SpeedButton1", true, 1, QDialog::Accepted, 1},
    {"SpeedButton2", false, 6, QDialog::Accepted, 0}, {"SpeedButton1", false, 1, QDialog::Accepted, 0},
};

}  // namespace

TEST_F(MensagensTest,
       shared_message_buttons_set_resultado_and_reset_the_reader_first_while_filling_a_pallet) {
    for (const ButtonCase& c : kButtonCases) {
        SCOPED_TRACE(std::string(c.button) + (c.montagemPallet ? " filling" : " not filling"));
        ui::TF_ImpressaoEtiquetasMensagem window;
        int resets = 0;
        // The starting value -1 differs from the 0 expected at the reset, so a callback that never
        // ran can't be mistaken for one that ran in time.
        int resultadoAtReset = -1;
        // The callback notes resultado at the moment it is called. Reading 0 there and, say, 6
        // after the window ends proves that the reset came before the assignment.
        window.reiniciaLeituraPorta = [&] {
            ++resets;
            resultadoAtReset = window.resultado;
        };
        window.montagem_pallet = c.montagemPallet;
        window.Label1->setText(QStringLiteral("Pallet 1234"));
        window.Panel1->setText(QStringLiteral("Caixa já está em outro pallet"));
        // Wrapping the pointer in a QByteArray compares the characters; comparing two const char*
        // would compare addresses. The mode must match the button under test: SpeedButton1 goes
        // with the OK-only layout and the others with the yes/no layout.
        if (QByteArray(c.button) == "SpeedButton1")
            window.mostraSomenteOk();
        else
            window.mostraSimNao();
        win::onNextModal([&](QDialog& d) {
            // "Esc" names a key and not a widget, so it is pressed on the dialog instead of being
            // looked up as a button.
            if (QByteArray(c.button) == "Esc")
                win::press(&d, Qt::Key_Escape);
            else
                win::click(d, QString::fromLatin1(c.button));
        });
        EXPECT_EQ(ui::execModal(window), c.result);
        EXPECT_EQ(window.resultado, c.resultado);
        EXPECT_EQ(resets, c.readerResets);
        if (resets > 0) {
            EXPECT_EQ(resultadoAtReset, 0) << "the reader is reset before the result is set";
        }
        // The list is emptied by reading it, so each pass of the loop counts its own sound. This
        // read must stay inside the loop.
        EXPECT_EQ(win::playedSounds().size(), 1) << "the error sound plays each time it is shown";
    }
}

TEST_F(MensagensTest, the_shared_reference_follows_the_window_and_clears_when_it_is_destroyed) {
    EXPECT_EQ(ui::F_ImpressaoEtiquetasMensagem(), nullptr);
    // The test owns the window, and the shared reference is a plain pointer that owns nothing. It
    // must go back to null when the window is destroyed, or later callers would use a dangling
    // pointer.
    auto window = std::make_unique<ui::TF_ImpressaoEtiquetasMensagem>();
    ui::setF_ImpressaoEtiquetasMensagem(window.get());
    EXPECT_EQ(ui::F_ImpressaoEtiquetasMensagem(), window.get());
    window.reset();
    EXPECT_EQ(ui::F_ImpressaoEtiquetasMensagem(), nullptr);
}
