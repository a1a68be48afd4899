// The box inquiry of the pallet window: reading a box label (or typing a box number), the box with
// its pallet, address and chamber, and the package call that takes the box off its pallet.
#include "pallets/U_PalletConsulta.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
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

// One row per box. The inner join drops a box whose product row is missing, while the left joins
// keep a box without lot, order item, pallet, address or chamber and leave those columns null. NVL
// applies to the gross weight alone: a PESO of 10 with a null TARA_TOTAL gives a PESO_BRUTO of 10,
// and the tare label stays blank. The window reads just the first row, so the descending order
// decides which one is shown if a number occurs more than once.
const QStringList kCaixaSql{
    QStringLiteral("SELECT /*PRG# 6626*/ TRIM(PR.CODIGO_PRODUTO) || ' - ' || PR.DESCRICAO DESCRICAO,"),
    QStringLiteral("       CASE WHEN PL.ID_PARAMETRO_LOTE IS NOT NULL"),
    QStringLiteral("            THEN PL.NUMERO_LOTE || ' - ' || PL.DESCRICAO END NUMERO_LOTE,"),
    QStringLiteral("       L.ID_TABELA_PCP, IT.IMPRIME_DATA_PRODUCAO, L.DATA_IMPRESSA, IT.DATA_ETIQUETA,"),
    QStringLiteral("       L.DATA_PRODUCAO, L.QUANTIDADE, L.NUMERO_CAIXA,"),
    QStringLiteral(
        "       NVL(L.PESO, 0) + NVL(L.TARA_TOTAL, 0) PESO_BRUTO, L.TARA_TOTAL, L.PESO PESO_LIQUIDO,"),
    QStringLiteral("       L.ID_LOTE_ENTRADA, L.ID_PALLET,"),
    QStringLiteral(
        "       DECODE(P.SITUACAO, 'I', 'INCOMPLETO', 'E', 'ENCERRADO', 'C', 'COMPLETO') SITUACAO,"),
    QStringLiteral("       E.DESCRICAO ENDERECO, C.DESCRICAO CAMARA"),
    QStringLiteral("  FROM NORDA_PCP.LOTE_ENTRADA L"),
    QStringLiteral("  JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
    QStringLiteral("  LEFT JOIN NORDA_PCP.PARAMETRO_LOTE PL ON PL.ID_PARAMETRO_LOTE = L.ID_PARAMETRO_LOTE"),
    QStringLiteral("  LEFT JOIN NORDA_PCP.ITEM_TABELA_PCP IT ON IT.ID_TABELA_PCP = L.ID_TABELA_PCP"),
    QStringLiteral("                                     AND IT.ID_ITEM_TABELA_PCP = L.ID_ITEM_TABELA_PCP"),
    QStringLiteral("  LEFT JOIN NORDA_PCP.PALLET P ON P.ID_PALLET = L.ID_PALLET"),
    QStringLiteral("  LEFT JOIN NORDA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = "
                   "P.ID_ENDERECO_ALMOXARIFADO"),
    QStringLiteral("  LEFT JOIN NORDA_MAT.CAMARA C ON C.ID_CAMARA = P.ID_CAMARA"),
    QStringLiteral(" WHERE L.NUMERO_CAIXA = :numero_caixa"),
    // A box without the flags is neither cancelled nor shipped, as the plant's other routines read it.
    QStringLiteral("   AND NVL(L.CANCELADO, 0) = 0 AND NVL(L.EXPEDIDO, 0) = 0"),
    QStringLiteral(" ORDER BY L.ID_ITEM_PEDIDO_LOTE DESC"),
};

// The two bind names must match those in the loop of SpeedButton4Click, which looks the parameters
// up by name.
const QStringList kRetiraSql{
    QStringLiteral("BEGIN "),
    QStringLiteral("   norda_pcp.pkg_pallet.retira_caixa_pallet(:id_lote_entrada, :id_camara); "),
    QStringLiteral("END;"),
};

// The 0 places are printed even when the number has no digit there, so a weight of 0.5 keeps its
// leading zero and shows three decimals.
const QString kPesoMask = QStringLiteral("##,###,##0.000");
// Carriage return and line feed mark the end of one label in the serial stream.
const QString kFimLeitura = QStringLiteral("\r\n");

}  // namespace

// Picks the date by where the box came from. Take no printed date, a label date of 5 March and a
// production date of 1 March: a box without an order shows 1 March, a box whose order item has the
// flag at 1 shows 5 March, and a box whose flag is 0 shows nothing.
QVariant dataProducaoExibida(const DatasCaixa& d) {
    // Returns the first date that is not null, so the order of the list is the order of
    // preference. Pointers go in so that just the chosen variant is copied.
    const auto primeira = [](std::initializer_list<const QVariant*> datas) {
        for (const QVariant* data : datas) {
            if (!data->isNull())
                return *data;
        }
        // When every candidate is null the result is a null variant, which mostraCaixa turns into
        // a blank label.
        return QVariant();
    };
    // This test must come before the flag. Without an order the left join finds no item, the flag
    // is null, and the next test would hide the date of such a box. The label date belongs to the
    // order item as well, so it is not a candidate here.
    if (d.idTabelaPcp.isNull())
        return primeira({&d.dataImpressa, &d.dataProducao});
    // Exactly 1 lets the date through. Null, which also results when the order item is not found,
    // hides it just as 0 does.
    if (d.imprimeDataProducao.isNull() || d.imprimeDataProducao.toDouble() != 1)
        return {};
    return primeira({&d.dataImpressa, &d.dataEtiqueta, &d.dataProducao});
}

// The query runs on the pallet window's database when there is a pallet context and on "Data_Base"
// otherwise.
TF_PalletConsulta::TF_PalletConsulta(QWidget* parent)
    : TF_Single_Form5(parent)
    , Q_LoteEntrada(palletContext() ? palletContext()->database() : QStringLiteral("Data_Base")) {
    setObjectName(QStringLiteral("F_PalletConsulta"));
    setWindowTitle(QStringLiteral("Consulta Caixa"));
    Q_LoteEntrada.setSql(kCaixaSql);
    buildControls();

    // This has to follow buildControls, because the port and packet objects are passed by
    // reference and do not exist before it. The callback sends serial readings down the same path
    // as text from a keyboard reader.
    leitor_ = std::make_unique<SatelliteReader>(
        *ComPortLeitor, *ComDataPacketLeitor, *this,
        [this](const QString& reading) { ComDataPacketLeitorPacket(reading); });
    // Both pointers refer to objects inside leitor_ and own nothing; they are valid for as long as
    // leitor_ is.
    reader_ = &leitor_->reader;
    messages_ = &leitor_->messages;
}

// Covers a window destroyed without going through done(). The port object is a child of the
// window, so it still exists at this point.
TF_PalletConsulta::~TF_PalletConsulta() {
    if (ComPortLeitor->isOpen())
        ComPortLeitor->close();
}

void TF_PalletConsulta::buildControls() {
    B_Sair->setText(QStringLiteral("<F10> &Sair"));
    SpeedButton4 = addToolButton(QStringLiteral("SpeedButton4"), QStringLiteral("<F5> &OK"));
    SpeedButton2 = addToolButton(QStringLiteral("SpeedButton2"), QStringLiteral("<F4> &Cancel"));
    B_Configurar = addToolButton(QStringLiteral("B_Configurar"), QStringLiteral("<F8> Configurar"),
                                 QStringLiteral("Configurar"));
    // Only the removal shows OK and Cancel; OK waits for a box.
    SpeedButton4->setVisible(false);
    SpeedButton2->setVisible(false);
    SpeedButton4->setEnabled(false);
    // A Qt slot must not let an exception escape, and SpeedButton4Click throws DatabaseError on
    // purpose, so the handlers are wrapped in ui::guard.
    connect(SpeedButton4, &QToolButton::clicked, this, ui::guard([this] { SpeedButton4Click(); }));
    // Cancel closes the window and leaves the box on its pallet.
    connect(SpeedButton2, &QToolButton::clicked, this, ui::guard([this] { fecha(); }));
    connect(B_Configurar, &QToolButton::clicked, this, ui::guard([this] { B_ConfigurarClick(); }));

    auto* column = new QVBoxLayout(clientArea());
    column->setContentsMargins(8, 8, 8, 8);
    // Edit1 and B_Pesquisa are filled in by this call, so the connection below has to come after
    // it.
    linhaEtiqueta(*column, clientArea(), Edit1, B_Pesquisa);
    connect(B_Pesquisa, &QToolButton::clicked, this, ui::guard([this] { B_PesquisaClick(); }));

    auto* detalhes = new QGroupBox(QStringLiteral("Detalhes"), clientArea());
    auto* grid = new QGridLayout(detalhes);
    // Each row gives the label pointer to fill, its object name, its caption and its place in the
    // grid. mostraCaixa uses these pointers without a null check, so a label written there needs a
    // row here.
    rotulaCampos(*grid, detalhes,
                 {
                     {&txtProduto, "txtProduto", "Produto", 0, 0},
                     {&txtLote, "txtLote", "Lote", 1, 0},
                     {&txtDataProducao, "txtDataProducao", "Data de Produção", 2, 0},
                     {&txtQuantidade, "txtQuantidade", "Quantidade", 3, 0},
                     {&txtNumeroSerie, "txtNumeroSerie", "Número de Série", 4, 0},
                     {&txtPesoBruto, "txtPesoBruto", "Peso Bruto", 5, 0},
                     {&txtTara, "txtTara", "Tara", 6, 0},
                     {&txtPesoLiquido, "txtPesoLiquido", "Peso Líquido", 7, 0},
                     {&txtPallet, "txtPallet", "Pallet", 8, 0},
                     {&txtSituacao, "txtSituacao", "Situação do Pallet", 9, 0},
                     {&txtEndereco, "txtEndereco", "Endereço", 10, 0},
                     {&txtCamara, "txtCamara", "Câmara", 11, 0},
                 });
    grid->setColumnStretch(1, 1);
    column->addWidget(detalhes, 1);

    // The port and the packet are children of the window, which deletes them. They are made here,
    // not in FormShow, because the constructor needs them for leitor_.
    ComPortLeitor = new platform::ComPort(this);
    ComPortLeitor->setObjectName(QStringLiteral("ComPortLeitor"));
    ComDataPacketLeitor = new platform::ComDataPacket(this);
    ComDataPacketLeitor->setObjectName(QStringLiteral("ComDataPacketLeitor"));
    ComDataPacketLeitor->setComPort(ComPortLeitor);
    resize(560, 480);
}

// OK becomes visible but stays disabled until abreCaixa finds a box. Hiding Sair does not switch
// off F10, which still closes the window through FormKeyDown.
void TF_PalletConsulta::preparaRetirada() {
    retirar = true;
    B_Sair->setVisible(false);
    SpeedButton4->setVisible(true);
    SpeedButton2->setVisible(true);
}

// ---- showing and closing -------------------------------------------------------------------------

void TF_PalletConsulta::FormShow() {
    TF_Single_Form5::FormShow();
    // The peripheral settings are loaded at each showing, so a change made between two showings is
    // picked up.
    CarregaParametrizacaoPeriferico(session::RetornaEmpresa().toInt(), session::NomeTerminal(), 0,
                                    parametroPeriferico);
    // "S" means a serial reader; any other value is handled as a reader that types into Edit1.
    // B_PesquisaClick relies on this flag to tell a whole label from a bare box number.
    reader_->serial = parametroPeriferico.TipoLeitor == u"S";
    B_Configurar->setVisible(reader_->serial);
    if (reader_->serial) {
        // A port still open from before is closed first, so that ConectaLeitor starts from a
        // closed one.
        if (ComPortLeitor->isOpen())
            ComPortLeitor->close();
        // A reader that does not open leaves the typed box number as the way in.
        if (!ConectaLeitor(ComPortLeitor, ComDataPacketLeitor, parametroPeriferico))
            mensagem(QStringLiteral("Não foi possível iniciar o leitor na porta: ") +
                     parametroPeriferico.PortaComunicacaoLeitor);
        // The packet limits are set even when the connection failed, so they are in place if the
        // operator opens the port later through F8.
        ComDataPacketLeitor->setStartString(QString());
        ComDataPacketLeitor->setStopString(kFimLeitura);
    }
    Edit1->setFocus(Qt::OtherFocusReason);
    // With the old text selected, the next label typed or scanned replaces it instead of being
    // added to it.
    Edit1->selectAll();
}

// QDialog's accept() and reject() both end in done(), so the port is released here on closing and
// does not stay taken until the window is destroyed.
void TF_PalletConsulta::done(int result) {
    if (ComPortLeitor->isOpen())
        ComPortLeitor->close();
    TF_Single_Form5::done(result);
}

// Cancel, Sair and a finished removal all close with Accepted, so the caller cannot tell from the
// result whether a box was taken off.
void TF_PalletConsulta::fecha() {
    done(QDialog::Accepted);
}

bool TF_PalletConsulta::FormKeyDown(QKeyEvent& event) {
    // The base form gets the key first, and what it handles goes no further.
    if (TF_Single_Form5::FormKeyDown(event))
        return true;
    std::function<void()> handler;
    switch (event.key()) {
        case Qt::Key_F10:
        case Qt::Key_F4:
            handler = [this] { fecha(); };
            break;
        case Qt::Key_F9:
        // Enter searches like F9, so a keyboard reader that ends its label with Enter starts the
        // search by itself.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            handler = [this] { B_PesquisaClick(); };
            break;
        case Qt::Key_F5:
            handler = [this] { SpeedButton4Click(); };
            break;
        case Qt::Key_F8:
            handler = [this] { B_ConfigurarClick(); };
            break;
        default:
            return false;
    }
    // The keys run their handlers whether or not the buttons are shown or enabled, once per press.
    if (!event.isAutoRepeat())
        ui::guarded(handler);
    // A repeated key counts as handled too, so holding it down does not pass it on to other
    // controls.
    return true;
}

void TF_PalletConsulta::B_ConfigurarClick() {
    // F8 reaches this handler even while the button is hidden, so the reader type has to be tested
    // here as well.
    if (!reader_->serial)
        return;
    // The reader is closed while the port settings are edited. The port is then opened again, and
    // the reader is restarted last, on the open port.
    reader_->close();
    peripherals::showComPortSetup(*ComPortLeitor, this);
    ComPortLeitor->open();
    reader_->restart();
}

// ---- readings --------------------------------------------------------------------------------------

void TF_PalletConsulta::B_PesquisaClick() {
    const QString text = Edit1->text();
    // An empty field changes nothing, and a box already on screen stays there.
    if (text.isEmpty())
        return;
    // Holds the raw text for now. When that text is a whole label, ProcessaLeituraEtiqueta
    // replaces it with the number cut out of it.
    numero_caixa = text;
    if (!reader_->serial) {
        // A keyboard reader types the whole label, so the text goes through the same cutting as a
        // serial reading.
        ComDataPacketLeitorPacket(text);
        Edit1->selectAll();
        return;
    }
    // With a serial reader, what is typed here is the box number itself.
    abreCaixa(text.trimmed());
    if (!temCaixa()) {
        mensagem(QStringLiteral("Caixa não localizada !"));
        return;
    }
    platform::SoundPlayer::play(platform::SoundPlayer::Sound::Ok);
    Edit1->selectAll();
}

void TF_PalletConsulta::ComDataPacketLeitorPacket(const QString& text) {
    // The label reaches the callback through DadosEntrada, which is passed by reference, and not
    // as an argument. That is why ProcessaLeituraEtiqueta takes no parameter.
    leEtiquetaCaixa(*reader_, DadosEntrada, text, this, [this] { ProcessaLeituraEtiqueta(); });
}

void TF_PalletConsulta::ProcessaLeituraEtiqueta() {
    const session::BoxNumberCut cut = palletWindow().barcodeLayouts().numeroCaixa(DadosEntrada);
    // An unreadable label returns before abreCaixa, so the query is not touched and the box read
    // before it stays loaded.
    if (cut.status != session::BoxNumberCut::Status::Found || cut.numero.isEmpty()) {
        mensagem(QStringLiteral("Código de barra inválido !"));
        return;
    }
    numero_caixa = cut.numero;
    // The field now shows the box number in place of the full label.
    Edit1->setText(numero_caixa);
    abreCaixa(numero_caixa);
    if (!temCaixa()) {
        mensagem(QStringLiteral("Caixa não localizada !"));
        return;
    }
    platform::SoundPlayer::play(platform::SoundPlayer::Sound::Ok);
    Edit1->selectAll();
}

// The one place where the box query is run. Closing it first makes the new number take effect, and
// the number is bound as text. OK and the labels are updated together afterwards, so a number that
// is not found disables OK and blanks the earlier box.
void TF_PalletConsulta::abreCaixa(const QString& numero) {
    Q_LoteEntrada.close();
    Q_LoteEntrada.paramByName(QStringLiteral("numero_caixa")).setAsString(numero);
    Q_LoteEntrada.open();
    SpeedButton4->setEnabled(temCaixa());
    mostraCaixa();
}

bool TF_PalletConsulta::temCaixa() const {
    // False both before the first search and after a search without a match. SpeedButton4Click
    // tells these two cases apart by testing active() itself.
    return Q_LoteEntrada.active() && !Q_LoteEntrada.isEmpty();
}

void TF_PalletConsulta::mostraCaixa() {
    // Gives an empty text for no box or a null column. Without a mask the field's own text is
    // used; with one the value is read as a number and formatted.
    const auto text = [this](const char* column, const QString& mask = {}) {
        if (!temCaixa())
            return QString();
        const db::Field& field = Q_LoteEntrada.fieldByName(QString::fromLatin1(column));
        if (field.isNull())
            return QString();
        return mask.isEmpty() ? field.asString() : platform::formatFloat(mask, field.asFloat());
    };
    QString dataProducao;
    if (temCaixa()) {
        // Passes on raw variants, because dataProducaoExibida has to tell a null date from a
        // filled one.
        const auto campo = [this](const char* column) {
            return Q_LoteEntrada.fieldByName(QString::fromLatin1(column)).value();
        };
        // The values fill DatasCaixa by position, so they must follow the order of its fields. All
        // of them are QVariant, and a swapped pair would still compile.
        const QVariant exibida =
            dataProducaoExibida({campo("ID_TABELA_PCP"), campo("IMPRIME_DATA_PRODUCAO"),
                                 campo("DATA_IMPRESSA"), campo("DATA_ETIQUETA"), campo("DATA_PRODUCAO")});
        // In Qt's format, capital MM is the month; small mm would print minutes.
        if (!exibida.isNull())
            dataProducao = exibida.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    }
    txtProduto->setText(text("DESCRICAO"));
    txtLote->setText(text("NUMERO_LOTE"));
    txtDataProducao->setText(dataProducao);
    txtQuantidade->setText(text("QUANTIDADE"));
    txtNumeroSerie->setText(text("NUMERO_CAIXA"));
    txtPesoBruto->setText(text("PESO_BRUTO", kPesoMask));
    txtTara->setText(text("TARA_TOTAL", kPesoMask));
    txtPesoLiquido->setText(text("PESO_LIQUIDO", kPesoMask));
    txtPallet->setText(text("ID_PALLET"));
    txtSituacao->setText(text("SITUACAO"));
    txtEndereco->setText(text("ENDERECO"));
    txtCamara->setText(text("CAMARA"));
}

// ---- OK ----------------------------------------------------------------------------------------------

void TF_PalletConsulta::SpeedButton4Click() {
    // Outside removal mode F5 simply closes the window.
    if (retirar) {
        // If no search has been made, the exception keeps the window open. A box that is not on a
        // pallet, handled below, gets a message and the window closes.
        if (!Q_LoteEntrada.active())
            throw db::DatabaseError(QStringLiteral("Nenhuma caixa foi consultada."));
        if (!temCaixa() || Q_LoteEntrada.fieldByName(QStringLiteral("ID_PALLET")).isNull()) {
            mensagem(QStringLiteral("Esta caixa não pertence a nenhum pallet !"));
        } else {
            const QString database = palletWindow().database();
            db::Database* banco = db::Database::find(database);
            if (!banco)
                throw db::DatabaseError(QStringLiteral("Database '%1' not found").arg(database));
            // Alone, in the session's own commit: the package re-checks the box and refuses it
            // when another terminal took it off meanwhile, and the window then stays open.
            db::Query retira(*banco);
            retira.setSql(kRetiraSql);
            for (const auto& [name, value] :
                 {std::pair{"id_lote_entrada",
                            Q_LoteEntrada.fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).value()},
                  std::pair{"id_camara", QVariant()}}) {
                // The type is set explicitly because the chamber is passed as null, and a null
                // value carries no type of its own.
                db::Param& p = retira.paramByName(QString::fromLatin1(name));
                p.setDataType(db::ftFloat);
                p.setValue(value);
            }
            retira.execSQL();
            // Reached only when the package call did not throw, so the sound and the message
            // confirm a finished removal.
            platform::SoundPlayer::play(platform::SoundPlayer::Sound::Ok);
            mensagem(QStringLiteral("Caixa retirada do Pallet !"));
        }
    }
    fecha();
}

// messages_ is set at the end of the constructor, so nothing called from buildControls may use
// this.
void TF_PalletConsulta::mensagem(const QString& text) {
    messages_->inform(text);
}

}  // namespace pallets
