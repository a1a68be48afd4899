// The box dialog of the manual pallet window: reading a box label (or typing a box number), the
// checks of an added box, and the package calls that put the box on the pallet or take it off.
#include "pallets/U_PalletManualDetalhe.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Transaction.h"
#include "pallets/PalletContext.h"
#include "pallets/PalletSatellites.h"
#include "peripherals/ComPortSettingsDialog.h"
#include "platform/ComDataPacket.h"
#include "platform/ComPort.h"
#include "platform/DateTimeFormat.h"
#include "platform/NumberFormat.h"
#include "platform/gui/SoundPlayer.h"
#include "session/BarcodeLayouts.h"
#include "session/SharedRoutines.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace pallets {
namespace {

// The dialog works on the first row. In Oracle a descending order puts nulls first, so among rows
// with the same box number one without ID_ITEM_PEDIDO_LOTE comes before the others. The gross
// weight treats a missing part as 0 (net 20.5 without tare gives 20.5), while net and tare
// themselves may be null and then show blank. COD_PRODUTO is the trimmed code used by
// produtoAceito; the padded one in DESCRICAO is for display only.
const QStringList kCaixaSql{
    QStringLiteral(
        "SELECT /*PRG# 6627*/ LPAD(PR.CODIGO_PRODUTO, 8, '0') || ' - ' || PR.DESCRICAO DESCRICAO,"),
    QStringLiteral("       CASE WHEN PL.ID_PARAMETRO_LOTE IS NOT NULL"),
    QStringLiteral("            THEN PL.NUMERO_LOTE || ' - ' || PL.DESCRICAO END NUMERO_LOTE,"),
    QStringLiteral("       L.DATA_PRODUCAO, L.QUANTIDADE, L.NUMERO_CAIXA,"),
    QStringLiteral(
        "       NVL(L.PESO, 0) + NVL(L.TARA_TOTAL, 0) PESO_BRUTO, L.TARA_TOTAL, L.PESO PESO_LIQUIDO,"),
    QStringLiteral(
        "       TRIM(PR.CODIGO_PRODUTO) COD_PRODUTO, L.ID_PALLET, L.ID_LOTE_ENTRADA, L.ID_ORDEM_VENDA,"),
    // A box without the flag counts as released, as the plant's other routines read it.
    QStringLiteral("       NVL(L.CANCELADO, 0) CANCELADO, NVL(L.LIBERADO, 1) LIBERADO,"),
    QStringLiteral("       NVL(L.EXPEDIDO, 0) EXPEDIDO, L.ID_ITEM_PEDIDO_LOTE, OV.ID_DESTINO_ABATE"),
    QStringLiteral("  FROM NORDA_PCP.LOTE_ENTRADA L"),
    QStringLiteral("  JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
    QStringLiteral("  LEFT JOIN NORDA_PCP.PARAMETRO_LOTE PL ON PL.ID_PARAMETRO_LOTE = L.ID_PARAMETRO_LOTE"),
    QStringLiteral("  LEFT JOIN NORDA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = L.ID_ORDEM_VENDA"),
    QStringLiteral(" WHERE L.NUMERO_CAIXA = :numero_caixa"),
    QStringLiteral(" ORDER BY L.ID_ITEM_PEDIDO_LOTE DESC"),
};

// Has no commit, unlike a block that ends its own work: executa runs it in a transaction, where a
// transfer needs the removal and this call to succeed or fail together.
const QStringList kAdicionaSql{
    QStringLiteral("BEGIN "),
    QStringLiteral(
        "   norda_pcp.pkg_pallet.adiciona_caixa_pallet(:id_pallet, :id_camara, :id_lote_entrada); "),
    QStringLiteral("END;"),
};

// Shares the names id_lote_entrada and id_camara with kAdicionaSql, so executa binds those two the
// same way for either statement. It has no id_pallet.
const QStringList kRetiraSql{
    QStringLiteral("BEGIN "),
    QStringLiteral("   norda_pcp.pkg_pallet.retira_caixa_pallet(:id_lote_entrada, :id_camara); "),
    QStringLiteral("END;"),
};

const QString kPesoMask = QStringLiteral("##,###,##0.000");
// Marks the end of a serial reading; FormShow hands it to the data packet.
const QString kFimLeitura = QStringLiteral("\r\n");
// The large type of a message the operator must read before going on.
constexpr double kLetraGrande = 27;

QLabel* valueLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(160);
    return label;
}

// The type is declared even when the value is an empty QVariant, as executa passes for id_camara
// on a removal, so that the parameter is not left without a type.
void bindFloat(db::Query& q, const char* name, const QVariant& value) {
    db::Param& p = q.paramByName(QString::fromLatin1(name));
    p.setDataType(db::ftFloat);
    p.setValue(value);
}

}  // namespace

// The box query uses the pallet window's database when there is a pallet context, and the default
// name when there is none.
TF_PalletManualDetalhe::TF_PalletManualDetalhe(QWidget* parent)
    : TFilter5(parent)
    , Q_LoteEntrada(palletContext() ? palletContext()->database() : QStringLiteral("Data_Base")) {
    setObjectName(QStringLiteral("F_PalletManualDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes Pallet Manual"));
    Q_LoteEntrada.setSql(kCaixaSql);
    buildControls();

    // Built after buildControls, because it takes references to the port and packet created there.
    // Its callback brings serial readings to the same method that B_PesquisaClick uses for scanned
    // text.
    leitor_ = std::make_unique<SatelliteReader>(
        *ComPortLeitor, *ComDataPacketLeitor, *this,
        [this](const QString& reading) { ComDataPacketLeitorPacket(reading); });
    reader_ = &leitor_->reader;
    messages_ = &leitor_->messages;
}

// For a dialog destroyed without done(). The port is a child object, deleted only after this body
// and the members, so it can still be used here.
TF_PalletManualDetalhe::~TF_PalletManualDetalhe() {
    if (ComPortLeitor->isOpen())
        ComPortLeitor->close();
}

void TF_PalletManualDetalhe::buildControls() {
    SpeedButton2->setText(QStringLiteral("<F5> &OK"));
    SpeedButton1->setText(QStringLiteral("<F4> &Cancela"));
    // Lets each button grow to fit its new caption without ever shrinking it.
    for (QToolButton* b : {SpeedButton2, SpeedButton1})
        b->setFixedWidth(qMax(b->width(), b->sizeHint().width()));
    B_Configurar = addToolButton(QStringLiteral("B_Configurar"), QStringLiteral("<F8> Configurar"),
                                 QStringLiteral("Configurar"));
    connect(B_Configurar, &QToolButton::clicked, this, ui::guard([this] { B_ConfigurarClick(); }));

    auto* column = new QVBoxLayout(clientArea());
    column->setContentsMargins(8, 8, 8, 8);
    // Edit1 and B_Pesquisa are handed over to be set by this call, so it has to come before the
    // connection below, which uses the button.
    linhaEtiqueta(*column, clientArea(), Edit1, B_Pesquisa);
    connect(B_Pesquisa, &QToolButton::clicked, this, ui::guard([this] { B_PesquisaClick(); }));

    auto* detalhes = new QGroupBox(QStringLiteral("Detalhes"), clientArea());
    auto* grid = new QGridLayout(detalhes);
    // Each entry points at the member to fill, so a new detail needs a line here, its member and a
    // line in mostraCaixa. The order of the entries is the order of the rows.
    const struct {
        QLabel** label;
        const char* name;
        const char* caption;
    } fields[] = {
        {&txtProduto, "txtProduto", "Produto"},
        {&txtLote, "txtLote", "Lote"},
        {&txtDataProducao, "txtDataProducao", "Data de Produção"},
        {&txtQuantidade, "txtQuantidade", "Quantidade"},
        {&txtNumeroSerie, "txtNumeroSerie", "Número de Série"},
        {&txtPesoBruto, "txtPesoBruto", "Peso Bruto"},
        {&txtTara, "txtTara", "Tara"},
        {&txtPesoLiquido, "txtPesoLiquido", "Peso Líquido"},
    };
    int row = 0;
    for (const auto& f : fields) {
        *f.label = valueLabel(f.name, detalhes);
        // The captions are read as UTF-8 because some carry accents. The row number advances only
        // with the second widget, which keeps caption and value on one line.
        grid->addWidget(new QLabel(QString::fromUtf8(f.caption), detalhes), row, 0);
        grid->addWidget(*f.label, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    column->addWidget(detalhes, 1);

    ComPortLeitor = new platform::ComPort(this);
    ComPortLeitor->setObjectName(QStringLiteral("ComPortLeitor"));
    ComDataPacketLeitor = new platform::ComDataPacket(this);
    ComDataPacketLeitor->setObjectName(QStringLiteral("ComDataPacketLeitor"));
    ComDataPacketLeitor->setComPort(ComPortLeitor);
    resize(520, 360);
}

// ---- showing and closing -------------------------------------------------------------------------

void TF_PalletManualDetalhe::FormShow() {
    // Reads the peripheral settings at each showing, then prepares the serial port if the terminal
    // has one. The box number edit is ready in either mode.
    TFilter5::FormShow();
    CarregaParametrizacaoPeriferico(session::RetornaEmpresa().toInt(), session::NomeTerminal(), 0,
                                    parametroPeriferico);
    // Decides more than the port: B_PesquisaClick takes typed text as a bare box number when this
    // is true and as a whole label when it is false, and F8 works only when it is true.
    reader_->serial = parametroPeriferico.TipoLeitor == u"S";
    B_Configurar->setVisible(reader_->serial);
    if (reader_->serial) {
        if (ComPortLeitor->isOpen())
            ComPortLeitor->close();
        // A reader that does not open leaves the typed box number as the way in.
        ConectaLeitor(ComPortLeitor, ComDataPacketLeitor, parametroPeriferico);
        ComDataPacketLeitor->setStartString(QString());
        // Set also when the connection failed, because B_ConfigurarClick can open the port later
        // and does not set it itself.
        ComDataPacketLeitor->setStopString(kFimLeitura);
    }
    // With the text selected, the next number typed or scanned replaces the old one instead of
    // being added to it.
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

// Closes the port before the showing ends, both on cancelling and after a box was added or
// removed.
void TF_PalletManualDetalhe::done(int result) {
    if (ComPortLeitor->isOpen())
        ComPortLeitor->close();
    TFilter5::done(result);
}

// Translates keys into button clicks, so keyboard and mouse run the same code. Keys the base class
// handles never reach the switch.
bool TF_PalletManualDetalhe::FormKeyDown(QKeyEvent& event) {
    if (TFilter5::FormKeyDown(event))
        return true;
    QAbstractButton* button = nullptr;
    switch (event.key()) {
        case Qt::Key_F5:
            button = SpeedButton2;
            break;
        case Qt::Key_F4:
            button = SpeedButton1;
            break;
        // Enter searches for the box and does not confirm: adding or removing takes F5 or the
        // button.
        case Qt::Key_F9:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            button = B_Pesquisa;
            break;
        case Qt::Key_F8:
            // Without a serial reader the button is hidden, so F8 is taken but does nothing.
            button = reader_->serial ? B_Configurar : nullptr;
            break;
        default:
            return false;
    }
    // Once per key press: a held key adds or searches nothing twice.
    if (button && !event.isAutoRepeat())
        button->click();
    // True also for a repeated key and for F8 without a button, so that neither is handled again
    // elsewhere.
    return true;
}

// The reader lets go of the port before its settings are edited. Afterwards the port is opened and
// the reader restarted whether or not the operator changed anything, as no result of the window is
// looked at.
void TF_PalletManualDetalhe::B_ConfigurarClick() {
    reader_->close();
    peripherals::showComPortSetup(*ComPortLeitor, this);
    ComPortLeitor->open();
    reader_->restart();
}

// ---- readings --------------------------------------------------------------------------------------

void TF_PalletManualDetalhe::B_PesquisaClick() {
    // The same edit serves two kinds of input, told apart by the reader in use. Blank text is
    // ignored without a message.
    const QString text = Edit1->text();
    if (text.trimmed().isEmpty())
        return;
    numero_caixa = text;
    // Here a keyboard reader has typed a complete barcode, from which the box number must still be
    // cut, so it goes the way of a serial reading.
    if (!reader_->serial) {
        ComDataPacketLeitorPacket(text);
    } else {
        // With a serial reader, what is typed here is the box number itself.
        abreCaixa(text.trimmed());
        if (!temCaixa()) {
            mensagem(QStringLiteral("Caixa não localizada !"));
            return;
        }
    }
    // Reached also after a scanned label that was refused, so the next scan overwrites it.
    Edit1->selectAll();
}

// The helper receives DadosEntrada by name and the processing as a callback;
// ProcessaLeituraEtiqueta reads the label from that member and not from this argument.
void TF_PalletManualDetalhe::ComDataPacketLeitorPacket(const QString& text) {
    leEtiquetaCaixa(*reader_, DadosEntrada, text, this, [this] { ProcessaLeituraEtiqueta(); });
}

// Cuts the box number out of the label with the layouts of the pallet window and looks the box up.
// A label that is too short ends silently and leaves the box shown before; a cut without a number
// gets a message.
void TF_PalletManualDetalhe::ProcessaLeituraEtiqueta() {
    const session::BoxNumberCut cut = palletWindow().barcodeLayouts().numeroCaixa(DadosEntrada);
    if (cut.status == session::BoxNumberCut::Status::TooShort)
        return;  // the label ends before its box number: nothing to look for
    if (cut.numero.isEmpty()) {
        mensagem(QStringLiteral("Código de barra inválido !"));
        return;
    }
    // From here on the edit shows the number that was cut out, not the whole barcode.
    numero_caixa = cut.numero;
    Edit1->setText(numero_caixa);
    abreCaixa(numero_caixa);
    if (!temCaixa()) {
        mensagem(QStringLiteral("Caixa não localizada !"));
        return;
    }
    // Sounds only for a box that was found, so it tells the operator that the label can be
    // confirmed or the next one read.
    platform::SoundPlayer::play(platform::SoundPlayer::Sound::Ok);
    Edit1->selectAll();
}

// Makes the box with this number the current one for the OK button. The number is bound as text.
// The labels are refreshed also when nothing was found, which blanks the details of the previous
// box.
void TF_PalletManualDetalhe::abreCaixa(const QString& numero) {
    Q_LoteEntrada.close();
    Q_LoteEntrada.paramByName(QStringLiteral("numero_caixa")).setAsString(numero);
    Q_LoteEntrada.open();
    mostraCaixa();
}

// False before the first reading, when the query is still closed, and after a search without
// result. The other methods ask this before they touch a field.
bool TF_PalletManualDetalhe::temCaixa() const {
    return Q_LoteEntrada.active() && !Q_LoteEntrada.isEmpty();
}

void TF_PalletManualDetalhe::mostraCaixa() {
    // Gives empty text without a box or for a null field; a mask makes the field be read as a
    // number, as for the three weights.
    const auto text = [this](const char* column, const QString& mask = {}) {
        if (!temCaixa())
            return QString();
        const db::Field& field = Q_LoteEntrada.fieldByName(QString::fromLatin1(column));
        if (field.isNull())
            return QString();
        return mask.isEmpty() ? field.asString() : platform::formatFloat(mask, field.asFloat());
    };
    txtProduto->setText(text("DESCRICAO"));
    txtLote->setText(text("NUMERO_LOTE"));
    // Handled apart from the lambda because a date needs its own formatting; only the day is
    // shown, not the time.
    txtDataProducao->setText(
        temCaixa() && !Q_LoteEntrada.fieldByName(QStringLiteral("DATA_PRODUCAO")).isNull()
            ? platform::dateToStr(Q_LoteEntrada.fieldByName(QStringLiteral("DATA_PRODUCAO")).asDateTime())
            : QString());
    txtQuantidade->setText(text("QUANTIDADE"));
    txtNumeroSerie->setText(text("NUMERO_CAIXA"));
    txtPesoBruto->setText(text("PESO_BRUTO", kPesoMask));
    txtTara->setText(text("TARA_TOTAL", kPesoMask));
    txtPesoLiquido->setText(text("PESO_LIQUIDO", kPesoMask));
}

// ---- OK ----------------------------------------------------------------------------------------------

void TF_PalletManualDetalhe::SpeedButton2Click() {
    // Every mode other than Retira adds the box.
    if (tipoProcesso == Retira)
        retira();
    else
        adiciona();
}

void TF_PalletManualDetalhe::retira() {
    // No box read, or none found, is a box on no pallet.
    if (!temCaixa() || Q_LoteEntrada.fieldByName(QStringLiteral("ID_PALLET")).isNull()) {
        mensagem(QStringLiteral("Esta caixa não pertence a nenhum pallet !"));
        return;
    }
    const db::Field& naPallet = Q_LoteEntrada.fieldByName(QStringLiteral("ID_PALLET"));
    // The question names the pallet recorded on the box itself, not id_pallet, so the operator
    // sees where the box is being taken from.
    if (messages_->ask(QStringLiteral("Confirma a retirada da caixa do Pallet ") +
                       platform::floatToStr(naPallet.asFloat()) + QStringLiteral(" ?")) !=
        peripherals::Answer::Yes)
        return;
    // No chamber is passed, and no removal beforehand is asked for, since this statement is the
    // removal.
    executa(kRetiraSql, {}, false, QStringLiteral("Problemas na exclusão da Etiqueta."));
}

// Adding has three ends: a refusal keeps the dialog open, a full pallet is closed without taking
// the box, and otherwise executa puts the box on it.
void TF_PalletManualDetalhe::adiciona() {
    if (!temCaixa()) {
        mensagem(QStringLiteral("Etiqueta não localizada!"));
        return;
    }
    // Set by podeAdicionar when the operator agrees to move the box from another pallet; it starts
    // false because that method only ever sets it to true.
    bool transferencia = false;
    if (!podeAdicionar(transferencia))
        return;
    // A row is sure to be there: podeAdicionar looked up the same pallet and would have thrown
    // without one.
    const db::Query& destino = palletWindow().buscaPallet(id_pallet);
    const double minima = destino.fieldByName(QStringLiteral("QUANTIDADE_MINIMA")).asFloat();
    const double caixas = destino.fieldByName(QStringLiteral("QUANTIDADE_CAIXAS")).asFloat();
    const double restante = destino.fieldByName(QStringLiteral("RESTANTE")).asFloat();
    // With a quantity of 40, 40 boxes on it and 0 remaining, the pallet is full. The test for more
    // than 0 boxes keeps an empty pallet whose product has no set quantity (0 and 0) from being
    // closed at once. In a transfer the box stays on its old pallet, as executa is not called.
    if (minima == caixas && caixas > 0 && restante == 0) {
        // A full pallet is closed instead of taking the box.
        palletWindow().encerraPallet(id_pallet);
        done(QDialog::Accepted);
        return;
    }
    // The chamber comes from the destination pallet, not from the box.
    executa(kAdicionaSql, destino.fieldByName(QStringLiteral("ID_CAMARA")).value(), transferencia,
            QStringLiteral("Problemas na inserção da Etiqueta."));
}

// Runs the checks in order and stops at the first that fails, after telling the operator why. It
// changes nothing in the database; true means that executa may go ahead.
bool TF_PalletManualDetalhe::podeAdicionar(bool& transferencia) {
    const db::Query& box = Q_LoteEntrada;
    const db::Field& naPallet = box.fieldByName(QStringLiteral("ID_PALLET"));
    if (!naPallet.isNull()) {
        // A box already on this pallet has nothing to gain from a transfer, so it is refused in a
        // message that waits for the operator.
        if (naPallet.asFloat() == id_pallet) {
            messages_->inform(QStringLiteral("Esta Etiqueta já pertence a este Pallet !"),
                              peripherals::Closing::Waits, kLetraGrande);
            return false;
        }
        // A Yes only records the agreement. The checks below can still refuse the box, and it
        // leaves its old pallet only in executa.
        if (messages_->ask(QStringLiteral("Esta Etiqueta já pertence ao Pallet ") +
                           platform::floatToStr(naPallet.asFloat()) +
                           QStringLiteral("!    Deseja fazer a transferência?")) != peripherals::Answer::Yes)
            return false;
        transferencia = true;
    }
    if (box.fieldByName(QStringLiteral("EXPEDIDO")).asFloat() == 1) {
        mensagem(QStringLiteral("Esta etiqueta está expedida no sistema !"));
        return false;
    }
    if (box.fieldByName(QStringLiteral("CANCELADO")).asFloat() == 1) {
        mensagem(QStringLiteral("Esta etiqueta está cancelada no sistema !"));
        return false;
    }
    // kCaixaSql turns a missing flag into 1, so only an explicit 0 blocks the box.
    if (box.fieldByName(QStringLiteral("LIBERADO")).asFloat() == 0) {
        mensagem(
            QStringLiteral("Esta etiqueta não está liberada no sistema.\n"
                           "Será necessário fazer a liberação antes de expedir!"));
        return false;
    }
    const db::Query& parametros = palletWindow().parametros();
    const bool bloqueiaDestino =
        parametros.active() && !parametros.isEmpty() &&
        parametros.fieldByName(QStringLiteral("UTILIZA_BLOQ_DESTINO_PALLET_OV")).asFloat() == 1;
    // The destination is compared only when this dialog was given one (not 0) and the parameter
    // row switches the rule on; without a parameter row the rule is off.
    if (id_destino_abate != 0 && bloqueiaDestino &&
        box.fieldByName(QStringLiteral("ID_DESTINO_ABATE")).asFloat() != id_destino_abate) {
        mensagem(QStringLiteral(
            "Esta etiqueta pertence a uma Ordem Venda com o Destino Abate Diferente do Pallet!"));
        return false;
    }
    // A pallet that cannot be found is raised as an error instead of shown as a refusal: the box
    // is not at fault, and the reads of its fields below need a row.
    const db::Query& destino = palletWindow().buscaPallet(id_pallet);
    if (destino.isEmpty())
        throw db::DatabaseError(
            QStringLiteral("Pallet %1 não encontrado.").arg(platform::floatToStr(id_pallet)));
    if (!produtoAceito(destino)) {
        mensagem(QStringLiteral("Não é possível inserir este produto neste pallet!\nProduto inválido!"));
        return false;
    }
    // A pallet tied to a sales order takes boxes of that order only; one without an order skips
    // this test.
    const db::Field& ordem = destino.fieldByName(QStringLiteral("ID_ORDEM_VENDA"));
    if (!ordem.isNull() && box.fieldByName(QStringLiteral("ID_ORDEM_VENDA")).asFloat() != ordem.asFloat()) {
        mensagem(QStringLiteral("Esta caixa não pertence ao contrato(Ordem Venda) nº ") +
                 platform::floatToStr(ordem.asFloat()));
        return false;
    }
    return true;
}

// Only a pallet of type "N" is bound to its product; any other type accepts every box. An equal
// code is accepted at once, without looking for similar products.
bool TF_PalletManualDetalhe::produtoAceito(const db::Query& destino) {
    const QString produtoPallet = destino.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString();
    const QString produtoCaixa = Q_LoteEntrada.fieldByName(QStringLiteral("COD_PRODUTO")).asString();
    if (destino.fieldByName(QStringLiteral("TIPO_PALLET")).asString() != u"N" ||
        produtoPallet == produtoCaixa)
        return true;
    // The box's product may stand in for the pallet's when the pallet's is among its parents.
    db::Query& similares = palletWindow().similares(produtoCaixa);
    // The search goes one way, from the box's product to the pallet's. For a pallet of product
    // 100, a box of 205 passes when 100 is in the list found for 205; whether 205 is listed for
    // 100 is not asked. first() makes the result independent of where the cursor stood.
    for (similares.first(); !similares.eof(); similares.next()) {
        if (similares.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString() == produtoPallet)
            return true;
    }
    return false;
}

// Runs one of the two package statements for the current box, with a removal before it when
// retiraAntes is set, and closes the dialog on success. On failure it throws, and the dialog stays
// open with the box still loaded.
void TF_PalletManualDetalhe::executa(const QStringList& sql, const QVariant& idCamara, bool retiraAntes,
                                     const QString& problema) {
    const QString database = palletWindow().database();
    db::Database* banco = db::Database::find(database);
    // Thrown outside the try block, so this message goes out without the text of problema.
    if (!banco)
        throw db::DatabaseError(QStringLiteral("Database '%1' not found").arg(database));
    const QVariant idLote = Q_LoteEntrada.fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).value();
    // Tells the statements apart by their text, because they differ in parameters: only the one
    // that adds has id_pallet, and only it receives a real chamber.
    const bool adicionando = sql == kAdicionaSql;
    try {
        // One unit of work: a failure (of the package or of anything else) leaves the box where
        // it was, also the half of a transfer already done.
        db::Transaction::run(*banco, [&] {
            // Runs on the same database object as the second statement, which is what places both
            // inside one transaction.
            if (retiraAntes) {
                // The package puts only boxes without pallet on a pallet: a transfer agreed by the
                // operator first takes the box off the pallet it is on.
                db::Query tira(*banco);
                tira.setSql(kRetiraSql);
                bindFloat(tira, "id_lote_entrada", idLote);
                bindFloat(tira, "id_camara", QVariant());
                tira.execSQL();
            }
            db::Query block(*banco);
            block.setSql(sql);
            bindFloat(block, "id_lote_entrada", idLote);
            bindFloat(block, "id_camara", adicionando ? idCamara : QVariant());
            // kRetiraSql has no such parameter, so it must not be bound there.
            if (adicionando)
                bindFloat(block, "id_pallet", id_pallet);
            block.execSQL();
        });
    } catch (const db::DatabaseError& e) {
        // Puts the operator's explanation after the database's own message and keeps the code and
        // statement for whoever handles the error. Other exception types pass through unchanged.
        throw db::DatabaseError(e.message() + u'\n' + problema + QStringLiteral("\nProcesso Cancelado!"),
                                e.code(), e.statement());
    }
    // Reached only when the transaction has ended without an exception, so the sound and the
    // Accepted result stand for a change really made.
    platform::SoundPlayer::play(platform::SoundPlayer::Sound::Ok);
    done(QDialog::Accepted);
}

void TF_PalletManualDetalhe::mensagem(const QString& text) {
    messages_->inform(text);
}

}  // namespace pallets
