// The port set-up dialog: one combo per setting, the ports the system lists offered by name.
#include "peripherals/ComPortSettingsDialog.h"

#include "ui/Modal.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

namespace peripherals {

using platform::ComPortSettings;
using platform::FlowControl;
using platform::Parity;
using platform::StopBits;

namespace {

// Builds a dialog from a port's current settings and reads the operator's choices back from it.
// Except for the port name, which is plain text, each combo keeps the setting's value as item data
// behind the visible text; the constructor preselects by that data and settings() converts it
// back. showComPortSetup ties this together: it passes the port's settings in, runs the dialog and
// writes the result to the port only on acceptance.
QComboBox* combo(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Selects the entry whose data is `value`; adds it when the list lacks it (a custom rate).
void select(QComboBox* box, const QVariant& value, const QString& text) {
    // findData returns -1 for a missing value. With the 13 rates listed below, a current rate of
    // 250000 is appended as entry 13, so confirming without a change keeps it instead of switching
    // to a listed rate.
    int index = box->findData(value);
    if (index < 0) {
        box->addItem(text, value);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

}  // namespace

ComPortSettingsDialog::ComPortSettingsDialog(const ComPortSettings& current, QWidget* parent)
    : QDialog(parent), initial_(current) {
    setObjectName(QStringLiteral("ComPortSettingsDialog"));
    setWindowTitle(QStringLiteral("Configurar Porta"));

    port_ = combo(this, "Port");
    // Editable so that a port the system does not list at the moment can still be typed or kept.
    port_->setEditable(true);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        port_->addItem(info.systemLocation());
    // Set after the list is filled, because the first item added to an empty combo becomes current
    // and would replace the text with its own name.
    port_->setCurrentText(current.port);

    baudRate_ = combo(this, "BaudRate");
    for (int rate : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200})
        baudRate_->addItem(QString::number(rate), rate);
    select(baudRate_, current.baudRate, QString::number(current.baudRate));

    dataBits_ = combo(this, "DataBits");
    for (int bits = 5; bits <= 8; ++bits)
        dataBits_->addItem(QString::number(bits), bits);
    select(dataBits_, current.dataBits, QString::number(current.dataBits));

    stopBits_ = combo(this, "StopBits");
    stopBits_->addItem(QStringLiteral("1"), int(StopBits::One));
    stopBits_->addItem(QStringLiteral("1.5"), int(StopBits::OneAndHalf));
    stopBits_->addItem(QStringLiteral("2"), int(StopBits::Two));
    // The empty text would caption an entry added for a value outside the list; the value itself
    // would still come back from settings().
    select(stopBits_, int(current.stopBits), {});

    parity_ = combo(this, "Parity");
    parity_->addItem(QStringLiteral("Nenhum"), int(Parity::None));
    parity_->addItem(QStringLiteral("Par"), int(Parity::Even));
    parity_->addItem(QStringLiteral("Ímpar"), int(Parity::Odd));
    parity_->addItem(QStringLiteral("Marca"), int(Parity::Mark));
    parity_->addItem(QStringLiteral("Espaço"), int(Parity::Space));
    select(parity_, int(current.parity), {});

    flowControl_ = combo(this, "FlowControl");
    flowControl_->addItem(QStringLiteral("Nenhum"), int(FlowControl::None));
    flowControl_->addItem(QStringLiteral("Hardware"), int(FlowControl::Hardware));
    flowControl_->addItem(QStringLiteral("Software"), int(FlowControl::Software));
    select(flowControl_, int(current.flowControl), {});

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Porta"), port_);
    form->addRow(QStringLiteral("Velocidade"), baudRate_);
    form->addRow(QStringLiteral("Bits de dados"), dataBits_);
    form->addRow(QStringLiteral("Bits de parada"), stopBits_);
    form->addRow(QStringLiteral("Paridade"), parity_);
    form->addRow(QStringLiteral("Controle de fluxo"), flowControl_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("B_OK"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancela"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("B_Cancela"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

ComPortSettings ComPortSettingsDialog::settings() const {
    // Starting from the settings passed in keeps whatever the combos do not cover.
    ComPortSettings s = initial_;
    // The text is read and not the item data, since a typed name may have no entry; blanks around
    // it are cut.
    s.port = port_->currentText().trimmed();
    s.baudRate = baudRate_->currentData().toInt();
    s.dataBits = dataBits_->currentData().toInt();
    // The item data holds the enumerator as an int, so the cast restores the value the constructor
    // stored.
    s.stopBits = static_cast<StopBits>(stopBits_->currentData().toInt());
    s.parity = static_cast<Parity>(parity_->currentData().toInt());
    s.flowControl = static_cast<FlowControl>(flowControl_->currentData().toInt());
    return s;
}

bool showComPortSetup(platform::ComPort& port, QWidget* parent) {
    ComPortSettingsDialog dialog(port.settings(), parent);
    // Cancelling or closing the dialog ends here, before the port's settings are touched.
    if (ui::execModal(dialog) != QDialog::Accepted)
        return false;
    port.setSettings(dialog.settings());
    return true;
}

}  // namespace peripherals
