// The port set-up dialog behind "Configurar": what the operator picks reaches the port only when
// confirmed.
#include "peripherals/ComPortSettingsDialog.h"

#include "support/QtPrinters.h"
#include "ui/Modal.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

namespace {

// Shows the set-up dialog for a port and compares the port's settings before and after. Modal test
// mode is on during each test, and the next action, queued before the dialog opens, makes the
// choices and closes it in the operator's place. The dialog's widgets are found by object name, so
// renaming one breaks these tests.
class ComPortSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Modal::setTestMode(true);
        // All six values differ from those choose picks, so a setting that fails to arrive, or
        // arrives after a cancel, shows.
        port.setSettings({QStringLiteral("/dev/ttyUSB0"), 9600, 8, platform::StopBits::One,
                          platform::Parity::None, platform::FlowControl::None});
    }
    // The mode is a static switch that would otherwise stay on for later tests in the same
    // program.
    void TearDown() override { ui::Modal::setTestMode(false); }

    // The operator's choices, then the given button.
    static void choose(QDialog& dialog, const char* button) {
        // On a combo that is not editable, setCurrentText selects only a text already in its list,
        // so the texts here must match the dialog's exactly.
        dialog.findChild<QComboBox*>(QStringLiteral("Port"))->setCurrentText(QStringLiteral("/dev/pts/7"));
        dialog.findChild<QComboBox*>(QStringLiteral("BaudRate"))->setCurrentText(QStringLiteral("19200"));
        dialog.findChild<QComboBox*>(QStringLiteral("DataBits"))->setCurrentText(QStringLiteral("7"));
        dialog.findChild<QComboBox*>(QStringLiteral("StopBits"))->setCurrentText(QStringLiteral("2"));
        dialog.findChild<QComboBox*>(QStringLiteral("Parity"))->setCurrentText(QStringLiteral("Par"));
        dialog.findChild<QComboBox*>(QStringLiteral("FlowControl"))
            ->setCurrentText(QStringLiteral("Hardware"));
        dialog.findChild<QPushButton*>(QLatin1String(button))->click();
    }

    platform::ComPort port;
};

TEST_F(ComPortSetupTest, confirmed_choices_reach_the_port) {
    ui::Modal::setNextAction([](QDialog& dialog) { choose(dialog, "B_OK"); });

    EXPECT_TRUE(peripherals::showComPortSetup(port));

    EXPECT_EQ(port.settings(),
              (platform::ComPortSettings{QStringLiteral("/dev/pts/7"), 19200, 7, platform::StopBits::Two,
                                         platform::Parity::Even, platform::FlowControl::Hardware}));
}

TEST_F(ComPortSetupTest, cancelled_choices_leave_the_port_as_it_was) {
    const platform::ComPortSettings before = port.settings();
    ui::Modal::setNextAction([](QDialog& dialog) { choose(dialog, "B_Cancela"); });

    EXPECT_FALSE(peripherals::showComPortSetup(port));

    EXPECT_EQ(port.settings(), before);
}

TEST_F(ComPortSetupTest, a_rate_outside_the_list_is_shown_and_kept) {
    port.setBaudRate(250000);
    ui::Modal::setNextAction([](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("BaudRate"))->currentText(),
                  QStringLiteral("250000"));
        // Accepted with nothing touched, so a rate the list lacks must survive the trip through
        // the combo.
        dialog.accept();
    });

    EXPECT_TRUE(peripherals::showComPortSetup(port));

    EXPECT_EQ(port.settings().baudRate, 250000);
}

}  // namespace
