// The label inquiry window: its controls, the scanner and typed readings, the box with its history
// panels and status, and the two windows it opens.
#include "inquiry/U_ConsultaEtiqueta.h"

#include "inquiry/ConsultaEtiquetaSql.h"
#include "inquiry/U_ConsultaEtiquetaDetalhe.h"
#include "inquiry/U_ConsultaEtiquetaEnderecamento.h"
#include "peripherals/MessageConvention.h"
#include "peripherals/ReaderPort.h"
#include "platform/ComDataPacket.h"
#include "platform/ComPort.h"
#include "platform/DateTimeFormat.h"
#include "platform/NumberFormat.h"
#include "platform/gui/SoundPlayer.h"
#include "session/SharedRoutines.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"
#include "ui/Modal.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace inquiry {
namespace {

// Turns a scanner packet or typed text into one box on screen. Scanned and typed codes both pass
// through DadosEntrada, from which ProcessaLeituraEtiqueta cuts the box number; "Localizar" skips
// the cut and uses the text directly. Both routes end in abreCaixa, which reopens the two queries
// and redraws the fields, history and status from them. The open Q_LoteEntrada record is the
// shared state: temCaixa tests it, and the address link and the details button take their keys
// from it. buildControls must run before the reader objects are made, since they hold references
// to the ports it creates.
constexpr int kFechaSozinha = 3000;
// Given to the packet component as its stop string in FormShow: a reading is complete once
// carriage return and line feed arrive.
const QString kFimLeitura = QStringLiteral("\r\n");

// The shown fields: caption, field, mask ("D" a date).
struct Campo {
    const char* caption;
    // Also the key of the value label in campos_. A nullptr marks the address entry, which has its
    // own label outside campos_.
    const char* field;
    // Empty shows the column's own text; anything other than "D" is passed to formatFloat as a
    // number format.
    const char* mask;
};
// Drives both buildFields, which makes one label per entry, and mostraCaixa, which fills them, so
// the names must be columns of sql::loteEntrada(). The order sets the place in the grid. The 17
// entries leave exactly one cell of the 9 by 2 arrangement free, and the status panel sits there.
const Campo kCampos[] = {
    {"Produto", "DESCRICAO", ""},
    {"Lote", "NUMERO_LOTE", ""},
    {"Quantidade", "QUANTIDADE", ""},
    {"Peso Bruto", "PESO_BRUTO", "##,###,##0.000"},
    {"Tara", "TARA_TOTAL", "##,###,##0.000"},
    {"Peso Líquido", "PESO_LIQUIDO", "##,###,##0.000"},
    {"Câmara", "CAMARA", ""},
    {"Endereço", nullptr, ""},
    {"Data Produção", "DATA_PRODUCAO", "D"},
    {"Data Validade", "DATA_VALIDADE", "D"},
    {"Pallet", "ID_PALLET", ""},
    {"Situação Pallet", "SITUACAO_PALLET", ""},
    {"Ordem Produção", "ID_TABELA_PCP", ""},
    {"SIF", "CODIGO_SIF", ""},
    {"Almoxarifado", "ALMOXARIFADO", ""},
    {"Emissão", "DATA_ETIQUETA", ""},
    {"Habilitação", "SIGLA", ""},
};

// A history row as a panel: a title bar with the date, the operation and its sequence number,
// then the six lines.
QFrame* painelOperacao(const OperacaoCaixa& op, QWidget* parent) {
    auto* painel = new QFrame(parent);
    painel->setObjectName(QStringLiteral("pnlOperacao%1").arg(op.sequencia));
    painel->setFrameShape(QFrame::Box);
    // A fixed size gives the panels equal height whatever their text, so mostraHistorico can rely
    // on the layout's minimum height to size the scrolled area.
    painel->setFixedSize(556, 185);
    auto* column = new QVBoxLayout(painel);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(2);
    auto* titulo = new QLabel(painel);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    titulo->setText(platform::dateTimeToStr(op.data) + QStringLiteral("   ") + op.operacao +
                    QStringLiteral("   (%1)").arg(op.sequencia));
    // A label does not paint its Window colour by default; without this the white title would
    // stand on the panel's own background.
    titulo->setAutoFillBackground(true);
    QPalette p = titulo->palette();
    p.setColor(QPalette::Window, QColor(0x1f, 0x3a, 0x68));
    p.setColor(QPalette::WindowText, Qt::white);
    titulo->setPalette(p);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    titulo->setContentsMargins(6, 3, 6, 3);
    column->addWidget(titulo);
    // Blank lines get a label too, so that LINHA_4 stays in fourth place even when LINHA_3 is
    // empty.
    for (int i = 0; i < op.linhas.size(); ++i) {
        auto* linha = new QLabel(op.linhas.at(i), painel);
        linha->setObjectName(QStringLiteral("lblLinha%1").arg(i + 1));
        linha->setContentsMargins(8, 0, 8, 0);
        column->addWidget(linha);
    }
    column->addStretch(1);
    return painel;
}

}  // namespace

// Negative values fall to grey as well. A default OperacaoCaixa has cor 0 and therefore comes out
// green, which mostraHistorico uses for a box without operations.
QColor corStatus(int cor) {
    switch (cor) {
        case 0:
            return QColor(Qt::green);
        case 1:
            return QColor(Qt::red);
        default:
            return QColor(Qt::gray);
    }
}

// The order matters: buildControls creates the port and packet components, ReaderPort takes
// references to them, and MessageConvention takes a reference to the ReaderPort. Until messages_
// exists, mensagem() must not be called, so nothing run from buildControls may report through it.
TF_ConsultaEtiqueta::TF_ConsultaEtiqueta(QWidget* parent, std::function<bool()> mensagemAutomatica)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ConsultaEtiqueta"));
    setWindowTitle(QStringLiteral("Consulta Etiqueta"));
    Q_LoteEntrada.setSql(sql::loteEntrada());
    Q_LoteEntrada.paramByName(QStringLiteral("numero_caixa")).setDataType(db::ftString);
    Q_Operacoes.setSql(sql::operacoes());
    Q_Operacoes.paramByName(QStringLiteral("NUMERO_CAIXA")).setDataType(db::ftString);
    buildControls();

    reader_ = std::make_unique<peripherals::ReaderPort>(*ComPort2, *ComDataPacket2, [](const QString&) {
        // this window keeps no audit memo
    });
    fechaSozinha_.setInterval(kFechaSozinha);
    // Single shot, so each start of the timer leads to one closeByTimer() at most, not one every
    // three seconds.
    fechaSozinha_.setSingleShot(true);
    // Calling an empty std::function throws, so a missing choice is replaced by one that answers
    // false.
    if (!mensagemAutomatica)
        mensagemAutomatica = [] { return false; };
    // Holds references to reader_ and fechaSozinha_. The header declares messages_ after both, so
    // it is destroyed before them; keep that order of members.
    messages_ = std::make_unique<peripherals::MessageConvention>(*reader_, fechaSozinha_,
                                                                 std::move(mensagemAutomatica));
    connect(&fechaSozinha_, &QTimer::timeout, this, ui::guard([this] { messages_->closeByTimer(); }));
    connect(reader_.get(), &peripherals::ReaderPort::reading, this,
            [this](const QString& text) { ui::guarded([&] { ComDataPacket2Packet(text); }); });
}

// Covers a window destroyed without passing through done(). The port is a child object of the
// window and is deleted only by the base destructor, so it still exists here.
TF_ConsultaEtiqueta::~TF_ConsultaEtiqueta() {
    if (ComPort2->isOpen())
        ComPort2->close();
}

// ---- controls ----------------------------------------------------------------------------------

void TF_ConsultaEtiqueta::buildControls() {
    B_Sair->setText(QStringLiteral("<F10> &Sair"));
    B_Localizar = addToolButton(QStringLiteral("B_Localizar"), QStringLiteral("<F9> &Localizar"),
                                QStringLiteral("Localiza Etiqueta"));
    B_Detalhes = addToolButton(QStringLiteral("B_Detalhes"), QStringLiteral("Detalhes"),
                               QStringLiteral("Detalhes Etiqueta"));
    B_Detalhes->setEnabled(false);
    connect(B_Localizar, &QToolButton::clicked, this, ui::guard([this] { B_LocalizarClick(); }));
    connect(B_Detalhes, &QToolButton::clicked, this, ui::guard([this] { B_DetalhesClick(); }));

    auto* column = new QVBoxLayout(clientArea());
    column->setContentsMargins(8, 8, 8, 8);
    auto* leitura = new QGroupBox(QStringLiteral("Leitura"), clientArea());
    leitura->setObjectName(QStringLiteral("gbLeitura"));
    auto* row = new QHBoxLayout(leitura);
    cbCodBarManual = new QCheckBox(QStringLiteral("Informar Manualmente"), leitura);
    cbCodBarManual->setObjectName(QStringLiteral("cbCodBarManual"));
    edtCodBar = new QLineEdit(leitura);
    edtCodBar->setObjectName(QStringLiteral("edtCodBar"));
    row->addWidget(cbCodBarManual);
    row->addWidget(edtCodBar, 1);
    column->addWidget(leitura);
    connect(cbCodBarManual, &QCheckBox::toggled, this, ui::guard([this] { cbCodBarManualClick(); }));
    // Called once by hand because toggled is not emitted for the initial state: the box starts
    // unchecked, so the edit starts disabled. The window is not visible yet, so no focus is moved.
    cbCodBarManualClick();
    // Leaving the edit counts as a typed reading, just as Enter does in FormKeyDown.
    exits_.onExit(edtCodBar, [this] { edtCodBarExit(); });

    buildFields(*column);

    sbHistorico = new QScrollArea(clientArea());
    sbHistorico->setObjectName(QStringLiteral("sbHistorico"));
    sbHistorico->setWidgetResizable(true);
    historico_ = new QWidget;
    historico_->setObjectName(QStringLiteral("pnlHistorico"));
    // The layout installs itself on historico_. mostraHistorico fetches it again through layout()
    // and casts it to QVBoxLayout, so the type must stay the same.
    new QVBoxLayout(historico_);
    sbHistorico->setWidget(historico_);
    column->addWidget(sbHistorico, 1);

    ComPort2 = new platform::ComPort(this);
    ComPort2->setObjectName(QStringLiteral("ComPort2"));
    ComDataPacket2 = new platform::ComDataPacket(this);
    ComDataPacket2->setObjectName(QStringLiteral("ComDataPacket2"));
    ComDataPacket2->setComPort(ComPort2);
    resize(1000, 720);
}

void TF_ConsultaEtiqueta::buildFields(QVBoxLayout& column) {
    auto* caixa = new QGroupBox(clientArea());
    caixa->setObjectName(QStringLiteral("gbCaixa"));
    auto* grid = new QGridLayout(caixa);
    int i = 0;
    for (const Campo& c : kCampos) {
        auto* valor = new QLabel(caixa);
        valor->setFrameShape(QFrame::StyledPanel);
        valor->setMinimumWidth(140);
        // Labels with a column go into campos_ for mostraCaixa. The address label is kept apart
        // because it looks and behaves like a link; mostraCaixa fills it separately from ENDERECO.
        if (c.field) {
            valor->setObjectName(QStringLiteral("txt") + QString::fromLatin1(c.field));
            campos_.insert(QString::fromLatin1(c.field), valor);
        } else {
            lblEndereco = valor;
            lblEndereco->setObjectName(QStringLiteral("lblEndereco"));
            QFont f = lblEndereco->font();
            f.setUnderline(true);
            lblEndereco->setFont(f);
            QPalette p = lblEndereco->palette();
            p.setColor(QPalette::WindowText, Qt::blue);
            lblEndereco->setPalette(p);
            // A QLabel has no clicked signal, so hovering and clicking are picked up in
            // eventFilter.
            lblEndereco->installEventFilter(this);
        }
        // Two columns of captioned values.
        const int r = i % 9;
        // Nine rows, then the next pair of columns: entry 8 (Data Produção) goes to row 8, column
        // 0, and entry 9 (Data Validade) to row 0, column 2. The caption takes col and the value
        // col + 1.
        const int col = (i / 9) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(c.caption), caixa), r, col);
        grid->addWidget(valor, r, col + 1);
        ++i;
    }
    pnlStatus = new QLabel(caixa);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus->setAlignment(Qt::AlignCenter);
    pnlStatus->setAutoFillBackground(true);
    pnlStatus->setMinimumHeight(28);
    QFont f = pnlStatus->font();
    f.setBold(true);
    f.setPointSize(14);
    pnlStatus->setFont(f);
    // The last field, entry 16, ends at row 7, column 2, which leaves row 8 free. An eighteenth
    // entry in kCampos would land on this same cell.
    grid->addWidget(new QLabel(QStringLiteral("Status"), caixa), 8, 2);
    grid->addWidget(pnlStatus, 8, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    column.addWidget(caixa);
}

// ---- showing and closing -------------------------------------------------------------------------

void TF_ConsultaEtiqueta::FormShow() {
    TF_Single_Form5::FormShow();
    CarregaParametrizacaoPeriferico(session::RetornaEmpresa().toInt(), session::NomeTerminal(), 0,
                                    parametroPeriferico);
    reader_->serial = parametroPeriferico.TipoLeitor == u"S";
    if (!reader_->serial) {
        // A keyboard reader types into the edit: it is the only way in.
        cbCodBarManual->setChecked(true);
        cbCodBarManual->setEnabled(false);
    } else {
        // The window can be shown again while the port is still open, so it is closed before
        // ConectaLeitor sets it up with the settings just loaded.
        if (ComPort2->isOpen())
            ComPort2->close();
        // A reader that does not open leaves manual entry and "Localizar".
        if (!ConectaLeitor(ComPort2, ComDataPacket2, parametroPeriferico))
            mensagem(QStringLiteral("Não foi possível iniciar o leitor na porta: ") +
                     parametroPeriferico.PortaComunicacaoLeitor);
        ComDataPacket2->setStartString(QString());
        // Set after ConectaLeitor, so these delimiters are the ones in force whatever it did with
        // the packet component.
        ComDataPacket2->setStopString(kFimLeitura);
    }
    edtCodBar->selectAll();
    pnlStatus->setVisible(false);
    B_Detalhes->setEnabled(false);
    lblEndereco->clear();
    // With a serial reader and manual entry off the edit is disabled and cannot take the focus.
    if (edtCodBar->isEnabled())
        edtCodBar->setFocus(Qt::OtherFocusReason);
}

// Releases the serial port as soon as the window closes, since the object may live on afterwards.
// F10 comes through here too.
void TF_ConsultaEtiqueta::done(int result) {
    if (ComPort2->isOpen())
        ComPort2->close();
    TF_Single_Form5::done(result);
}

// Returns true when the key was used. The base class gets the first chance, then F10, F9 and Enter
// are handled here; other keys and combinations with modifiers are left alone.
bool TF_ConsultaEtiqueta::FormKeyDown(QKeyEvent& event) {
    if (TF_Single_Form5::FormKeyDown(event))
        return true;
    // Enter on the numeric keypad arrives with KeypadModifier, so that one modifier has to be let
    // through.
    if (event.modifiers() != Qt::NoModifier && event.modifiers() != Qt::KeypadModifier)
        return false;
    std::function<void()> handler;
    switch (event.key()) {
        case Qt::Key_F10:
            handler = [this] { done(QDialog::Accepted); };
            break;
        case Qt::Key_F9:
            handler = [this] { B_LocalizarClick(); };
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Outside the edit, Enter is not consumed and keeps its normal effect.
            if (focusWidget() != edtCodBar)
                return false;
            // The reading is handled where it was typed; the focus stays for the next one.
            handler = [this] { edtCodBarExit(); };
            break;
        default:
            return false;
    }
    // A key held down is still swallowed, but its repeats do not run the handler, so holding F9
    // queries once.
    if (!event.isAutoRepeat())
        ui::guarded(handler);
    return true;
}

void TF_ConsultaEtiqueta::cbCodBarManualClick() {
    const bool manual = cbCodBarManual->isChecked();
    edtCodBar->setEnabled(manual);
    QPalette p = edtCodBar->palette();
    // The colours come from the window's palette, not the edit's, because the edit's own Base has
    // already been overwritten by an earlier switch.
    p.setColor(QPalette::Base, manual ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    edtCodBar->setPalette(p);
    if (manual && isVisible())
        edtCodBar->setFocus(Qt::OtherFocusReason);
}

// ---- readings ------------------------------------------------------------------------------------

void TF_ConsultaEtiqueta::ComDataPacket2Packet(const QString& packet) {
    // Trimming takes off any line ending or padding left around the code, which matters because
    // the layout is looked up by length.
    DadosEntrada = packet.trimmed();
    struct Limpa {
        QString& dados;
        // Clears the reading on every way out, exceptions included, so no later call finds an old
        // code in DadosEntrada.
        ~Limpa() { dados.clear(); }
    } limpa{DadosEntrada};
    // Only the length is checked at this point; ProcessaLeituraEtiqueta does the actual cut. This
    // path returns before the reader is prepared, so it has nothing to restart.
    if (!layouts_.hasLayout(static_cast<int>(DadosEntrada.size()))) {
        ui::Dialogs::information(QStringLiteral("Códio de Barras não parametrizado!"), QString(), this);
        return;
    }
    // The reader is given back also when the reading fails, so it never stays suspended.
    struct Libera {
        // Declared before prepareMessage(), so a failure in that call restarts the reader as well.
        // Being declared after limpa, it is destroyed first: the reader restarts, then
        // DadosEntrada is cleared.
        peripherals::ReaderPort& reader;
        ~Libera() { reader.restart(); }
    } libera{*reader_};
    reader_->prepareMessage();
    ProcessaLeituraEtiqueta();
}

// Runs both on Enter and on leaving the edit. After a successful reading the edit holds the box
// number, and the comparison keeps the later loss of focus from treating it as a barcode. The
// temCaixa() test limits this to a box that is really shown: the same text after a failed search
// is processed again.
void TF_ConsultaEtiqueta::edtCodBarExit() {
    const QString texto = edtCodBar->text().trimmed();
    // The box number put back in the edit after a reading is not a new reading.
    if (texto.isEmpty() || (temCaixa() && texto == numero_caixa))
        return;
    DadosEntrada = texto;
    ProcessaLeituraEtiqueta();
    DadosEntrada.clear();
}

// Expects the full barcode in DadosEntrada. A code that cannot be cut leaves the box on screen
// untouched, because the return comes before abreCaixa. A number that cuts well but matches no box
// has already emptied the screen by the time its message appears.
void TF_ConsultaEtiqueta::ProcessaLeituraEtiqueta() {
    const session::BoxNumberCut cut = layouts_.numeroCaixa(DadosEntrada);
    if (cut.status != session::BoxNumberCut::Status::Found) {
        mensagem(QStringLiteral("Código de barra inválido !"));
        return;
    }
    numero_caixa = cut.numero;
    edtCodBar->setText(numero_caixa);
    abreCaixa(numero_caixa.trimmed());
    if (!temCaixa()) {
        edtCodBar->clear();
        mensagem(QStringLiteral("Caixa não localizada !"));
        return;
    }
    platform::SoundPlayer::play(platform::SoundPlayer::Sound::Ok);
    edtCodBar->selectAll();
}

// Takes the text as a finished box number, without asking the barcode layouts. An unknown number
// gives no message; the fields and history just go blank.
void TF_ConsultaEtiqueta::B_LocalizarClick() {
    numero_caixa = edtCodBar->text().trimmed();
    abreCaixa(numero_caixa);
}

// ---- the box and its history ---------------------------------------------------------------------

void TF_ConsultaEtiqueta::abreCaixa(const QString& numero) {
    Q_LoteEntrada.close();
    Q_Operacoes.close();
    B_Detalhes->setEnabled(false);
    Q_LoteEntrada.paramByName(QStringLiteral("numero_caixa")).setAsString(numero);
    Q_LoteEntrada.open();
    B_Detalhes->setEnabled(temCaixa());
    if (temCaixa()) {
        // The history is searched by the number stored in the record found, not by the text that
        // was read or typed.
        Q_Operacoes.paramByName(QStringLiteral("NUMERO_CAIXA"))
            .setAsString(Q_LoteEntrada.fieldByName(QStringLiteral("NUMERO_CAIXA")).asString());
        Q_Operacoes.open();
    }
    mostraCaixa();
    mostraHistorico();
}

// The active() test comes first so that a closed query is never asked whether it is empty.
bool TF_ConsultaEtiqueta::temCaixa() const {
    return Q_LoteEntrada.active() && !Q_LoteEntrada.isEmpty();
}

void TF_ConsultaEtiqueta::mostraCaixa() {
    for (const Campo& c : kCampos) {
        if (!c.field)
            continue;
        QString text;
        if (temCaixa()) {
            // A null is tested before any conversion, so a missing weight or date shows blank
            // rather than as zero or a base date. With the weight mask, 12.5 is shown with three
            // decimals.
            const db::Field field = Q_LoteEntrada.fieldByName(QString::fromLatin1(c.field));
            const QString mask = QString::fromLatin1(c.mask);
            if (field.isNull())
                text.clear();
            else if (mask == u"D")
                text = platform::dateToStr(field.asDateTime());
            else if (!mask.isEmpty())
                text = platform::formatFloat(mask, field.asFloat());
            else
                text = field.asString();
        }
        // The lookup cannot miss: buildFields filled campos_ from the same table with the same
        // test for a null field.
        campos_.value(QString::fromLatin1(c.field))->setText(text);
    }
    lblEndereco->setText(temCaixa() ? Q_LoteEntrada.fieldByName(QStringLiteral("ENDERECO")).asString()
                                    : QString());
}

QList<OperacaoCaixa> TF_ConsultaEtiqueta::operacoes() {
    QList<OperacaoCaixa> rows;
    if (!Q_Operacoes.active())
        return rows;
    db::Query& q = Q_Operacoes;
    // Reading the rows moves the query's cursor, so the position is kept and restored at the end.
    // With recNo() at 3, atual is 2 and moveTo(2) follows; with recNo() at 0, atual is -1 and
    // std::max turns it into 0. An empty query is not moved.
    const int atual = q.recNo() - 1;
    for (q.first(); !q.eof(); q.next()) {
        OperacaoCaixa op;
        // The column is read as a floating-point value and cut to an integer, as COR is below.
        op.sequencia = static_cast<int>(q.fieldByName(QStringLiteral("SEQUENCIA_OPERACAO")).asFloat());
        op.operacao = q.fieldByName(QStringLiteral("OPERACAO")).asString();
        op.data = q.fieldByName(QStringLiteral("DATA_OPERACAO")).asDateTime();
        for (int i = 1; i <= 6; ++i)
            op.linhas << q.fieldByName(QStringLiteral("LINHA_%1").arg(i)).asString();
        op.status = q.fieldByName(QStringLiteral("STATUS")).asString();
        op.cor = static_cast<int>(q.fieldByName(QStringLiteral("COR")).asFloat());
        rows << op;
    }
    if (!q.isEmpty())
        q.moveTo(std::max(atual, 0));
    return rows;
}

// Rebuilds the panels from nothing each time, then colours the status from the first row, which is
// the latest operation.
void TF_ConsultaEtiqueta::mostraHistorico() {
    QLayout* layout = historico_->layout();
    // Empties the layout from the front, including the stretch of the previous pass. A stretch has
    // no widget, and deleting its null pointer does nothing.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!Q_Operacoes.active()) {
        pnlStatus->setVisible(false);
        return;
    }
    const QList<OperacaoCaixa> rows = operacoes();
    for (const OperacaoCaixa& op : rows) {
        QFrame* painel = painelOperacao(op, historico_);
        layout->addWidget(painel);
        // A layout ignores hidden widgets, and a child added to a visible parent starts hidden.
        // Without this call the size computed below would leave the new panels out.
        painel->show();
    }
    // Takes up the spare height, so a short history stays at the top.
    static_cast<QVBoxLayout*>(layout)->addStretch(1);
    // The panels take their place now, not at the layout's next pass: a reading is seen at once.
    layout->activate();
    // At least as tall as the viewport, otherwise as tall as the panels need: three panels of 185
    // already ask for 555 plus spacing and margins, so a viewport of 400 scrolls.
    historico_->resize(sbHistorico->viewport()->width(),
                       std::max(sbHistorico->viewport()->height(), layout->minimumSize().height()));
    // A box without operations still shows its status panel, green and empty.
    const OperacaoCaixa ultima = rows.isEmpty() ? OperacaoCaixa{} : rows.first();
    QPalette p = pnlStatus->palette();
    p.setColor(QPalette::Window, corStatus(ultima.cor));
    pnlStatus->setPalette(p);
    pnlStatus->setText(ultima.status);
    pnlStatus->setVisible(true);
}

// ---- the address link and the details -----------------------------------------------------------

bool TF_ConsultaEtiqueta::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblEndereco && !lblEndereco->text().isEmpty()) {
        QFont f = lblEndereco->font();
        switch (event->type()) {
            case QEvent::Enter:
                lblEndereco->setCursor(Qt::PointingHandCursor);
                f.setBold(true);
                lblEndereco->setFont(f);
                break;
            case QEvent::Leave:
                lblEndereco->unsetCursor();
                f.setBold(false);
                lblEndereco->setFont(f);
                break;
            case QEvent::MouseButtonRelease:
                ui::guarded([this] { lblEnderecoClick(); });
                return true;
            default:
                break;
        }
    }
    return TF_Single_Form5::eventFilter(watched, event);
}

// The movements are loaded before the window is shown, so a box without them gets a message
// instead of an empty grid.
void TF_ConsultaEtiqueta::lblEnderecoClick() {
    if (!temCaixa())
        return;
    TF_ConsultaEtiquetaEnderecamento window(this);
    if (window.abre(Q_LoteEntrada.fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).asFloat()))
        ui::execModal(window);
    else
        mensagem(QStringLiteral("Etiqueta sem Histórico de Endereçamento!"));
}

// Hands DATA_PRODUCAO to the details window as its dataAbate argument; the lookup there uses this
// date together with the box's ID_LOTE_ENTRADA.
void TF_ConsultaEtiqueta::B_DetalhesClick() {
    if (!B_Detalhes->isEnabled() || !temCaixa())
        return;
    TF_ConsultaEtiquetaDetalhe window(this);
    window.exibirDetalhes(Q_LoteEntrada.fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).asFloat(),
                          Q_LoteEntrada.fieldByName(QStringLiteral("DATA_PRODUCAO")).asDateTime());
}

// Messages go through messages_, which knows the reader and the closing timer, rather than
// straight to a dialog. Usable only once the constructor has finished.
void TF_ConsultaEtiqueta::mensagem(const QString& text) {
    messages_->inform(text);
}

}  // namespace inquiry
