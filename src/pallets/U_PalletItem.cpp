// The box list of the pallet window's current pallet: the product filter with its lookup, the
// boxes and their totals.
#include "pallets/U_PalletItem.h"

#include "db/QueryModel.h"
#include "pallets/PalletContext.h"
#include "pallets/PalletSatellites.h"
#include "platform/NumberFormat.h"
#include "session/SharedRoutines.h"
#include "ui/C_PesquisaGlobal5.h"
#include "ui/Exceptions.h"
#include "ui/NumEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace pallets {
namespace {

// The inner query computes the totals and repeats them on each row, so any row is enough to read
// them. The outer one divides them, with DECODE returning 0 in place of a division by zero: three
// boxes of 10, 12 and 14 give PESO_TOTAL 36, QUANTIDADE_TOTAL 3 and PESO_MEDIO 12. The product
// code '0' switches the product condition off. NVL keeps the total at 0 when no listed box has a
// weight.
const QStringList kCaixasSql{
    QStringLiteral("SELECT T.*, DECODE(T.QUANTIDADE_TOTAL, 0, 0, T.PESO_TOTAL / T.QUANTIDADE_TOTAL) "
                   "PESO_MEDIO"),
    QStringLiteral(
        "  FROM (SELECT L.ID_PALLET, C.CODIGO_CLIENTE, C.RAZAO_SOCIAL CLIENTE, L.ID_LOTE_ENTRADA,"),
    QStringLiteral("               L.NUMERO_CAIXA, L.PESO, L.QUANTIDADE, L.DATA_PRODUCAO, "
                   "L.CODIGO_ALMOXARIFADO,"),
    QStringLiteral("               PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO,"),
    QStringLiteral("               NVL(SUM(L.PESO) OVER (), 0) PESO_TOTAL,"),
    // Every box of the pallet, whatever the product filter.
    QStringLiteral("               (SELECT COUNT(*) FROM NORDA_PCP.LOTE_ENTRADA X"),
    QStringLiteral("                 WHERE X.ID_PALLET = L.ID_PALLET) QUANTIDADE_TOTAL"),
    QStringLiteral("          FROM NORDA_PCP.LOTE_ENTRADA L"),
    QStringLiteral("          JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
    QStringLiteral("          JOIN NORDA_PCP.PALLET PA ON PA.ID_PALLET = L.ID_PALLET"),
    QStringLiteral("          LEFT JOIN NORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PA.CODIGO_CLIENTE"),
    QStringLiteral("         WHERE L.ID_PALLET = :ID_PALLET"),
    QStringLiteral("           AND (:codigo_produto = '0' OR PR.CODIGO_PRODUTO = :codigo_produto)) T"),
};

// B_ProdutoClick refers to these columns by position, 1 for the code and 2 for the description, so
// their order has to stay in step with that call.
const QString kProdutoSql =
    QStringLiteral("SELECT codigo_produto \"Código\", descricao \"Descrição\" FROM NORDA_VEN.PRODUTO");

// Both masks serve the grid and the totals, which keeps a weight or a count written the same way
// in either place.
const QString kMascaraPeso = QStringLiteral("0.000");
const QString kMascaraQuantidade = QStringLiteral("0");

}  // namespace

// The database is chosen here, once, from the pallet window open at this moment. The parameter
// types are set after the SQL text that names the parameters.
TF_PalletItem::TF_PalletItem(QWidget* parent)
    : TF_Single_Form5(parent)
    , Q_Pallet_Item(palletContext() ? palletContext()->database() : QStringLiteral("Data_Base")) {
    setObjectName(QStringLiteral("F_PalletItem"));
    setWindowTitle(QStringLiteral("Pallet - Etiquetas Alocadas"));
    Q_Pallet_Item.setSql(kCaixasSql);
    Q_Pallet_Item.paramByName(QStringLiteral("ID_PALLET")).setDataType(db::ftFloat);
    Q_Pallet_Item.paramByName(QStringLiteral("codigo_produto")).setDataType(db::ftString);
    buildControls();
}

TF_PalletItem::~TF_PalletItem() = default;

void TF_PalletItem::buildControls() {
    auto* column = new QVBoxLayout(clientArea());
    column->setContentsMargins(8, 8, 8, 8);

    auto* filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(QStringLiteral("Produto"), clientArea()));
    NumEdit1 = new ui::TNumEdit(clientArea());
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    // No decimals and no separator, because codigoProduto turns this value into the text compared
    // with PR.CODIGO_PRODUTO.
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(false);
    // Leaving the edit applies the filter; there is no separate button for it.
    exits_.onExit(NumEdit1, [this] { NumEdit1Exit(); });
    filtro->addWidget(NumEdit1);
    B_Produto = new QToolButton(clientArea());
    B_Produto->setObjectName(QStringLiteral("B_Produto"));
    B_Produto->setText(QStringLiteral("..."));
    // Without focus of its own, a click on the button doesn't take the operator out of the edit,
    // which would apply the half-typed code before the lookup opens.
    B_Produto->setFocusPolicy(Qt::NoFocus);
    connect(B_Produto, &QToolButton::clicked, this, ui::guard([this] { B_ProdutoClick(); }));
    filtro->addWidget(B_Produto);
    Label2 = new QLabel(QStringLiteral("<Todos>"), clientArea());
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    filtro->addWidget(Label2, 1);
    column->addLayout(filtro);

    boxModel_ = new db::QueryModel(&Q_Pallet_Item, this);
    // These fields come from the row of each box; the totals in the same row are shown by
    // mostraTotais below the grid.
    boxModel_->setColumns({
        {QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Código Produto")},
        {QStringLiteral("NUMERO_CAIXA"), QStringLiteral("Número de Série")},
        {QStringLiteral("PESO"), QStringLiteral("Peso"), kMascaraPeso},
        {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), kMascaraQuantidade},
        {QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Almoxarifado")},
        {QStringLiteral("DATA_PRODUCAO"), QStringLiteral("Data Produção")},
    });
    DBGrid1 = gradeCaixas(clientArea(), *boxModel_);
    column->addWidget(DBGrid1, 1);

    auto* totais = new QGridLayout;
    rotulaCampos(*totais, clientArea(),
                 {
                     {&txtQuantidadeTotal, "txtQuantidadeTotal", "Quantidade Total :", 0, 0},
                     {&txtPesoTotal, "txtPesoTotal", "Peso Total :", 0, 2},
                     {&txtPesoMedio, "txtPesoMedio", "Peso Médio :", 0, 4},
                 });
    // The fields start at columns 0, 2 and 4; the empty column 6 takes the spare width and keeps
    // them together on the left.
    totais->setColumnStretch(6, 1);
    column->addLayout(totais);
    resize(760, 480);
}

void TF_PalletItem::FormShow() {
    TF_Single_Form5::FormShow();
    // A null pallet, as when no pallet window is open, matches no box, and the window then shows
    // an empty list with blank totals.
    const QVariant pallet = palletContext() ? palletContext()->currentPallet() : QVariant();
    // Bound once per showing. abreCaixas changes the product alone, so later filtering stays on
    // this pallet even if the pallet list moves on.
    Q_Pallet_Item.paramByName(QStringLiteral("ID_PALLET")).setValue(pallet);
    abreCaixas();
    Label2->setText(QStringLiteral("<Todos>"));
}

// The base form has the first say on a key. F3 opens the lookup only when pressed alone and with
// the focus in the product edit; otherwise the key is reported as not handled.
bool TF_PalletItem::FormKeyDown(QKeyEvent& event) {
    if (TF_Single_Form5::FormKeyDown(event))
        return true;
    if (event.key() != Qt::Key_F3 || event.modifiers() != Qt::NoModifier || focusWidget() != NumEdit1)
        return false;
    // Goes through the button, so the key and the mouse share one path, including the guard around
    // the handler.
    B_Produto->click();
    return true;
}

void TF_PalletItem::B_ProdutoClick() {
    NumEdit1->setFocus(Qt::OtherFocusReason);
    // Word search on the description ("Iniciado"), the code comes back.
    const QVariant codigo = ui::F_PesquisaGlobal5()->Open(kProdutoSql, 1, 2, 1, ui::pgWordSearch);
    // No product chosen: the edit, the description and the list stay as they were.
    if (codigo.isNull())
        return;
    NumEdit1->setText(codigo.toString().trimmed());
    // Setting the text doesn't leave the edit, so the filter is applied by a direct call.
    NumEdit1Exit();
}

// An edit at 0 gives "0", the value the SQL takes as every product; 123 gives "123" and lists that
// product alone.
QString TF_PalletItem::codigoProduto() const {
    // The number as the edit holds it, without separators: product codes are stored so.
    return platform::floatToStr(NumEdit1->value());
}

// Updates the description and then reopens the boxes, even when the code hasn't changed, so boxes
// added or removed meanwhile show up as well.
void TF_PalletItem::NumEdit1Exit() {
    if (NumEdit1->value() <= 0) {
        Label2->setText(QStringLiteral("<Todos>"));
    } else {
        Label2->setText(session::BuscaValorCampo(QStringLiteral("NORDA_VEN.Produto"),
                                                 QStringLiteral("Descricao"),
                                                 QStringLiteral("Codigo_Produto"), {}, codigoProduto())
                            .toString());
    }
    abreCaixas();
}

// The order matters: the query is closed before the new code is bound, the model is refreshed once
// the new rows are there, and the totals come last because they are read from those rows.
void TF_PalletItem::abreCaixas() {
    Q_Pallet_Item.close();
    Q_Pallet_Item.paramByName(QStringLiteral("codigo_produto")).setAsString(codigoProduto());
    Q_Pallet_Item.open();
    boxModel_->refresh();
    mostraTotais();
}

// Reads the totals from the query's current row, which works because each row carries the same
// ones. It needs the query open, as abreCaixas leaves it.
void TF_PalletItem::mostraTotais() {
    const auto total = [this](const char* field, const QString& mask) {
        // Without rows there is no field to read: the totals go blank rather than showing 0.
        if (Q_Pallet_Item.isEmpty())
            return QString();
        return platform::formatFloat(mask, Q_Pallet_Item.fieldByName(QString::fromLatin1(field)).asFloat());
    };
    txtQuantidadeTotal->setText(total("QUANTIDADE_TOTAL", kMascaraQuantidade));
    txtPesoTotal->setText(total("PESO_TOTAL", kMascaraPeso));
    txtPesoMedio->setText(total("PESO_MEDIO", kMascaraPeso));
}

}  // namespace pallets
