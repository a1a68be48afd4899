// The pieces the pallet window's satellites share.
#include "pallets/PalletSatellites.h"

#include "db/Query.h"
#include "pallets/PalletContext.h"
#include "session/BarcodeLayouts.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include <stdexcept>

namespace pallets {
namespace {

// Gives the windows opened from the pallet window their barcode reading and the widgets they
// share. A reading leaves the reader as a signal and reaches the window's callback under an
// exception guard. For a box label, leEtiquetaCaixa then stores the text in the caller's string,
// checks its length against the barcode layouts and runs the caller's step with the reader held.
// The close rule and the layouts both come from the pallet window; the rest of the code builds the
// label row, the box grid and the captioned fields.
constexpr int kFechaSozinha = 3000;

// Handed to the message convention as a function, not as a value, so the parameter can be read
// when the question is asked. With no pallet window, or with its parameters closed or empty, the
// answer is false.
bool fechaSozinha() {
    PalletContext* pallet = palletContext();
    if (!pallet || !pallet->parametros().active() || pallet->parametros().isEmpty())
        return false;
    return pallet->parametros().fieldByName(QStringLiteral("mensagem_automatica")).asFloat() == 1;
}

}  // namespace

// The messages member is built from the reader and the timer, so both must stay declared before it
// in the class. The callback given to the reader is empty because readings are taken from its
// signal below.
SatelliteReader::SatelliteReader(platform::ComPort& port, platform::ComDataPacket& packets, QObject& owner,
                                 std::function<void(const QString&)> onReading)
    : reader(port, packets, [](const QString&) {}), messages(reader, closesAlone, fechaSozinha) {
    closesAlone.setInterval(kFechaSozinha);
    closesAlone.setSingleShot(true);
    QObject::connect(&closesAlone, &QTimer::timeout, &owner, ui::guard([this] { messages.closeByTimer(); }));
    QObject::connect(&reader, &peripherals::ReaderPort::reading, &owner,
                     [onReading = std::move(onReading)](const QString& reading) {
                         // The guard matters here because Qt does not support exceptions that
                         // leave a slot.
                         ui::guarded([&] { onReading(reading); });
                     });
}

void leEtiquetaCaixa(peripherals::ReaderPort& reader, QString& dados, const QString& leitura, QWidget* parent,
                     const std::function<void()>& processa) {
    PalletContext& pallet = palletWindow();
    // The length check below sees the trimmed text: "12345" followed by a line end counts as 5
    // characters.
    dados = leitura.trimmed();
    // Clears the text on each way out: refusal, normal end or exception. It is declared before the
    // reader's guard and so destroyed after it, which means the reader restarts while the text is
    // still held.
    struct Limpa {
        QString& dados;
        ~Limpa() { dados.clear(); }
    } limpa{dados};
    if (!pallet.barcodeLayouts().hasLayout(static_cast<int>(dados.size()))) {
        ui::Dialogs::information(QStringLiteral("Códio de Barras não parametrizado!"), QString(), parent);
        return;
    }
    // Created only once the length is accepted, so a refused label never restarts the reader, and
    // before prepareMessage, so a failure there still restarts it.
    struct Libera {
        peripherals::ReaderPort& reader;
        ~Libera() { reader.restart(); }
    } libera{reader};
    reader.prepareMessage();
    processa();
}

void linhaEtiqueta(QBoxLayout& layout, QWidget* parent, QLineEdit*& edit, QToolButton*& pesquisa) {
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Etiqueta"), parent));
    edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("Edit1"));
    linha->addWidget(edit, 1);
    pesquisa = new QToolButton(parent);
    pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    pesquisa->setText(QStringLiteral("<F9>"));
    // Clicking the button leaves the focus where it was, for instance in the label edit.
    pesquisa->setFocusPolicy(Qt::NoFocus);
    linha->addWidget(pesquisa);
    layout.addLayout(linha);
}

QTableView* gradeCaixas(QWidget* parent, db::QueryModel& model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    // The view does not take ownership of the model, so the caller must keep it alive as long as
    // the grid uses it.
    grid->setModel(&model);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QList<db::QueryModel::GridColumn> colunasCaixas() {
    return {
        {QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Código")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Produto")},
        {QStringLiteral("NUMERO_CAIXA"), QStringLiteral("Número de Série")},
        {QStringLiteral("PESO"), QStringLiteral("Peso"), QStringLiteral("##,###,##0.000")},
        {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade")},
        {QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Almoxarifado")},
        {QStringLiteral("DATA_PRODUCAO"), QStringLiteral("Data Produção")},
    };
}

// Each field takes two grid columns: one at column 2 puts its caption in 2 and its value in 3, so
// the next field on that row starts at 4 or later. The caption is read as UTF-8 because it may
// carry accents.
void rotulaCampos(QGridLayout& grid, QWidget* parent, std::initializer_list<CampoRotulado> campos) {
    for (const CampoRotulado& c : campos) {
        auto* label = new QLabel(parent);
        label->setObjectName(QString::fromLatin1(c.name));
        label->setFrameShape(QFrame::StyledPanel);
        label->setMinimumWidth(120);
        *c.label = label;
        grid.addWidget(new QLabel(QString::fromUtf8(c.caption), parent), c.row, c.column);
        grid.addWidget(label, c.row, c.column + 1);
    }
}

}  // namespace pallets
