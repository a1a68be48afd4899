// The label number dialog: its controls, the entry modes, the scanner reading, the lookups by box
// number and by product, the reason check of OK and the reader port's set-up.
#include "inquiry/U_ImpressaoEtiquetasDetalhe.h"

#include "peripherals/ComPortSettingsDialog.h"
#include "peripherals/MessageConvention.h"
#include "peripherals/ReaderPort.h"
#include "platform/ComDataPacket.h"
#include "platform/ComPort.h"
#include "platform/DateTimeFormat.h"
#include "platform/NumberFormat.h"
#include "platform/gui/SoundPlayer.h"
#include "session/SharedRoutines.h"
#include "station/U_ImpressaoEtiquetas.h"
#include "ui/C_PesquisaGlobal5.h"
#include "ui/Exceptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace inquiry {
namespace {

// The box by its number: only a box that is neither shipped nor tied to an order may get a
// second copy (a number may also have an entry of a shipped order beside its current one).
const QStringList kEtiquetaSql{
    QStringLiteral("SELECT /*PRG# 4903*/ L.NUMERO_CAIXA, LPAD(P.CODIGO_PRODUTO, 5, '0') CODIGO_PRODUTO,"),
    QStringLiteral("       P.DESCRICAO, PL.NUMERO_LOTE, L.DATA_PRODUCAO, L.QUANTIDADE,"),
    QStringLiteral("       NVL(L.PESO, 0) + NVL(L.TARA_TOTAL, 0) PESO_BRUTO, L.TARA_TOTAL,"),
    QStringLiteral("       L.PESO PESO_LIQUIDO, I.ID_IDIOMA, L.USUARIO_CRIACAO, L.ID_LINHA_PRODUCAO,"),
    QStringLiteral("       L.ID_LOTE_ENTRADA"),
    QStringLiteral("  FROM NORDA_PCP.LOTE_ENTRADA L"),
    QStringLiteral("  JOIN NORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
    QStringLiteral("  LEFT JOIN NORDA_PCP.PARAMETRO_LOTE PL ON PL.ID_PARAMETRO_LOTE = L.ID_PARAMETRO_LOTE"),
    QStringLiteral("  LEFT JOIN NORDA_PCP.ITEM_TABELA_PCP I ON I.ID_ITEM_TABELA_PCP = L.ID_ITEM_TABELA_PCP"),
    QStringLiteral(" WHERE L.NUMERO_CAIXA = :numero_caixa"),
    QStringLiteral("   AND NVL(L.EXPEDIDO, 0) = 0"),
    QStringLiteral("   AND L.ID_ITEM_PEDIDO_LOTE IS NULL"),
};

// The product's newest produced and unshipped box. The newest is found first, so that only its
// rows are read however many boxes the product has.
const QStringList kProdutoSql{
    QStringLiteral("SELECT /*PRG# 4903*/ L.NUMERO_CAIXA, LPAD(P.CODIGO_PRODUTO, 4, '0') CODIGO_PRODUTO,"),
    QStringLiteral("       P.DESCRICAO, PL.NUMERO_LOTE, L.DATA_PRODUCAO, L.QUANTIDADE,"),
    QStringLiteral("       NVL(L.PESO, 0) + NVL(L.TARA_TOTAL, 0) PESO_BRUTO, L.TARA_TOTAL,"),
    QStringLiteral("       L.PESO PESO_LIQUIDO, I.ID_IDIOMA, L.USUARIO_CRIACAO, L.ID_LINHA_PRODUCAO,"),
    QStringLiteral("       L.ID_LOTE_ENTRADA"),
    QStringLiteral("  FROM NORDA_PCP.LOTE_ENTRADA L"),
    QStringLiteral("  JOIN NORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
    QStringLiteral("  LEFT JOIN NORDA_PCP.PARAMETRO_LOTE PL ON PL.ID_PARAMETRO_LOTE = L.ID_PARAMETRO_LOTE"),
    QStringLiteral("  LEFT JOIN NORDA_PCP.ITEM_TABELA_PCP I ON I.ID_ITEM_TABELA_PCP = L.ID_ITEM_TABELA_PCP"),
    QStringLiteral(" WHERE P.CODIGO_PRODUTO = :codigo_produto"),
    QStringLiteral("   AND L.PRODUCAO = 1"),
    QStringLiteral("   AND NVL(L.EXPEDIDO, 0) = 0"),
    QStringLiteral("   AND L.NUMERO_CAIXA = (SELECT MAX(X.NUMERO_CAIXA)"),
    QStringLiteral("                           FROM NORDA_PCP.LOTE_ENTRADA X"),
    QStringLiteral("                           JOIN NORDA_VEN.PRODUTO XP ON XP.SEQUENCIAL_PRODUTO = "
                   "X.SEQUENCIAL_PRODUTO"),
    QStringLiteral("                          WHERE XP.CODIGO_PRODUTO = :codigo_produto"),
    QStringLiteral("                            AND X.PRODUCAO = 1"),
    QStringLiteral("                            AND NVL(X.EXPEDIDO, 0) = 0)"),
};

// Looked up by descricaoMotivo, both for the text beside the reason and for the check of OK; a
// number without a row counts as an unknown reason.
const QStringList kMotivoSql{
    QStringLiteral("SELECT /*PRG# 4903*/ M.DESCRICAO FROM NORDA_PCP.MOTIVO_SEGUNDA_VIA M"),
    QStringLiteral(" WHERE M.ID_MOTIVO_SEGUNDA_VIA = :id_motivo_segunda_via"),
};

// Offers every product, shipped or not: the choice only fills Edit2, and kProdutoSql later turns
// down a product that has no unshipped box.
const QString kPesquisaProdutoSql = QStringLiteral(
    "SELECT /*PRG# 4903*/ P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\" FROM NORDA_VEN.PRODUTO P");
const QString kPesquisaMotivoSql = QStringLiteral(
    "SELECT /*PRG# 4903*/ M.ID_MOTIVO_SEGUNDA_VIA \"Código\", M.DESCRICAO \"Descrição\" "
    "FROM NORDA_PCP.MOTIVO_SEGUNDA_VIA M");

// Three decimals and at least one digit before them, so that the three weights line up in the same
// form.
const QString kPesoMask = QStringLiteral("##,###,##0.000");
// Shown while no box is on the screen. A box whose weight is zero goes through kPesoMask instead,
// so the two cases look different.
const QString kPesoVazio = QStringLiteral("0.0");
// Readers end their readings with CR LF, whatever the workstation row says.
const QString kFimLeitura = QStringLiteral("\r\n");

// The entry mode with the focus is drawn in red, so that the operator sees which one Enter and
// the space bar act on.
class EntryModeButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    // The base handler must still run after the colour change, because Qt does its own focus work
    // there.
    void focusInEvent(QFocusEvent* event) override {
        setTextColor(Qt::red);
        QRadioButton::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        setTextColor(Qt::black);
        QRadioButton::focusOutEvent(event);
    }

private:
    // palette() hands out a constant reference, so the change is made on a copy and set back.
    // WindowText is the role in which a radio button draws its caption.
    void setTextColor(const QColor& color) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, color);
        setPalette(p);
    }
};

// The parent owns the button; the caller only keeps a pointer to it and must not delete it.
QToolButton* lookupButton(const char* name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    // Enter and Tab go from edit to edit; the button is reached by the mouse or its key.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLineEdit* edit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Reads the current row, so the caller must have made sure that the query is not empty, as the
// three lookups do before they call mostraCaixa.
QString texto(const db::Query& q, const char* coluna) {
    return q.fieldByName(QString::fromLatin1(coluna)).asString();
}

QString peso(const db::Query& q, const char* coluna) {
    return platform::formatFloat(kPesoMask, q.fieldByName(QString::fromLatin1(coluna)).asFloat());
}

// Re-captions a tool bar button, widening it when the new caption needs more room.
void recaption(QToolButton* button, const QString& caption) {
    // The caption is set before the size hint is read, otherwise the old text would be measured.
    // The width only grows: a button 76 wide whose new caption needs 90 becomes 90, and one whose
    // caption needs 60 stays at 76.
    button->setText(caption);
    button->setFixedWidth(qMax(button->width(), button->sizeHint().width()));
}

}  // namespace

// The order matters: buildControls creates the port and the packet that reader_ is given by
// reference, messages_ is given reader_, and wireHandlers connects to reader_ and to the controls.
TF_ImpressaoEtiquetasDetalhe::TF_ImpressaoEtiquetasDetalhe(QWidget* parent) : TFilter5(parent) {
    setObjectName(QStringLiteral("F_ImpressaoEtiquetasDetalhe"));
    setWindowTitle(QStringLiteral("Informe o Número da Etiqueta...."));
    // FormShow loads the reader's settings for this company, so the value held at the moment of
    // showing is the one that counts.
    empresaLinha = session::RetornaEmpresa();
    Q_Etiqueta.setSql(kEtiquetaSql);
    // The number travels as text from the edit or the label to the statement, never through a
    // numeric type, so leading zeros are not lost on the way.
    Q_Etiqueta.paramByName(QStringLiteral("numero_caixa")).setDataType(db::ftString);
    Q_Produto.setSql(kProdutoSql);
    // The statement names this parameter twice, in the outer query and in the search for the
    // newest box; both must get the same code, or the two parts would speak of different products.
    Q_Produto.paramByName(QStringLiteral("codigo_produto")).setDataType(db::ftString);
    buildControls();

    reader_ =
        std::make_unique<peripherals::ReaderPort>(*ComPortLeitor, *DataPacketLeitor, [](const QString&) {
            // this dialog keeps no audit memo
        });
    messages_ = std::make_unique<peripherals::MessageConvention>(*reader_, naoFecha_, [] { return false; });
    wireHandlers();
}

TF_ImpressaoEtiquetasDetalhe::~TF_ImpressaoEtiquetasDetalhe() {
    // A dialog released without being closed still gives its port back.
    try {
        DesconectaDispositivo(ComPortLeitor);
    } catch (...) {
        // An exception leaving a destructor would end the program, so any failure is swallowed
        // here and the port is closed directly.
        ComPortLeitor->close();
    }
}

// ---- controls ----------------------------------------------------------------------------------

void TF_ImpressaoEtiquetasDetalhe::buildControls() {
    // The ampersand only gives the button its Alt shortcut. The function keys named in the
    // captions are plain text here; FormKeyDown makes them work.
    recaption(SpeedButton2, QStringLiteral("<F5> &OK"));
    recaption(SpeedButton1, QStringLiteral("<F4> &Cancel"));
    SpeedButton3 = addToolButton(QStringLiteral("SpeedButton3"), QStringLiteral("<F8> Configurar"), {}, 76);
    // Nothing to confirm until a box is found.
    SpeedButton2->setEnabled(false);

    auto* column = new QVBoxLayout(clientArea());
    column->setContentsMargins(10, 8, 10, 10);
    buildEntryGroup(*column);
    buildDetailsGroup(*column);
    buildReasonPanel(*column);
    // The stretch takes all spare height, so the groups stay together at the top when the window
    // is made taller.
    column->addStretch(1);

    // The port and the packet are children of the dialog, so Qt deletes them after the
    // destructor's body and after the members. That is why the destructor may still use the port,
    // and why reader_, which refers to both, goes before them.
    ComPortLeitor = new platform::ComPort(this);
    ComPortLeitor->setObjectName(QStringLiteral("ComPortLeitor"));
    DataPacketLeitor = new platform::ComDataPacket(this);
    DataPacketLeitor->setObjectName(QStringLiteral("DataPacketLeitor"));
    DataPacketLeitor->setComPort(ComPortLeitor);

    // Each call places its second control directly after its first, so the pairs must follow one
    // another as a chain. The lookup buttons are left out because they take no focus.
    setTabOrder(TovexRadioButton1, TovexRadioButton2);
    setTabOrder(TovexRadioButton2, CheckBox1);
    setTabOrder(CheckBox1, CheckBox2);
    setTabOrder(CheckBox2, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    resize(520, 430);
}

// Two independent choices are built here: how the number comes in (radio buttons, which exclude
// each other because they share a parent) and what is searched for (check boxes, which need a
// button group for that).
void TF_ImpressaoEtiquetasDetalhe::buildEntryGroup(QVBoxLayout& column) {
    QWidget* area = clientArea();
    auto* forma = new QGroupBox(QStringLiteral("Forma de Entrada"), area);
    forma->setObjectName(QStringLiteral("gbFormaEntrada"));
    auto* row = new QHBoxLayout(forma);
    TovexRadioButton1 = new EntryModeButton(QStringLiteral("Leitor"), forma);
    TovexRadioButton1->setObjectName(QStringLiteral("TovexRadioButton1"));
    TovexRadioButton1->setChecked(true);
    TovexRadioButton2 = new EntryModeButton(QStringLiteral("Manual"), forma);
    TovexRadioButton2->setObjectName(QStringLiteral("TovexRadioButton2"));
    ComLed3 = new QLabel(forma);
    ComLed3->setObjectName(QStringLiteral("ComLed3"));
    ComLed3->setFixedSize(14, 14);
    // Without this the label would not paint its background, and the lamp in wireHandlers, which
    // works by the Window colour, would stay invisible.
    ComLed3->setAutoFillBackground(true);
    ComLed3->setFrameShape(QFrame::Panel);
    ComLed3->setFrameShadow(QFrame::Sunken);
    row->addWidget(TovexRadioButton1);
    row->addWidget(TovexRadioButton2);
    row->addStretch(1);
    row->addWidget(ComLed3);
    column.addWidget(forma);

    auto* grid = new QGridLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("Etiqueta"), area);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // An exclusive group starts with nothing ticked unless one button is ticked by code, and
    // ExecutaPesquisa relies on one of the two being ticked.
    CheckBox1->setChecked(true);
    Edit1 = edit("Edit1", area);
    SpeedButton4 = lookupButton("SpeedButton4", area);
    CheckBox2 = new QCheckBox(QStringLiteral("Produto"), area);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    Edit2 = edit("Edit2", area);
    SpeedButton5 = lookupButton("SpeedButton5", area);
    Label1 = new QLabel(QStringLiteral("-"), area);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Exactly one of the two is ticked: ticking one unticks the other.
    auto* pesquisaPor = new QButtonGroup(this);
    pesquisaPor->addButton(CheckBox1);
    pesquisaPor->addButton(CheckBox2);
    grid->addWidget(CheckBox1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(SpeedButton4, 0, 2);
    grid->addWidget(CheckBox2, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(SpeedButton5, 1, 2);
    grid->addWidget(Label1, 1, 3);
    // The column of the product's description takes the spare width, so the edits keep their size.
    grid->setColumnStretch(3, 1);
    column.addLayout(grid);
}

QLabel* TF_ImpressaoEtiquetasDetalhe::detailLabel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

void TF_ImpressaoEtiquetasDetalhe::buildDetailsGroup(QVBoxLayout& column) {
    auto* detalhes = new QGroupBox(QStringLiteral("Detalhes da Etiqueta"), clientArea());
    detalhes->setObjectName(QStringLiteral("gbDetalhes"));
    auto* grid = new QGridLayout(detalhes);
    Label4 = detailLabel("Label4", detalhes);
    lblDataProducao_ = detailLabel("lblDataProducao", detalhes);
    lblQuantidade_ = detailLabel("lblQuantidade", detalhes);
    lblNumeroSerie_ = detailLabel("lblNumeroSerie", detalhes);
    lblPesoBruto_ = detailLabel("lblPesoBruto", detalhes);
    lblTara_ = detailLabel("lblTara", detalhes);
    lblPesoLiquido_ = detailLabel("lblPesoLiquido", detalhes);
    lblLote_ = detailLabel("lblLote", detalhes);
    lblUsuario_ = detailLabel("lblUsuario", detalhes);
    // The order of this table is the order on the screen. It copies the label pointers, so it must
    // come after the labels have been created.
    const struct {
        const char* caption;
        QLabel* value;
    } rows[] = {{"Produto", Label4},
                {"Data de Produção", lblDataProducao_},
                {"Quantidade", lblQuantidade_},
                {"Número de Série", lblNumeroSerie_},
                {"Peso Bruto", lblPesoBruto_},
                {"Tara", lblTara_},
                {"Peso Líquido", lblPesoLiquido_},
                {"Lote", lblLote_},
                {"Usuário", lblUsuario_}};
    int r = 0;
    for (const auto& row : rows) {
        // The captions contain accented letters in UTF-8; read as Latin-1, "Produção" would come
        // out garbled. The object names are plain ASCII, so Latin-1 is enough for them.
        grid->addWidget(new QLabel(QString::fromUtf8(row.caption), detalhes), r, 0);
        // The row number is raised only here, after the caption has used it, so that caption and
        // value land on the same row.
        grid->addWidget(row.value, r++, 1);
    }
    grid->setColumnStretch(1, 1);
    column.addWidget(detalhes);
}

void TF_ImpressaoEtiquetasDetalhe::buildReasonPanel(QVBoxLayout& column) {
    // The edit, its button and the description sit in a widget of their own so that FormShow can
    // switch them as one.
    pnlMotivoSegundaVia = new QWidget(clientArea());
    pnlMotivoSegundaVia->setObjectName(QStringLiteral("pnlMotivoSegundaVia"));
    auto* row = new QHBoxLayout(pnlMotivoSegundaVia);
    row->setContentsMargins(0, 0, 0, 0);
    Edit3 = edit("Edit3", pnlMotivoSegundaVia);
    // Reasons are numbered; anything else could only fail the check of OK.
    Edit3->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), Edit3));
    Edit3->setMaximumWidth(90);
    SpeedButton6 = lookupButton("SpeedButton6", pnlMotivoSegundaVia);
    Label21 = new QLabel(pnlMotivoSegundaVia);
    Label21->setObjectName(QStringLiteral("Label21"));
    row->addWidget(new QLabel(QStringLiteral("Motivo"), pnlMotivoSegundaVia));
    row->addWidget(Edit3);
    row->addWidget(SpeedButton6);
    row->addWidget(Label21, 1);
    column.addWidget(pnlMotivoSegundaVia);
}

// Handlers hang on clicked, not toggled, and setChecked from code does not emit clicked. Code that
// changes a mode must therefore call the matching handler itself, as FormShow does. Exceptions
// must not travel from a slot into Qt's event loop, hence the guards.
void TF_ImpressaoEtiquetasDetalhe::wireHandlers() {
    connect(TovexRadioButton1, &QRadioButton::clicked, this, ui::guard([this] { TovexRadioButton1Click(); }));
    connect(TovexRadioButton2, &QRadioButton::clicked, this, ui::guard([this] { TovexRadioButton2Click(); }));
    connect(CheckBox1, &QCheckBox::clicked, this, ui::guard([this] { CheckBox1Click(); }));
    connect(CheckBox2, &QCheckBox::clicked, this, ui::guard([this] { CheckBox2Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, ui::guard([this] { SpeedButton3Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, ui::guard([this] { ExecutaPesquisa(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, ui::guard([this] { SpeedButton5Click(); }));
    connect(SpeedButton6, &QToolButton::clicked, this, ui::guard([this] { SpeedButton6Click(); }));
    connect(reader_.get(), &peripherals::ReaderPort::reading, this,
            [this](const QString& text) { ui::guarded([&] { DataPacketLeitorPacket(text); }); });
    // Shared by the starting state and both port signals, so the lamp's colours are defined in one
    // place: green for open, red for closed.
    const auto lamp = [this](bool aberta) {
        QPalette p = ComLed3->palette();
        p.setColor(QPalette::Window, aberta ? Qt::green : Qt::red);
        ComLed3->setPalette(p);
    };
    // The port has not reported anything yet, so the lamp is set to closed by hand.
    lamp(false);
    connect(ComPortLeitor, &platform::ComPort::opened, this, [lamp] { lamp(true); });
    connect(ComPortLeitor, &platform::ComPort::closed, this, [lamp] { lamp(false); });
    // Leaving the label edit looks the box up at once. Leaving the product edit only refreshes the
    // description; its box is searched with F9 or SpeedButton4.
    exits_.onExit(Edit1, [this] { ExecutaPesquisa(); });
    exits_.onExit(Edit2, [this] { Edit2Exit(); });
    exits_.onExit(Edit3, [this] { Edit3Exit(); });
}

// ---- showing and closing -------------------------------------------------------------------------

void TF_ImpressaoEtiquetasDetalhe::FormShow() {
    TFilter5::FormShow();
    // Both results of an earlier showing are dropped, so a caller that shows the same dialog again
    // cannot pick up the former choice.
    cancelou = false;
    escolhida_.reset();
    // Nothing to confirm until a box is found, also when the set-up below fails.
    SpeedButton2->setEnabled(false);
    CarregaParametrizacaoPeriferico(empresaLinha.toInt(), session::NomeTerminal(), 0, parametroPeriferico);
    // "S" stands for a serial scanner throughout this dialog. Another type gets manual entry only,
    // and pesquisaEtiqueta gives "L" a treatment of its own.
    const bool serial = parametroPeriferico.TipoLeitor == u"S";
    reader_->serial = serial;
    // A second copy is always booked with its reason.
    pnlMotivoSegundaVia->setVisible(true);
    // "<F8> Configurar" (and F8) exist only for a serial scanner on a terminal that has ports.
    const bool comPorta = serial && parametroPeriferico.TerminalSemPortaSerial == 0;
    SpeedButton3->setVisible(comPorta);
    if (comPorta)
        abrePortaLeitor();
    limpaDetalhes();

    // Runs even when manual entry follows, because it is this handler that empties both edits and
    // ticks "Etiqueta"; the manual handler leaves the texts as they are.
    TovexRadioButton1Click();
    // The button is checked before its handler is called, since CheckBox1Click does nothing unless
    // "Manual" is checked, and Edit1 would then stay locked.
    const auto manual = [this] {
        TovexRadioButton2->setEnabled(true);
        TovexRadioButton2->setChecked(true);
        TovexRadioButton2Click();
        Edit1->setFocus(Qt::OtherFocusReason);
    };
    if (!serial) {
        TovexRadioButton1->setEnabled(false);
        manual();
    } else if (TovexRadioButton1->isEnabled()) {
        TovexRadioButton1->setChecked(true);
        TovexRadioButton1->setFocus(Qt::OtherFocusReason);
    } else if (TovexRadioButton2->isEnabled()) {
        manual();
    }
}

void TF_ImpressaoEtiquetasDetalhe::done(int result) {
    // Every way out (OK, Cancel, the window's close button, a caller's reject) gives the port back
    // before the caller reopens its own reader on it.
    try {
        DesconectaDispositivo(ComPortLeitor);
    } catch (...) {
        // Whatever fails while disconnecting, the dialog must still close, so the error stops here
        // and the base class gets its call below.
        ComPortLeitor->close();
    }
    TFilter5::done(result);
}

void TF_ImpressaoEtiquetasDetalhe::SpeedButton2Click() {
    // Also covers a call that does not come through a click, which Qt itself would suppress on a
    // disabled button.
    if (!SpeedButton2->isEnabled())
        return;
    // The focused control's exit runs first: a number typed and not looked up yet is looked up
    // now, and a box that is not found takes OK away.
    if (!releaseFocus() || !SpeedButton2->isEnabled() || !mostrada_)
        return;
    // Checked again here because Edit3Exit only shows the description and never stops the operator
    // from going on with an unknown reason.
    const QString motivo = Edit3->text().trimmed();
    if (motivo.isEmpty()) {
        mensagem(QStringLiteral("É necessário informar o motivo!"));
        Edit3->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Asks the database rather than trusting Label21, as an unknown number leaves that label empty
    // without any message.
    if (!descricaoMotivo(motivo)) {
        mensagem(QStringLiteral("Motivo informado (") + motivo + QStringLiteral(") não encontrado!"));
        Edit3->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The only place that fills escolhida_, so every other way out leaves it empty. The reason
    // goes into the copy and mostrada_ stays as the lookup left it.
    escolhida_ = mostrada_;
    escolhida_->idMotivo = motivo.toDouble();
    done(QDialog::Accepted);
}

void TF_ImpressaoEtiquetasDetalhe::SpeedButton1Click() {
    // Set before done, so that the flag is already right when the caller continues; done by itself
    // does not set it.
    cancelou = true;
    done(QDialog::Rejected);
}

// The base class sees the key first and may use it up. Returning true means that the key has been
// dealt with.
bool TF_ImpressaoEtiquetasDetalhe::FormKeyDown(QKeyEvent& event) {
    if (TFilter5::FormKeyDown(event))
        return true;
    // Combinations are left alone: Alt+F4, for example, must reach the window system and not be
    // taken for the F4 of Cancel.
    if (event.modifiers() != Qt::NoModifier)
        return false;
    const int key = event.key();
    // Each press acts once: a held function key repeats nothing.
    if (event.isAutoRepeat() && key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return true;
    switch (key) {
        case Qt::Key_F5:
            SpeedButton2->click();  // nothing while it is disabled
            return true;
        case Qt::Key_F4:
            // Going through the button, as with the other function keys, gives the key and the
            // mouse the same path.
            SpeedButton1->click();
            return true;
        case Qt::Key_F8:
            // Only the scanner set-up: F8 never confirms.
            if (SpeedButton3->isVisibleTo(this))
                SpeedButton3->click();
            // The key counts as used even while the button is hidden, so that F8 does not go on to
            // do something else.
            return true;
        case Qt::Key_F9:
            // There is no button click in between here, so the call needs its own guard against
            // exceptions.
            ui::guarded([this] { ExecutaPesquisa(); });
            return true;
        case Qt::Key_F3:
            // F3 depends on the focus: it opens the product search or the reason search. A
            // read-only Edit2 means that products are not being searched, so the key is passed on.
            if (focusWidget() == Edit2 && !Edit2->isReadOnly()) {
                SpeedButton5->click();
                return true;
            }
            if (focusWidget() == Edit3) {
                SpeedButton6->click();
                return true;
            }
            return false;
        default:
            return false;
    }
}

// ---- entry modes ---------------------------------------------------------------------------------

void TF_ImpressaoEtiquetasDetalhe::setEditable(QLineEdit* e, bool editable) {
    e->setReadOnly(!editable);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, editable ? QColor(Qt::white) : p.color(QPalette::Window));
    e->setPalette(p);
    // Tab skips a locked edit, but a mouse click still gets into it, for instance to copy its
    // text.
    e->setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
}

// Puts the dialog into scanner entry: both edits are emptied and locked and any box shown is
// dropped, so only a reading can enable OK.
void TF_ImpressaoEtiquetasDetalhe::TovexRadioButton1Click() {
    // Unticks "Produto" through the button group. CheckBox1Click is not triggered by this, and it
    // would do nothing in this mode anyway.
    CheckBox1->setChecked(true);
    Edit1->clear();
    Edit1->setReadOnly(true);
    setEditable(Edit2, false);
    Edit2->clear();
    SpeedButton5->setEnabled(false);
    limpaDetalhes();
}

// Changes to typed entry, starting with the label number. The former box is dropped, so OK stays
// off until a new lookup succeeds.
void TF_ImpressaoEtiquetasDetalhe::TovexRadioButton2Click() {
    CheckBox1Click();
    limpaDetalhes();
    // While the dialog is still being shown it may not be active yet; FormShow then sets the focus
    // itself after this call.
    if (isActiveWindow())
        Edit1->setFocus(Qt::OtherFocusReason);
    CheckBox1Click();
}

// Opens the label edit and locks the product edit. In scanner mode the tick changes nothing,
// because both edits must stay locked there.
void TF_ImpressaoEtiquetasDetalhe::CheckBox1Click() {
    if (!TovexRadioButton2->isChecked())
        return;
    setEditable(Edit1, true);
    setEditable(Edit2, false);
    SpeedButton5->setEnabled(false);
}

// The mirror image of CheckBox1Click: the product edit and its search button open, the label edit
// locks. The box on the screen and both texts are kept until the next lookup.
void TF_ImpressaoEtiquetasDetalhe::CheckBox2Click() {
    if (!TovexRadioButton2->isChecked())
        return;
    setEditable(Edit2, true);
    SpeedButton5->setEnabled(true);
    setEditable(Edit1, false);
}

// ---- the scanner ---------------------------------------------------------------------------------

void TF_ImpressaoEtiquetasDetalhe::abrePortaLeitor() {
    ConectaLeitor(ComPortLeitor, DataPacketLeitor, parametroPeriferico);
    // Comes after ConectaLeitor, which works from the workstation's settings, so that CR LF has
    // the last word.
    DataPacketLeitor->setStopString(kFimLeitura);
}

void TF_ImpressaoEtiquetasDetalhe::SpeedButton3Click() {
    if (!reader_->serial)
        return;
    // The port is closed while its settings are changed and opened again below with the new ones.
    ComPortLeitor->close();
    peripherals::showComPortSetup(*ComPortLeitor, this);
    // The outcome of the set-up window is not looked at: the current settings are written and the
    // port is reopened in either case.
    GravaConfiguracaoPorta(ComPortLeitor, QString(), QStringLiteral("PORT.INI"));
    // Both buffers are emptied after opening, so that leftover bytes do not end up at the front of
    // the next reading.
    if (ComPortLeitor->open())
        ComPortLeitor->clearBuffers(true, true);
    DataPacketLeitor->setStopString(kFimLeitura);
}

// Serves the serial reader and, through pesquisaEtiqueta, the keyboard scanner. The length of the
// trimmed text alone decides whether it counts as a label.
void TF_ImpressaoEtiquetasDetalhe::DataPacketLeitorPacket(const QString& packet) {
    const QString leitura = packet.trimmed();
    // Not a label of this plant (a stray reading, another kind of barcode): the screen stays.
    if (!layouts_.hasLayout(static_cast<int>(leitura.size())))
        return;
    // Emptied before the label is cut: if no box is found Edit1 stays empty, and pesquisaEtiqueta
    // takes that as the sign to stop.
    Edit1->clear();
    limpaDetalhes();
    DadosEntrada = leitura;
    // The reader is given back also when the reading fails, so it never stays suspended.
    struct Libera {
        TF_ImpressaoEtiquetasDetalhe& w;
        ~Libera() {
            w.DadosEntrada.clear();
            w.reader_->restartAfterReading();
        }
    } libera{*this};
    reader_->prepareMessage();
    ProcessaLeituraCodigoBarras();
}

// Takes its input from DadosEntrada, which the caller must have set, and leaves the box number in
// Edit1 only when the box exists. Each early return leaves the details blank and OK disabled.
void TF_ImpressaoEtiquetasDetalhe::ProcessaLeituraCodigoBarras() {
    const session::BoxNumberCut cut = layouts_.numeroCaixa(DadosEntrada);
    // The layout places the number past the end of this reading: nothing to look for.
    if (cut.status == session::BoxNumberCut::Status::TooShort)
        return;
    if (cut.numero.isEmpty()) {
        mensagem(QStringLiteral("Código de barra inválido !"));
        return;
    }
    // Closed first, so that open runs the statement for the new number and does not keep the rows
    // of the previous box.
    Q_Etiqueta.close();
    Q_Etiqueta.paramByName(QStringLiteral("numero_caixa")).setAsString(cut.numero);
    Q_Etiqueta.open();
    if (Q_Etiqueta.isEmpty()) {
        mensagem(QStringLiteral("Número de Etiqueta inexistente !"));
        return;
    }
    Edit1->setText(cut.numero);
    // The scan leaves out the user who created the box; that label stays blank from the clearing
    // done before.
    mostraCaixa(Q_Etiqueta, false);
    platform::SoundPlayer::play(platform::SoundPlayer::Sound::Ok);
}

// ---- manual lookups ------------------------------------------------------------------------------

void TF_ImpressaoEtiquetasDetalhe::ExecutaPesquisa() {
    // In scanner mode this goes to pesquisaProduto, which finds Edit2 empty and returns at once,
    // so F9 does not disturb a box that was just scanned.
    if (TovexRadioButton2->isChecked() && CheckBox1->isChecked())
        pesquisaEtiqueta();
    else
        pesquisaProduto();
}

void TF_ImpressaoEtiquetasDetalhe::pesquisaEtiqueta() {
    // Cleared before anything else, so an empty or unknown number leaves no earlier box behind
    // that OK could confirm.
    limpaDetalhes();
    QString numero = Edit1->text().trimmed();
    if (numero.isEmpty())
        return;
    // A keyboard scanner types whole labels: a label is cut as the serial scanner's would be.
    if (parametroPeriferico.TipoLeitor == u"L") {
        // On success Edit1 now holds the box number cut from the label, and the lookup below
        // repeats with the user shown. On failure the edit is empty and nothing more is done. Text
        // whose length matches no layout stays as typed and is looked up as a box number itself.
        DataPacketLeitorPacket(numero);
        numero = Edit1->text().trimmed();
        if (numero.isEmpty())
            return;
    }
    Q_Etiqueta.close();
    Q_Etiqueta.paramByName(QStringLiteral("numero_caixa")).setAsString(numero);
    Q_Etiqueta.open();
    if (Q_Etiqueta.isEmpty()) {
        mensagem(
            QStringLiteral("Número de Etiqueta inexistente ou já expedida!\n"
                           "Caso a etiqueta for expedida, utilize a reimpressão."));
        return;
    }
    mostraCaixa(Q_Etiqueta, true);
}

// Finds a box for a product code. Without a code the screen stays as it is, unlike
// pesquisaEtiqueta, which clears first.
void TF_ImpressaoEtiquetasDetalhe::pesquisaProduto() {
    const QString codigo = Edit2->text().trimmed();
    if (codigo.isEmpty())
        return;
    Edit1->clear();
    limpaDetalhes();
    Q_Produto.close();
    Q_Produto.paramByName(QStringLiteral("codigo_produto")).setAsString(codigo);
    Q_Produto.open();
    if (Q_Produto.isEmpty()) {
        mensagem(
            QStringLiteral("Produto inválido ou com caixas já expedidas!\n"
                           "Caso as caixas forem expedidas, utilize a reimpressão."));
        return;
    }
    // The box shown is the box handed over: OK copies it.
    Edit1->setText(texto(Q_Produto, "NUMERO_CAIXA"));
    mostraCaixa(Q_Produto, true);
}

void TF_ImpressaoEtiquetasDetalhe::SpeedButton5Click() {
    // The button takes no focus itself, so it is moved by hand: the control left behind runs its
    // exit before the search opens, and the operator is back in the edit afterwards.
    Edit2->setFocus(Qt::OtherFocusReason);
    const QVariant codigo = ui::F_PesquisaGlobal5()->Open(kPesquisaProdutoSql, 1, 2, 3, ui::pgWordSearch);
    if (codigo.isNull())
        return;
    Edit2->setText(codigo.toString().trimmed());
    // The focus is still in Edit2, so its exit has not run; without this call the description
    // would lag behind the code.
    Edit2Exit();
}

void TF_ImpressaoEtiquetasDetalhe::SpeedButton6Click() {
    Edit3->setFocus(Qt::OtherFocusReason);
    const QVariant codigo = ui::F_PesquisaGlobal5()->Open(kPesquisaMotivoSql, 1, 2, 3, ui::pgWordSearch);
    if (codigo.isNull())
        return;
    // Goes through a number so that the edit gets the plain form: a reason 7 is written as "7",
    // which fits the digits the edit accepts.
    Edit3->setText(platform::floatToStr(codigo.toDouble()));
    Edit3Exit();
}

// Shows the description of the typed product, or the dash when the edit is empty or no description
// comes back. It does not touch the box or the OK button.
void TF_ImpressaoEtiquetasDetalhe::Edit2Exit() {
    const QString codigo = Edit2->text().trimmed();
    const QVariant descricao =
        codigo.isEmpty()
            ? QVariant()
            : session::BuscaValorCampo(QStringLiteral("NORDA_VEN.PRODUTO"), QStringLiteral("DESCRICAO"),
                                       QStringLiteral("CODIGO_PRODUTO"), {}, codigo);
    Label1->setText(descricao.isNull() ? QStringLiteral("-") : descricao.toString());
}

void TF_ImpressaoEtiquetasDetalhe::Edit3Exit() {
    // An unknown reason just clears the text; the message about it waits until OK.
    Label21->setText(descricaoMotivo(Edit3->text().trimmed()).value_or(QString()));
}

// No value means that the reason does not exist, whereas an empty text means that it exists
// without a description. OK turns down only the first.
std::optional<QString> TF_ImpressaoEtiquetasDetalhe::descricaoMotivo(const QString& motivo) {
    // An empty text would convert to 0 and search for a reason numbered 0.
    if (motivo.isEmpty())
        return std::nullopt;
    db::Query q(QStringLiteral("Data_Base"));
    q.setSql(kMotivoSql);
    q.paramByName(QStringLiteral("id_motivo_segunda_via")).setAsFloat(motivo.toDouble());
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field(0).asString();
}

// ---- details -------------------------------------------------------------------------------------

void TF_ImpressaoEtiquetasDetalhe::mostraCaixa(const db::Query& caixa, bool comUsuario) {
    Label4->setText(texto(caixa, "CODIGO_PRODUTO") + QStringLiteral(" - ") + texto(caixa, "DESCRICAO"));
    lblLote_->setText(texto(caixa, "NUMERO_LOTE"));
    const db::Field producao = caixa.fieldByName(QStringLiteral("DATA_PRODUCAO"));
    // A box without a production date gets a blank, because formatting a null date would show
    // something that is not in the data.
    lblDataProducao_->setText(producao.isNull() ? QString() : platform::dateToStr(producao.asDateTime()));
    lblQuantidade_->setText(texto(caixa, "QUANTIDADE"));
    lblNumeroSerie_->setText(texto(caixa, "NUMERO_CAIXA"));
    lblPesoBruto_->setText(peso(caixa, "PESO_BRUTO"));
    lblTara_->setText(peso(caixa, "TARA_TOTAL"));
    lblPesoLiquido_->setText(peso(caixa, "PESO_LIQUIDO"));
    if (comUsuario)
        lblUsuario_->setText(texto(caixa, "USUARIO_CRIACAO"));
    // The values are kept apart from the query, so OK can hand them over after further checks. The
    // reason is still missing here; SpeedButton2Click adds it.
    mostrada_ = CaixaEscolhida{.numeroCaixa = texto(caixa, "NUMERO_CAIXA"),
                               .idLoteEntrada = caixa.value(QStringLiteral("ID_LOTE_ENTRADA")),
                               .idLinhaProducao = caixa.value(QStringLiteral("ID_LINHA_PRODUCAO")),
                               .produto = Label4->text()};
    // The copy is printed in the language of the box's order item.
    if (station::TF_ImpressaoEtiquetas* estacao = station::F_ImpressaoEtiquetas())
        estacao->idioma_padrao = caixa.fieldByName(QStringLiteral("ID_IDIOMA")).asFloat();
    // Comes last, once mostrada_ is filled: OK may be enabled only while there is a box to hand
    // over.
    SpeedButton2->setEnabled(true);
}

// The counterpart of mostraCaixa: the labels, mostrada_ and the OK button go back together, so
// that OK never refers to a box that is no longer shown. The edits are left to the callers, since
// some still need their text.
void TF_ImpressaoEtiquetasDetalhe::limpaDetalhes() {
    for (QLabel* l : {Label4, lblDataProducao_, lblQuantidade_, lblNumeroSerie_, lblLote_, lblUsuario_})
        l->clear();
    for (QLabel* l : {lblPesoBruto_, lblTara_, lblPesoLiquido_})
        l->setText(kPesoVazio);
    mostrada_.reset();
    SpeedButton2->setEnabled(false);
}

void TF_ImpressaoEtiquetasDetalhe::mensagem(const QString& text) {
    messages_->inform(text);
}

}  // namespace inquiry
