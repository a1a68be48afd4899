// The pieces the pallet window's satellites share.
#include "pallets/PalletSatellites.h"

#include "db/Query.h"
#include "pallets/PalletContext.h"
#include "ui/Exceptions.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace pallets {
namespace {

constexpr int kFechaSozinha = 3000;

bool fechaSozinha() {
    PalletContext* pallet = palletContext();
    if (!pallet || !pallet->parametros().active() || pallet->parametros().isEmpty())
        return false;
    return pallet->parametros().fieldByName(QStringLiteral("mensagem_automatica")).asFloat() == 1;
}

}  // namespace

SatelliteReader::SatelliteReader(platform::ComPort& port, platform::ComDataPacket& packets, QObject& owner,
                                 std::function<void(const QString&)> onReading)
    : reader(port, packets, [](const QString&) {}), messages(reader, closesAlone, fechaSozinha) {
    closesAlone.setInterval(kFechaSozinha);
    closesAlone.setSingleShot(true);
    QObject::connect(&closesAlone, &QTimer::timeout, &owner, ui::guard([this] { messages.closeByTimer(); }));
    QObject::connect(&reader, &peripherals::ReaderPort::reading, &owner,
                     [onReading = std::move(onReading)](const QString& reading) {
                         ui::guarded([&] { onReading(reading); });
                     });
}

QTableView* gradeCaixas(QWidget* parent, db::QueryModel& model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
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
