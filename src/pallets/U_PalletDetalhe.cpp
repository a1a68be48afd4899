// The pallet details window: the current pallet's header, its boxes with tares and weights, and
// the product or mixed pallet report.
#include "pallets/U_PalletDetalhe.h"

#include "db/QueryModel.h"
#include "pallets/PalletContext.h"
#include "pallets/PalletSatellites.h"
#include "session/SharedRoutines.h"
#include "ui/Exceptions.h"
#include "ui/U_Preview.h"

#include <QGridLayout>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace pallets {
namespace {

const QStringList kLoteEntradaSql{
    QStringLiteral("SELECT L.ID_PALLET, L.DATA_PRODUCAO,"),
    QStringLiteral(
        "       SUBSTR(LPAD(PR.CODIGO_PRODUTO, 8, '0') || ' - ' || PR.DESCRICAO, 1, 100) PRODUTO,"),
    QStringLiteral("       CASE WHEN C.CODIGO_CLIENTE IS NOT NULL"),
    QStringLiteral("            THEN SUBSTR(LPAD(C.CODIGO_CLIENTE, 8, '0') || ' - ' || C.RAZAO_SOCIAL, 1, "
                   "100) END CLIENTE,"),
    QStringLiteral("       L.PESO, PL.NUMERO_LOTE, L.DATA_VALIDADE, L.QUANTIDADE, L.TARA_TOTAL,"),
    QStringLiteral("       L.TARA_EMBALAGEM PESO_EMBALAGEM, L.TARA_CAIXA,"),
    // A box weighed without tare weighs its net weight.
    QStringLiteral("       L.PESO + NVL(L.TARA_TOTAL, 0) PESO_BRUTO, L.PESO PESO_LIQUIDO, L.NUMERO_CAIXA,"),
    QStringLiteral("       (SELECT COUNT(*) FROM NORDA_PCP.LOTE_ENTRADA X WHERE X.ID_PALLET = P.ID_PALLET)"),
    QStringLiteral("         QUANTIDADE_CAIXAS,"),
    QStringLiteral(
        "       CASE WHEN P.SEQUENCIAL_PRODUTO IS NULL THEN 'Misto' ELSE 'Produto' END TIPO_PALLET"),
    QStringLiteral("  FROM NORDA_PCP.LOTE_ENTRADA L"),
    QStringLiteral("  JOIN NORDA_PCP.PALLET P ON P.ID_PALLET = L.ID_PALLET"),
    QStringLiteral("  JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
    QStringLiteral("  LEFT JOIN NORDA_PCP.PARAMETRO_LOTE PL ON PL.ID_PARAMETRO_LOTE = L.ID_PARAMETRO_LOTE"),
    QStringLiteral("  LEFT JOIN NORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE"),
    QStringLiteral(" WHERE L.ID_PALLET = :id_pallet"),
    // Within a product the boxes follow their number, so the list reads the same at every showing.
    QStringLiteral(" ORDER BY PRODUTO, L.NUMERO_CAIXA"),
};

const QString kPesoGrade = QStringLiteral("##,###,##0.00");
// Column backgrounds: yellow marks the serial number and orange the net weight.
const QColor kAmareloClaro(255, 255, 230);
const QColor kLaranjaClaro(255, 225, 196);

// Read while the window is constructed, so its query keeps that database for the life of the
// window.
QString database() {
    return palletContext() ? palletContext()->database() : QStringLiteral("Data_Base");
}

// The pallet list at the pallet shown; a closed statement when no pallet window is open.
const db::Query& listaPallets() {
    // The reference may point into the pallet window's own query, so callers use it at once and
    // don't keep it.
    if (PalletContext* pallet = palletContext())
        return pallet->listaPallets();
    // Local static: created on first need and never opened, which makes texto return an empty
    // string for each column asked of it.
    static const db::Query nenhuma;
    return nenhuma;
}

// Text of a column in the current row. A closed query, an empty one and a null value all give an
// empty string, so the labels go blank instead of keeping the previous pallet's text.
QString texto(const db::Query& q, const char* column) {
    // Checked before any field is touched, because listaPallets can hand over a statement that was
    // never opened.
    if (!q.active() || q.isEmpty())
        return {};
    const db::Field field = q.fieldByName(QString::fromLatin1(column));
    return field.isNull() ? QString() : field.asString();
}

}  // namespace

// Only prepares the query and the controls. Nothing is read from the database until FormShow binds
// a pallet.
TF_PalletDetalhe::TF_PalletDetalhe(QWidget* parent) : TF_Single_Form5(parent), Q_LoteEntrada(database()) {
    setObjectName(QStringLiteral("F_PalletDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes do Pallet"));
    Q_LoteEntrada.setSql(kLoteEntradaSql);
    Q_LoteEntrada.paramByName(QStringLiteral("id_pallet")).setDataType(db::ftFloat);
    buildControls();
}

TF_PalletDetalhe::~TF_PalletDetalhe() = default;

void TF_PalletDetalhe::buildControls() {
    setSizable(true);
    B_Imprimir = addToolButton(QStringLiteral("B_Imprimir"), QStringLiteral("&Imprimir"));
    connect(B_Imprimir, &QToolButton::clicked, this, ui::guard([this] { B_ImprimirClick(); }));

    auto* column = new QVBoxLayout(clientArea());
    column->setContentsMargins(8, 8, 8, 8);
    auto* grid = new QGridLayout;
    // Passes the addresses of the label members to be filled in. FormShow writes to these labels
    // without a null check, so this has to run in the constructor.
    rotulaCampos(*grid, clientArea(),
                 {
                     {&txtPallet, "txtPallet", "Pallet", 0, 0},
                     {&txtQtdeEtiquetas, "txtQtdeEtiquetas", "Qtde Etiquetas", 0, 2},
                     {&txtProduto, "txtProduto", "Produto", 1, 0},
                     {&txtCliente, "txtCliente", "Cliente", 2, 0},
                 });
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    boxModel_ = new db::QueryModel(&Q_LoteEntrada, this);
    // The order matters: kColunaProduto is the position of PRODUTO in this list, counted from 0. A
    // column inserted before it would make FormShow hide the wrong one unless the constant changes
    // too.
    boxModel_->setColumns({
        {QStringLiteral("DATA_PRODUCAO"), QStringLiteral("Data de Produção")},
        {QStringLiteral("NUMERO_CAIXA"), QStringLiteral("Número de Série"), QString(), kAmareloClaro},
        {QStringLiteral("PRODUTO"), QStringLiteral("Produto")},
        {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade")},
        {QStringLiteral("NUMERO_LOTE"), QStringLiteral("Lote")},
        {QStringLiteral("PESO_EMBALAGEM"), QStringLiteral("Tara Emb."), kPesoGrade},
        {QStringLiteral("TARA_CAIXA"), QStringLiteral("Tara Caixa"), kPesoGrade},
        {QStringLiteral("TARA_TOTAL"), QStringLiteral("Tara Total"), kPesoGrade},
        {QStringLiteral("PESO_BRUTO"), QStringLiteral("Peso Bruto"), kPesoGrade},
        {QStringLiteral("PESO_LIQUIDO"), QStringLiteral("Peso Líquido"), kPesoGrade, kLaranjaClaro},
    });
    DBGrid1 = gradeCaixas(clientArea(), *boxModel_);
    column->addWidget(DBGrid1, 1);
    resize(900, 520);
}

// Runs at each showing, so a window shown again follows the row the pallet list is on by then. The
// header labels come from that list, not from the boxes, and are filled even for a pallet without
// boxes.
void TF_PalletDetalhe::FormShow() {
    TF_Single_Form5::FormShow();
    PalletContext* pallet = palletContext();
    const db::Query& lista = listaPallets();
    txtPallet->setText(texto(lista, "ID_PALLET"));
    txtQtdeEtiquetas->setText(texto(lista, "QUANTIDADE_CAIXAS"));
    txtProduto->setText(texto(lista, "PRODUTO"));
    txtCliente->setText(texto(lista, "CLIENTE"));

    Q_LoteEntrada.close();
    // Without a pallet window the value bound is null, and since a comparison with NULL is never
    // true in SQL, the grid stays empty.
    Q_LoteEntrada.paramByName(QStringLiteral("id_pallet"))
        .setValue(pallet ? pallet->currentPallet() : QVariant());
    Q_LoteEntrada.open();
    boxModel_->refresh();
    // After the refresh: a model reset shows every column again.
    DBGrid1->setColumnHidden(kColunaProduto, texto(lista, "TIPO_PALLET") != QStringLiteral("M"));
}

// The flag is kept apart from the image because "no logo" is a valid answer too: it is remembered
// and not asked for again. The flag is set after the read, so a read that throws is tried again at
// the next report.
const std::optional<QImage>& TF_PalletDetalhe::logotipo() {
    if (!logotipoLido_) {
        logotipo_ = session::RetornaLogotipoEmpresa();
        logotipoLido_ = true;
    }
    return logotipo_;
}

// Works on the boxes as FormShow left them open, together with the pallet list's current row. The
// issue time is asked of the server at each call, while the logo comes from the cached copy.
RelatorioPalletDetalhe TF_PalletDetalhe::relatorio() {
    RelatorioPalletDetalhe r = RelatorioPalletDetalhe::de(Q_LoteEntrada, listaPallets());
    r.logotipo = logotipo();
    r.emissao = session::DataHoraServidor();
    return r;
}

void TF_PalletDetalhe::B_ImprimirClick() {
    // Built before the preview and declared first, so it is destroyed last. The callback holds it
    // by reference and needs it for as long as the preview can draw; each drawing then shows the
    // same data and issue time.
    const RelatorioPalletDetalhe r = relatorio();
    // On the stack: the preview goes when the click ends, also when showing the report failed.
    ui::TF_Preview preview(this);
    preview.Execute([&r](QPrinter& printer) { imprimeRelatorioPalletDetalhe(printer, r); });
}

}  // namespace pallets
