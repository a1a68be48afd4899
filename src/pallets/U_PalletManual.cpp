// The manual pallet window: the pallet edit with its lookup, the pallet's boxes, the two box
// dialogs and the report.
#include "pallets/U_PalletManual.h"

#include "db/QueryModel.h"
#include "pallets/PalletContext.h"
#include "pallets/PalletSatellites.h"
#include "pallets/U_PalletManualDetalhe.h"
#include "platform/NumberFormat.h"
#include "session/SharedRoutines.h"
#include "ui/C_PesquisaGlobal5.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"
#include "ui/Modal.h"
#include "ui/U_Preview.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace pallets {
namespace {

// Applies the conditions of an open pallet: a closed one, one with a closing date or one already
// stored at an address returns no row, which the window treats as not found. The left joins keep a
// pallet that has no product, client or sales order. RESTANTE is the product's boxes per pallet
// less the boxes on it, so 40 with 25 boxes gives 15, while a mixed pallet (TIPO 'M') has no
// single product to count against and gets 0.
const QStringList kPalletSql{
    QStringLiteral("SELECT /*PRG# 6314*/ P.ID_PALLET,"),
    QStringLiteral("       DECODE(P.TIPO, 'M', 'Misto',"),
    QStringLiteral(
        "              SUBSTR(LPAD(PR.CODIGO_PRODUTO, 8, '0') || ' - ' || PR.DESCRICAO, 1, 100)) PRODUTO,"),
    QStringLiteral("       CASE WHEN C.CODIGO_CLIENTE IS NOT NULL"),
    QStringLiteral("            THEN SUBSTR(LPAD(C.CODIGO_CLIENTE, 8, '0') || ' - ' || C.RAZAO_SOCIAL, 1, "
                   "100) END CLIENTE,"),
    QStringLiteral("       (SELECT COUNT(*) FROM NORDA_PCP.LOTE_ENTRADA L WHERE L.ID_PALLET = P.ID_PALLET)"),
    QStringLiteral("         QUANTIDADE_CAIXAS,"),
    QStringLiteral("       NVL(PR.QUANTIDADE_CAIXA_PALLET, 0) QUANTIDADE_MINIMA,"),
    QStringLiteral(
        "       DECODE(P.SITUACAO, 'I', 'IMCOMPLETO', 'E', 'ENCERRADO', 'C', 'COMPLETO') SITUACAO,"),
    QStringLiteral("       P.TIPO TIPO_PALLET,"),
    QStringLiteral("       CASE WHEN OV.ID_ORDEM_VENDA IS NOT NULL"),
    QStringLiteral(
        "            THEN LPAD(OV.ID_ORDEM_VENDA, 8, '0') || ' - ' || OV.DESCRICAO END CONTRATOOV,"),
    QStringLiteral("       NVL(P.ID_DESTINO_ABATE, 0) ID_DESTINO_ABATE,"),
    QStringLiteral("       DECODE(P.TIPO, 'M', 0, NVL(PR.QUANTIDADE_CAIXA_PALLET, 0) -"),
    QStringLiteral(
        "              (SELECT COUNT(*) FROM NORDA_PCP.LOTE_ENTRADA L WHERE L.ID_PALLET = P.ID_PALLET)) "
        "RESTANTE,"),
    QStringLiteral("       P.SEQUENCIAL_PRODUTO, P.CODIGO_CLIENTE, P.ID_ORDEM_VENDA, P.ID_CAMARA,"),
    QStringLiteral("       P.DATA_ABERTURA, P.USUARIO_ABERTURA"),
    QStringLiteral("  FROM NORDA_PCP.PALLET P"),
    QStringLiteral("  LEFT JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"),
    QStringLiteral("  LEFT JOIN NORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE"),
    QStringLiteral("  LEFT JOIN NORDA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = P.ID_ORDEM_VENDA"),
    QStringLiteral(" WHERE P.ID_PALLET = :id_pallet"),
    QStringLiteral("   AND P.SITUACAO <> 'E'"),
    QStringLiteral("   AND P.DATA_ENCERRAMENTO IS NULL"),
    QStringLiteral("   AND P.ID_ENDERECO_ALMOXARIFADO IS NULL"),
};

// T is an aggregate without GROUP BY, so it yields exactly one row, and joining it ON 1 = 1
// repeats the pallet's totals on each box row. Boxes weighing 10, 12 and 14 with a quantity of 2
// each give 36, 6 and an average of 6. The DECODE returns 0 for a total quantity of 0, where the
// division would raise an error. The parameter appears twice, and both places must mean the same
// pallet.
const QStringList kCaixasSql{
    QStringLiteral("SELECT /*PRG# 6314*/ PR.CODIGO_PRODUTO, PR.DESCRICAO, L.NUMERO_CAIXA, L.PESO, "
                   "L.QUANTIDADE,"),
    QStringLiteral("       L.DATA_PRODUCAO, L.CODIGO_ALMOXARIFADO, CA.DESCRICAO DESCRICAO_CAMARA,"),
    QStringLiteral("       T.PESO_TOTAL, T.QUANTIDADE_TOTAL,"),
    QStringLiteral("       DECODE(T.QUANTIDADE_TOTAL, 0, 0, T.PESO_TOTAL / T.QUANTIDADE_TOTAL) PESO_MEDIO"),
    QStringLiteral("  FROM NORDA_PCP.LOTE_ENTRADA L"),
    QStringLiteral("  JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
    QStringLiteral("  LEFT JOIN NORDA_MAT.CAMARA CA ON CA.ID_CAMARA = L.ID_CAMARA"),
    QStringLiteral(
        "  JOIN (SELECT NVL(SUM(X.PESO), 0) PESO_TOTAL, NVL(SUM(X.QUANTIDADE), 0) QUANTIDADE_TOTAL"),
    QStringLiteral("          FROM NORDA_PCP.LOTE_ENTRADA X WHERE X.ID_PALLET = :ID_PALLET) T ON 1 = 1"),
    QStringLiteral(" WHERE L.ID_PALLET = :ID_PALLET"),
    QStringLiteral(" ORDER BY L.NUMERO_CAIXA"),
};

// Lists only pallets in situation 'I'. One in situation 'C' does not appear here, though
// kPalletSql can still open it when its number is typed. The description falls back to the client
// when the pallet has no product.
const QString kPesquisaPalletSql = QStringLiteral(
    "SELECT /*PRG# 6314*/ P.ID_PALLET \"Número\", "
    "SUBSTR(CASE WHEN PR.CODIGO_PRODUTO IS NOT NULL "
    "THEN LPAD(PR.CODIGO_PRODUTO, 8, '0') || ' - ' || PR.DESCRICAO "
    "ELSE LPAD(C.CODIGO_CLIENTE, 8, '0') || ' - ' || C.RAZAO_SOCIAL END, 1, 100) \"Descrição\", "
    "P.DATA_ABERTURA \"Data Abertura\" "
    "FROM NORDA_PCP.PALLET P "
    "LEFT JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
    "LEFT JOIN NORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
    "WHERE P.SITUACAO = 'I'");

// The lookup's "Contendo" operator, 1-based.
constexpr int kContendo = 3;

}  // namespace

// Both queries get their SQL and parameter types before the controls are built, because
// buildControls hands Q_LoteEntrada to the grid's model. Without a pallet context the queries use
// the database name "Data_Base".
TF_PalletManual::TF_PalletManual(QWidget* parent)
    : TF_Single_Form5(parent)
    , Q_Pallet(palletContext() ? palletContext()->database() : QStringLiteral("Data_Base"))
    , Q_LoteEntrada(palletContext() ? palletContext()->database() : QStringLiteral("Data_Base")) {
    setObjectName(QStringLiteral("F_PalletManual"));
    setWindowTitle(QStringLiteral("Alocar Pallet Manualmente"));
    Q_Pallet.setSql(kPalletSql);
    Q_Pallet.paramByName(QStringLiteral("id_pallet")).setDataType(db::ftFloat);
    Q_LoteEntrada.setSql(kCaixasSql);
    Q_LoteEntrada.paramByName(QStringLiteral("ID_PALLET")).setDataType(db::ftFloat);
    buildControls();
}

TF_PalletManual::~TF_PalletManual() = default;

void TF_PalletManual::buildControls() {
    setSizable(true);
    B_Inclui =
        addToolButton(QStringLiteral("B_Inclui"), QStringLiteral("<F1>"), QStringLiteral("Inclui Item"));
    B_Exclui =
        addToolButton(QStringLiteral("B_Exclui"), QStringLiteral("<F2>"), QStringLiteral("Exclui Item"));
    B_Imprimir = addToolButton(QStringLiteral("B_Imprimir"), QStringLiteral("&Imprimir"));
    // No pallet is open yet. From here on mostraPallet decides the state of this button.
    B_Exclui->setEnabled(false);
    // The handlers can throw, as EdtPalletExit does with SilentAbort, and Qt does not support
    // exceptions leaving a slot, so each click is wrapped in ui::guard.
    connect(B_Inclui, &QToolButton::clicked, this, ui::guard([this] { B_IncluiClick(); }));
    connect(B_Exclui, &QToolButton::clicked, this, ui::guard([this] { B_ExcluiClick(); }));
    connect(B_Imprimir, &QToolButton::clicked, this, ui::guard([this] { B_ImprimirClick(); }));

    auto* column = new QVBoxLayout(clientArea());
    column->setContentsMargins(8, 8, 8, 8);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Pallet"), clientArea()), 0, 0);
    auto* palletRow = new QHBoxLayout;
    EdtPallet = new QLineEdit(clientArea());
    EdtPallet->setObjectName(QStringLiteral("EdtPallet"));
    // Up to 14 digits and nothing else. The number travels as a double, which holds whole numbers
    // exactly up to about 9 × 10^15, so no accepted number loses a digit.
    EdtPallet->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,14}")), EdtPallet));
    exits_.onExit(EdtPallet, [this] { EdtPalletExit(); });
    palletRow->addWidget(EdtPallet);
    b_Pallet = new QToolButton(clientArea());
    b_Pallet->setObjectName(QStringLiteral("b_Pallet"));
    b_Pallet->setText(QStringLiteral("..."));
    // Without focus of its own, a click on the lookup button does not take the focus out of
    // EdtPallet and so does not set off the exit check on a half-typed number.
    b_Pallet->setFocusPolicy(Qt::NoFocus);
    connect(b_Pallet, &QToolButton::clicked, this, ui::guard([this] { b_PalletClick(); }));
    palletRow->addWidget(b_Pallet);
    palletRow->addStretch(1);
    grid->addLayout(palletRow, 0, 1);
    // The labels are handed over by address so that the member pointers are set here; mostraPallet
    // writes through them and needs this done first.
    rotulaCampos(*grid, clientArea(),
                 {
                     {&txtProduto, "txtProduto", "Produto", 1, 0},
                     {&txtCliente, "txtCliente", "Cliente", 2, 0},
                     {&txtContrato, "txtContrato", "Contrato", 3, 0},
                     {&txtQtdeMinima, "txtQtdeMinima", "Qtde Mínima", 0, 2},
                     {&txtQtdeEtiquetas, "txtQtdeEtiquetas", "Qtde Etiquetas", 1, 2},
                     {&txtRestante, "txtRestante", "Restante", 2, 2},
                 });
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    // The model works on the window's own query, so whoever closes or reopens Q_LoteEntrada must
    // refresh the model afterwards; mostraPallet does that.
    boxModel_ = new db::QueryModel(&Q_LoteEntrada, this);
    QList<db::QueryModel::GridColumn> colunas = colunasCaixas();
    colunas.append({QStringLiteral("DESCRICAO_CAMARA"), QStringLiteral("Câmara")});
    boxModel_->setColumns(colunas);
    DBGrid1 = gradeCaixas(clientArea(), *boxModel_);
    column->addWidget(DBGrid1, 1);

    auto* menu = new QMenu(DBGrid1);
    Adiciona1 = menu->addAction(QStringLiteral("&Adiciona"));
    Adiciona1->setObjectName(QStringLiteral("Adiciona1"));
    Adiciona1->setShortcut(QKeySequence(Qt::Key_Insert));
    Exclui1 = menu->addAction(QStringLiteral("&Exclui"));
    Exclui1->setObjectName(QStringLiteral("Exclui1"));
    Exclui1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction* a : {Adiciona1, Exclui1}) {
        // Insert and Ctrl+Delete act only while the grid or a child of it has the focus, so both
        // keep their editing meaning in EdtPallet. This context depends on the action being added
        // to the grid itself, not only to the menu.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setAutoRepeat(false);
        DBGrid1->addAction(a);
    }
    // The menu actions go through the buttons, so they share their guard and their enabled state:
    // click() on a disabled button does nothing, and Exclui1 therefore has no effect while the
    // pallet has no boxes.
    connect(Adiciona1, &QAction::triggered, this, [this] { B_Inclui->click(); });
    connect(Exclui1, &QAction::triggered, this, [this] { B_Exclui->click(); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so it is mapped from the
    // viewport; mapping from the grid would shift the menu by the size of the headers.
    connect(DBGrid1, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& at) { menu->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    resize(860, 520);
}

// ---- keys ------------------------------------------------------------------------------------------

bool TF_PalletManual::FormKeyDown(QKeyEvent& event) {
    // The base form sees the key first, and a key it has handled goes no further.
    if (TF_Single_Form5::FormKeyDown(event))
        return true;
    QAbstractButton* button = nullptr;
    switch (event.key()) {
        case Qt::Key_F1:
            button = B_Inclui;
            break;
        case Qt::Key_F2:
            button = B_Exclui;
            break;
        case Qt::Key_F10:
            button = B_Sair;
            break;
        case Qt::Key_F3:
            // F3 belongs to the lookup only while the pallet edit has the focus; elsewhere the key
            // is left unhandled.
            if (focusWidget() != EdtPallet)
                return false;
            button = b_Pallet;
            break;
        default:
            return false;
    }
    // Once per key press: a held key opens nothing twice.
    if (!event.isAutoRepeat())
        button->click();
    // A repeated press, or F2 while B_Exclui is disabled, is also reported as handled, so it does
    // not travel on to another control.
    return true;
}

// ---- the pallet ------------------------------------------------------------------------------------

bool TF_PalletManual::temPallet() const {
    // The active check covers the time before the first search, when the query has never been
    // opened.
    return Q_Pallet.active() && !Q_Pallet.isEmpty();
}

void TF_PalletManual::b_PalletClick() {
    EdtPallet->setFocus(Qt::OtherFocusReason);
    const QVariant numero =
        ui::F_PesquisaGlobal5()->Open(kPesquisaPalletSql, 1, 2, kContendo, ui::pgWordSearch);
    // No choice was made in the lookup, so the number and the pallet shown stay as they are.
    if (numero.isNull())
        return;
    // Setting the text from code is no exit from the edit, so the search is called directly
    // afterwards.
    EdtPallet->setText(platform::floatToStr(numero.toDouble()));
    EdtPalletExit();
}

void TF_PalletManual::EdtPalletExit() {
    // Empty text converts to 0, which counts as nothing entered: the operator can leave the field
    // without a search or a warning.
    const double numero = EdtPallet->text().trimmed().toDouble();
    if (numero == 0)
        return;
    Q_Pallet.close();
    Q_Pallet.paramByName(QStringLiteral("id_pallet")).setAsFloat(numero);
    Q_Pallet.open();
    if (Q_Pallet.isEmpty()) {
        // The boxes of a pallet shown before must not stay under a number that has none.
        Q_LoteEntrada.close();
        mostraPallet();
        ui::Dialogs::warning(QStringLiteral("Pallet não localizado!"), QString(), this);
        EdtPallet->setFocus(Qt::OtherFocusReason);
        // Stops the caller as well: B_IncluiClick never reaches the box dialog for a number that
        // was not found. It is thrown last, once the old data is cleared, the operator warned and
        // the focus back in the edit.
        throw ui::SilentAbort();
    }
    Q_LoteEntrada.close();
    Q_LoteEntrada.paramByName(QStringLiteral("ID_PALLET")).setAsFloat(numero);
    Q_LoteEntrada.open();
    mostraPallet();
}

// Unlike EdtPalletExit, this neither warns nor aborts when the pallet is gone. After a box dialog
// that is a normal outcome, since adding to a full pallet closes it, and the window then simply
// goes blank.
void TF_PalletManual::AtualizaGrid() {
    Q_Pallet.close();
    Q_Pallet.paramByName(QStringLiteral("id_pallet")).setAsFloat(EdtPallet->text().trimmed().toDouble());
    Q_Pallet.open();
    Q_LoteEntrada.close();
    db::Param& p = Q_LoteEntrada.paramByName(QStringLiteral("ID_PALLET"));
    // With no pallet found a null is bound. In SQL nothing equals null, so the query opens with no
    // boxes instead of keeping the previous pallet's.
    p.setValue(temPallet() ? Q_Pallet.fieldByName(QStringLiteral("ID_PALLET")).value() : QVariant());
    Q_LoteEntrada.open();
    mostraPallet();
}

// Fills or blanks the labels by the same path, because the helper returns empty text when there is
// no pallet or the column is null. Call it after both queries have reached their final state,
// since the grid and B_Exclui are derived from them here too.
void TF_PalletManual::mostraPallet() {
    const auto text = [this](const char* column) {
        if (!temPallet())
            return QString();
        const db::Field& field = Q_Pallet.fieldByName(QString::fromLatin1(column));
        return field.isNull() ? QString() : field.asString();
    };
    txtProduto->setText(text("PRODUTO"));
    txtCliente->setText(text("CLIENTE"));
    txtContrato->setText(text("CONTRATOOV"));
    txtQtdeMinima->setText(text("QUANTIDADE_MINIMA"));
    txtQtdeEtiquetas->setText(text("QUANTIDADE_CAIXAS"));
    txtRestante->setText(text("RESTANTE"));
    boxModel_->refresh();
    B_Exclui->setEnabled(Q_LoteEntrada.active() && !Q_LoteEntrada.isEmpty());
}

// ---- the box dialogs and the report -----------------------------------------------------------------

void TF_PalletManual::B_IncluiClick() {
    // EdtPalletExit returns quietly on 0 and leaves an earlier pallet active, so without this
    // check the dialog would open for a pallet whose number is no longer in the edit.
    if (EdtPallet->text().trimmed().toDouble() == 0) {
        ui::Dialogs::error(
            QStringLiteral("É necessário informar um Pallet válido para fazer a inclusão da etiqueta!"),
            QString(), this);
        return;
    }
    // Searches again even if the pallet is already shown, so that the dialog gets the current
    // record for the number now in the edit.
    EdtPalletExit();
    // A number that names no open pallet has been refused above; nothing to add to.
    if (!temPallet())
        return;
    abreDetalhe(TF_PalletManualDetalhe::Adiciona);
}

void TF_PalletManual::B_ExcluiClick() {
    if (!B_Exclui->isEnabled())
        return;
    abreDetalhe(TF_PalletManualDetalhe::Retira);
}

void TF_PalletManual::abreDetalhe(int tipoProcesso) {
    int resultado = ui::mrCancel;
    {
        // The inner block destroys the dialog, and with it closes the reader's serial port, before
        // the grid is reloaded.
        TF_PalletManualDetalhe detalhe(this);
        detalhe.tipoProcesso = tipoProcesso;
        // These must be set before the dialog runs, because its checks compare the box with them.
        // A destination of 0, which the query also gives for null, switches the destination check
        // off.
        if (temPallet()) {
            detalhe.id_pallet = Q_Pallet.fieldByName(QStringLiteral("ID_PALLET")).asFloat();
            detalhe.id_destino_abate = Q_Pallet.fieldByName(QStringLiteral("ID_DESTINO_ABATE")).asFloat();
        }
        resultado = ui::execModal(detalhe);
    }
    // The dialog accepts after one completed change, so any other result means there is nothing
    // new to load.
    if (resultado == ui::mrOk)
        AtualizaGrid();
}

RelatorioPalletManual TF_PalletManual::relatorio() {
    // Takes the two queries as they stand, without reopening them, so the report matches the
    // screen. The issue time comes from the server, not from this terminal's clock.
    RelatorioPalletManual r = RelatorioPalletManual::de(Q_Pallet, Q_LoteEntrada);
    r.logotipo = session::RetornaLogotipoEmpresa();
    r.emissao = session::DataHoraServidor();
    return r;
}

void TF_PalletManual::B_ImprimirClick() {
    // Declared before the preview and therefore destroyed after it: the print callback holds only
    // a reference to the report.
    const RelatorioPalletManual r = relatorio();
    ui::TF_Preview preview(this);
    preview.Execute([&r](QPrinter& printer) { imprimeRelatorioPalletManual(printer, r); });
}

}  // namespace pallets
