// The pallet search: the statement of the pallets still in use and its rows grouped by opening day.
#include "pallets/U_PalletPesquisa.h"

#include "db/QueryModel.h"
#include "pallets/PalletContext.h"
#include "ui/Exceptions.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace pallets {
namespace {

// Lists the pallets that are not closed and lets the operator take one. Each showing runs the
// statement again, a flat column model reads its rows, and a tree groups them under one row per
// opening day. The query's current record is the shared state: moving through the tree moves it,
// and done reads the pallet number from it. In the statement, labels are counted per pallet in a
// subquery so that each pallet stays one row; without a client, a product of 40 boxes with 12
// labels shows 28 remaining.
const QStringList kPalletSql{
    QStringLiteral("SELECT /*PRG #7940*/ TRUNC(P.DATA_ABERTURA) DATA_ABERTURA, P.ID_PALLET,"),
    QStringLiteral("       DECODE(P.TIPO, 'M', 'Misto', 'Normal') DESCRICAO_TIPO_PALLET,"),
    QStringLiteral("       PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO,"),
    QStringLiteral("       C.CODIGO_CLIENTE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, P.PESO,"),
    QStringLiteral(
        "       DECODE(P.SITUACAO, 'I', 'IMCOMPLETO', 'E', 'ENCERRADO', 'C', 'COMPLETO') SITUACAO,"),
    QStringLiteral("       NVL(PR.QUANTIDADE_CAIXA_PALLET, 0) QUANTIDADE_MINIMA,"),
    QStringLiteral("       NVL(Q.QTDE, 0) QUANTIDADE_CAIXAS,"),
    QStringLiteral("       DECODE(P.CODIGO_CLIENTE, NULL, NVL(PR.QUANTIDADE_CAIXA_PALLET, 0) - "
                   "NVL(Q.QTDE, 0), 0) RESTANTE,"),
    QStringLiteral("       CASE WHEN OV.ID_ORDEM_VENDA IS NULL THEN NULL"),
    QStringLiteral(
        "            ELSE LPAD(OV.ID_ORDEM_VENDA, 8, '0') || ' - ' || OV.DESCRICAO END CONTRATOOV,"),
    QStringLiteral("       CA.DESCRICAO CAMARA, P.USUARIO_ABERTURA, P.DATA_ABERTURA DATA_ABERTURA_HORA"),
    QStringLiteral("  FROM NORDA_PCP.PALLET P"),
    QStringLiteral("  LEFT JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"),
    QStringLiteral("  LEFT JOIN NORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE"),
    QStringLiteral("  LEFT JOIN NORDA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = P.ID_ORDEM_VENDA"),
    QStringLiteral("  LEFT JOIN NORDA_MAT.CAMARA CA ON CA.ID_CAMARA = P.ID_CAMARA"),
    QStringLiteral("  LEFT JOIN (SELECT L.ID_PALLET, COUNT(*) QTDE FROM NORDA_PCP.LOTE_ENTRADA L"),
    QStringLiteral("              GROUP BY L.ID_PALLET) Q ON Q.ID_PALLET = P.ID_PALLET"),
    QStringLiteral(" WHERE (P.ORIGEM = 'E' OR (P.ORIGEM IN ('P', 'R') AND P.SITUACAO <> 'I'))"),
    QStringLiteral("   AND P.SITUACAO <> 'E'"),
    // The grid's order, so that the statement's first row is the first pallet of the first day.
    QStringLiteral(" ORDER BY TRUNC(P.DATA_ABERTURA) DESC, P.ID_PALLET"),
};

// The day must stay first, because preencheGrade groups by the text of column 0. The opening date
// comes twice: cut to the day for grouping, and with its time in the last column.
QList<db::QueryModel::GridColumn> colunas() {
    return {
        {QStringLiteral("DATA_ABERTURA"), QStringLiteral("Data Abertura")},
        {QStringLiteral("ID_PALLET"), QStringLiteral("Pallet")},
        {QStringLiteral("DESCRICAO_TIPO_PALLET"), QStringLiteral("Tipo")},
        {QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Cód. Produto")},
        {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição Produto")},
        {QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Cód. Cliente")},
        {QStringLiteral("RAZAO_SOCIAL_CLIENTE"), QStringLiteral("Razão Social Cliente")},
        {QStringLiteral("PESO"), QStringLiteral("Peso"), QStringLiteral(",0.000")},
        {QStringLiteral("SITUACAO"), QStringLiteral("Situação")},
        {QStringLiteral("QUANTIDADE_MINIMA"), QStringLiteral("Qtd. Mínima"), QStringLiteral("0")},
        {QStringLiteral("QUANTIDADE_CAIXAS"), QStringLiteral("Qtd. Etiquetas"), QStringLiteral("0")},
        {QStringLiteral("RESTANTE"), QStringLiteral("Qtd. Restante"), QStringLiteral("0")},
        {QStringLiteral("CONTRATOOV"), QStringLiteral("Contrato")},
        {QStringLiteral("CAMARA"), QStringLiteral("Câmara")},
        {QStringLiteral("USUARIO_ABERTURA"), QStringLiteral("Usuário Abertura")},
        {QStringLiteral("DATA_ABERTURA_HORA"), QStringLiteral("Data/Hora Abertura")},
    };
}

// The statement row behind a pallet row of the tree; day rows carry none.
constexpr int kLinhaConsulta = Qt::UserRole + 1;

}  // namespace

// Sets the statement without running it; FormShow opens it. Without a pallet context the query
// uses Data_Base.
TF_PalletPesquisa::TF_PalletPesquisa(QWidget* parent)
    : TF_Single_Form5(parent)
    , Q_Pallet(palletContext() ? palletContext()->database() : QStringLiteral("Data_Base")) {
    setObjectName(QStringLiteral("F_PalletPesquisa"));
    setWindowTitle(QStringLiteral("Pesquisa de Pallets"));
    Q_Pallet.setSql(kPalletSql);
    buildControls();
}

TF_PalletPesquisa::~TF_PalletPesquisa() = default;

void TF_PalletPesquisa::buildControls() {
    B_Confirmar = addToolButton(QStringLiteral("B_Confirmar"), QStringLiteral("&Confirmar"),
                                QStringLiteral("Fechar a tela"));
    connect(B_Confirmar, &QToolButton::clicked, this, ui::guard([this] { B_ConfirmarClick(); }));

    // The query model is flat, so it only supplies captions, texts and alignment, which
    // preencheGrade copies into the tree model shown by the view.
    columns_ = new db::QueryModel(&Q_Pallet, this);
    columns_->setColumns(colunas());
    tree_ = new QStandardItemModel(this);

    auto* column = new QVBoxLayout(clientArea());
    column->setContentsMargins(8, 8, 8, 8);
    DTVpallet = new QTreeView(clientArea());
    DTVpallet->setObjectName(QStringLiteral("DTVpallet"));
    DTVpallet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DTVpallet->setSelectionBehavior(QAbstractItemView::SelectRows);
    DTVpallet->setAllColumnsShowFocus(true);
    DTVpallet->setUniformRowHeights(true);
    DTVpallet->setModel(tree_);
    DTVpallet->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would miss the moves.
    connect(DTVpallet->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { linhaAtual(current); });
    connect(DTVpallet, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // A day row only opens or closes its group; a pallet's cell is the choice.
        if (index.parent().isValid())
            ui::guarded([this] { B_ConfirmarClick(); });
    });
    column->addWidget(DTVpallet, 1);
    resize(1000, 520);
}

void TF_PalletPesquisa::FormShow() {
    TF_Single_Form5::FormShow();
    // Cleared before the query runs, so that a failed open cannot leave the choice of an earlier
    // showing behind.
    Pesquisou = false;
    id_pallet = 0;
    Q_Pallet.close();
    Q_Pallet.open();
    columns_->refresh();
    preencheGrade();
}

// Turns the flat rows into two levels in one pass. Rows dated 10, 10 and 9 May give two day rows,
// the first with two pallets and the second with one. Nothing is sorted here, so without the
// statement's ORDER BY a day could appear twice.
void TF_PalletPesquisa::preencheGrade() {
    tree_->clear();
    const int columnCount = columns_->columnCount();
    QStringList captions;
    for (int c = 0; c < columnCount; ++c)
        captions << columns_->headerData(c, Qt::Horizontal).toString();
    tree_->setHorizontalHeaderLabels(captions);

    QStandardItem* dia = nullptr;
    QString diaAtual;
    for (int row = 0; row < columns_->rowCount(); ++row) {
        // Rows come ordered by day, so each day's pallets are next to each other.
        const QString texto = columns_->data(columns_->index(row, 0)).toString();
        // The null test matters when the first row's date text is empty: it equals the empty
        // diaAtual, and without the test there would be no day row to append to.
        if (!dia || texto != diaAtual) {
            diaAtual = texto;
            dia = new QStandardItem(QStringLiteral("Data Abertura : ") + texto);
            tree_->appendRow(dia);
        }
        QList<QStandardItem*> cells;
        for (int c = 0; c < columnCount; ++c) {
            const QModelIndex source = columns_->index(row, c);
            auto* cell = new QStandardItem(columns_->data(source).toString());
            cell->setData(columns_->data(source, Qt::TextAlignmentRole), Qt::TextAlignmentRole);
            cells << cell;
        }
        // This number links tree and query. With two days of three pallets each, the second day's
        // first pallet carries 3, although its position under its day is 0.
        cells.first()->setData(row, kLinhaConsulta);
        dia->appendRow(cells);
    }
    // The view keeps the spanning, not the items, so it is set again once the rows exist.
    for (int r = 0; r < tree_->rowCount(); ++r)
        DTVpallet->setFirstColumnSpanned(r, QModelIndex(), true);
    if (tree_->rowCount() == 0)
        return;
    const QModelIndex primeiroDia = tree_->index(0, 0);
    DTVpallet->expand(primeiroDia);
    // Making the pallet current fires linhaAtual, which moves the query to row 0, so closing
    // without touching the list still yields a pallet.
    DTVpallet->setCurrentIndex(tree_->index(0, 0, primeiroDia));
}

bool TF_PalletPesquisa::FormKeyPress(QKeyEvent& event) {
    // The grid's Enter steps through the columns of the current row; the base's step knows only
    // flat grids and would jump to a day row.
    if (ui::isEnterKey(event) && focusWidget() == DTVpallet) {
        proximaColuna();
        return false;  // the tree still gets the key
    }
    return TF_Single_Form5::FormKeyPress(event);
}

void TF_PalletPesquisa::proximaColuna() {
    const QModelIndex current = DTVpallet->currentIndex();
    if (!current.parent().isValid())
        return;  // a day row has one cell
    const int columns = tree_->columnCount(current.parent());
    // The remainder wraps: with 16 columns, column 14 goes to 15 and column 15 to 0. The row does
    // not change, so neither does the chosen pallet.
    DTVpallet->setCurrentIndex(current.siblingAtColumn((current.column() + 1) % columns));
}

void TF_PalletPesquisa::linhaAtual(const QModelIndex& index) {
    // Only the first cell holds the row number, so the index is mapped to it from whatever column
    // is current. On a day row the value is invalid and the query stays on the pallet it had.
    const QVariant row = index.siblingAtColumn(0).data(kLinhaConsulta);
    if (row.isValid())
        Q_Pallet.moveTo(row.toInt());
}

void TF_PalletPesquisa::B_ConfirmarClick() {
    // This flag is what tells a confirmed choice from a plain close, since done fills id_pallet in
    // both cases.
    Pesquisou = true;
    close();
}

void TF_PalletPesquisa::done(int result) {
    // Read before the base ends the dialog. With no rows, the 0 set by FormShow remains.
    if (Q_Pallet.active() && !Q_Pallet.isEmpty())
        id_pallet = Q_Pallet.fieldByName(QStringLiteral("ID_PALLET")).asFloat();
    TF_Single_Form5::done(result);
}

}  // namespace pallets
