#pragma once
// The serial port set-up dialog behind the reader windows' "Configurar": the operator picks the
// port and its line settings; the dialog returns them and changes nothing itself.

#include "platform/ComPort.h"

#include <QDialog>

class QComboBox;

namespace peripherals {

class ComPortSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ComPortSettingsDialog(const platform::ComPortSettings& current, QWidget* parent = nullptr);

    // What the dialog shows now; the result once it was accepted.
    platform::ComPortSettings settings() const;

private:
    platform::ComPortSettings initial_;
    QComboBox* port_ = nullptr;
    QComboBox* baudRate_ = nullptr;
    QComboBox* dataBits_ = nullptr;
    QComboBox* stopBits_ = nullptr;
    QComboBox* parity_ = nullptr;
    QComboBox* flowControl_ = nullptr;
};

// Shows the dialog for the port (through ui::execModal) and applies the choice when the operator
// confirms; true when confirmed. The port stays as it was (open or closed); callers close it first
// when they want the new port name used.
bool showComPortSetup(platform::ComPort& port, QWidget* parent = nullptr);

}  // namespace peripherals
