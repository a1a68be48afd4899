// The pallet disassembly dialog: reading the pallet's label, showing it with its boxes, and the
// confirmation that hands the pallet to the pallet package.
#include "pallets/U_PalletDesmontar.h"

#include "db/QueryModel.h"
#include "pallets/PalletSatellites.h"
#include "peripherals/MessageConvention.h"
#include "peripherals/ReaderPort.h"
#include "platform/ComDataPacket.h"
#include "platform/ComPort.h"
#include "platform/DateTimeFormat.h"
#include "platform/NumberFormat.h"
#include "session/SharedRoutines.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace pallets {
namespace {

// Yields one row, and only while the pallet has neither a stored address nor a closing date;
// otherwise no row comes back and SpeedButton2Click refuses to go on. The left joins keep a pallet
// that has no product, customer or contract, with that text left null. Codes are padded for
// display, so product 123 reads "00000123 - " plus its description, and SUBSTR cuts the whole at
// 100 characters. A SITUACAO letter outside the three decoded ones comes back null.
const QStringList kPalletSql{
    QStringLiteral("SELECT /*PRG# 6312*/ P.ID_PALLET,"),
    QStringLiteral("       DECODE(P.TIPO, 'M', 'Misto',"),
    QStringLiteral(
        "              SUBSTR(LPAD(PR.CODIGO_PRODUTO, 8, '0') || ' - ' || PR.DESCRICAO, 1, 100)) PRODUTO,"),
    QStringLiteral("       CASE WHEN C.CODIGO_CLIENTE IS NOT NULL"),
    QStringLiteral("            THEN SUBSTR(LPAD(C.CODIGO_CLIENTE, 8, '0') || ' - ' || C.RAZAO_SOCIAL, 1, "
                   "100) END CLIENTE,"),
    QStringLiteral("       (SELECT COUNT(*) FROM NORDA_PCP.LOTE_ENTRADA L WHERE L.ID_PALLET = P.ID_PALLET)"),
    QStringLiteral("         QUANTIDADE_CAIXAS,"),
    QStringLiteral("       NVL(PR.QUANTIDADE_CAIXA_PALLET, 0) QUANTIDADE_MINIMA,"),
    QStringLiteral("       CASE WHEN CT.ID_CONTRATO IS NOT NULL"),
    QStringLiteral("            THEN LPAD(CT.ID_CONTRATO, 8, '0') || ' - ' || CT.DESCRICAO END CONTRATO,"),
    QStringLiteral("       P.DATA_ABERTURA, P.USUARIO_ABERTURA,"),
    QStringLiteral(
        "       DECODE(P.SITUACAO, 'I', 'IMCOMPLETO', 'E', 'ENCERRADO', 'C', 'COMPLETO') SITUACAO,"),
    QStringLiteral("       CASE WHEN P.CODIGO_CLIENTE IS NULL"),
    QStringLiteral("            THEN NVL(PR.QUANTIDADE_CAIXA_PALLET, 0) - (SELECT COUNT(*) FROM "
                   "NORDA_PCP.LOTE_ENTRADA L"),
    QStringLiteral(
        "                                                        WHERE L.ID_PALLET = P.ID_PALLET)"),
    QStringLiteral("            ELSE 0 END RESTANTE"),
    QStringLiteral("  FROM NORDA_PCP.PALLET P"),
    QStringLiteral("  LEFT JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"),
    QStringLiteral("  LEFT JOIN NORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE"),
    QStringLiteral("  LEFT JOIN NORDA_PCP.CONTRATO CT ON CT.ID_CONTRATO = P.ID_CONTRATO"),
    QStringLiteral(" WHERE P.ID_PALLET = :id_pallet"),
    QStringLiteral("   AND P.ID_ENDERECO_ALMOXARIFADO IS NULL"),
    QStringLiteral("   AND P.DATA_ENCERRAMENTO IS NULL"),
};

// The subquery T has exactly one row, and the join ON 1 = 1 repeats it beside each box, so
// mostraPallet can take the totals from whatever row is current. A pallet without boxes gives no
// rows and therefore no totals. DECODE avoids a division by zero: weight 250.5 over quantity 10
// gives 25.05, over quantity 0 gives 0. ID_PALLET occurs twice in the text and must mean the same
// pallet in both places.
const QStringList kItensSql{
    QStringLiteral(
        "SELECT /*PRG# 6312*/ PR.CODIGO_PRODUTO, PR.DESCRICAO, L.NUMERO_CAIXA, L.PESO, L.QUANTIDADE,"),
    QStringLiteral("       L.DATA_PRODUCAO, L.CODIGO_ALMOXARIFADO,"),
    QStringLiteral("       T.PESO_TOTAL, T.QUANTIDADE_TOTAL,"),
    QStringLiteral("       DECODE(T.QUANTIDADE_TOTAL, 0, 0, T.PESO_TOTAL / T.QUANTIDADE_TOTAL) PESO_MEDIO"),
    QStringLiteral("  FROM NORDA_PCP.LOTE_ENTRADA L"),
    QStringLiteral("  JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
    QStringLiteral(
        "  JOIN (SELECT NVL(SUM(X.PESO), 0) PESO_TOTAL, NVL(SUM(X.QUANTIDADE), 0) QUANTIDADE_TOTAL"),
    QStringLiteral("          FROM NORDA_PCP.LOTE_ENTRADA X WHERE X.ID_PALLET = :ID_PALLET) T ON 1 = 1"),
    QStringLiteral(" WHERE L.ID_PALLET = :ID_PALLET"),
    QStringLiteral(" ORDER BY L.NUMERO_CAIXA"),
};

// Leaves out the address and closing conditions of kPalletSql on purpose of use: LocalizaPallet
// can then tell an unknown pallet (no row) from a stored one (address not null), and
// SpeedButton2Click can look at the address again.
const QStringList kEnderecoSql{
    QStringLiteral("SELECT /*PRG# 6312*/ ID_PALLET, ID_ENDERECO_ALMOXARIFADO FROM NORDA_PCP.PALLET"),
    QStringLiteral(" WHERE ID_PALLET = :id_pallet"),
};

// The commit sits inside the block, after the package call, so it is reached only when
// desmontar_pallet returns without raising. The caller needs no transaction of its own around it.
const QStringList kDesmontarSql{
    QStringLiteral(" begin "),
    QStringLiteral("    norda_pcp.pkg_pallet.desmontar_pallet(:id_pallet, 0); "),
    QStringLiteral("    commit; "),
    QStringLiteral(" end; "),
};

// Applied to the total and average weight; the total quantity is shown as the field's own text.
const QString kPesoMask = QStringLiteral("##,###,##0.000");
// Ends one serial reading; FormShow gives it to the data packet.
const QString kFimLeitura = QStringLiteral("\r\n");
// The most digits a pallet label carries after its "P".
constexpr int kDigitosPallet = 14;

// Makes only the bordered value box. The caption beside it and the place in the layout are the
// caller's work, and the object name is set so that the label can be found by it.
QLabel* valueLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(140);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// Turns a column of the current row into label text. A query that is closed or has no rows, or a
// null field, gives an empty string, so callers may use it before anything was read and to blank
// old values. With a mask the field is read as a number and formatted; without one its own text is
// used.
QString text(const db::Query& q, const char* column, const QString& mask = {}) {
    if (!q.active() || q.isEmpty())
        return {};
    const db::Field& field = q.fieldByName(QString::fromLatin1(column));
    if (field.isNull())
        return {};
    return mask.isEmpty() ? field.asString() : platform::formatFloat(mask, field.asFloat());
}

}  // namespace

// The controls have to exist before the SatelliteReader, which is built on references to the port
// and the data packet that buildControls creates.
TF_PalletDesmontar::TF_PalletDesmontar(QWidget* parent) : TFilter5(parent) {
    setObjectName(QStringLiteral("F_PalletDesmontar"));
    setWindowTitle(QStringLiteral("Desmontar Pallet"));
    Q_Pallet.setSql(kPalletSql);
    Q_Pallet.paramByName(QStringLiteral("id_pallet")).setDataType(db::ftFloat);
    Q_Pallet_Item.setSql(kItensSql);
    Q_Pallet_Item.paramByName(QStringLiteral("ID_PALLET")).setDataType(db::ftFloat);
    buildControls();

    // Serial readings enter through this callback, so they take the same path as the barcode edit
    // and the manual entry.
    leitor_ = std::make_unique<SatelliteReader>(
        *ComPortLeitor, *ComDataPacketLeitor, *this,
        [this](const QString& reading) { ComDataPacketLeitorPacket(reading); });
    // Both pointers look into leitor_ and own nothing; they are valid only as long as leitor_ is.
    reader_ = &leitor_->reader;
    messages_ = &leitor_->messages;
}

// Covers a dialog destroyed without passing through done(). The port is a child object of the
// dialog and is deleted by the base class after the members, so it still exists here and while
// leitor_ is being destroyed.
TF_PalletDesmontar::~TF_PalletDesmontar() {
    if (ComPortLeitor->isOpen())
        ComPortLeitor->close();
}

// Builds everything once, for both kinds of reader; FormShow later decides which of the manual
// button and the barcode edit is visible.
void TF_PalletDesmontar::buildControls() {
    SpeedButton2->setText(QStringLiteral("<F5> &Confirma"));
    // Widens the button when the new caption needs it, but never makes it narrower than it was.
    SpeedButton2->setFixedWidth(qMax(SpeedButton2->width(), SpeedButton2->sizeHint().width()));
    SpeedButton1->setText(QStringLiteral("<F4> &Cancela"));
    SpeedButton1->setFixedWidth(qMax(SpeedButton1->width(), SpeedButton1->sizeHint().width()));
    // Nothing can be confirmed until LocalizaPallet has accepted a label and enabled the button.
    SpeedButton2->setEnabled(false);
    B_CodBarManual = addToolButton(QStringLiteral("B_CodBarManual"), QStringLiteral("CodBar &Manual"),
                                   QStringLiteral("Código de Barras Manual"));
    connect(B_CodBarManual, &QToolButton::clicked, this, ui::guard([this] { B_CodBarManualClick(); }));

    auto* column = new QVBoxLayout(clientArea());
    column->setContentsMargins(8, 8, 8, 8);

    pnlCodBar = new QWidget(clientArea());
    pnlCodBar->setObjectName(QStringLiteral("pnlCodBar"));
    auto* codBar = new QHBoxLayout(pnlCodBar);
    codBar->setContentsMargins(0, 0, 0, 0);
    codBar->addWidget(new QLabel(QStringLiteral("Código de Barras"), pnlCodBar));
    EdtCodBar = new QLineEdit(pnlCodBar);
    EdtCodBar->setObjectName(QStringLiteral("EdtCodBar"));
    // textEdited fires for the user's typing only, not for setText, so the correction does not
    // call this handler again. setText sends the cursor to the end; putting it back lets the
    // operator type in the middle of a label, for instance an "a" after the second character.
    connect(EdtCodBar, &QLineEdit::textEdited, EdtCodBar, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int at = EdtCodBar->cursorPosition();
            EdtCodBar->setText(t.toUpper());
            EdtCodBar->setCursorPosition(at);
        }
    });
    // Leaving the field is what submits a typed label; there is no separate search button in this
    // mode.
    exits_.onExit(EdtCodBar, [this] { EdtCodBarExit(); });
    codBar->addWidget(EdtCodBar, 1);
    column->addWidget(pnlCodBar);

    auto* pallet = new QGroupBox(QStringLiteral("Pallet"), clientArea());
    auto* grid = new QGridLayout(pallet);
    rotulaCampos(*grid, pallet,
                 {
                     {&txtPallet, "txtPallet", "Pallet", 0, 0},
                     {&txtDataAbertura, "txtDataAbertura", "Data Abertura", 0, 2},
                     {&txtUsuarioAbertura, "txtUsuarioAbertura", "Usuário Abertura", 1, 0},
                     {&txtSituacao, "txtSituacao", "Situação", 1, 2},
                     {&txtProduto, "txtProduto", "Produto", 2, 0},
                     {&txtTotalCaixas, "txtTotalCaixas", "Total Caixas", 2, 2},
                     {&txtContrato, "txtContrato", "Contrato", 3, 0},
                     {&txtCliente, "txtCliente", "Cliente", 3, 2},
                 });
    // The fields above are placed at columns 0 and 2, so the spare width goes to the columns next
    // to them.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    column->addWidget(pallet);

    column->addWidget(new QLabel(QStringLiteral("Etiquetas"), clientArea()));
    // The model presents Q_Pallet_Item, whose rows change each time LocalizaPallet reopens it;
    // mostraPallet must call refresh() afterwards.
    itemModel_ = new db::QueryModel(&Q_Pallet_Item, this);
    itemModel_->setColumns(colunasCaixas());
    DBGrid1 = gradeCaixas(clientArea(), *itemModel_);
    column->addWidget(DBGrid1, 1);

    auto* totals = new QHBoxLayout;
    txtPesoTotal = valueLabel("txtPesoTotal", clientArea());
    txtQuantidadeTotal = valueLabel("txtQuantidadeTotal", clientArea());
    txtPesoMedio = valueLabel("txtPesoMedio", clientArea());
    // The captions are read as UTF-8 because "Peso Médio" is not plain ASCII.
    for (const auto& [caption, label] :
         {std::pair{"Peso Total", txtPesoTotal}, std::pair{"Quantidade Total", txtQuantidadeTotal},
          std::pair{"Peso Médio", txtPesoMedio}}) {
        totals->addWidget(new QLabel(QString::fromUtf8(caption), clientArea()));
        totals->addWidget(label);
    }
    totals->addStretch(1);
    column->addLayout(totals);

    ComPortLeitor = new platform::ComPort(this);
    ComPortLeitor->setObjectName(QStringLiteral("ComPortLeitor"));
    ComDataPacketLeitor = new platform::ComDataPacket(this);
    ComDataPacketLeitor->setObjectName(QStringLiteral("ComDataPacketLeitor"));
    ComDataPacketLeitor->setComPort(ComPortLeitor);
    resize(760, 560);
}

// ---- showing and closing -------------------------------------------------------------------------

void TF_PalletDesmontar::FormShow() {
    // The peripheral settings are loaded again at each showing, for the current company and
    // terminal, so the choice between the two input modes below follows them and not an earlier
    // showing.
    TFilter5::FormShow();
    CarregaParametrizacaoPeriferico(session::RetornaEmpresa().toInt(), session::NomeTerminal(), 0,
                                    parametroPeriferico);
    // Only the type "S" means a serial reader; any other value leads to the barcode edit, and the
    // port is not opened.
    reader_->serial = parametroPeriferico.TipoLeitor == u"S";
    if (!reader_->serial) {
        B_CodBarManual->setVisible(false);
        pnlCodBar->setVisible(true);
        EdtCodBar->clear();
        EdtCodBar->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A port still open from before is closed first, so that the connection starts with the
    // settings just loaded.
    if (ComPortLeitor->isOpen())
        ComPortLeitor->close();
    B_CodBarManual->setVisible(true);
    pnlCodBar->setVisible(false);
    // A port that fails to open is reported but does not end the dialog: the manual entry button
    // is already visible and still accepts labels.
    if (!ConectaLeitor(ComPortLeitor, ComDataPacketLeitor, parametroPeriferico))
        mensagem(QStringLiteral("Não foi possível iniciar o leitor na porta: ") +
                 parametroPeriferico.PortaComunicacaoLeitor);
    ComDataPacketLeitor->setStopString(kFimLeitura);
}

// The port is closed before the base class ends the showing. SpeedButton2Click also leaves through
// here, by way of Fecha.
void TF_PalletDesmontar::done(int result) {
    if (ComPortLeitor->isOpen())
        ComPortLeitor->close();
    TFilter5::done(result);
}

// The base class has the first say on a key. Of the rest only F5 and F4 are taken; true tells the
// caller that the key is dealt with.
bool TF_PalletDesmontar::FormKeyDown(QKeyEvent& event) {
    if (TFilter5::FormKeyDown(event))
        return true;
    if (event.key() != Qt::Key_F5 && event.key() != Qt::Key_F4)
        return false;
    // Once per key press, also from the grid: a held key confirms nothing twice.
    if (!event.isAutoRepeat())
        (event.key() == Qt::Key_F5 ? SpeedButton2 : SpeedButton1)->click();
    // Also reached for the repeats of a held key, which are swallowed here and not passed on. F5
    // on a disabled button is swallowed too, since click() does nothing on it.
    return true;
}

// ---- readings --------------------------------------------------------------------------------------

void TF_PalletDesmontar::EdtCodBarExit() {
    const QString reading = EdtCodBar->text();
    // An empty field is simply left, without a message, as happens when the operator tabs past it.
    if (reading.trimmed().isEmpty())
        return;
    // Emptied first, so that the focus moving during the reading cannot read it again.
    EdtCodBar->clear();
    // Enter has moved the focus on by now; the field takes it back also when the reading fails,
    // before the error window opens, so that the window gives it back after and the next label
    // typed by the scanner lands here.
    struct DevolveFoco {
        // Held by reference so that the destructor works on the edit itself when the function
        // ends, by return or by exception.
        QLineEdit& edit;
        ~DevolveFoco() {
            if (edit.isVisible())
                edit.setFocus(Qt::OtherFocusReason);
        }
    } devolve{*EdtCodBar};
    ComDataPacketLeitorPacket(reading);
}

// Offered with a serial reader, for labels it cannot read. A cancelled window gives no value and a
// blank one is ignored; the rest is treated as a reading.
void TF_PalletDesmontar::B_CodBarManualClick() {
    const auto reading = ui::Dialogs::input(QStringLiteral("Código de Barras - Manual"),
                                            QStringLiteral("Código de Barras"), QString(), this);
    if (reading && !reading->trimmed().isEmpty())
        ComDataPacketLeitorPacket(*reading);
}

// Checks the prefix, then leaves the number in DadosEntrada for LocalizaPallet, which takes it
// from there and not through a parameter.
void TF_PalletDesmontar::ComDataPacketLeitorPacket(const QString& reading) {
    DadosEntrada = reading.trimmed();
    // Either case is accepted, because serial and manual readings do not pass through the
    // upper-casing of the barcode edit.
    if (!DadosEntrada.startsWith(u'P', Qt::CaseInsensitive)) {
        mensagem(QStringLiteral("Código de Barras de Pallet Inválido! Formato Aceito P999999!"));
        return;
    }
    // The reader is given back also when the lookup fails, so it never stays suspended.
    struct Libera {
        TF_PalletDesmontar& w;
        // Runs after LocalizaPallet has returned or thrown, so DadosEntrada is cleared only once
        // its number has been taken.
        ~Libera() {
            w.DadosEntrada.clear();
            w.reader_->restart();
        }
    } libera{*this};
    reader_->restart();
    LocalizaPallet();
}

// Checks the label first and loads the pallet second. Every refusal returns before Q_Pallet is
// touched, so the pallet shown earlier stays on the screen.
void TF_PalletDesmontar::LocalizaPallet() {
    // Skips the "P" and takes the digits after it: "P000123" gives "000123", which is then
    // searched as 123.
    numero_pallet = DadosEntrada.mid(1, kDigitosPallet);
    // A label whose number is not a number is reported by the error window; the dialog stays.
    const double idPallet = platform::strToFloat(numero_pallet);
    db::Query pallet(QStringLiteral("Data_Base"));
    pallet.setSql(kEnderecoSql);
    pallet.paramByName(QStringLiteral("id_pallet")).setAsFloat(idPallet);
    pallet.open();
    if (pallet.isEmpty()) {
        mensagem(QStringLiteral("Pallet não cadastrado !"));
        return;
    }
    // A stored pallet is refused already at the reading; its address has to be undone before it
    // can be shown here.
    if (!pallet.fieldByName(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).isNull()) {
        mensagem(QStringLiteral("Operação não permitida! É necessário desfazer o Endereçamento do Pallet!"));
        return;
    }
    // Both queries are bound to the same number and reopened together, so the labels and the grid
    // describe one pallet.
    Q_Pallet.close();
    Q_Pallet.paramByName(QStringLiteral("id_pallet")).setAsFloat(idPallet);
    Q_Pallet.open();
    Q_Pallet_Item.close();
    Q_Pallet_Item.paramByName(QStringLiteral("ID_PALLET")).setAsFloat(idPallet);
    Q_Pallet_Item.open();
    mostraPallet();
    SpeedButton2->setEnabled(true);
}

// Rewrites every label, also with empty text, so nothing of the previous pallet remains when a
// query has no row or a field is null.
void TF_PalletDesmontar::mostraPallet() {
    txtPallet->setText(text(Q_Pallet, "ID_PALLET"));
    // Needed for the opening date alone: it is formatted as date and time, which text() does not
    // do, so the same checks are made here by hand.
    const bool temPallet = Q_Pallet.active() && !Q_Pallet.isEmpty();
    txtDataAbertura->setText(
        temPallet && !Q_Pallet.fieldByName(QStringLiteral("DATA_ABERTURA")).isNull()
            ? platform::dateTimeToStr(Q_Pallet.fieldByName(QStringLiteral("DATA_ABERTURA")).asDateTime())
            : QString());
    txtUsuarioAbertura->setText(text(Q_Pallet, "USUARIO_ABERTURA"));
    txtSituacao->setText(text(Q_Pallet, "SITUACAO"));
    txtProduto->setText(text(Q_Pallet, "PRODUTO"));
    txtTotalCaixas->setText(text(Q_Pallet, "QUANTIDADE_CAIXAS"));
    txtContrato->setText(text(Q_Pallet, "CONTRATO"));
    txtCliente->setText(text(Q_Pallet, "CLIENTE"));
    itemModel_->refresh();
    // Any row would do, as each carries the same totals; without boxes the three labels stay
    // blank.
    txtPesoTotal->setText(text(Q_Pallet_Item, "PESO_TOTAL", kPesoMask));
    txtQuantidadeTotal->setText(text(Q_Pallet_Item, "QUANTIDADE_TOTAL"));
    txtPesoMedio->setText(text(Q_Pallet_Item, "PESO_MEDIO", kPesoMask));
}

// ---- confirmation ------------------------------------------------------------------------------------

void TF_PalletDesmontar::SpeedButton2Click() {
    // Keeps the rule of buildControls also for a call that does not come from a click.
    if (!SpeedButton2->isEnabled())
        return;
    // A closed pallet passes the checks of LocalizaPallet but gives no row in Q_Pallet, and is
    // stopped here.
    if (!Q_Pallet.active() || Q_Pallet.isEmpty()) {
        mensagem(QStringLiteral("Pallet Inválido! "));
        return;
    }
    // Taken from the row shown and not from numero_pallet, which a later label overwrites even
    // when it is refused. The pallet dismantled is thus the one on the screen.
    const QVariant idPallet = Q_Pallet.fieldByName(QStringLiteral("ID_PALLET")).value();
    // Another terminal may have stored the pallet since it was read.
    db::Query endereco(QStringLiteral("Data_Base"));
    endereco.setSql(kEnderecoSql);
    endereco.paramByName(QStringLiteral("id_pallet")).setDataType(db::ftFloat);
    endereco.paramByName(QStringLiteral("id_pallet")).setValue(idPallet);
    endereco.open();
    // Asks only when an address is found now. Any answer but Yes returns before Fecha exists, so
    // the dialog stays open with the pallet still shown.
    if (!endereco.isEmpty() && !endereco.fieldByName(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).isNull() &&
        messages_->ask(QStringLiteral("P A L L E T   E N D E R E Ç A D O!\n"
                                      "Deseja remover o Endereçamento e desmontar?")) !=
            peripherals::Answer::Yes)
        return;
    // One pallet per showing: the dialog closes whether the package took the pallet apart or
    // refused (its error is shown by the error window).
    struct Fecha {
        TF_PalletDesmontar& w;
        ~Fecha() { w.done(QDialog::Accepted); }
    } fecha{*this};
    // Runs with Fecha already in place: the dialog closes when this function ends, and an
    // exception from execSQL still travels on to the caller.
    db::Query block(QStringLiteral("Data_Base"));
    block.setSql(kDesmontarSql);
    db::Param& p = block.paramByName(QStringLiteral("id_pallet"));
    p.setDataType(db::ftFloat);
    p.setValue(idPallet);
    block.execSQL();
}

void TF_PalletDesmontar::mensagem(const QString& text) {
    messages_->inform(text);
}

}  // namespace pallets
