// The chamber transfer window: the origin and destination chambers and addresses with their
// look-ups, the listed boxes, and the run's checks, progress and refusal around TransferenciaCamara.
#include "pallets/U_EnderecamentoCaixaTransferencia.h"

#include "db/QueryModel.h"
#include "platform/NumberFormat.h"
#include "session/SharedRoutines.h"
#include "ui/C_PesquisaGlobal5.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"
#include "ui/Modal.h"
#include "ui/NumEdit.h"
#include "ui/U_ImpressaoEtiquetasMensagem.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace pallets {
namespace {

// The two halves list the same columns: boxes whose own chamber is the origin, and boxes without
// a chamber whose address lies in it.
const QStringList kCaixasSql{
    QStringLiteral("SELECT 0 SELECIONADO, L.NUMERO_CAIXA, P.CODIGO_PRODUTO, P.DESCRICAO, L.DATA_PRODUCAO,"),
    QStringLiteral("       L.DATA_VALIDADE, E.DESCRICAO DESCRICAO_ENDERECO, L.ID_LOTE_ENTRADA"),
    QStringLiteral("  FROM NORDA_PCP.LOTE_ENTRADA L"),
    QStringLiteral("  JOIN NORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
    QStringLiteral("  JOIN NORDA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO"),
    QStringLiteral("  JOIN NORDA_MAT.CAMARA C ON C.ID_CAMARA = L.ID_CAMARA"),
    QStringLiteral("  LEFT JOIN NORDA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = "
                   "L.ID_ENDERECO_ALMOXARIFADO"),
    QStringLiteral(" WHERE A.CODIGO_EMPRESA = :codigo_empresa AND C.CODIGO_CAMARA = :codigo_camara"),
    QStringLiteral("   AND NVL(L.CANCELADO, 0) = 0 AND NVL(L.EXPEDIDO, 0) = 0"),
    QStringLiteral(
        "   AND (:id_endereco_almoxarifado = 0 OR L.ID_ENDERECO_ALMOXARIFADO = :id_endereco_almoxarifado)"),
    QStringLiteral("UNION ALL"),
    QStringLiteral("SELECT 0 SELECIONADO, L.NUMERO_CAIXA, P.CODIGO_PRODUTO, P.DESCRICAO, L.DATA_PRODUCAO,"),
    QStringLiteral("       L.DATA_VALIDADE, E.DESCRICAO DESCRICAO_ENDERECO, L.ID_LOTE_ENTRADA"),
    QStringLiteral("  FROM NORDA_PCP.LOTE_ENTRADA L"),
    QStringLiteral("  JOIN NORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
    QStringLiteral("  JOIN NORDA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO"),
    QStringLiteral("  JOIN NORDA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = "
                   "L.ID_ENDERECO_ALMOXARIFADO"),
    QStringLiteral("  JOIN NORDA_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA"),
    QStringLiteral(" WHERE L.ID_CAMARA IS NULL"),
    QStringLiteral("   AND A.CODIGO_EMPRESA = :codigo_empresa AND C.CODIGO_CAMARA = :codigo_camara"),
    QStringLiteral("   AND NVL(L.CANCELADO, 0) = 0 AND NVL(L.EXPEDIDO, 0) = 0"),
    QStringLiteral(
        "   AND (:id_endereco_almoxarifado = 0 OR L.ID_ENDERECO_ALMOXARIFADO = :id_endereco_almoxarifado)"),
    QStringLiteral(" ORDER BY 3, 5"),
};

// Look-up statements; the only text added to them is the company's and the chamber's code, both
// numbers the window holds.
QString camarasSql(bool destino, int empresa) {
    // DISTINCT is needed because the join to the addresses repeats a chamber once for each of its
    // addresses; the join also leaves out chambers without an address. The first arg() fills %1
    // with the table or view name and the second fills %2 with the company's code, so the order of
    // the two calls matters. Only active chambers are listed, on both sides.
    return QStringLiteral(
               "SELECT /*PRG# 7633*/ DISTINCT C.CODIGO_CAMARA \"Código\", C.DESCRICAO \"Descrição\", "
               "C.NUMERO_CAMARA \"Número Câmara\" FROM NORDA_MAT.CAMARA C "
               "JOIN NORDA_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_CAMARA = C.ID_CAMARA "
               "JOIN %1 A ON A.CODIGO_ALMOXARIFADO = EA.CODIGO_ALMOXARIFADO "
               "WHERE C.ATIVO = 1 AND A.CODIGO_EMPRESA = %2 ORDER BY 2")
        .arg(destino ? QStringLiteral("NORDA_MAT.V_ALMOXARIFADO") : QStringLiteral("NORDA_MAT.ALMOXARIFADO"))
        .arg(empresa);
}

// Lists the active addresses of one chamber; an address whose ATIVO is null counts as inactive.
// The first column is BUSCA, the code the operator types, not the address's id: enderecoExit()
// turns it into the id. Taking the chamber as a qint64 puts plain digits into the statement, with
// no decimal point or exponent.
QString enderecosSql(qint64 codigoCamara) {
    return QStringLiteral(
               "SELECT /*PRG# 7633*/ E.BUSCA \"Código\", E.DESCRICAO \"Descrição\" "
               "FROM NORDA_MAT.ENDERECO_ALMOXARIFADO E JOIN NORDA_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA "
               "WHERE NVL(E.ATIVO, 0) = 1 AND C.CODIGO_CAMARA = %1 ORDER BY 2")
        .arg(codigoCamara);
}

constexpr int kContendo = 3;
constexpr qint64 kProgressoMs = 50;

// The edits hold chamber codes as doubles; this gives their text for the confirmation question.
QString codigo(double value) {
    return platform::floatToStr(value);
}

}  // namespace

// The statement is set before its parameters are typed, because they are looked up by the names in
// its text. Both halves of the UNION use the same three names, so each is typed here once and
// given one value per listing in btnLocalizarClick().
TF_EnderecamentoCaixaTransferencia::TF_EnderecamentoCaixaTransferencia(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_EnderecamentoCaixaTransferencia"));
    setWindowTitle(QStringLiteral("Transferir de Câmara"));
    Q_Caixas.setSql(kCaixasSql);
    for (const char* name : {"codigo_empresa", "id_endereco_almoxarifado", "codigo_camara"})
        Q_Caixas.paramByName(QString::fromLatin1(name)).setDataType(db::ftFloat);
    buildControls();
}

TF_EnderecamentoCaixaTransferencia::~TF_EnderecamentoCaixaTransferencia() = default;

// Creates the controls first and connects them last: the handlers at the end take the edits that
// the `grupo` calls create, so those connections must stay below these calls.
void TF_EnderecamentoCaixaTransferencia::buildControls() {
    setSizable(true);
    btnLocalizar = addToolButton(QStringLiteral("btnLocalizar"), QStringLiteral("&Localizar"));
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral("&Transferir"));
    // enderecoExit() leaves by throwing ui::SilentAbort and a statement may throw a database
    // error, while Qt does not support exceptions that escape from a slot. That is why each click
    // handler here is wrapped in ui::guard; a new one needs the same.
    connect(btnLocalizar, &QToolButton::clicked, this, ui::guard([this] { btnLocalizarClick(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, ui::guard([this] { SpeedButton1Click(); }));

    auto* column = new QVBoxLayout(clientArea());
    column->setContentsMargins(8, 8, 8, 8);
    // Builds one side of the transfer, a chamber row and an address row. The pointers are taken by
    // reference because the window's own members are assigned here; passing them by value would
    // leave the members unset. The `n...` arguments are the object names.
    const auto grupo = [&](const QString& titulo, ui::TNumEdit*& camara, QToolButton*& bCamara,
                           QLabel*& lCamara, const char* nCamara, const char* nBCamara, const char* nLCamara,
                           ui::TNumEdit*& endereco, QToolButton*& bEndereco, QLabel*& lEndereco,
                           const char* nEndereco, const char* nBEndereco, const char* nLEndereco) {
        auto* box = new QGroupBox(titulo, clientArea());
        auto* grid = new QGridLayout(box);
        // One row: caption, code edit, search button and description. It writes through the
        // references it is given, so the same code serves the four edits of the window.
        const auto linha = [&](int row, const QString& rotulo, ui::TNumEdit*& edit, QToolButton*& botao,
                               QLabel*& label, const char* nEdit, const char* nBotao, const char* nLabel) {
            grid->addWidget(new QLabel(rotulo, box), row, 0);
            edit = new ui::TNumEdit(box);
            edit->setObjectName(QString::fromLatin1(nEdit));
            // Codes are whole numbers: without decimals, the cast to qint64 in procuraEndereco()
            // loses nothing. The separator is turned off below so that a code such as 12345 is not
            // shown grouped like an amount.
            edit->setDecimals(0);
            edit->setShowSeparator(false);
            grid->addWidget(edit, row, 1);
            botao = new QToolButton(box);
            botao->setObjectName(QString::fromLatin1(nBotao));
            botao->setText(QStringLiteral("..."));
            // Keeps the button out of the tab order, so Tab goes from one edit to the next. The
            // keyboard reaches it through F3, handled in FormKeyDown().
            botao->setFocusPolicy(Qt::NoFocus);
            grid->addWidget(botao, row, 2);
            // The dash stands for "no address chosen"; enderecoExit() puts it back when the
            // address code is 0.
            label = new QLabel(QStringLiteral("-"), box);
            label->setObjectName(QString::fromLatin1(nLabel));
            grid->addWidget(label, row, 3);
        };
        linha(0, QStringLiteral("Câmara"), camara, bCamara, lCamara, nCamara, nBCamara, nLCamara);
        linha(1, QStringLiteral("Endereço"), endereco, bEndereco, lEndereco, nEndereco, nBEndereco,
              nLEndereco);
        // The description column takes the spare width, so long names get the room and the edits
        // keep their size.
        grid->setColumnStretch(3, 1);
        column->addWidget(box);
    };
    grupo(QStringLiteral("Origem"), EditOrigem, b_camara, Label3, "EditOrigem", "b_camara", "Label3",
          edtEnderecoOrigem, btnEnderecoOrigem, lblEnderecoOrigem, "edtEnderecoOrigem", "btnEnderecoOrigem",
          "lblEnderecoOrigem");
    grupo(QStringLiteral("Destino"), EditDestino, btnCamaraDestino, Label4, "EditDestino", "btnCamaraDestino",
          "Label4", edtEnderecoDestino, btnEnderecoDestino, lblEnderecoDestino, "edtEnderecoDestino",
          "btnEnderecoDestino", "lblEnderecoDestino");

    auto* caixas = new QGroupBox(QStringLiteral("Caixas"), clientArea());
    auto* caixasLayout = new QVBoxLayout(caixas);
    caixasModel_ = new db::QueryModel(&Q_Caixas, this);
    // Columns are tied to the statement by field name, so their order here is free of the
    // SELECT's. ID_LOTE_ENTRADA is selected but not shown: SpeedButton1Click() reads it from the
    // query for each box, so it must stay in both halves of the statement.
    caixasModel_->setColumns({
        {QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Código")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Produto")},
        {QStringLiteral("NUMERO_CAIXA"), QStringLiteral("Número Caixa")},
        {QStringLiteral("DATA_PRODUCAO"), QStringLiteral("Data Produção")},
        {QStringLiteral("DATA_VALIDADE"), QStringLiteral("Data Vencimento")},
        {QStringLiteral("DESCRICAO_ENDERECO"), QStringLiteral("Endereço")},
    });
    cxGridCaixas = new QTableView(caixas);
    cxGridCaixas->setObjectName(QStringLiteral("cxGridCaixas"));
    cxGridCaixas->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridCaixas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridCaixas->verticalHeader()->setVisible(false);
    cxGridCaixas->setModel(caixasModel_);
    cxGridCaixas->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    cxGridCaixas->horizontalHeader()->setStretchLastSection(true);
    caixasLayout->addWidget(cxGridCaixas);
    // With a stretch of 1 against none for the others, the list takes the height gained when the
    // window grows.
    column->addWidget(caixas, 1);

    pgrTranferencia = new QProgressBar(clientArea());
    pgrTranferencia->setObjectName(QStringLiteral("pgrTranferencia"));
    pgrTranferencia->setValue(0);
    column->addWidget(pgrTranferencia);
    lblCamara = new QLabel(clientArea());
    lblCamara->setObjectName(QStringLiteral("lblCamara"));
    column->addWidget(lblCamara);

    connect(b_camara, &QToolButton::clicked, this, ui::guard([this] { procuraCamara(EditOrigem, true); }));
    connect(btnCamaraDestino, &QToolButton::clicked, this,
            ui::guard([this] { procuraCamara(EditDestino, false); }));
    connect(btnEnderecoOrigem, &QToolButton::clicked, this,
            ui::guard([this] { procuraEndereco(edtEnderecoOrigem, true); }));
    connect(btnEnderecoDestino, &QToolButton::clicked, this,
            ui::guard([this] { procuraEndereco(edtEnderecoDestino, false); }));
    // Leaving an edit checks its code and stores the id behind it. A value set by a look-up gets
    // the same treatment because procuraCamara() and procuraEndereco() call these handlers
    // themselves.
    exits_.onExit(EditOrigem, [this] { camaraExit(true); });
    exits_.onExit(EditDestino, [this] { camaraExit(false); });
    exits_.onExit(edtEnderecoOrigem, [this] { enderecoExit(true); });
    exits_.onExit(edtEnderecoDestino, [this] { enderecoExit(false); });
    resize(820, 600);
}

// The base form sees the key first, and a key it has handled goes no further. F3 is the only key
// added here: it presses the search button that belongs to the focused edit.
bool TF_EnderecamentoCaixaTransferencia::FormKeyDown(QKeyEvent& event) {
    if (TF_Single_Form5::FormKeyDown(event))
        return true;
    if (event.key() != Qt::Key_F3)
        return false;
    QWidget* focused = focusWidget();
    QToolButton* button = focused == EditOrigem           ? b_camara
                          : focused == EditDestino        ? btnCamaraDestino
                          : focused == edtEnderecoOrigem  ? btnEnderecoOrigem
                          : focused == edtEnderecoDestino ? btnEnderecoDestino
                                                          : nullptr;
    // With the focus elsewhere, for instance in the grid, F3 is reported as not handled.
    if (!button)
        return false;
    // Going through click() rather than calling the look-up directly keeps one path for mouse and
    // keyboard, with its ui::guard.
    button->click();
    return true;
}

// ---- look-ups and exits --------------------------------------------------------------------------

void TF_EnderecamentoCaixaTransferencia::procuraCamara(ui::TNumEdit* edit, bool origem) {
    // The button takes no focus of its own, so the cursor may still be in another edit; it is
    // moved to the one being filled before the look-up opens.
    edit->setFocus(Qt::OtherFocusReason);
    // The flag is inverted because camarasSql() asks whether the chamber is the destination. The
    // value that comes back is used as the chamber's code, the statement's first column.
    const QVariant escolhido = ui::F_PesquisaGlobal5()->Open(
        camarasSql(!origem, session::RetornaEmpresa().toInt()), 1, 2, kContendo, ui::pgWordSearch);
    // A null answer means nothing was chosen: the edit, its description and the stored id stay as
    // they were.
    if (escolhido.isNull())
        return;
    edit->setValue(escolhido.toDouble());
    // Runs the exit check at once, so the description and the id follow the new code without
    // waiting for the operator to leave the edit.
    camaraExit(origem);
}

void TF_EnderecamentoCaixaTransferencia::procuraEndereco(ui::TNumEdit* edit, bool origem) {
    const double camara = (origem ? EditOrigem : EditDestino)->value();
    // The address list is filtered by the chamber of the same side, so there is nothing to look up
    // until that chamber is given.
    if (camara == 0) {
        ui::Dialogs::warning(origem ? QStringLiteral("É Necessário Informar a Câmara de Origem!")
                                    : QStringLiteral("É Necessário Informar a Câmara de Destino!"),
                             QString(), this);
        return;
    }
    edit->setFocus(Qt::OtherFocusReason);
    const QVariant escolhido = ui::F_PesquisaGlobal5()->Open(enderecosSql(static_cast<qint64>(camara)), 1, 2,
                                                             kContendo, ui::pgWordSearch);
    if (escolhido.isNull())
        return;
    // The chosen value is the address's BUSCA code. enderecoExit() then finds the id and, for a
    // destination, checks whether the address is blocked.
    edit->setValue(escolhido.toDouble());
    enderecoExit(origem);
}

// Turns the chamber code of one side into its description and id. The listing filters by the code,
// while the transfer is given the destination's id, which is why both are kept.
void TF_EnderecamentoCaixaTransferencia::camaraExit(bool origem) {
    ui::TNumEdit* edit = origem ? EditOrigem : EditDestino;
    QLabel* label = origem ? Label3 : Label4;
    // No code is not an error at this point, so the operator can pass through an empty edit;
    // SpeedButton1Click() is what refuses a run with a chamber missing.
    if (edit->value() == 0) {
        label->clear();
        return;
    }
    db::Query q;
    // Only the destination must be active: boxes may be taken out of an inactive chamber but not
    // put into one. As the look-up lists active chambers only, an inactive origin has to be typed.
    q.setSql(origem
                 ? QStringLiteral(
                       "SELECT id_camara, descricao FROM norda_mat.camara WHERE codigo_camara = :codigo")
                 : QStringLiteral("SELECT id_camara, descricao FROM norda_mat.camara WHERE codigo_camara = "
                                  ":codigo AND ativo = 1"));
    q.paramByName(QStringLiteral("codigo")).setAsFloat(edit->value());
    q.open();
    if (q.isEmpty()) {
        ui::Dialogs::information(origem ? QStringLiteral("Câmara de Origem Inexistente! ")
                                        : QStringLiteral("Câmara de Destino Inexistente! "),
                                 QString(), this);
        // The code goes back to 0 so that the next exit from this edit passes quietly instead of
        // repeating the message. Unlike enderecoExit(), this returns normally, so a caller carries
        // on after it.
        edit->setValue(0);
        label->clear();
        edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    label->setText(q.fieldByName(QStringLiteral("DESCRICAO")).asString());
    (origem ? v_IdCamaraOrigem : v_IdCamaraDestino) = q.fieldByName(QStringLiteral("ID_CAMARA")).asFloat();
}

// Turns an address code into its description and id for one side. `id` is a reference to the
// window's member, so assigning it changes what the listing (origin) or the run (destination) will
// use.
void TF_EnderecamentoCaixaTransferencia::enderecoExit(bool origem) {
    ui::TNumEdit* edit = origem ? edtEnderecoOrigem : edtEnderecoDestino;
    QLabel* label = origem ? lblEnderecoOrigem : lblEnderecoDestino;
    double& id = origem ? v_IdEnderecoOrigem : v_IdEnderecoDestino;
    // An id of 0 means "any address": the box statement then drops its address filter, and
    // recusaMistura() checks the whole destination chamber.
    if (edit->value() == 0) {
        label->setText(QStringLiteral("-"));
        id = 0;
        return;
    }
    db::Query q;
    q.setSql(QStringLiteral(
        "SELECT E.DESCRICAO, E.ID_ENDERECO_ALMOXARIFADO FROM NORDA_MAT.ENDERECO_ALMOXARIFADO E "
        "JOIN NORDA_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA "
        "WHERE E.BUSCA = :busca AND C.CODIGO_CAMARA = :camara"));
    // The code is searched together with the chamber typed on the same side, so an address of
    // another chamber is not accepted. The chamber edit must therefore hold its final value before
    // this runs.
    q.paramByName(QStringLiteral("busca")).setAsFloat(edit->value());
    q.paramByName(QStringLiteral("camara")).setAsFloat((origem ? EditOrigem : EditDestino)->value());
    q.open();
    if (q.isEmpty()) {
        ui::Dialogs::warning(QStringLiteral("Endereço não localizado para a Câmara Informada!"), QString(),
                             this);
        // Edit, description and id are all reset before the throw, leaving the side in the "any
        // address" state.
        edit->setValue(0);
        label->setText(QStringLiteral("-"));
        id = 0;
        // Throwing, rather than returning, also stops the caller: btnLocalizarClick() then leaves
        // the current list open and untouched.
        throw ui::SilentAbort();
    }
    const double encontrado = q.fieldByName(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).asFloat();
    // Only a destination is checked for a block; boxes may still be taken out of a blocked
    // address.
    if (!origem) {
        db::Query bloqueio;
        // The address must be blocked now (SITUACAO 'B') as well as have a blocking entry in its
        // history, so old entries of an address since released do not count. With several entries,
        // the newest comes first and its reason is the one shown.
        bloqueio.setSql(
            QStringLiteral("SELECT mb.descricao FROM norda_mat.historico_bloqueio_endereco h "
                           "JOIN norda_mat.endereco_almoxarifado e ON e.id_endereco_almoxarifado = "
                           "h.id_endereco_almoxarifado "
                           "JOIN norda_mat.motivo_bloqueio_endereco mb ON mb.id_motivo_bloqueio_endereco = "
                           "h.id_motivo_bloqueio_endereco "
                           "WHERE h.tipo = 'B' AND e.situacao = 'B' AND h.id_endereco_almoxarifado = :id "
                           "ORDER BY h.data DESC"));
        bloqueio.paramByName(QStringLiteral("id")).setAsFloat(encontrado);
        bloqueio.open();
        if (!bloqueio.isEmpty()) {
            ExibeMensagemEtiquetas(
                QStringLiteral("Endereço não pode ser utilizado porque ele está bloqueado pelo "
                               "Motivo: \"") +
                bloqueio.fieldByName(QStringLiteral("DESCRICAO")).asString() +
                QStringLiteral("\" ! Por favor, verifique!"));
            throw ui::SilentAbort();
        }
    }
    label->setText(q.fieldByName(QStringLiteral("DESCRICAO")).asString());
    id = encontrado;
}

// Shows a text in the shared label message window, or in a temporary one when the shared window
// does not exist. The temporary one belongs to `propria` and is destroyed on return, so `janela`
// must not be kept beyond this method.
void TF_EnderecamentoCaixaTransferencia::ExibeMensagemEtiquetas(const QString& texto) {
    std::unique_ptr<ui::TF_ImpressaoEtiquetasMensagem> propria;
    ui::TF_ImpressaoEtiquetasMensagem* janela = ui::F_ImpressaoEtiquetasMensagem();
    if (!janela) {
        propria = std::make_unique<ui::TF_ImpressaoEtiquetasMensagem>(this);
        janela = propria.get();
    }
    // The shared window may still carry what an earlier message left in it, so the panel, font,
    // text and buttons are all set on each call.
    janela->Panel1->clear();
    QFont fonte = janela->Label1->font();
    fonte.setPointSizeF(18);
    janela->Label1->setFont(fonte);
    janela->Label1->setText(texto);
    janela->mostraSomenteOk();
    ui::execModal(*janela);
}

// ---- listing and transferring ----------------------------------------------------------------------

void TF_EnderecamentoCaixaTransferencia::btnLocalizarClick() {
    // Clicking the button need not take the focus from an edit, so a code just typed may not have
    // been checked yet; both exits are run here. The chamber goes first because the address is
    // searched within it, and a chamber that does not exist has been reset to 0 by then.
    camaraExit(true);
    enderecoExit(true);
    // The query is closed before its parameters change and opened again with the new ones.
    Q_Caixas.close();
    // These values stay in the query after it opens, and SpeedButton1Click() compares them with
    // the edits to tell whether the list still matches the origin.
    Q_Caixas.paramByName(QStringLiteral("codigo_camara")).setAsFloat(EditOrigem->value());
    Q_Caixas.paramByName(QStringLiteral("id_endereco_almoxarifado")).setAsFloat(v_IdEnderecoOrigem);
    Q_Caixas.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(session::RetornaEmpresa().toDouble());
    Q_Caixas.open();
    // The grid's model does not run the query itself; it is told here that the rows have changed.
    caixasModel_->refresh();
}

// Checks the list and the chambers, copies the boxes out of the query, moves them through
// TransferenciaCamara and lists the origin again. Every refusal before the copy returns without
// touching the database.
void TF_EnderecamentoCaixaTransferencia::SpeedButton1Click() {
    // The run moves what was listed, so the list must be the one for the origin now on screen. If
    // it was opened for chamber 5 and the origin then changed to 7, 5 differs from 7 and the
    // operator is sent back to "Localizar". A change of origin address is caught the same way.
    const bool atual =
        Q_Caixas.active() &&
        Q_Caixas.paramByName(QStringLiteral("codigo_camara")).value().toDouble() == EditOrigem->value() &&
        Q_Caixas.paramByName(QStringLiteral("id_endereco_almoxarifado")).value().toDouble() ==
            v_IdEnderecoOrigem;
    if (!atual) {
        ui::Dialogs::warning(QStringLiteral("Atenção Atualize as caixas, clicando em Localizar!"), QString(),
                             this);
        return;
    }
    if (Q_Caixas.isEmpty()) {
        ui::Dialogs::warning(QStringLiteral("Não possui Caixas nesta Câmara para ser Transferida!"),
                             QString(), this);
        return;
    }
    if (ui::Dialogs::question(QStringLiteral("Todas as caixas da Câmara ") + codigo(EditOrigem->value()) +
                                  QStringLiteral(" - ") + Label3->text() +
                                  QStringLiteral(" serão transferidas para a Câmara ") +
                                  codigo(EditDestino->value()) + QStringLiteral(" - ") + Label4->text() +
                                  QStringLiteral("! Deseja continuar?"),
                              QString(), ui::Answer::Yes, this) != ui::Answer::Yes)
        return;
    if (EditOrigem->value() <= 0 || EditDestino->value() <= 0) {
        ui::Dialogs::warning(QStringLiteral("É necessário informar as Câmaras de Origem e de Destino! "),
                             QString(), this);
        return;
    }
    // Codes are compared, not ids, so a move between two addresses of the same chamber is refused
    // here too.
    if (EditOrigem->value() == EditDestino->value()) {
        ui::Dialogs::warning(QStringLiteral("A Câmara de Origem não pode ser igual a de Destino! "),
                             QString(), this);
        return;
    }
    const int total = Q_Caixas.recordCount();
    pgrTranferencia->setMaximum(total);
    pgrTranferencia->setValue(1);
    // The boxes are copied with just the id and number the run needs, so the run does not depend
    // on the query's current row. They keep the listed order, by product code and then production
    // date, which is the order they are moved in.
    std::vector<CaixaTransferencia> caixas;
    caixas.reserve(static_cast<size_t>(total));
    for (Q_Caixas.first(); !Q_Caixas.eof(); Q_Caixas.next())
        caixas.push_back({Q_Caixas.fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).asFloat(),
                          Q_Caixas.fieldByName(QStringLiteral("NUMERO_CAIXA")).asString()});
    Q_Caixas.first();
    // The grid leaves the list while the run works, and comes back whatever the run's end.
    cxGridCaixas->setModel(nullptr);
    // `volta` lives until the method ends, so its destructor runs after the refusal message and
    // after the new listing: the stopped position stays visible behind the message, and the grid
    // gets its model back with the rows already renewed. On an exception it runs while the error
    // leaves the method.
    struct Volta {
        TF_EnderecamentoCaixaTransferencia& w;
        ~Volta() {
            w.cxGridCaixas->setModel(w.caixasModel_);
            w.pgrTranferencia->setValue(0);
            w.lblCamara->clear();
        }
    } volta{*this};
    // The progress is shown about every 50 ms rather than for every box: painting it box by box took
    // as long as checking and moving the boxes.
    QElapsedTimer mostrado;
    // The destination goes in as chamber id, address id and whether an address was typed. Without
    // one, the package receives a null address and the mixing rule is checked against the whole
    // chamber.
    const ResultadoTransferencia resultado = transferencia_.transfere(
        caixas, {v_IdCamaraDestino, v_IdEnderecoDestino, edtEnderecoDestino->value() != 0},
        [&](int posicao, int caixasNaLista) {
            // The timer is not valid until first started, so the first box is always shown, and so
            // is the last one whatever the time. With 200 boxes, position 1 is painted, those that
            // follow within 50 ms are skipped, and 200 is painted even if 199 was shown 10 ms
            // before.
            if (mostrado.isValid() && !mostrado.hasExpired(kProgressoMs) && posicao != caixasNaLista)
                return;
            mostraProgresso(posicao, caixasNaLista);
            // Restarted after painting, so the time spent painting does not count towards the
            // interval.
            mostrado.start();
        });
    // The run has committed what it moved: the refusal waits for the operator with nothing held,
    // beside the position where the run stopped.
    if (resultado.recusada()) {
        // The interval may have skipped the refused box, so its position is painted here. With 12
        // of 40 boxes moved, posicao() gives 13 and the label reads "Transferindo 13 de 40".
        mostraProgresso(resultado.posicao(total), total);
        ExibeMensagemEtiquetas(resultado.recusa);
    }
    // Reads the origin again after a full run and after a refusal alike, so the list shows what
    // the database now holds there. A database error leaves the method before this line.
    btnLocalizarClick();
}

void TF_EnderecamentoCaixaTransferencia::mostraProgresso(int posicao, int total) {
    // The bar's maximum was set to the number of boxes before the run, so the position is used as
    // it is, without a percentage.
    pgrTranferencia->setValue(posicao);
    lblCamara->setText(QStringLiteral("Transferindo %1 de %2").arg(posicao).arg(total));
    // Painted here and now rather than through the event loop: the run calls this inside its
    // transaction, where a timer or a reading the loop ran would write, or show a message, inside it.
    pgrTranferencia->repaint();
    lblCamara->repaint();
}

}  // namespace pallets
