// The pallet maintenance window: its controls, start-up, list and totals, function keys, reader
// port and message convention. Filling pallets by barcode is PalletReading's.
#include "pallets/U_Pallet.h"

#include "db/Database.h"
#include "db/QueryModel.h"
#include "inquiry/U_ConsultaEtiqueta.h"
#include "pallets/PalletListColors.h"
#include "pallets/U_EnderecamentoCaixaTransferencia.h"
#include "pallets/U_EnderecamentoPallet.h"
#include "pallets/U_PalletConsulta.h"
#include "pallets/U_PalletDesmontar.h"
#include "pallets/U_PalletDetalhe.h"
#include "pallets/U_PalletItem.h"
#include "pallets/U_PalletManual.h"
#include "pallets/U_PalletMontar.h"
#include "pallets/U_PalletPesquisa.h"
#include "peripherals/ComPortSettingsDialog.h"
#include "platform/ComDataPacket.h"
#include "platform/ComPort.h"
#include "platform/IniFile.h"
#include "platform/NumberFormat.h"
#include "platform/gui/SoundPlayer.h"
#include "printer_packages/U_ImpressaoEtiquetaInternaGRF.h"
#include "session/SharedRoutines.h"
#include "ui/Colors.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"
#include "ui/Modal.h"
#include "ui/U_ImpressaoEtiquetasMensagem.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace pallets {
namespace {

// Shows the company's pallets with the totals of the current row and takes barcode readings for
// them. Readings from the serial port, the barcode edit, the manual entry and the pallet search
// all go through ComDataPacketLeitorPacket, while typed characters go to the reading object's
// keyboard wedge. Buttons and function keys lead to the click handlers, and setMode decides which
// of them work while reading or assembling. reading_.pallet, the pallet being filled, is the
// shared state: it drives which row AtualizaPallets lands on, what EncerraPallet closes and which
// assembly is running. FormShow must have opened the parameter queries before the handlers rely on
// them. Windows opened from here reach back through palletContext, which rests on the pointer
// below.
QPointer<TF_Pallet> g_current;

// Kept in TColor form, so it has to pass through ui::fromTColor before it is used as a Qt colour.
constexpr int kPalletLegendColor = 10395294;
// The audit memo keeps the latest lines only: enough to diagnose the last readings of a shift
// without growing for as long as the window stays open.
constexpr int kAuditLines = 2000;

QLabel* captionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel* totalLabel(const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(110);
    QFont f = label->font();
    f.setBold(true);
    f.setPixelSize(18);
    label->setFont(f);
    return label;
}

// A column the query lacks and a null value both give empty text, so an absent total shows as
// blank and not as 0. Without a mask the field's own text is used; with one the value is read as a
// number and formatted.
QString fieldText(const db::Query& q, const char* name, const QString& mask = {}) {
    const auto field = q.findField(QString::fromLatin1(name));
    if (!field || field->isNull())
        return {};
    return mask.isEmpty() ? field->asString() : platform::formatFloat(mask, field->asFloat());
}

// The same pallet number, or both without one.
bool samePallet(const QVariant& a, const QVariant& b) {
    return a.isNull() == b.isNull() && (a.isNull() || a.toDouble() == b.toDouble());
}

}  // namespace

TF_Pallet* F_Pallet() {
    return g_current.data();
}

// The pointer does not own the window. Being a QPointer it turns null by itself when the window is
// destroyed, and passing null clears it.
void setF_Pallet(TF_Pallet* window) {
    g_current = window;
}

// The order counts: buildControls creates the port, packet and timer that ReaderPort and
// MessageConvention take by reference, and the convention in turn takes the reader. The scroll
// hook comes last, when the grid it synchronises exists.
TF_Pallet::TF_Pallet(QWidget* parent) : ui::TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_Pallet"));
    setWindowTitle(QStringLiteral("Manutenção Pallet"));
    buildControls();
    reader_ = std::make_unique<peripherals::ReaderPort>(*ComPortLeitor, *ComDataPacketLeitor,
                                                        [this](const QString& line) { audit(line); });
    connect(reader_.get(), &peripherals::ReaderPort::reading, this,
            [this](const QString& text) { ui::guarded([&] { ComDataPacketLeitorPacket(text); }); });
    // The condition is evaluated when the convention asks, not here, because Q_Parametros is only
    // opened in FormShow. Until then, or when the company has no parameter row, the answer is that
    // messages do not close by themselves.
    messages_ = std::make_unique<peripherals::MessageConvention>(*reader_, *Timer2, [this] {
        return Q_Parametros.active() && !Q_Parametros.isEmpty() &&
               Q_Parametros.fieldByName(QStringLiteral("mensagem_automatica")).asFloat() == 1;
    });
    connect(Timer2, &QTimer::timeout, this, ui::guard([this] { messages_->closeByTimer(); }));
    // The shared message window lives with this window.
    mensagemWindow_ = std::make_unique<ui::TF_ImpressaoEtiquetasMensagem>(this);
    mensagemWindow_->reiniciaLeituraPorta = [this] { ReiniciaLeituraPorta(); };
    ui::setF_ImpressaoEtiquetasMensagem(mensagemWindow_.get());
    Q_Pallet.afterScroll = [this](db::Query&) { listScrolled(); };
}

// Every run is told to stop before the first one is waited for, so that they wind down side by
// side instead of one after another. Waiting comes before anything else is released, because a run
// may still be using this window.
TF_Pallet::~TF_Pallet() {
    // Label runs of this window stop before their next label and never touch it again.
    for (const labels::TEtiquetaRun& run : labelRuns_)
        run.Desliga();
    for (const labels::TEtiquetaRun& run : labelRuns_)
        run.WaitFor();
    // The base destructor hides the window, which moves the focus: this window's part is gone by then.
    disconnect(focusFollower_);
    // The shared pointer is cleared before the message window is destroyed, so nobody can fetch a
    // dangling one, and only if it still points to this window's own instance.
    if (ui::F_ImpressaoEtiquetasMensagem() == mensagemWindow_.get())
        ui::setF_ImpressaoEtiquetasMensagem(nullptr);
    mensagemWindow_.reset();
    if (ComPortLeitor && ComPortLeitor->isOpen())
        ComPortLeitor->close();
    // The QPointer would clear itself only in the QObject destructor, when the members of this
    // class are already gone; clearing it here makes F_Pallet() answer null from now on. Another
    // window registered meanwhile is left in place.
    if (g_current == this)
        g_current = nullptr;
}

QPushButton* TF_Pallet::addMainButton(int index, const QString& objectName, const QString& caption) {
    (void)index;
    auto* button = new QPushButton(caption);
    button->setObjectName(objectName);
    // Without a focus policy a click leaves the keyboard where it is. If the button took the
    // focus, leaving the barcode edit would run EdtCodBarExit and read whatever had been typed so
    // far.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumSize(88, 56);
    QFont f = button->font();
    f.setBold(true);
    f.setPixelSize(15);
    button->setFont(f);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: white; color: navy; border: 1px solid gray; }"
                       "QPushButton:disabled { color: gray; }"));
    return button;
}

// Many widgets are created without a parent and get one when their layout or the tool bar takes
// them. Within the method the grid receives its model before its selection model is connected, and
// the packet receives its port after both exist.
void TF_Pallet::buildControls() {
    setSizable(true);
    resize(1100, 720);
    B_Detalhes = addToolButton(QStringLiteral("B_Detalhes"), QStringLiteral("<&F11> Detalhes"),
                               QStringLiteral("Detalhes"));
    B_Transferir = addToolButton(QStringLiteral("B_Transferir"), QStringLiteral("<F12> Transfer&ir Câmara"),
                                 QStringLiteral("Transferir de Câmara"));
    B_Transferir->setVisible(false);
    B_Caixas =
        addToolButton(QStringLiteral("B_Caixas"), QStringLiteral("Etiq&uetas"), QStringLiteral("Etiquetas"));
    B_PesquisaPallet = addToolButton(QStringLiteral("B_PesquisaPallet"), QStringLiteral("&Pesquisar Pallet"),
                                     QStringLiteral("Pesquisa de Pallet`s"));
    B_CodBarManual = addToolButton(QStringLiteral("B_CodBarManual"), QStringLiteral("CodBar Ma&nual"),
                                   QStringLiteral("Código de Barras Manual"));
    SpeedButton2 = addToolButton(QStringLiteral("SpeedButton2"), QStringLiteral("C&onfigurar"),
                                 QStringLiteral("Configurar"));
    B_CarregarGRF = addToolButton(QStringLiteral("B_CarregarGRF"), QStringLiteral("Carregar GRF"),
                                  QStringLiteral("Configurar"));
    auto* portPanel = new QWidget;
    portPanel->setObjectName(QStringLiteral("pnlPortaImpressora"));
    auto* portLayout = new QHBoxLayout(portPanel);
    portLayout->setContentsMargins(8, 0, 0, 0);
    portLayout->addWidget(new QLabel(QStringLiteral("Porta Impressora")));
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"),
                         QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("COM1"),
                         QStringLiteral("COM2"), QStringLiteral("COM3")});
    portLayout->addWidget(ComboBox1);
    Panel_ToolBar->addWidget(portPanel);
    // Stays hidden until FormShow, which finds the panel by its object name; renaming it there or
    // here breaks that link.
    portPanel->setVisible(false);

    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(4, 4, 4, 4);

    auto* keys = new QGridLayout;
    // The table holds addresses of the member pointers because the buttons do not exist yet; the
    // loop creates each one and stores it through its address. The order fixes the key label above
    // each button and must match the table in FormKeyDown: B_Alocar is the ninth entry, so it is
    // labelled F9, and Qt::Key_F9 is tied to it there. Captions hold accented letters and are
    // therefore decoded as UTF-8.
    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
    } mainButtons[] = {
        {&B_Ler, "B_Ler", "&Ler"},
        {&B_Montar, "B_Montar", "&Montar"},
        {&B_Encerrar, "B_Encerrar", "En&cerrar"},
        {&B_Desmontar, "B_Desmontar", "&Desmontar"},
        {&B_Etiqueta, "B_Etiqueta", "E&tiqueta"},
        {&B_Enderecar, "B_Enderecar", "&Endereçar"},
        {&B_Consultar, "B_Consultar", "Cons&ultar"},
        {&B_SegundaVia, "B_SegundaVia", "2ª &Via"},
        {&B_Alocar, "B_Alocar", "&Alocar"},
        {&B_Retirar, "B_Retirar", "&Retirar"},
    };
    int column = 0;
    for (const auto& b : mainButtons) {
        auto* key = captionLabel(QStringLiteral("F%1").arg(column + 1), clientArea());
        key->setObjectName(QStringLiteral("pnlF%1").arg(column + 1));
        key->setStyleSheet(QStringLiteral("background: navy; color: white; font-weight: bold;"));
        keys->addWidget(key, 0, column);
        *b.button = addMainButton(column, QString::fromLatin1(b.name), QString::fromUtf8(b.caption));
        keys->addWidget(*b.button, 1, column);
        ++column;
    }
    auto* legend = new QVBoxLayout;
    auto* panel5 = captionLabel(QStringLiteral("Etiquetas"), clientArea());
    panel5->setObjectName(QStringLiteral("Panel5"));
    panel5->setStyleSheet(
        QStringLiteral("background: %1; color: white;").arg(ui::fromTColor(kPalletLegendColor).name()));
    auto* panel6 = captionLabel(QStringLiteral("Pallet"), clientArea());
    panel6->setObjectName(QStringLiteral("Panel6"));
    panel6->setStyleSheet(QStringLiteral("background: navy; color: white;"));
    legend->addWidget(panel5);
    legend->addWidget(panel6);
    // After the loop the column index is one past the last button, so the legend stands to their
    // right, across both the key row and the button row.
    keys->addLayout(legend, 0, column, 2, 1);
    layout->addLayout(keys);

    DBGrid1 = new QTableView(clientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont gridFont = DBGrid1->font();
    gridFont.setBold(true);
    gridFont.setPixelSize(16);
    DBGrid1->setFont(gridFont);
    // The model reads straight from Q_Pallet, so the grid and the query share one set of rows;
    // after the query is reopened the model must be told with refresh(), as AtualizaPallets does.
    listModel_ = new db::QueryModel(&Q_Pallet, this);
    listModel_->setColumns({
        {QStringLiteral("ID_PALLET"), QStringLiteral("Pallet")},
        {QStringLiteral("PRODUTO"), QStringLiteral("Produto")},
        {QStringLiteral("CONTRATOOV"), QStringLiteral("Contrato")},
        {QStringLiteral("CAMARA"), QStringLiteral("Câmara")},
        {QStringLiteral("QUANTIDADE_MINIMA"), QStringLiteral("Qtde Mínima"), {}, ui::fromTColor(15138815)},
        {QStringLiteral("QUANTIDADE_CAIXAS"), QStringLiteral("Qtde Caixa"), {}, ui::fromTColor(14543103)},
        {QStringLiteral("RESTANTE"), QStringLiteral("Restante"), {}, ui::fromTColor(15263999)},
        {QStringLiteral("CLIENTE"), QStringLiteral("Cliente")},
    });
    listModel_->rowForeground = [this](int row) {
        // The row as the grid paints it: white text only where the selection colour is drawn.
        const QItemSelectionModel* selection = DBGrid1->selectionModel();
        const bool selected = selection && selection->isRowSelected(row, {});
        return palletRowColor(Q_Pallet, row, selected, gridFocused_, reading_.pallet);
    };
    DBGrid1->setModel(listModel_);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->setVisible(false);
    // Row colours depend on whether the grid has the keyboard, so the rows are restyled when it
    // gains or loses the focus. Focus moves between other widgets are ignored. The connection is
    // kept because the destructor has to cut it early.
    focusFollower_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old == DBGrid1 || now == DBGrid1) {
            gridFocused_ = now == DBGrid1;
            listModel_->restyle();
        }
    });
    layout->addWidget(DBGrid1, 1);

    pnlCodBar = new QWidget(clientArea());
    pnlCodBar->setObjectName(QStringLiteral("pnlCodBar"));
    auto* bottom = new QGridLayout(pnlCodBar);
    bottom->addWidget(new QLabel(QStringLiteral("Código de Barras")), 0, 0);
    EdtCodBar = new QLineEdit;
    EdtCodBar->setObjectName(QStringLiteral("EdtCodBar"));
    // Only moving on to another control reads the edit: a message, a menu or another application
    // taking the focus does not.
    exits_.onExit(EdtCodBar, [this] { EdtCodBarExit(); });
    bottom->addWidget(EdtCodBar, 1, 0);
    txtQtdeMinima = totalLabel(QStringLiteral("txtQtdeMinima"), pnlCodBar);
    txtQtdeCaixa = totalLabel(QStringLiteral("txtQtdeCaixa"), pnlCodBar);
    txtPesoTotal = totalLabel(QStringLiteral("txtPesoTotal"), pnlCodBar);
    txtRestante = totalLabel(QStringLiteral("txtRestante"), pnlCodBar);
    const struct {
        QLabel* label;
        const char* caption;
    } totals[] = {{txtQtdeMinima, "Qtde Mínima"},
                  {txtQtdeCaixa, "Qtde Caixa"},
                  {txtPesoTotal, "Peso Total"},
                  {txtRestante, "Restante"}};
    // Column 0 holds the barcode edit, so the totals fill columns 1 to 4 and the counter ends at
    // 5, the column the audit memo takes further down.
    int totalColumn = 1;
    for (const auto& t : totals) {
        bottom->addWidget(new QLabel(QString::fromUtf8(t.caption)), 0, totalColumn);
        bottom->addWidget(t.label, 1, totalColumn++);
    }
    MemoAuditoria = new QPlainTextEdit;
    MemoAuditoria->setObjectName(QStringLiteral("MemoAuditoria"));
    MemoAuditoria->setReadOnly(true);
    MemoAuditoria->setMaximumHeight(80);
    MemoAuditoria->setFocusPolicy(Qt::NoFocus);
    MemoAuditoria->setMaximumBlockCount(kAuditLines);
    bottom->addWidget(MemoAuditoria, 0, totalColumn, 2, 1);
    layout->addWidget(pnlCodBar);
    pnlCodBar->setVisible(false);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // An automatic message closes 3000 ms, that is three seconds, after the timer starts; being
    // single-shot, it must be started again for the next one.
    Timer2->setInterval(3000);
    Timer2->setSingleShot(true);

    ComPortLeitor = new platform::ComPort(this);
    ComPortLeitor->setObjectName(QStringLiteral("ComPortLeitor"));
    ComDataPacketLeitor = new platform::ComDataPacket(this);
    ComDataPacketLeitor->setObjectName(QStringLiteral("ComDataPacketLeitor"));
    ComDataPacketLeitor->setComPort(ComPortLeitor);

    connect(B_Ler, &QPushButton::clicked, this, ui::guard([this] { B_LerClick(); }));
    connect(B_Montar, &QPushButton::clicked, this, ui::guard([this] { B_MontarClick(); }));
    connect(B_Encerrar, &QPushButton::clicked, this, ui::guard([this] { B_EncerrarClick(); }));
    connect(B_Desmontar, &QPushButton::clicked, this, ui::guard([this] { B_DesmontarClick(); }));
    connect(B_Alocar, &QPushButton::clicked, this, ui::guard([this] { B_AlocarClick(); }));
    connect(B_Enderecar, &QPushButton::clicked, this, ui::guard([this] { B_EnderecarClick(); }));
    connect(B_Retirar, &QPushButton::clicked, this, ui::guard([this] { B_RetirarClick(); }));
    connect(B_Consultar, &QPushButton::clicked, this, ui::guard([this] { B_ConsultarClick(); }));
    connect(B_Detalhes, &QToolButton::clicked, this, ui::guard([this] { B_DetalhesClick(); }));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, ui::guard([this] { B_DetalhesClick(); }));
    connect(B_Caixas, &QToolButton::clicked, this, ui::guard([this] { B_CaixasClick(); }));
    connect(B_PesquisaPallet, &QToolButton::clicked, this, ui::guard([this] { B_PesquisaPalletClick(); }));
    connect(B_Transferir, &QToolButton::clicked, this, ui::guard([this] { B_TransferirClick(); }));
    connect(B_CarregarGRF, &QToolButton::clicked, this, ui::guard([this] { B_CarregarGRFClick(); }));
    connect(B_Etiqueta, &QPushButton::clicked, this, ui::guard([this] { B_EtiquetaClick(); }));
    connect(B_SegundaVia, &QPushButton::clicked, this, ui::guard([this] { B_SegundaViaClick(); }));
    connect(B_CodBarManual, &QToolButton::clicked, this, ui::guard([this] { B_CodBarManualClick(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, ui::guard([this] { SpeedButton2Click(); }));
    // Has to follow setModel, which installs a new selection model: a connection made earlier
    // would hang on the old one. The handler moves the query to the row the operator picked. Grid
    // rows count from 0 and recNo from 1, so record 3 is row 2 and picking row 2 then does
    // nothing. The two flags keep out changes that come from the program itself, which would
    // otherwise move the query back and forth.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                ui::guarded([&] {
                    if (!syncing_ && !repositioning_ && current.isValid() &&
                        current.row() != Q_Pallet.recNo() - 1)
                        Q_Pallet.moveTo(current.row());
                });
            });
}

// ---- start-up ----------------------------------------------------------------------------------

void TF_Pallet::FormShow() {
    ui::TF_Single_Form5::FormShow();
    const double empresa = session::RetornaEmpresa().toDouble();
    CarregaParametrizacaoPeriferico(static_cast<int>(empresa), session::NomeTerminal(), 0,
                                    parametroPeriferico);
    // From here on this flag separates the two ways of reading: a serial reader uses the port,
    // while other readers type into the barcode edit, which startReader then shows.
    reader_->serial = parametroPeriferico.TipoLeitor == u"S";
    // The window starts with list 0 empty; montaPallet adds each pallet to it as its filling
    // begins.
    session::LimpaClausulaIn(0);
    AtualizaPallets();
    operacao = QStringLiteral("L");

    Q_Parametros.close();
    Q_Parametros.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    Q_Parametros.open();
    Q_Layout.close();
    Q_Layout.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    Q_Layout.open();
    if (QWidget* portPanel = findChild<QWidget*>(QStringLiteral("pnlPortaImpressora")))
        portPanel->setVisible(true);
    B_Etiqueta->setEnabled(
        !Q_Parametros.isEmpty() &&
        Q_Parametros.fieldByName(QStringLiteral("imp_etiqueta_montagem_pallet")).asFloat() == 1);

    // Selecting the first port first gives leUltimaPortaImpressora its default, because that
    // method starts from the combo's current text.
    ComboBox1->setCurrentIndex(0);
    leUltimaPortaImpressora();

    db::Query scanner(QStringLiteral("Data_Base"));
    scanner.setSql(
        QStringLiteral("select /*PRG#6312*/ scanner_recepcao from norda_ven.parametros "
                       "where codigo_empresa = :codigo_empresa"));
    scanner.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    scanner.open();
    // A company without a parameter row counts as 0.
    reading_.vScannerRecepcao =
        scanner.isEmpty()
            ? 0
            : static_cast<int>(scanner.fieldByName(QStringLiteral("scanner_recepcao")).asInteger());

    Q_ParametroLeitor.close();
    // The terminal name is compared in upper case here, while the peripheral settings above are
    // asked for with the name as it is.
    Q_ParametroLeitor.paramByName(QStringLiteral("estacao")).setAsString(session::NomeTerminal().toUpper());
    Q_ParametroLeitor.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    Q_ParametroLeitor.open();
    LeitorParametrizado = !Q_ParametroLeitor.isEmpty();
    B_Retirar->setEnabled(false);

    Q_Layout.close();
    Q_Layout.open();
    insereLayoutsPallet(33, false);
    Q_Grf.close();
    Q_Grf.open();
}

// Restores the printer port from PORT.INI in the temporary directory, under a section with this
// window's object name. A missing entry, or a file that cannot be read, leaves the port already
// selected.
void TF_Pallet::leUltimaPortaImpressora() {
    QString port = ComboBox1->currentText();
    try {
        const platform::IniFile portIni(QDir(DiretorioTemporario()).filePath(QStringLiteral("PORT.INI")));
        port = portIni.readString(objectName(), QStringLiteral("Port"), port);
    } catch (const platform::IoError& e) {
        // The window works on with the first port; the operator learns why the choice was lost.
        ui::Dialogs::warning(e.message(), QStringLiteral(".:: Advertência ::."), this);
    }
    // The combo can only select an entry it holds, so an unknown saved port is added first. A
    // saved COM7, for example, is not among the eight built-in ports: it becomes the ninth and is
    // then selected.
    if (ComboBox1->findText(port) < 0)
        ComboBox1->addItem(port);
    ComboBox1->setCurrentText(port);
}

// ---- list and totals ----------------------------------------------------------------------------

void TF_Pallet::AtualizaPallets() {
    Q_Pallet.close();
    db::Param& filling = Q_Pallet.paramByName(QStringLiteral("ID_PALLET_MONTANDO"));
    // With no pallet being filled the statement gets 0 instead of null.
    filling.setAsFloat(reading_.pallet.value_or(0));
    // Opening lands on the first row and locating moves again: the totals follow the row the
    // list ends on, once.
    repositioning_ = true;
    // However the refresh ends (a failed read too), scrolling refreshes the totals afterwards.
    const auto ended = qScopeGuard([this] {
        repositioning_ = false;
        totalsReadAhead_.reset();
    });
    if (reading_.pallet) {
        // The list lands on the pallet being filled, whose totals follow: they are read with the
        // list, in the same round trip to a server, and read again only if it lands elsewhere.
        bindTotals(*reading_.pallet);
        db::Query::openTogether({&Q_Pallet, &Q_Totais});
        totalsReadAhead_ = *reading_.pallet;
    } else {
        Q_Pallet.open();
    }
    listModel_->refresh();
    if (reading_.pallet)
        Q_Pallet.locate(QStringLiteral("ID_PALLET"), *reading_.pallet);
    // Lowered by hand before the end of the method, because listScrolled returns at once while it
    // is set and the totals would never be shown. The guard above is there for the case where an
    // exception leaves the method earlier.
    repositioning_ = false;
    if (Q_Pallet.isEmpty()) {
        syncGridToList();
        // The totals follow the list: an empty list shows none.
        AtualizaTotais({});
    } else {
        listScrolled();
    }
    updateEncerrar();
}

// Brings the grid's selection to the query's current record. It is the opposite direction of the
// row handler in buildControls, and syncing_ keeps that handler from answering the selection made
// here.
void TF_Pallet::syncGridToList() {
    syncing_ = true;
    // recNo counts from 1 and grid rows from 0; -1 stands for a closed or empty list, which clears
    // the selection.
    const int row = Q_Pallet.active() && !Q_Pallet.isEmpty() ? Q_Pallet.recNo() - 1 : -1;
    if (row >= 0)
        DBGrid1->selectRow(row);
    else
        DBGrid1->clearSelection();
    syncing_ = false;
}

// Runs on every move of Q_Pallet through its afterScroll hook, and directly at the end of
// AtualizaPallets. While that refresh is opening and locating, the moves in between are skipped,
// so the totals are not read for rows the list only passes through.
void TF_Pallet::listScrolled() {
    if (repositioning_)
        return;
    syncGridToList();
    AtualizaTotais(Q_Pallet.fieldByName(QStringLiteral("ID_PALLET")).value());
}

// Only closes the query and binds the pallet; opening is left to the caller, since AtualizaPallets
// opens it together with the list. The type is set before the value so that the null bound for an
// empty list still goes as a floating-point parameter.
void TF_Pallet::bindTotals(const QVariant& idPallet) {
    Q_Totais.close();
    db::Param& p = Q_Totais.paramByName(QStringLiteral("ID_PALLET"));
    p.setDataType(db::ftFloat);
    p.setValue(idPallet);
}

void TF_Pallet::AtualizaTotais(const QVariant& idPallet) {
    // The totals opened along with the list are used only if they belong to this pallet. If pallet
    // 100 was read ahead but the list landed on 98, they are dropped and read again for 98. The
    // mark is cleared either way, so one early read serves one call at most.
    const bool readAhead = totalsReadAhead_ && Q_Totais.active() && samePallet(*totalsReadAhead_, idPallet);
    totalsReadAhead_.reset();
    if (!readAhead) {
        bindTotals(idPallet);
        Q_Totais.open();
    }
    txtQtdeMinima->setText(fieldText(Q_Totais, "QUANTIDADE_MINIMA", QStringLiteral("##,###,##0")));
    txtQtdeCaixa->setText(fieldText(Q_Totais, "QTDE_CAIXAS"));
    txtPesoTotal->setText(fieldText(Q_Totais, "PESO", QStringLiteral("##,###,##0.000")));
    txtRestante->setText(fieldText(Q_Totais, "RESTANTE", QStringLiteral("##,###,##0")));
    // The execution count is taken after the totals were read, so their own read is already in it.
    // If it stands at 120 here and still at 120 when refreshTotals asks for the same pallet, no
    // statement has run in between and the labels are current; at 121 they are read again.
    totalsShown_ = TotalsShown{idPallet, Q_Totais.database().executions()};
}

// Goes before each reading in place of a plain PreparaMensagem, because the execution count only
// sees this program's own statements.
void TF_Pallet::prepareMessage() {
    // A new reading: what the totals show may have changed since, on another terminal too.
    totalsShown_.reset();
    PreparaMensagem();
}

void TF_Pallet::refreshTotals(const QVariant& idPallet) {
    // The list's refresh in this reading read them, and nothing was written since.
    if (totalsShown_ && samePallet(totalsShown_->pallet, idPallet) &&
        totalsShown_->executions == Q_Totais.database().executions())
        return;
    AtualizaTotais(idPallet);
}

// Judges the current row at the moment of the call, so whoever changes the list or the mode has to
// call it afterwards, as AtualizaPallets and setMode do. A closed list, an empty list and a
// COMPLETO pallet all disable the button.
void TF_Pallet::updateEncerrar() {
    B_Encerrar->setEnabled(Q_Pallet.active() && !Q_Pallet.isEmpty() &&
                           Q_Pallet.fieldByName(QStringLiteral("SITUACAO")).asString() != u"COMPLETO");
}

// ---- messages, sounds, audit ---------------------------------------------------------------------

void TF_Pallet::audit(const QString& line) {
    MemoAuditoria->appendPlainText(line);
}

void TF_Pallet::SomOk() {
    platform::SoundPlayer::play(platform::SoundPlayer::Sound::Ok);
}

// ---- reader port ---------------------------------------------------------------------------------

void TF_Pallet::AbrePortaLeitor() {
    audit(QStringLiteral("Param Perif:") + parametroPeriferico.TipoLeitor);
    if (!reader_->serial || reader_->isOpen())
        return;
    if (!reader_->open(Q_ParametroLeitor))
        messages_->inform(
            QStringLiteral("É necessário configurar a porta do Leitor\nnos \"Parâmetros de Produção\"!"),
            peripherals::Closing::Waits);
}

void TF_Pallet::PreparaMensagem() {
    reader_->prepareMessage();
}

void TF_Pallet::SpeedButton2Click() {
    reader_->close();
    peripherals::showComPortSetup(*ComPortLeitor);
    ComPortLeitor->open();
    ReiniciaLeituraPorta();
}

// ---- keys ------------------------------------------------------------------------------------------

bool TF_Pallet::FormKeyDown(QKeyEvent& event) {
    if (ui::TF_Single_Form5::FormKeyDown(event))
        return true;
    // A held key repeats, and F1 and F2 switch their mode on and off, so repeats would flip the
    // mode again and again. They are swallowed here, for all twelve function keys, before the
    // table is looked at.
    if (event.isAutoRepeat() && event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F12)
        return true;
    const struct {
        int key;
        QAbstractButton* button;
    } keys[] = {{Qt::Key_F1, B_Ler},       {Qt::Key_F2, B_Montar},     {Qt::Key_F3, B_Encerrar},
                {Qt::Key_F4, B_Desmontar}, {Qt::Key_F5, B_Etiqueta},   {Qt::Key_F6, B_Enderecar},
                {Qt::Key_F7, B_Consultar}, {Qt::Key_F8, B_SegundaVia}, {Qt::Key_F9, B_Alocar},
                {Qt::Key_F10, B_Retirar},  {Qt::Key_F11, B_Detalhes},  {Qt::Key_F12, B_Transferir}};
    for (const auto& k : keys) {
        if (event.key() != k.key)
            continue;
        // Details and transfer act even when their button is hidden or disabled.
        if (k.key == Qt::Key_F11 || k.key == Qt::Key_F12)
            Q_EMIT k.button->clicked();
        else
            k.button->click();
        return true;
    }
    return false;
}

bool TF_Pallet::FormKeyPress(QKeyEvent& event) {
    if (ui::TF_Single_Form5::FormKeyPress(event))
        return true;
    // Keys that produce no character, such as Shift or the arrows, have empty text and are of no
    // use to the wedge.
    const QString text = event.text();
    if (text.size() != 1)
        return false;
    bool collected = false;
    ui::guarded([&] { collected = reading_.keyboardWedge(text[0]); });
    // A character the wedge took belongs to its reading alone: the barcode edit must not read it a
    // second time when the operator's Enter moves on.
    return collected;
}

// ---- input channels --------------------------------------------------------------------------------

void TF_Pallet::EdtCodBarExit() {
    const QString text = EdtCodBar->text();
    audit(QStringLiteral("EditExit") + text);
    if (text.trimmed().isEmpty())
        return;
    // Cleared first, so that a focus change during the reading cannot read it a second time.
    EdtCodBar->clear();
    ComDataPacketLeitorPacket(text);
    // The focus returns to the edit so that the next label lands there, unless the reading has
    // hidden it.
    if (EdtCodBar->isVisible())
        EdtCodBar->setFocus();
}

void TF_Pallet::B_CodBarManualClick() {
    const auto text = ui::Dialogs::input(QStringLiteral("Código de Barras - Manual"),
                                         QStringLiteral("Código de Barras"), QString(), this);
    // A cancelled dialog gives no value and a blank answer counts as none; otherwise the text is
    // handed on as typed, spaces included.
    if (text && !text->trimmed().isEmpty())
        ComDataPacketLeitorPacket(*text);
}

// ---- reading modes ---------------------------------------------------------------------------------

void TF_Pallet::setMode(ReadingMode mode) {
    // An assembly's box labels end with it.
    if (mode_ == ReadingMode::Assembling && mode != ReadingMode::Assembling)
        reading_.leaveAssembly();
    mode_ = mode;
    const auto caption = [](QPushButton* button, bool on, const QString& off) {
        button->setText(on ? QStringLiteral("&Suspender") : off);
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid gray; }"
                           "QPushButton:disabled { color: gray; }")
                .arg(on ? QStringLiteral("red") : QStringLiteral("blue")));
    };
    caption(B_Ler, mode == ReadingMode::Reading, QStringLiteral("&Ler"));
    caption(B_Montar, mode == ReadingMode::Assembling, QStringLiteral("&Montar"));
    // While reading, B_Ler is called "&Suspender" and claims Alt+S, so B_Sair gives up the same
    // shortcut.
    B_Sair->setText(mode == ReadingMode::Reading ? QStringLiteral("Sair") : QStringLiteral("&Sair"));
    // The button of the running mode is passed as the exception and stays usable, since a second
    // press is what suspends the mode. With Reading, B_Ler keeps its state and the other buttons
    // of the group are disabled; back in Idle all of them are enabled.
    setMainButtonsEnabled(mode == ReadingMode::Idle, mode == ReadingMode::Reading      ? B_Ler
                                                     : mode == ReadingMode::Assembling ? B_Montar
                                                                                       : nullptr);
    updateEncerrar();
}

// The excepted button is left exactly as it is, neither enabled nor disabled. B_Encerrar is not in
// the group because it depends on the current pallet and belongs to updateEncerrar.
void TF_Pallet::setMainButtonsEnabled(bool enabled, QPushButton* except) {
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             B_Desmontar, B_Enderecar, B_Consultar, B_SegundaVia, B_Alocar, B_Retirar, B_Ler, B_Montar,
             B_Etiqueta, B_Transferir}) {
        if (b != except)
            b->setEnabled(enabled);
    }
}

// Prepares the input for a mode and returns false only when the port failed and the operator chose
// not to go on; callers must then leave the mode unchanged. Without a serial reader the barcode
// edit is shown and focused, and the manual button is hidden because codes can be typed into the
// edit.
bool TF_Pallet::startReader() {
    if (!reader_->serial) {
        pnlCodBar->setVisible(true);
        B_CodBarManual->setVisible(false);
        EdtCodBar->clear();
        EdtCodBar->setFocus();
        return true;
    }
    // AbrePortaLeitor returns early on an open port, so the port is closed first to make sure it
    // is really opened again.
    if (reader_->isOpen())
        reader_->close();
    try {
        AbrePortaLeitor();
    } catch (const std::exception&) {
        // Continuing after a failure starts the mode without a working port; codes can then still
        // be entered with the manual button, which is made visible below.
        if (messages_->ask(QStringLiteral("Não foi possível iniciar o leitor na porta: ") +
                           reader_->portName() + QStringLiteral("\nDeseja Continuar?")) !=
            peripherals::Answer::Yes)
            return false;
    }
    pnlCodBar->setVisible(false);
    B_CodBarManual->setVisible(true);
    return true;
}

// Switches reading on or off. F1 and the pallet search arrive here through the button as well, so
// the mode before the click decides which of the two happens.
void TF_Pallet::B_LerClick() {
    if (!B_Ler->isEnabled())
        return;
    operacao = QStringLiteral("L");
    if (mode_ != ReadingMode::Reading) {
        if (!startReader())
            return;
        setMode(ReadingMode::Reading);
        return;
    }
    if (!reader_->serial) {
        // Emptied first: hiding the edit moves the focus on, which would read what it holds.
        EdtCodBar->clear();
        pnlCodBar->setVisible(false);
        B_CodBarManual->setVisible(false);
    } else {
        reader_->close();
        pnlCodBar->setVisible(false);
        B_CodBarManual->setVisible(true);
    }
    setMode(ReadingMode::Idle);
}

void TF_Pallet::B_MontarClick() {
    if (!B_Montar->isEnabled())
        return;
    // Set when suspending as well as when starting, so the operation still says M after the
    // assembly is left; EncerraPallet relies on that to offer the next assembly.
    operacao = QStringLiteral("M");
    if (mode_ != ReadingMode::Assembling) {
        startAssembling();
        return;
    }
    if (reader_->isOpen())
        reader_->close();
    setMode(ReadingMode::Idle);
    pnlCodBar->setVisible(false);
}

// Used by the button and by EncerraPallet for the next pallet. When the window is already
// assembling the reader is running and is not started again; only the assembly dialog comes up.
void TF_Pallet::startAssembling() {
    if (mode_ != ReadingMode::Assembling && !startReader())
        return;
    setMode(ReadingMode::Assembling);
    IniciaMontagem();
}

void TF_Pallet::IniciaMontagem() {
    auto dialog = std::make_unique<TF_PalletMontar>(this);
    if (ui::execModal(*dialog) != ui::mrOk) {
        // The reader port is left as it is.
        setMode(ReadingMode::Idle);
        pnlCodBar->setVisible(false);
        B_CodBarManual->setVisible(true);
        // Forgetting the pallet before the refresh makes the list open without a pallet being
        // filled, so it stays on its first row.
        reading_.pallet.reset();
        AtualizaPallets();
        return;
    }
    montaPallet(dialog->montagem());
}

// Makes the chosen pallet the one being filled and records which labels the assembly prints. The
// pallet has to be set before the list is refreshed, so the list lands on it, and buscaPallet has
// to run before the end, where its row is tested for a closed pallet.
void TF_Pallet::montaPallet(const Montagem& montagem) {
    reading_.pallet = montagem.idPallet;
    session::InsereClausulaIn(0, montagem.idPallet);
    AtualizaPallets();
    reading_.buscaPallet(montagem.idPallet);

    // The choices are this assembly's, for its pallet: nothing of an earlier assembly's carries
    // over, also when a layout is refused below (a refused layout prints nothing).
    reading_.assembly.emplace();
    AssemblyLabels& choices = *reading_.assembly;
    choices.idPallet = montagem.idPallet;
    const auto inactive = [this](const QString& number) {
        messages_->inform(QStringLiteral("O Layout (") + number +
                          QStringLiteral(") encontra-se inativo! Por favor, verifique!"));
    };
    // Each choice is written only after its layout passed, and a refusal ends the method. With an
    // inactive box layout no label is printed at all, because the pallet label is not reached;
    // with an active box layout and an inactive pallet layout, box labels are printed and the
    // pallet label is not.
    if (montagem.imprimeEtiquetaCaixa) {
        if (session::LayoutExportacaoAtivo(montagem.layoutCaixa.toDouble()) != 1) {
            inactive(montagem.layoutCaixa);
            return;
        }
        choices.imprimeEtiquetaCaixaMontagem = true;
        choices.layoutCaixaMontagem = montagem.layoutCaixa.toDouble();
    }
    if (montagem.imprimeEtiquetaPallet) {
        if (montagem.layoutPallet.isEmpty()) {
            messages_->inform(
                QStringLiteral("Atenção! Layout de Pallet Homogêneo não informado \nnos Parâmetros de "
                               "Produção na aba \"Etiqueta\"."));
            return;
        }
        if (session::LayoutExportacaoAtivo(montagem.layoutPallet.toDouble()) != 1) {
            inactive(montagem.layoutPallet);
            return;
        }
        choices.imprimeEtiquetaPalletMontagem = true;
        choices.layoutPalletMontagem = montagem.layoutPallet.toDouble();
    }
    if (Q_BuscaPallet.fieldByName(QStringLiteral("SITUACAO")).asString() == u"E")
        messages_->inform(QStringLiteral("Pallet encerrado! "));
}

void TF_Pallet::B_EncerrarClick() {
    if (!B_Encerrar->isEnabled())
        return;
    EncerraPallet();
}

void TF_Pallet::B_DesmontarClick() {
    if (!B_Desmontar->isEnabled())
        return;
    reader_->close();
    {
        TF_PalletDesmontar dialog(this);
        ui::execModal(dialog);
    }
    // The pallet dismantled may be the one being filled, which is then filled no more.
    reading_.stopFillingIfRemoved();
    AtualizaPallets();
}

void TF_Pallet::B_AlocarClick() {
    if (!B_Alocar->isEnabled())
        return;
    reader_->close();
    {
        TF_PalletManual window(this);
        ui::execModal(window);
    }
    AtualizaPallets();
    AbrePortaLeitor();
}

// The addressing window has a port of its own, so this one is released first. The inner block
// destroys that window before AbrePortaLeitor takes the port again; without it both would exist at
// that moment. The neighbouring handlers that close the reader follow the same pattern.
void TF_Pallet::B_EnderecarClick() {
    if (!B_Enderecar->isEnabled())
        return;
    reader_->close();
    {
        TF_EnderecamentoPallet window(this);
        window.montando_pallet = true;
        ui::execModal(window);
    }
    AbrePortaLeitor();
}

void TF_Pallet::B_RetirarClick() {
    if (!B_Retirar->isEnabled())
        return;
    reader_->close();
    {
        TF_PalletConsulta window(this);
        // The consultation window also serves for taking pallets out, and has to be told so before
        // it is shown.
        window.preparaRetirada();
        ui::execModal(window);
    }
    AbrePortaLeitor();
    AtualizaPallets();
}

void TF_Pallet::B_ConsultarClick() {
    if (!B_Consultar->isEnabled())
        return;
    reader_->close();
    {
        // Its messages close by themselves when this window's do.
        inquiry::TF_ConsultaEtiqueta window(this, [this] {
            return Q_Parametros.active() && !Q_Parametros.isEmpty() &&
                   Q_Parametros.fieldByName(QStringLiteral("mensagem_automatica")).asFloat() == 1;
        });
        ui::execModal(window);
    }
    AbrePortaLeitor();
}

void TF_Pallet::B_DetalhesClick() {
    AtualizaPallets();
    TF_PalletDetalhe window(this);
    ui::execModal(window);
}

void TF_Pallet::B_CaixasClick() {
    AtualizaPallets();
    TF_PalletItem window(this);
    ui::execModal(window);
}

void TF_Pallet::B_PesquisaPalletClick() {
    // The answers are copied out because the search window is gone once the block ends. An
    // exception in the search becomes a warning, and the handler then stops without reading
    // anything.
    bool pesquisou = false;
    double idPallet = 0;
    try {
        // Without owner, as the search has always been opened.
        TF_PalletPesquisa window(nullptr);
        ui::execModal(window);
        pesquisou = window.Pesquisou;
        idPallet = window.id_pallet;
    } catch (const std::exception&) {
        ui::Dialogs::warning(QStringLiteral("Problemas ao pesquisar os pallets."),
                             QStringLiteral(".:: Advertência ::."), this);
        return;
    }
    // A confirmation on an empty list hands back no pallet: there is nothing to read.
    if (!pesquisou || idPallet == 0)
        return;
    // The chosen pallet is read as its label would be, with reading on (turned on again when it
    // already was).
    if (mode_ == ReadingMode::Reading)
        setMode(ReadingMode::Idle);
    // The click goes through B_LerClick, which toggles; that is why a running reading mode was set
    // to Idle just before, as otherwise this click would switch it off.
    B_Ler->click();
    ComDataPacketLeitorPacket(QStringLiteral("P") + platform::floatToStr(idPallet));
}

// Empties the list and fills it with up to three pallet layouts from the current row of Q_Layout,
// which must be open. With layouts 12, null and 15, the list becomes 12 and 15, or 12, 0 and 15
// when nulosComoZero is set. A column the query lacks is treated like a null.
void TF_Pallet::insereLayoutsPallet(int chave, bool nulosComoZero) {
    session::LimpaClausulaIn(chave);
    for (const char* layout : {"LAYOUT_PALLET_MISTO", "LAYOUT_PALLET_HOMOGENEO", "LAYOUT_PALLET_PESO"}) {
        const auto field = Q_Layout.findField(QString::fromLatin1(layout));
        if (field && !field->isNull())
            session::InsereClausulaIn(chave, field->asFloat());
        else if (nulosComoZero)
            session::InsereClausulaIn(chave, 0.0);
    }
}

void TF_Pallet::B_CarregarGRFClick() {
    const double empresa = session::RetornaEmpresa().toDouble();
    Q_Layout.close();
    Q_Layout.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    Q_Layout.open();
    // Also empties list 99, so layouts of an earlier click do not pile up; the loop below then
    // adds five box and pallet layouts for each row. List 33 has to be filled before
    // Q_EtiquetasPallet is opened.
    insereLayoutsPallet(99, true);
    // The box layouts' statement refills the pallet layouts' list as the package query does.
    insereLayoutsPallet(33, false);
    Q_EtiquetasPallet.close();
    Q_EtiquetasPallet.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    Q_EtiquetasPallet.open();
    for (Q_EtiquetasPallet.first(); !Q_EtiquetasPallet.eof(); Q_EtiquetasPallet.next()) {
        for (const char* layout : {"ID_LAYOUT_EXP", "ID_LAYOUT_EXP_SECUNDARIO", "ID_LAYOUT_EXP_REPROCESSO",
                                   "ID_LAYOUT_ETIQUETA_PALLET", "LAYOUT_PALLET_HOMOGENEO"})
            session::InsereClausulaIn(99,
                                      Q_EtiquetasPallet.fieldByName(QString::fromLatin1(layout)).asFloat());
    }
    // The layouts now stand in list 99, so the query is closed before the modal window opens.
    Q_EtiquetasPallet.close();
    printer_packages::TF_ImpressaoEtiquetaInternaGRF window(this);
    ui::execModal(window);
}

void TF_Pallet::B_TransferirClick() {
    TF_EnderecamentoCaixaTransferencia window(this);
    ui::execModal(window);
}

// Closes the pallet being filled, or the list's current one when none is, and then offers its
// label. It ends early, without going on to the next assembly, when the parameters do not ask for
// the label or the operator declines it.
void TF_Pallet::EncerraPallet(bool proximaMontagem) {
    if (!reading_.pallet && Q_Pallet.active() && !Q_Pallet.isEmpty())
        reading_.pallet = Q_Pallet.fieldByName(QStringLiteral("ID_PALLET")).asFloat();
    if (!reading_.pallet)
        return;  // nothing in the list to close
    reading_.buscaPallet(*reading_.pallet);
    // The number is taken from the row just searched, so what is closed is the pallet as found in
    // the database.
    reading_.fecharPallet(Q_BuscaPallet.fieldByName(QStringLiteral("ID_PALLET")).value());
    AtualizaPallets();
    messages_->inform(QStringLiteral("Pallet já concluído! "));
    if (Q_Parametros.isEmpty() ||
        Q_Parametros.fieldByName(QStringLiteral("imp_etiqueta_montagem_pallet")).asFloat() != 1)
        return;
    // A timer still running from the message before could otherwise close the question before the
    // operator answers it.
    Timer2->stop();
    if (messages_->ask(QStringLiteral("Pallet Encerrado! Deseja Imprimir a Etiqueta?")) !=
        peripherals::Answer::Yes)
        return;
    // A disabled button ignores click(), and setMode disables this one during reading and
    // assembling, so it is enabled for the label.
    B_Etiqueta->setEnabled(true);
    B_Etiqueta->click();
    AtualizaPallets();
    // Assembling, or an assembly left with "Suspender": the next pallet's assembly follows at
    // once, with the window assembling; cancelling it leaves the mode.
    if (operacao == u"M" && proximaMontagem)
        startAssembling();
}

// ---- the other pallet windows' view --------------------------------------------------------------

QVariant TF_Pallet::currentPallet() const {
    if (!Q_Pallet.active() || Q_Pallet.isEmpty())
        return {};
    return Q_Pallet.fieldByName(QStringLiteral("ID_PALLET")).value();
}

// Returns the window's own query, not a copy. The next search, including the one EncerraPallet
// makes, replaces its row, so callers should take what they need before calling anything else
// here.
const db::Query& TF_Pallet::buscaPallet(double idPallet) {
    reading_.buscaPallet(idPallet);
    return Q_BuscaPallet;
}

// Like buscaPallet it hands out a shared query, which is run again on each call; a result still
// being walked through is lost when another product is asked for.
db::Query& TF_Pallet::similares(const QString& codigoProduto) {
    Q_Similar.close();
    Q_Similar.paramByName(QStringLiteral("codigo_produto")).setAsString(codigoProduto);
    Q_Similar.open();
    return Q_Similar;
}

void TF_Pallet::encerraPallet(double idPallet) {
    // Closing works on the pallet being filled: the other pallet takes its place for the
    // closing (its label included) and gives it back afterwards, also when the closing fails.
    struct Devolve {
        TF_Pallet& w;
        std::optional<double> pallet;
        ~Devolve() { w.reading_.pallet = pallet; }
    } devolve{*this, reading_.pallet};
    // If pallet 100 is being filled and another window closes 200, everything inside EncerraPallet
    // sees 200, the list refresh included, so the list ends on 200. On return the pallet is 100
    // again, and the list goes back to it at the next refresh. If none was being filled, none is
    // afterwards.
    reading_.pallet = idPallet;
    // A pallet closed from another window starts no assembly: the operation may still say "M"
    // from an assembly left earlier, and the other window is waiting for its own answer.
    EncerraPallet(false);
}

// Null while no pallet window is registered, which suits callers that can do without one;
// palletWindow is for those that cannot.
PalletContext* palletContext() {
    return F_Pallet();
}

// Throws instead of returning null, so the result can be used directly. The reference is good only
// while the window lives and should not be stored.
PalletContext& palletWindow() {
    PalletContext* context = palletContext();
    if (!context)
        throw std::runtime_error("A janela de pallets não está aberta.");
    return *context;
}

}  // namespace pallets
