// The pallet assembly dialog: its controls, lookups, exit checks, guards, the checks of OK and the
// insert of the pallet row.
#include "pallets/U_PalletMontar.h"

#include "db/DatabaseError.h"
#include "platform/NumberFormat.h"
#include "session/SharedRoutines.h"
#include "station/U_VerificaSenha.h"
#include "ui/C_PesquisaGlobal5.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"
#include "ui/Modal.h"
#include "ui/NumEdit.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QToolButton>

#include <stdexcept>

namespace pallets {
namespace {

// Name passed to the queries that the methods below build on the spot; the lookup statements go to
// the search window instead.
const QString kDataBase = QStringLiteral("Data_Base");

// The lookup handlers take the value returned by the search window as the code for the edit, so
// the code column has to stay where the column numbers given to Open expect it.
const QString kProdutoSql = QStringLiteral(
    "SELECT /*PRG# 7637*/ CODIGO_PRODUTO \"Código\", DESCRICAO \"Descrição\" "
    "FROM NORDA_VEN.PRODUTO ORDER BY DESCRICAO");
const QString kClienteSql = QStringLiteral(
    "SELECT /*PRG# 7637*/ CODIGO_CLIENTE \"Código\", RAZAO_SOCIAL \"Descrição\" "
    "FROM NORDA_FIN.CLIENTE ORDER BY RAZAO_SOCIAL");
const QString kOrdemVendaSql = QStringLiteral(
    "SELECT /*PRG #8045*/ id_ordem_venda \"Código\", Numero_Referencia_Cliente \"N° Ref Cliente.\", "
    "descricao \"Descrição\", numero_referencia_frigorifico \"N° Ref Frigorífico\", "
    "shipping_marks \"Shipping Marks\" FROM Norda_Ven.Ordem_Venda ORDER BY descricao");
// The same filter as in edtDestinoExit: type 'D', and a null ativo counts as active. If the two
// drifted apart, the list could offer a destination that the exit check then refuses and resets to
// 0.
const QString kDestinoAbateSql = QStringLiteral(
    "SELECT id_destino_abate \"Código\", descricao \"Descrição\" FROM norda_pec.destino_abate "
    "WHERE tipo_destino = 'D' AND nvl(ativo, 1) = 1 ORDER BY id_destino_abate");
// The list yields CODIGO_CAMARA, which is what the operator types, while the pallet row stores
// ID_CAMARA. The translation happens in nedtCamaraExit and once more at OK.
const QString kCamaraSql = QStringLiteral(
    "SELECT /*PRG# 7637*/ C.CODIGO_CAMARA \"Código\", C.DESCRICAO \"Descrição\", "
    "c.numero_camara \"Número Câmara\" FROM NORDA_MAT.CAMARA C ORDER BY C.DESCRICAO");
// Here a null ativo leaves the layout out of the list, unlike the slaughter destinations. A typed
// number does not pass through this list; layoutExit checks it on its own.
const QString kLayoutSql = QStringLiteral(
    "SELECT /*PRG #1626*/ ID_LAYOUT_EXP \"Código\", DESCRICAO \"Descrição\" FROM NORDA_VEN.LAYOUT_EXP "
    "WHERE ativo = 1 and destino = 'ET'");

// One anonymous PL/SQL block, so the insert and its commit go to the server in a single execution.
// When the insert fails the commit is not reached. The opening date and user come from the
// database session (sysdate, user), not from this workstation.
const QStringList kInserePalletSql{
    QStringLiteral("begin /*PRG# 7637*/"),
    QStringLiteral(
        "  insert into norda_pcp.pallet (id_pallet, sequencial_produto, data_abertura, usuario_abertura,"),
    QStringLiteral("         situacao, codigo_cliente, id_camara, id_ordem_venda, desmontar_automatico,"),
    QStringLiteral("         id_destino_abate, tipo, tara_pallet, tara_rack, tara_strech, tara_cantoneira,"),
    QStringLiteral("         origem, nome_terminal)"),
    QStringLiteral("  values (:id_pallet, :produto, sysdate, trim(user), 'I', :cliente, :id_camara,"),
    QStringLiteral(
        "          :id_ordem_venda, :desmontar_automatico, :id_destino_abate, :tipo, :tara_pallet,"),
    QStringLiteral("          :tara_rack, :tara_strech, :tara_cantoneira, 'E', :nome_terminal);"),
    QStringLiteral("  commit;"),
    QStringLiteral("end;"),
};

// The type is set explicitly because a null brings no value from which one could be derived.
void setNull(db::Param& param, db::FieldType type) {
    param.setDataType(type);
    param.clear();
}

// A float parameter that is null when the value is 0 ("none").
void setFloatOrNull(db::Query& q, const QString& name, double value) {
    db::Param& param = q.paramByName(name);
    // For example, a client code of 0 is stored as null, while 120 is stored as 120. It suits
    // codes and ids, where 0 means that nothing was chosen; the tares do not use it because 0 is a
    // real weight.
    if (value == 0)
        setNull(param, db::ftFloat);
    else
        param.setAsFloat(value);
}

double layoutNumber(const QLineEdit* edit) {
    return edit->text().trimmed().toDouble();
}

QString numberText(double value) {
    return platform::floatToStr(value);
}

}  // namespace

// Qt calls this when the operator clicks the box or presses the space bar, but not for setChecked,
// so the code can change the state without asking OnEditing. After a refusal the state stays as it
// was, yet the clicked signal is still emitted.
void TEditGuardedCheckBox::nextCheckState() {
    bool allowed = true;
    if (OnEditing) {
        // Starts as a refusal: if OnEditing ends in an exception the assignment below never
        // happens and the box keeps its state.
        allowed = false;
        ui::guarded([&] { allowed = OnEditing(); });
    }
    if (allowed)
        QCheckBox::nextCheckState();
}

TF_PalletMontar::TF_PalletMontar(QWidget* parent) : TFilter5(parent) {
    setObjectName(QStringLiteral("F_PalletMontar"));
    setWindowTitle(QStringLiteral("Montar Pallet"));
    // Sizeable, unlike the other small dialogs.
    setWindowFlags(windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint);
    setSizeGripEnabled(true);
    // Only the statement is set here. preparaMontagem opens it at each showing and leaves it open,
    // because cbDesmontaAutEditing reads a field of the same row later.
    Q_Parametros.setSql(
        QStringLiteral("select /*PRG# 6312*/ mensagem_automatica, imp_etiqueta_montagem_pallet, "
                       "utiliza_bloq_destino_pallet_ov, "
                       "desmontar_pallet_comp_padrao, desmontar_pallet_ler_etq_exp from norda_pcp.parametros "
                       "where codigo_empresa = :codigo_empresa"));
    // The controls come first because wireHandlers connects to them. It also means that ticking
    // rbProduto during construction fires no handler and so touches no database.
    buildControls();
    wireHandlers();
}

TF_PalletMontar::~TF_PalletMontar() = default;

// Lays the controls out on a four-column grid: title or check box, edit, search button and
// description. The row counter is shared with addCodeRow by reference, so the order of the blocks
// below is the order on the screen; a new block has to advance the counter itself or go through
// addCodeRow.
void TF_PalletMontar::buildControls() {
    QWidget* area = clientArea();
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(12, 10, 12, 12);
    // The description column takes the spare width when the dialog is widened.
    grid->setColumnStretch(3, 1);
    int row = 0;

    const auto label = [area](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, area);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto numEdit = [area](const char* name, int decimals) {
        auto* e = new ui::TNumEdit(area);
        e->setObjectName(QString::fromLatin1(name));
        e->setDecimals(decimals);
        return e;
    };
    const auto lookupButton = [area](const char* name) {
        auto* b = new QToolButton(area);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("..."));
        // Enter and Tab go from edit to edit; the button is reached by the mouse or by F3.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    const auto checkBox = [area](const char* name, const QString& caption) {
        auto* c = new QCheckBox(caption, area);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    const auto description = [&label](const char* name) {
        QLabel* l = label(name, {});
        l->setMinimumWidth(220);
        return l;
    };
    const auto addCodeRow = [&](QWidget* title, QWidget* edit, QWidget* button, QWidget* desc) {
        grid->addWidget(title, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(button, row, 2);
        grid->addWidget(desc, row, 3);
        ++row;
    };

    lblIdPallet = label("lblIdPallet", QStringLiteral("Pallet"));
    nedtIdPallet = numEdit("nedtIdPallet", 0);
    nedtIdPallet->setShowSeparator(true);
    // The operator cannot type the number; it is drawn from the sequence in preparaMontagem.
    nedtIdPallet->setEnabled(false);
    grid->addWidget(lblIdPallet, row, 0);
    grid->addWidget(nedtIdPallet, row++, 1);

    // Both radio buttons share the same parent, so Qt makes them exclusive: checking rbProduto
    // unchecks rbMisto. AlteraTipoPallet relies on this to take back a refused mixed pallet.
    rbProduto = new QRadioButton(QStringLiteral("Produto"), area);
    rbProduto->setObjectName(QStringLiteral("rbProduto"));
    rbProduto->setChecked(true);
    rbMisto = new QRadioButton(QStringLiteral("Misto"), area);
    rbMisto->setObjectName(QStringLiteral("rbMisto"));
    grid->addWidget(rbProduto, row, 0);
    grid->addWidget(rbMisto, row++, 1);

    nedtProduto = numEdit("nedtProduto", 0);
    nedtProduto->setShowSeparator(false);
    b_produto = lookupButton("b_produto");
    lblProduto = description("lblProduto");
    addCodeRow(label("lblTituloProduto", QStringLiteral("Produto")), nedtProduto, b_produto, lblProduto);

    cbCliente = checkBox("cbCliente", QStringLiteral("Cliente"));
    nedtCliente = numEdit("nedtCliente", 0);
    nedtCliente->setShowSeparator(false);
    b_cliente = lookupButton("b_cliente");
    lblCliente = description("lblCliente");
    addCodeRow(cbCliente, nedtCliente, b_cliente, lblCliente);

    cbContratoOV = checkBox("cbContratoOV", QStringLiteral("O.V."));
    nedContratoOV = numEdit("nedContratoOV", 0);
    nedContratoOV->setShowSeparator(false);
    b_contratoOV = lookupButton("b_contratoOV");
    lblContratoOV = description("lblContratoOV");
    addCodeRow(cbContratoOV, nedContratoOV, b_contratoOV, lblContratoOV);

    chkDestino = checkBox("chkDestino", QStringLiteral("Destino Abate"));
    edtDestino = numEdit("edtDestino", 0);
    edtDestino->setShowSeparator(false);
    btnDestinoAbate = lookupButton("btnDestinoAbate");
    lblDestinoAbate = description("lblDestinoAbate");
    addCodeRow(chkDestino, edtDestino, btnDestinoAbate, lblDestinoAbate);

    lblTituloCamara = label("lblTituloCamara", QStringLiteral("Câmara"));
    nedtCamara = numEdit("nedtCamara", 0);
    nedtCamara->setShowSeparator(false);
    b_Camara = lookupButton("b_Camara");
    lblCamara = description("lblCamara");
    addCodeRow(lblTituloCamara, nedtCamara, b_Camara, lblCamara);

    cbDesmontaAut =
        new TEditGuardedCheckBox(QStringLiteral("Desmontar Automaticamente ao ler Caixa na Expedição"), area);
    cbDesmontaAut->setObjectName(QStringLiteral("cbDesmontaAut"));
    grid->addWidget(cbDesmontaAut, row++, 0, 1, 4);

    const auto layoutEdit = [area](const char* name) {
        auto* e = new QLineEdit(area);
        e->setObjectName(QString::fromLatin1(name));
        // Accepts an empty text or up to nine digits, so the layout edits hold no sign, separator
        // or letters. The validator belongs to the edit and is deleted with it.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    cb_Layout_Pallet = checkBox("cb_Layout_Pallet", QStringLiteral("Layout Etiqueta Pallet"));
    Edit_LayOut_Pallet = layoutEdit("Edit_LayOut_Pallet");
    b_layout_Pallet = lookupButton("b_layout_Pallet");
    Label5 = description("Label5");
    addCodeRow(cb_Layout_Pallet, Edit_LayOut_Pallet, b_layout_Pallet, Label5);
    grid->addWidget(label("lblNotaLayoutPallet", QStringLiteral("(quando o layout for diferente do padrão)")),
                    row++, 1, 1, 3);

    cb_Layout_Caixa = checkBox("cb_Layout_Caixa", QStringLiteral("Layout Etiqueta Caixa"));
    Edit_LayOut_Caixa = layoutEdit("Edit_LayOut_Caixa");
    b_layout_Caixa = lookupButton("b_layout_Caixa");
    Label1 = description("Label1");
    addCodeRow(cb_Layout_Caixa, Edit_LayOut_Caixa, b_layout_Caixa, Label1);
    grid->addWidget(
        label("lblNotaLayoutCaixa",
              QStringLiteral("(informar caso deseje que seja impressa uma etiqueta a cada leitura)")),
        row++, 1, 1, 3);

    gbTaras = new QGroupBox(QStringLiteral("Taras"), area);
    gbTaras->setObjectName(QStringLiteral("gbTaras"));
    auto* taras = new QGridLayout(gbTaras);
    // Places a caption above its weight edit in the given column of the group. The weights have
    // three decimals and go into the insert as they stand.
    const auto tara = [&](const char* name, const QString& caption, int column) {
        auto* l = new QLabel(caption, gbTaras);
        auto* e = new ui::TNumEdit(gbTaras);
        e->setObjectName(QString::fromLatin1(name));
        e->setDecimals(3);
        l->setBuddy(e);
        taras->addWidget(l, 0, column);
        taras->addWidget(e, 1, column);
        return e;
    };
    nedtTaraPallet = tara("nedtTaraPallet", QStringLiteral("Pallet"), 0);
    nedtTaraRack = tara("nedtTaraRack", QStringLiteral("Rack"), 1);
    nedtTaraStrech = tara("nedtTaraStrech", QStringLiteral("Strech"), 2);
    nedtTaraCantoneira = tara("nedtTaraCantoneira", QStringLiteral("Cantoneira"), 3);
    grid->addWidget(gbTaras, row++, 0, 1, 4);
    // By now the counter has reached 13: rows 0 to 12 hold the controls, and the empty row after
    // them takes the spare height, so the controls stay together at the top.
    grid->setRowStretch(row, 1);

    // Called directly because the toggled signals are not connected yet. Both layout boxes start
    // unticked, so their edits start disabled. The client, order and destination groups get their
    // first state from AlteraTipoPallet when the dialog is shown.
    HabilitaLayouts();
    resize(560, 541);
}

void TF_PalletMontar::wireHandlers() {
    // Switching the kind makes both radio buttons emit toggled, one with true and one with false.
    // Reacting to true alone runs AlteraTipoPallet once per switch.
    connect(rbProduto, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ui::guarded([this] { AlteraTipoPallet(); });
    });
    connect(rbMisto, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ui::guarded([this] { AlteraTipoPallet(); });
    });
    for (QCheckBox* box : {cbCliente, cbContratoOV})
        connect(box, &QCheckBox::toggled, this, ui::guard([this] { HabilitaClienteContrato(); }));
    // Connected to clicked, not toggled, so the default that preparaMontagem sets with setChecked
    // does not run this handler.
    connect(cbDesmontaAut, &QCheckBox::clicked, this, ui::guard([this] { HabilitaClienteContrato(); }));
    // The veto is asked before the state changes; the clicked handler above comes after it.
    cbDesmontaAut->OnEditing = [this] { return cbDesmontaAutEditing(); };
    connect(chkDestino, &QCheckBox::toggled, this, ui::guard([this] { HabilitaDestinoAbate(); }));
    for (QCheckBox* box : {cb_Layout_Pallet, cb_Layout_Caixa})
        connect(box, &QCheckBox::toggled, this, ui::guard([this] { HabilitaLayouts(); }));

    connect(b_produto, &QToolButton::clicked, this, ui::guard([this] { b_produtoClick(); }));
    connect(b_cliente, &QToolButton::clicked, this, ui::guard([this] { b_clienteClick(); }));
    connect(b_contratoOV, &QToolButton::clicked, this, ui::guard([this] { b_contratoOVClick(); }));
    connect(btnDestinoAbate, &QToolButton::clicked, this, ui::guard([this] { btnDestinoAbateClick(); }));
    connect(b_Camara, &QToolButton::clicked, this, ui::guard([this] { b_CamaraClick(); }));
    connect(b_layout_Pallet, &QToolButton::clicked, this,
            ui::guard([this] { b_layoutClick(Edit_LayOut_Pallet); }));
    connect(b_layout_Caixa, &QToolButton::clicked, this,
            ui::guard([this] { b_layoutClick(Edit_LayOut_Caixa); }));

    // These handlers validate a code when the focus leaves its edit. The search buttons call the
    // same methods directly, so a picked code and a typed one go through the same checks.
    const auto onExit = [this](QWidget* control, std::function<void()> handler) {
        exits_.onExit(control, std::move(handler));
    };
    onExit(nedtProduto, [this] { nedtProdutoExit(); });
    onExit(nedtCliente, [this] { nedtClienteExit(); });
    onExit(nedContratoOV, [this] { nedContratoOVExit(); });
    onExit(edtDestino, [this] { edtDestinoExit(); });
    onExit(nedtCamara, [this] { nedtCamaraExit(); });
    onExit(Edit_LayOut_Pallet, [this] { layoutExit(Edit_LayOut_Pallet, Label5); });
    onExit(Edit_LayOut_Caixa, [this] { layoutExit(Edit_LayOut_Caixa, Label1); });
}

// Collects what the opener needs after OK. id_pallet receives its number only after the insert has
// succeeded. Each layout text has to be read together with its flag, since unticking a layout box
// does not erase the number typed beside it.
Montagem TF_PalletMontar::montagem() const {
    return {id_pallet, cb_Layout_Caixa->isChecked(), Edit_LayOut_Caixa->text().trimmed(),
            cb_Layout_Pallet->isChecked(), Edit_LayOut_Pallet->text().trimmed()};
}

// ---- showing ---------------------------------------------------------------------------------

void TF_PalletMontar::FormShow() {
    TFilter5::FormShow();
    try {
        preparaMontagem();
    } catch (...) {
        // Without its pallet number and parameters the dialog cannot open a pallet: it closes as
        // cancelled once the error was shown.
        QMetaObject::invokeMethod(
            this, [this] { reject(); }, Qt::QueuedConnection);
        throw;
    }
}

// Prepares one showing. The parameters are read first because the default of cbDesmontaAut and its
// guard depend on them, and the permission setting is read before AlteraTipoPallet, which consults
// it. An exception at any step goes to FormShow, which closes the dialog.
void TF_PalletMontar::preparaMontagem() {
    nomeTerminal = session::NomeTerminal();
    v_IdCamara = QVariant();
    // While this is false cbDesmontaAutEditing lets a change through without looking at
    // Q_Parametros. It turns true only after the query has been opened, so the guard does not read
    // the field from a closed query.
    setouDesmontarAutomaticoDefault = false;
    const QVariant empresa = session::RetornaEmpresa();
    Q_Parametros.close();
    Q_Parametros.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa.toDouble());
    Q_Parametros.open();
    if (Q_Parametros.fieldByName(QStringLiteral("DESMONTAR_PALLET_LER_ETQ_EXP")).asFloat() == 1)
        cbDesmontaAut->setChecked(true);
    setouDesmontarAutomaticoDefault = true;
    // Drawn now, so the operator sees the number; a cancelled dialog leaves it unused.
    nedtIdPallet->setValue(session::ProximoSequencial(QStringLiteral("NORDA_PCP.SQ_PALLET")));
    cbCliente->setChecked(false);
    cbContratoOV->setChecked(false);
    {
        // Silences rbProduto, which would otherwise run AlteraTipoPallet from its signal when the
        // last pallet was a mixed one, and then again from the explicit call below. The blocker
        // ends with this small scope, so later clicks work as usual.
        const QSignalBlocker quiet(rbProduto);
        rbProduto->setChecked(true);
    }
    // A permission confirmed for a mixed pallet lasts for one showing; the next one asks again.
    validouPalletMisto = false;
    utilizaPermissaoMisto = session::BuscaValorCampo(QStringLiteral("NORDA_PCP.PARAMETROS"),
                                                     QStringLiteral("UTILIZA_PERMISSAO_PALLET_MISTO"),
                                                     QStringLiteral("CODIGO_EMPRESA"), {}, empresa);
    // Called explicitly because no signal announced the kind. It clears the product, sets what is
    // enabled and places the first focus.
    AlteraTipoPallet();
}

// ---- kind of pallet and the enabling of the groups -------------------------------------------

bool TF_PalletMontar::ehProduto() const {
    return rbProduto->isChecked();
}

// Applies the chosen kind. A product pallet needs no permission and ends early. A mixed one may
// need a login, and when that is cancelled, refused or fails, rbProduto is checked again, which
// re-enters this method through its signal. The recursion stops there because the product branch
// returns before the login.
void TF_PalletMontar::AlteraTipoPallet() {
    nedtProduto->clear();
    // The code was just emptied, so this takes the branch that clears the description without a
    // query.
    nedtProdutoExit();
    const bool produto = ehProduto();
    nedtProduto->setEnabled(produto);
    b_produto->setEnabled(produto);
    lblProduto->setEnabled(produto);
    HabilitaClienteContrato();
    HabilitaDestinoAbate();
    if (produto) {
        nedtProduto->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The login is skipped when the company does not use the permission or when it was already
    // confirmed during this showing. A null setting converts to 0 and therefore asks for nothing.
    if (utilizaPermissaoMisto.toDouble() != 1 || validouPalletMisto) {
        cbCliente->setFocus(Qt::OtherFocusReason);
        return;
    }
    bool conectou = false;
    bool permitido = false;
    try {
        station::TF_VerificaSenha login(this);
        ui::execModal(login);
        // Conectou separates a login given up from one without permission: the first returns to a
        // product pallet silently, the second shows a message before doing so.
        conectou = login.Conectou;
        if (conectou)
            permitido = VerificaPermissaoPalletMisto(login.Usuario->text());
    } catch (...) {
        // A mixed pallet is never left chosen without a confirmed permission.
        rbProduto->setChecked(true);
        throw;
    }
    if (conectou && permitido) {
        cbCliente->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (conectou)
        ui::Dialogs::information(QStringLiteral("Usuário sem permissão para montar Pallet Misto!"), {}, this);
    rbProduto->setChecked(true);  // runs AlteraTipoPallet again for a product pallet
}

// Checks the user who has just logged in, who may differ from the one running the session. A user
// without a row in FUNCIONARIO is refused. Success is remembered in validouPalletMisto, so
// switching to product and back to mixed does not ask for a second login.
bool TF_PalletMontar::VerificaPermissaoPalletMisto(const QString& usuario) {
    db::Query q(kDataBase);
    q.setSql(
        QStringLiteral("SELECT /*PRG #7637*/ PERMITE_MONTAR_PALLET_MISTO FROM NORDA_RH.FUNCIONARIO "
                       "WHERE USERNAME = :USERNAME"));
    q.paramByName(QStringLiteral("USERNAME")).setAsString(usuario);
    q.open();
    const bool permitido = !q.isEmpty() && q.field(0).asFloat() == 1;
    if (permitido)
        validouPalletMisto = true;
    return permitido;
}

// Brings the client and sales order groups in line with their check boxes. The codes are erased on
// unticking because SpeedButton2Click passes the values of the edits to the insert without looking
// at the boxes; a code left behind would end up in the pallet row.
void TF_PalletMontar::HabilitaClienteContrato() {
    if (!cbCliente->isChecked()) {
        nedtCliente->clear();
        lblCliente->clear();
    }
    if (!cbContratoOV->isChecked()) {
        nedContratoOV->clear();
        lblContratoOV->clear();
    }
    // The casts give the list a single element type, which the loop over a braced list needs.
    for (QWidget* w : {static_cast<QWidget*>(nedtCliente), static_cast<QWidget*>(b_cliente),
                       static_cast<QWidget*>(lblCliente)})
        w->setEnabled(cbCliente->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(nedContratoOV), static_cast<QWidget*>(b_contratoOV),
                       static_cast<QWidget*>(lblContratoOV)})
        w->setEnabled(cbContratoOV->isChecked());
}

// Follows the same rule as the client group: unticking resets the code to 0, which Inserir_Pallet
// stores as null.
void TF_PalletMontar::HabilitaDestinoAbate() {
    const bool on = chkDestino->isChecked();
    edtDestino->setEnabled(on);
    btnDestinoAbate->setEnabled(on);
    if (!on) {
        edtDestino->setValue(0);
        lblDestinoAbate->clear();
    }
}

// Unlike the client and destination groups, the typed number survives unticking and is there again
// when the box is ticked. Nothing uses it by mistake as long as readers look at the flag, as
// SpeedButton2Click does.
void TF_PalletMontar::HabilitaLayouts() {
    for (QWidget* w : {static_cast<QWidget*>(Edit_LayOut_Pallet), static_cast<QWidget*>(b_layout_Pallet),
                       static_cast<QWidget*>(Label5)})
        w->setEnabled(cb_Layout_Pallet->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(Edit_LayOut_Caixa), static_cast<QWidget*>(b_layout_Caixa),
                       static_cast<QWidget*>(Label1)})
        w->setEnabled(cb_Layout_Caixa->isChecked());
}

// Compares the client of the sales order with the one typed. It applies only when both boxes are
// ticked; otherwise there is nothing to compare and it returns true. On a mismatch it shows the
// message itself, so callers must not add one.
bool TF_PalletMontar::ValidaClienteContrato() {
    if (!cbContratoOV->isChecked() || !cbCliente->isChecked())
        return true;
    QVariant clienteContrato;
    bool lido = false;
    try {
        clienteContrato = session::BuscaValorCampo(
            QStringLiteral("NORDA_VEN.ORDEM_VENDA"), QStringLiteral("CODIGO_CLIENTE"),
            QStringLiteral("ID_ORDEM_VENDA"), {}, nedContratoOV->value());
        // Reached only when the lookup returned. After an exception lido stays false and
        // clienteContrato stays null, so the method refuses and the message shows empty
        // parentheses for the client of the order.
        lido = true;
    } catch (const std::exception&) {
        // An order that cannot be read is not a match.
    }
    // For example, an order of client 120 with 120 on the screen passes, while 125 on the screen
    // is refused with both numbers in the message. An order without a client does not match
    // either.
    if (lido && !clienteContrato.isNull() && clienteContrato.toDouble() == nedtCliente->value())
        return true;
    const QString doContrato = clienteContrato.isNull() ? QString() : numberText(clienteContrato.toDouble());
    ui::Dialogs::warning(QStringLiteral("O Cliente do contrato (") + doContrato +
                             QStringLiteral(") é diferente do cliente informado na Tela(") +
                             nedtCliente->text().trimmed() + QStringLiteral(").\nInforme apenas 1 cliente!"),
                         {}, this);
    return false;
}

// Decides whether the operator may change automatic dismantling, by the company's parameter: "N"
// forbids it, "P" allows it to users listed for the company, and any other value, blank included,
// allows it.
bool TF_PalletMontar::cbDesmontaAutEditing() {
    if (!setouDesmontarAutomaticoDefault)
        return true;
    // Reads the row that preparaMontagem left open. The text is trimmed so that padding does not
    // spoil the comparison with a single letter.
    const QString comportamento =
        Q_Parametros.fieldByName(QStringLiteral("DESMONTAR_PALLET_COMP_PADRAO")).asString().trimmed();
    if (comportamento == u"N") {
        ui::Dialogs::warning(
            QStringLiteral("Operação não permitida! Nos parâmetros de produção não está permitido "
                           "alterar o comportamento de Desmontagem Automática de Pallet."),
            {}, this);
        return false;
    }
    if (comportamento == u"P") {
        db::Query q(kDataBase);
        q.setSql(
            QStringLiteral("SELECT 1 FROM NORDA_PCP.PARAMETROS_USUARIO_PALLET "
                           "WHERE USUARIO = :USUARIO AND CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        q.paramByName(QStringLiteral("USUARIO")).setAsString(session::RetornaUsuarioBanco());
        q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(session::RetornaEmpresa().toDouble());
        q.open();
        // Here the mere existence of a row grants the right; its contents are not read.
        if (q.isEmpty()) {
            ui::Dialogs::warning(
                QStringLiteral("Operação não permitida! Funcionário sem permissão para alterar o "
                               "Comportamento de Desmontagem automática de Pallet"),
                {}, this);
            return false;
        }
    }
    return true;
}

// ---- code fields -----------------------------------------------------------------------------

bool TF_PalletMontar::FormKeyDown(QKeyEvent& event) {
    // The base dialog gets the key first, and what it handles does not reach the F3 search.
    if (TFilter5::FormKeyDown(event))
        return true;
    if (event.key() != Qt::Key_F3 || event.modifiers() != Qt::NoModifier)
        return false;
    QWidget* focused = focusWidget();
    QToolButton* button = nullptr;
    if (focused == nedtProduto)
        button = b_produto;
    else if (focused == nedtCliente)
        button = b_cliente;
    else if (focused == nedContratoOV)
        button = b_contratoOV;
    else if (focused == edtDestino && chkDestino->isChecked())
        button = btnDestinoAbate;
    else if (focused == nedtCamara)
        button = b_Camara;
    else if (focused == Edit_LayOut_Pallet)
        button = b_layout_Pallet;
    else if (focused == Edit_LayOut_Caixa)
        button = b_layout_Caixa;
    // The focus is on a control without a search, so the key is left for others to handle.
    if (!button)
        return false;
    // With a disabled button F3 does nothing, but it still counts as handled. Going through click
    // keeps the keyboard and the mouse on the same handler.
    if (button->isEnabled())
        button->click();
    return true;
}

void TF_PalletMontar::b_produtoClick() {
    // The search button takes no focus of its own, so the edit receives it here and the operator
    // continues from the right field after the search.
    nedtProduto->setFocus(Qt::OtherFocusReason);
    const QVariant codigo = ui::F_PesquisaGlobal5()->Open(kProdutoSql, 1, 2, 1, ui::pgWordSearch);
    if (codigo.isNull())
        return;
    // The product code is handled as text throughout, so it is not converted to a number as the
    // other codes are.
    nedtProduto->setText(codigo.toString().trimmed());
    // The focus is still in the edit, so the exit handler has not run for the picked code; calling
    // it fills the description at once.
    nedtProdutoExit();
}

void TF_PalletMontar::b_clienteClick() {
    nedtCliente->setFocus(Qt::OtherFocusReason);
    const QVariant codigo = ui::F_PesquisaGlobal5()->Open(kClienteSql, 1, 2, 1, ui::pgWordSearch);
    if (codigo.isNull())
        return;
    nedtCliente->setValue(codigo.toDouble());
    // Besides the name, this compares the picked client with a sales order already entered.
    nedtClienteExit();
}

void TF_PalletMontar::b_contratoOVClick() {
    nedContratoOV->setFocus(Qt::OtherFocusReason);
    const QVariant codigo = ui::F_PesquisaGlobal5()->Open(kOrdemVendaSql, 1, 2, 3, ui::pgWordSearch);
    if (codigo.isNull())
        return;
    nedContratoOV->setValue(codigo.toDouble());
    nedContratoOVExit();
}

void TF_PalletMontar::btnDestinoAbateClick() {
    edtDestino->setFocus(Qt::OtherFocusReason);
    const QVariant codigo = ui::F_PesquisaGlobal5()->Open(kDestinoAbateSql, 1, 2, 1, ui::pgWordSearch);
    if (codigo.isNull())
        return;
    edtDestino->setValue(codigo.toDouble());
    edtDestinoExit();
}

void TF_PalletMontar::b_CamaraClick() {
    nedtCamara->setFocus(Qt::OtherFocusReason);
    const QVariant codigo = ui::F_PesquisaGlobal5()->Open(kCamaraSql, 1, 1, 1, ui::pgWordSearch);
    if (codigo.isNull())
        return;
    nedtCamara->setValue(codigo.toDouble());
    // Turns the picked code into the ID_CAMARA kept in v_IdCamara.
    nedtCamaraExit();
}

void TF_PalletMontar::b_layoutClick(QLineEdit* edit) {
    edit->setFocus(Qt::OtherFocusReason);
    const QVariant codigo = ui::F_PesquisaGlobal5()->Open(kLayoutSql, 1, 2, 1, ui::pgWordSearch);
    if (codigo.isNull())
        return;
    edit->setText(numberText(codigo.toDouble()));
    // Both layout edits share this handler, so the description label is chosen by the edit that
    // was passed in.
    layoutExit(edit, edit == Edit_LayOut_Pallet ? Label5 : Label1);
}

QString TF_PalletMontar::codigoProduto() const {
    return nedtProduto->text().trimmed();
}

// Only shows the description; it refuses nothing. A code that is not registered is caught at OK
// through sequencialProduto.
void TF_PalletMontar::nedtProdutoExit() {
    const QString codigo = codigoProduto();
    if (codigo.isEmpty()) {
        lblProduto->clear();
        return;
    }
    lblProduto->setText(session::BuscaValorCampo(QStringLiteral("NORDA_VEN.PRODUTO"),
                                                 QStringLiteral("DESCRICAO"),
                                                 QStringLiteral("CODIGO_PRODUTO"), {}, codigo)
                            .toString());
}

void TF_PalletMontar::nedtClienteExit() {
    lblCliente->setText(session::BuscaValorCampo(QStringLiteral("NORDA_FIN.CLIENTE"),
                                                 QStringLiteral("RAZAO_SOCIAL"),
                                                 QStringLiteral("CODIGO_CLIENTE"), {}, nedtCliente->value())
                            .toString());
    // The result is ignored on purpose of the flow: here a mismatch only warns, and the operator
    // may still correct either field. SpeedButton2Click repeats the comparison and does stop on
    // it.
    if (nedContratoOV->value() != 0)
        ValidaClienteContrato();
}

void TF_PalletMontar::nedContratoOVExit() {
    const QVariant descricao =
        session::BuscaValorCampo(QStringLiteral("NORDA_VEN.ORDEM_VENDA"), QStringLiteral("DESCRICAO"),
                                 QStringLiteral("ID_ORDEM_VENDA"), {}, nedContratoOV->value());
    lblContratoOV->setText(descricao.toString());
    // Without a description there is no comparison at this point; OK still makes it when both
    // boxes are ticked.
    if (!descricao.isNull())
        ValidaClienteContrato();
}

void TF_PalletMontar::edtDestinoExit() {
    if (edtDestino->value() == 0) {
        lblDestinoAbate->clear();
        return;
    }
    db::Query q(kDataBase);
    q.setSql(QStringLiteral(
        "SELECT descricao FROM norda_pec.destino_abate WHERE id_destino_abate = :id_destino_abate "
        "AND tipo_destino = 'D' AND nvl(ativo, 1) = 1"));
    q.paramByName(QStringLiteral("id_destino_abate")).setAsFloat(edtDestino->value());
    q.open();
    if (q.isEmpty()) {
        ui::Dialogs::warning(QStringLiteral("Destino Abate não cadastrado ou inativo!"), {}, this);
        // Resetting to 0 before the focus returns means that leaving the field again takes the
        // early exit above, so the same warning is not repeated.
        edtDestino->setValue(0);
        lblDestinoAbate->clear();
        edtDestino->setFocus(Qt::OtherFocusReason);
        return;
    }
    lblDestinoAbate->setText(q.field(0).asString());
}

// Keeps v_IdCamara in step with the typed code: a null id goes with code 0 or an unknown code, and
// a found one brings its ID_CAMARA. An unknown code is reset to 0 and the focus goes back to the
// edit.
void TF_PalletMontar::nedtCamaraExit() {
    if (nedtCamara->value() == 0) {
        v_IdCamara = QVariant();
        lblCamara->clear();
        return;
    }
    db::Query q(kDataBase);
    q.setSql(
        QStringLiteral("SELECT /*PRG# 7637*/ ID_CAMARA, DESCRICAO FROM NORDA_MAT.CAMARA "
                       "WHERE CODIGO_CAMARA = :CODIGO_CAMARA"));
    q.paramByName(QStringLiteral("CODIGO_CAMARA")).setAsFloat(nedtCamara->value());
    q.open();
    if (q.isEmpty()) {
        v_IdCamara = QVariant();
        ui::Dialogs::information(QStringLiteral("Câmara de Origem Inexistente! "), {}, this);
        nedtCamara->setValue(0);
        lblCamara->clear();
        nedtCamara->setFocus(Qt::OtherFocusReason);
        return;
    }
    lblCamara->setText(q.fieldByName(QStringLiteral("DESCRICAO")).asString());
    v_IdCamara = q.fieldByName(QStringLiteral("ID_CAMARA")).value();
}

void TF_PalletMontar::layoutExit(QLineEdit* edit, QLabel* descricao) {
    const double numero = layoutNumber(edit);
    // No layout typed yet: OK asks for one when the box is ticked.
    if (numero < 1) {
        descricao->clear();
        return;
    }
    descricao->setText(session::BuscaValorCampo(QStringLiteral("NORDA_VEN.LAYOUT_EXP"),
                                                QStringLiteral("DESCRICAO"), QStringLiteral("ID_LAYOUT_EXP"),
                                                {}, numero)
                           .toString());
    // The description is filled before this check, so the operator also sees which inactive layout
    // was typed. The number is kept while the focus returns, so the error comes back on the next
    // exit until the number is changed or erased.
    if (session::LayoutExportacaoAtivo(numero) == 0) {
        ui::Dialogs::error(QStringLiteral("O Layout (") + numberText(numero) +
                               QStringLiteral(") encontra-se inativo! Por favor, verifique! "),
                           {}, this);
        edit->setFocus(Qt::OtherFocusReason);
    }
}

// ---- OK and the insert -----------------------------------------------------------------------

bool TF_PalletMontar::recusa(const QString& mensagem, QWidget* campo) {
    ui::Dialogs::information(mensagem, {}, this);
    campo->setFocus(Qt::OtherFocusReason);
    return false;
}

// Returns 0 when no product has that code; both callers read 0 as not registered. The pallet row
// stores this internal number, not the code typed by the operator.
double TF_PalletMontar::sequencialProduto(const QString& codigoProduto) {
    db::Query q(kDataBase);
    q.setSql(
        QStringLiteral("SELECT /*PRG# 7637*/ SEQUENCIAL_PRODUTO FROM NORDA_VEN.PRODUTO "
                       "WHERE CODIGO_PRODUTO = :PRODUTO"));
    q.paramByName(QStringLiteral("PRODUTO")).setAsString(codigoProduto);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asFloat();
}

// Checks the fields in order and stops at the first failure with the dialog still open. Nothing is
// written before the last check has passed, so a refused OK leaves no pallet row behind.
void TF_PalletMontar::SpeedButton2Click() {
    // The exit handler of the focused control runs first; one that refuses keeps the focus.
    if (!releaseFocus())
        return;
    if (cb_Layout_Pallet->isChecked() && layoutNumber(Edit_LayOut_Pallet) < 1) {
        recusa(QStringLiteral("É necessário informar o layout da Etiqueta Pallet corretamente!"),
               Edit_LayOut_Pallet);
        return;
    }
    if (cb_Layout_Caixa->isChecked() && layoutNumber(Edit_LayOut_Caixa) < 1) {
        recusa(QStringLiteral("É necessário informar o layout da Etiqueta Caixa corretamente!"),
               Edit_LayOut_Caixa);
        return;
    }
    // The kind travels to the insert as a letter: "N" for a product pallet, "M" for a mixed one.
    // Inserir_Pallet compares against the same "N".
    const QString tipo = ehProduto() ? QStringLiteral("N") : QStringLiteral("M");
    const QString produto = codigoProduto();
    // The code is text, so an edit showing zero has to be recognised as "0" as well as empty.
    if (ehProduto() && (produto.isEmpty() || produto == u"0")) {
        recusa(QStringLiteral("É necessário informar o Produto!"), nedtProduto);
        return;
    }
    if (ehProduto() && sequencialProduto(produto) == 0) {
        recusa(QStringLiteral("Produto não cadastrado!"), nedtProduto);
        return;
    }
    if (cbCliente->isChecked() && nedtCliente->value() == 0) {
        recusa(QStringLiteral("É necessário informar o Cliente!"), nedtCliente);
        return;
    }
    if (cbContratoOV->isChecked() && nedContratoOV->value() == 0) {
        recusa(QStringLiteral("É necessário informar o Contrato!"), nedContratoOV);
        return;
    }
    if (cbContratoOV->isChecked() && !ValidaClienteContrato()) {
        // ValidaClienteContrato has already shown its message, so only the focus is moved here.
        nedContratoOV->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The id is looked up afresh from the code on the screen, so the row does not depend on what
    // an earlier exit left in v_IdCamara. With code 0 it stays null.
    v_IdCamara = QVariant();
    if (nedtCamara->value() != 0) {
        db::Query q(kDataBase);
        q.setSql(
            QStringLiteral("SELECT /*PRG# 7637*/ ID_CAMARA FROM NORDA_MAT.CAMARA "
                           "WHERE CODIGO_CAMARA = :CODIGO_CAMARA"));
        q.paramByName(QStringLiteral("CODIGO_CAMARA")).setAsFloat(nedtCamara->value());
        q.open();
        if (!q.isEmpty())
            v_IdCamara = q.field(0).value();
    }
    // id_pallet is assigned only when the insert returned. An exception skips both this assignment
    // and the closing below, so an accepted dialog means that the pallet row was written.
    id_pallet = Inserir_Pallet(nedtIdPallet->value(), nedContratoOV->value(), tipo, produto,
                               nedtCliente->value(), cbDesmontaAut->isChecked() ? 1 : 0, edtDestino->value());
    done(QDialog::Accepted);
}

// Inserts the pallet row and returns its number. The arguments are only part of the input: the
// chamber id, the four tares and the terminal name are read from the dialog, so preparaMontagem
// must have run and v_IdCamara must be settled before the call.
double TF_PalletMontar::Inserir_Pallet(double vIdPallet, double vIdContrato, const QString& vTipo,
                                       const QString& vCodProduto, double vCodCliente, int vDesmontaAut,
                                       double vIdDestinoAbate) {
    const bool produto = vTipo == u"N";
    double sequencial = 0;
    if (produto) {
        sequencial = sequencialProduto(vCodProduto);
        // A product pallet without its product could never take a box.
        if (sequencial == 0)
            throw std::runtime_error(QStringLiteral("Produto não cadastrado!").toStdString());
    }
    // Normally this is the number shown since the dialog opened. A 0 makes it draw a new one, and
    // the caller has to use the returned number for that reason.
    const double numero =
        vIdPallet != 0 ? vIdPallet : session::ProximoSequencial(QStringLiteral("NORDA_PCP.SQ_PALLET"));

    db::Query q(kDataBase);
    q.setSql(kInserePalletSql);
    q.paramByName(QStringLiteral("id_pallet")).setAsFloat(numero);
    // A mixed pallet stores a null product even if a code were passed in, because sequencial is
    // filled only for kind "N".
    setFloatOrNull(q, QStringLiteral("produto"), produto ? sequencial : 0);
    setFloatOrNull(q, QStringLiteral("cliente"), vCodCliente);
    db::Param& camara = q.paramByName(QStringLiteral("id_camara"));
    // Tested for null rather than 0, because v_IdCamara itself marks the absence of a chamber with
    // a null.
    if (v_IdCamara.isNull())
        setNull(camara, db::ftFloat);
    else
        camara.setAsFloat(v_IdCamara.toDouble());
    setFloatOrNull(q, QStringLiteral("id_ordem_venda"), vIdContrato);
    q.paramByName(QStringLiteral("desmontar_automatico")).setAsInteger(vDesmontaAut);
    setFloatOrNull(q, QStringLiteral("id_destino_abate"), vIdDestinoAbate);
    q.paramByName(QStringLiteral("tipo")).setAsString(vTipo);
    q.paramByName(QStringLiteral("tara_pallet")).setAsFloat(nedtTaraPallet->value());
    q.paramByName(QStringLiteral("tara_rack")).setAsFloat(nedtTaraRack->value());
    q.paramByName(QStringLiteral("tara_strech")).setAsFloat(nedtTaraStrech->value());
    q.paramByName(QStringLiteral("tara_cantoneira")).setAsFloat(nedtTaraCantoneira->value());
    q.paramByName(QStringLiteral("nome_terminal")).setAsString(nomeTerminal);
    // The block commits on the server, so the row is permanent when this returns and cannot be
    // rolled back from here.
    q.execSQL();
    return numero;
}

}  // namespace pallets
