// The printer port window and the port file it keeps.
#include "printer_packages/U_PortaImpressao.h"

#include "ui/Dialogs.h"
#include "ui/Exceptions.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace printer_packages {
namespace {

const QString kPrefixo = QStringLiteral("[PORTA] ");
// The port name starts at the eighth character of the line (the blank after the section name,
// trimmed away).
constexpr int kInicioPorta = 7;

// These are only suggestions: b_OKClick stores whatever text is in the field, as long as it is not
// blank.
const QStringList kPortas{
    QStringLiteral("PRN"),  QStringLiteral("TSPRN"), QStringLiteral("GENERIC"), QStringLiteral("LPT1"),
    QStringLiteral("LPT2"), QStringLiteral("LPT3"),  QStringLiteral("LPT4"),    QStringLiteral("COM1"),
    QStringLiteral("COM2"), QStringLiteral("COM3"),  QStringLiteral("COM4"),
};

}  // namespace

// The path depends on the process's current directory. Reading and writing both go through this
// function, so they meet in the same file only while that directory stays the same.
QString arquivoPortaImpressao() {
    return QDir::current().filePath(QStringLiteral("PORT.INI"));
}

// No value means that there is no port file. A file that exists but cannot be opened throws
// instead, so the two cases are not confused.
std::optional<QString> LePortaImpressao() {
    QFile file(arquivoPortaImpressao());
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler %1: %2")
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
    // Only the first line counts; later ones are ignored.
    QString linha = QString::fromUtf8(file.readLine());
    while (linha.endsWith(u'\n') || linha.endsWith(u'\r'))
        linha.chop(1);
    // For "[PORTA] LPT1" the part from index 7 is " LPT1", trimmed to "LPT1". The section name
    // itself is not checked, and a line shorter than that gives an empty text.
    return linha.mid(kInicioPorta).trimmed();
}

// Replaces the whole file with one line in the form LePortaImpressao expects.
void GravaPortaImpressao(const QString& porta) {
    QFile::remove(arquivoPortaImpressao());
    QFile file(arquivoPortaImpressao());
    const QByteArray linha = (kPrefixo + porta).toUtf8() + '\n';
    // NewOnly makes the opening fail if the old file could not be removed. A short write counts as
    // an error, and the flush brings out write errors while they can still be reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(linha) != linha.size() ||
        !file.flush())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1: %2")
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
}

TF_PortaImpressao::TF_PortaImpressao(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("F_PortaImpressao"));
    setWindowTitle(QStringLiteral("Porta Impressão"));
    setKeyPreview(true);

    auto* column = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("Porta"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* group = new QHBoxLayout(GroupBox1);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Editable, as the installation may name a port of its own settings or a network printer.
    ComboBox1->setEditable(true);
    // Typed names are used but not added to the list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems(kPortas);
    group->addWidget(ComboBox1);
    column->addWidget(GroupBox1);

    b_OK = new QPushButton(QStringLiteral("&OK"), this);
    b_OK->setObjectName(QStringLiteral("b_OK"));
    b_OK->setToolTip(QStringLiteral("Confirma a Porta de Impressão"));
    // Enter in the port's field confirms it.
    b_OK->setDefault(true);
    connect(b_OK, &QPushButton::clicked, this, ui::guard([this] { b_OKClick(); }));
    column->addWidget(b_OK, 0, Qt::AlignRight);
    resize(260, 120);
}

TF_PortaImpressao::~TF_PortaImpressao() = default;

void TF_PortaImpressao::FormShow() {
    ui::Form::FormShow();
    // Clears what an earlier showing left, so the field is blank when there is no port file. The
    // saved name is set as text, not by index, because it may not be in the list.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
    if (const std::optional<QString> porta = LePortaImpressao())
        ComboBox1->setEditText(*porta);
}

void TF_PortaImpressao::b_OKClick() {
    const QString porta = ComboBox1->currentText().trimmed();
    if (porta.isEmpty()) {
        ui::Dialogs::error(QStringLiteral("A porta de impressão não foi selecionada!"), {}, this);
        return;
    }
    // The window is accepted only after the file is written; if writing throws, accept is not
    // reached.
    GravaPortaImpressao(porta);
    accept();
}

}  // namespace printer_packages
