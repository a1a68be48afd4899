#pragma once
// TF_PortaImpressao ("Porta Impressão"): the choice of the printer port the graphic packages go to,
// kept in the one-line port file "PORT.INI" of the process's current directory. The port is only
// ever a name for the label engine's port resolution.

#include "ui/Form.h"

#include <QString>

#include <optional>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace printer_packages {

// The port file in the current directory.
QString arquivoPortaImpressao();
// The port named by the port file: its first line from the eighth character on, trimmed; nothing
// when the file does not exist. Throws std::runtime_error when it exists but cannot be read.
std::optional<QString> LePortaImpressao();
// Replaces the port file with the single line "[PORTA] " + porta. Throws std::runtime_error when it
// cannot be written.
void GravaPortaImpressao(const QString& porta);

class TF_PortaImpressao : public ui::Form {
    Q_OBJECT
public:
    explicit TF_PortaImpressao(QWidget* parent = nullptr);
    ~TF_PortaImpressao() override;

    QGroupBox* GroupBox1 = nullptr;  // "Porta"
    QComboBox* ComboBox1 = nullptr;
    QPushButton* b_OK = nullptr;

protected:
    void FormShow() override;

private:
    void b_OKClick();
};

}  // namespace printer_packages
