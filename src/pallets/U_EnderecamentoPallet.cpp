// The pallet addressing window: the operation, the chamber and address with their look-ups and
// checks, the readings of chamber, address and pallet labels, the list of read pallets and the
// confirmation that stores them at the address or takes them out.
#include "pallets/U_EnderecamentoPallet.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/QueryModel.h"
#include "db/Transaction.h"
#include "pallets/PalletSatellites.h"
#include "pallets/U_ConsultaPallet.h"
#include "peripherals/ComPortSettingsDialog.h"
#include "peripherals/MessageConvention.h"
#include "peripherals/ReaderPort.h"
#include "platform/ComDataPacket.h"
#include "platform/ComPort.h"
#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"
#include "session/SharedRoutines.h"
#include "ui/C_PesquisaGlobal5.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"
#include "ui/Modal.h"
#include "ui/NumEdit.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace pallets {
namespace {

// The marker sits in the WHERE of kListaSql as an SQL comment, so the statement parses with or
// without it. AtualizaGrade replaces it with the condition on the read pallets; left in place, it
// would let the statement list the whole table.
const QString kClausulaIn = QStringLiteral("/*CLAUSULA IN*/");

const QStringList kListaSql{
    QStringLiteral("SELECT /*PRG# 6304*/ PA.ID_PALLET,"),
    QStringLiteral("       DECODE(PA.TIPO, 'M', 'MISTO', 'N', 'NORMAL') TIPO_DESCRICAO,"),
    QStringLiteral("       CASE WHEN PA.TIPO = 'M' THEN 'MISTO'"),
    QStringLiteral("            WHEN P.SEQUENCIAL_PRODUTO IS NOT NULL"),
    QStringLiteral("            THEN SUBSTR(LPAD(P.CODIGO_PRODUTO, 8, '0') || ' - ' || P.DESCRICAO, 1, 100) "
                   "END PRODUTO,"),
    QStringLiteral("       CASE WHEN CL.CODIGO_CLIENTE IS NOT NULL"),
    QStringLiteral(
        "            THEN SUBSTR(CL.CODIGO_CLIENTE || ' - ' || CL.RAZAO_SOCIAL, 1, 100) END CLIENTE,"),
    QStringLiteral(
        "       CASE WHEN CT.ID_CONTRATO IS NOT NULL THEN CT.ID_CONTRATO || ' - ' || CT.DESCRICAO END "
        "CONTRATO,"),
    QStringLiteral("       CASE WHEN E.ID_ENDERECO_ALMOXARIFADO IS NOT NULL"),
    QStringLiteral("            THEN E.BUSCA || ' - ' || E.DESCRICAO END ENDERECO,"),
    QStringLiteral(
        "       CASE WHEN C.ID_CAMARA IS NOT NULL THEN C.CODIGO_CAMARA || ' - ' || C.DESCRICAO END "
        "CAMARA,"),
    QStringLiteral("       (SELECT COUNT(*) FROM NORDA_PCP.LOTE_ENTRADA L WHERE L.ID_PALLET = PA.ID_PALLET)"),
    QStringLiteral("         QUANTIDADE_CAIXA,"),
    QStringLiteral("       DECODE(PA.SITUACAO, 'C', 'COMPLETO', 'I', 'INCOMPLETO', 'A', 'ABERTO') "
                   "SITUACAO_DESCRICAO,"),
    QStringLiteral("       DECODE(PA.ORIGEM, 'E', 'Estocagem', 'R', 'Recepção', 'P', 'Producao') ORIGEM,"),
    QStringLiteral("       PA.TIPO, PA.ID_CAMARA, PA.ID_CONTRATO, PA.SITUACAO, E.ID_ENDERECO_ALMOXARIFADO,"),
    QStringLiteral("       C.CODIGO_CAMARA, COUNT(1) OVER() QTDE_PALLET, PA.ID_DESTINO_ABATE,"),
    QStringLiteral("       PA.SEQUENCIAL_PRODUTO"),
    QStringLiteral("  FROM NORDA_PCP.PALLET PA"),
    QStringLiteral("  LEFT JOIN NORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = PA.SEQUENCIAL_PRODUTO"),
    QStringLiteral("  LEFT JOIN NORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PA.CODIGO_CLIENTE"),
    QStringLiteral("  LEFT JOIN NORDA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = "
                   "PA.ID_ENDERECO_ALMOXARIFADO"),
    QStringLiteral("  LEFT JOIN NORDA_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA"),
    QStringLiteral("  LEFT JOIN NORDA_PCP.CONTRATO CT ON CT.ID_CONTRATO = PA.ID_CONTRATO"),
    QStringLiteral(" WHERE 1 = 1"),
    kClausulaIn,
    QStringLiteral(" ORDER BY PA.ID_PALLET"),
};

// NVL turns a missing INFORMA_CAMARA_ENDERECAMENTO into 0, which informaCamara reads as "the
// operator gives no chamber". Of the three columns, that is the one this window's code reads.
const QStringList kParametrosSql{
    QStringLiteral("SELECT /*PRG# 6312*/ MENSAGEM_AUTOMATICA, IMP_ETIQUETA_MONTAGEM_PALLET,"),
    QStringLiteral("       NVL(INFORMA_CAMARA_ENDERECAMENTO, 0) INFORMA_CAMARA_ENDERECAMENTO"),
    QStringLiteral("  FROM NORDA_PCP.PARAMETROS WHERE CODIGO_EMPRESA = :codigo_empresa"),
};

// Brings one pallet by its number, whatever its situation, so that ProcessaLeituraPallet can name
// the situation it refuses. That is why 'E' is decoded here and not in the list.
const QStringList kBuscaPalletSql{
    QStringLiteral("SELECT /*PRG# 6304*/ PA.*,"),
    QStringLiteral("       DECODE(PA.SITUACAO, 'C', 'COMPLETO', 'I', 'INCOMPLETO', 'A', 'ABERTO', 'E', "
                   "'ENCERRADO') SITUACAO_DESCRICAO"),
    QStringLiteral("  FROM NORDA_PCP.PALLET PA WHERE PA.ID_PALLET = :id_pallet"),
};

// An address takes one more pallet: a single one while free, a collective one below its positions,
// an unlimited one always.
const QString kDisponivel = QStringLiteral(
    "E.ATIVO = 1 AND (E.TIPO_ENDERECO = 'L' OR (E.TIPO_ENDERECO = 'U' AND NVL(E.ALOCADO, 0) = 0) OR "
    "(E.TIPO_ENDERECO = 'C' AND (SELECT COUNT(*) FROM NORDA_PCP.PALLET X WHERE X.ID_ENDERECO_ALMOXARIFADO = "
    "E.ID_ENDERECO_ALMOXARIFADO) < NVL(E.NUMERO_POSICOES, 0)))");

// A blocked address is never offered, though free.
const QStringList kEnderecoSql{
    QStringLiteral("SELECT /*PRG# 6304*/ E.ID_ENDERECO_ALMOXARIFADO, E.BUSCA, E.DESCRICAO"),
    QStringLiteral("  FROM NORDA_MAT.ENDERECO_ALMOXARIFADO E"),
    QStringLiteral("  JOIN NORDA_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA"),
    QStringLiteral("  JOIN NORDA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO"),
    QStringLiteral(" WHERE C.CODIGO_CAMARA = :codigo_camara AND A.CODIGO_EMPRESA = :codigo_empresa"),
    QStringLiteral("   AND NVL(E.SITUACAO, 'A') <> 'B' AND ") + kDisponivel,
    QStringLiteral(" ORDER BY E.DESCRICAO"),
};

// Unlike kEnderecoSql, this does not leave out a full or allocated address: it returns the type,
// the allocation, the count and the positions, so that enderecoExit can tell the operator why the
// address is refused. A codigo_camara of 0 searches the chambers of the whole company.
const QStringList kLeEnderecoSql{
    QStringLiteral("SELECT /*PRG# 6304*/ E.ID_ENDERECO_ALMOXARIFADO, E.BUSCA CODIGO_ENDERECO, E.DESCRICAO,"),
    QStringLiteral("       C.CODIGO_CAMARA, E.TIPO_ENDERECO, NVL(E.ALOCADO, 0) ALOCADO,"),
    QStringLiteral("       (SELECT COUNT(*) FROM NORDA_PCP.PALLET X"),
    QStringLiteral("         WHERE X.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO) "
                   "NUMERO_PALLET_ENDERECADOS,"),
    QStringLiteral("       NVL(E.NUMERO_POSICOES, 0) NUMERO_POSICOES"),
    QStringLiteral("  FROM NORDA_MAT.ALMOXARIFADO A, NORDA_MAT.CAMARA C, NORDA_MAT.ENDERECO_ALMOXARIFADO E"),
    QStringLiteral(" WHERE A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO AND C.ID_CAMARA = E.ID_CAMARA"),
    QStringLiteral("   AND E.ATIVO = 1 AND E.TIPO_ENDERECO IN ('U', 'L', 'C')"),
    QStringLiteral("   AND A.CODIGO_EMPRESA = :codigo_empresa"),
    QStringLiteral("   AND (:codigo_camara = 0 OR C.CODIGO_CAMARA = :codigo_camara)"),
    QStringLiteral("   AND E.BUSCA = :busca"),
};

// A chamber belongs to the company through its addresses, so one without addresses is not found.
// The join gives one row per address, and DISTINCT folds them back into one per chamber.
const QStringList kCamaraSql{
    QStringLiteral("SELECT /*PRG# 6886*/ DISTINCT C.ID_CAMARA, C.DESCRICAO"),
    QStringLiteral(
        "  FROM NORDA_MAT.CAMARA C, NORDA_MAT.ENDERECO_ALMOXARIFADO EA, NORDA_MAT.V_ALMOXARIFADO A"),
    QStringLiteral(" WHERE EA.ID_CAMARA = C.ID_CAMARA AND A.CODIGO_ALMOXARIFADO = EA.CODIGO_ALMOXARIFADO"),
    QStringLiteral("   AND A.CODIGO_EMPRESA = :codigo_empresa AND C.ATIVO = 1"),
    QStringLiteral("   AND C.CODIGO_CAMARA = :CODIGO_CAMARA"),
};

// Gives the reasons recorded for an address that is blocked now, newest first;
// ValidaEnderecoBloqueado shows the first row only. The test on e.situacao keeps the old blocks of
// a released address from counting.
const QStringList kBloqueioSql{
    QStringLiteral("SELECT mb.descricao FROM norda_mat.historico_bloqueio_endereco h"),
    QStringLiteral("  JOIN norda_mat.endereco_almoxarifado e ON e.id_endereco_almoxarifado = "
                   "h.id_endereco_almoxarifado"),
    QStringLiteral("  JOIN norda_mat.motivo_bloqueio_endereco mb ON mb.id_motivo_bloqueio_endereco = "
                   "h.id_motivo_bloqueio_endereco"),
    QStringLiteral(" WHERE h.tipo = 'B' AND e.situacao = 'B' AND h.id_endereco_almoxarifado = :id"),
    QStringLiteral(" ORDER BY h.data DESC"),
};

// The pallets of each product at the addresses of a chamber that do not mix products (one
// address, or all of them when it is 0); mixed pallets make no group.
const QStringList kMisturaSql{
    QStringLiteral(
        "SELECT E.ID_ENDERECO_ALMOXARIFADO, PA.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO,"),
    QStringLiteral("       (SELECT COUNT(*) FROM NORDA_PCP.PALLET X"),
    QStringLiteral("         WHERE X.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO) QTDE_PALLETS"),
    QStringLiteral("  FROM NORDA_MAT.ENDERECO_ALMOXARIFADO E"),
    QStringLiteral("  JOIN NORDA_PCP.PALLET PA ON PA.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO"),
    QStringLiteral("  JOIN NORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = PA.SEQUENCIAL_PRODUTO"),
    QStringLiteral(" WHERE E.ID_CAMARA = :id_camara AND NVL(E.PERMITE_MISTURAR_PRODUTOS, 1) = 0"),
    QStringLiteral("   AND (:id_endereco = 0 OR E.ID_ENDERECO_ALMOXARIFADO = :id_endereco)"),
    QStringLiteral(
        " GROUP BY E.ID_ENDERECO_ALMOXARIFADO, PA.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO"),
    QStringLiteral(" ORDER BY E.ID_ENDERECO_ALMOXARIFADO, P.CODIGO_PRODUTO"),
};

// Counts the addresses that do not mix products, occupied or empty. kMisturaSql cannot answer
// this, because its inner joins drop an address that holds no pallet, or only pallets without a
// product.
const QStringList kSemMisturaSql{
    QStringLiteral("SELECT COUNT(*) FROM NORDA_MAT.ENDERECO_ALMOXARIFADO E"),
    QStringLiteral(" WHERE E.ID_CAMARA = :id_camara AND NVL(E.PERMITE_MISTURAR_PRODUTOS, 1) = 0"),
    QStringLiteral("   AND (:id_endereco = 0 OR E.ID_ENDERECO_ALMOXARIFADO = :id_endereco)"),
};

// One call places one pallet, so b_confirmaClick runs the block once for each row of the list. The
// exit block below takes the pallet alone; address and chamber may be set only when this one is
// loaded.
const QStringList kAlocarSql{
    QStringLiteral("begin    norda_pcp.pkg_pallet.alocar_pallet(:p_id_pallet, :p_id_endereco_almoxarifado, "
                   ":p_id_camara);   end;"),
};
const QStringList kDesalocarSql{
    QStringLiteral(" begin   norda_pcp.pkg_pallet.desalocar_pallet(:p_id_pallet);   end;"),
};

// End of a serial reading: the packet component hands over the text when CR LF arrives. It is set
// when the reader is connected and again after the port settings change.
const QString kFimLeitura = QStringLiteral("\r\n");
// Added to a database error that undid a confirmation, so the operator knows nothing of that run
// was kept.
const QString kCancelada = QStringLiteral("\n\nOperação cancelada!");
constexpr int kIniciado = 1;

// Look-up statements; the only text added to them is the company's and the chamber's code, both
// numbers the window holds.
QString pesquisaCamaraSql(int empresa) {
    // The chambers are reached through their addresses, as in kCamaraSql, so one offered here is
    // also found when camaraExit checks it. ORDER BY 2 sorts by the description. The first column,
    // the chamber code, is what goes into the edit.
    return QStringLiteral(
               "SELECT /*PRG# 6886*/ DISTINCT C.CODIGO_CAMARA \"Código\", C.DESCRICAO \"Descrição\", "
               "C.NUMERO_CAMARA \"Número Câmara\" FROM NORDA_MAT.CAMARA C, NORDA_MAT.ENDERECO_ALMOXARIFADO "
               "EA, "
               "NORDA_MAT.V_ALMOXARIFADO A WHERE EA.ID_CAMARA = C.ID_CAMARA "
               "AND A.CODIGO_ALMOXARIFADO = EA.CODIGO_ALMOXARIFADO AND C.ATIVO = 1 AND A.CODIGO_EMPRESA = %1 "
               "ORDER BY 2")
        .arg(empresa);
}

QString pesquisaEnderecoSql(int empresa, std::optional<qint64> codigoCamara) {
    // The .arg() applies to the last literal alone, not to the text joined before it. This
    // statement does not test SITUACAO, so a blocked address can be offered; enderecoExit checks
    // the chosen one through ValidaEnderecoBloqueado and gives the recorded reason.
    QString sql =
        QStringLiteral(
            "SELECT /*PRG# 6304*/ E.BUSCA \"Código\", E.DESCRICAO \"Descrição\" "
            "FROM NORDA_MAT.V_ALMOXARIFADO A, NORDA_MAT.CAMARA C, NORDA_MAT.ENDERECO_ALMOXARIFADO E "
            "WHERE A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO AND C.ID_CAMARA = E.ID_CAMARA AND ") +
        kDisponivel + QStringLiteral(" AND A.CODIGO_EMPRESA = %1").arg(empresa);
    // Without a chamber the condition is left out altogether, since comparing with 0 would find no
    // chamber unless one had that code.
    if (codigoCamara)
        sql += QStringLiteral(" AND C.CODIGO_CAMARA = %1").arg(*codigoCamara);
    return sql + QStringLiteral(" ORDER BY 2");
}

double empresa() {
    // Company number as a double, the type with which the window binds its numeric parameters. The
    // look-up statements take it as an int instead, because there it becomes part of the text.
    return session::RetornaEmpresa().toDouble();
}

db::Database& banco() {
    // The connection is found by its registered name each time it is needed. An absent one becomes
    // a DatabaseError, so callers get an exception and not a null reference.
    db::Database* database = db::Database::find(QStringLiteral("Data_Base"));
    if (!database)
        throw db::DatabaseError(QStringLiteral("Database 'Data_Base' not found"));
    return *database;
}

QString numero(double value) {
    // Text form of the ids and counts the window holds as doubles, for messages and for the key
    // given to BuscaValorCampo.
    return platform::floatToStr(value);
}

}  // namespace

// Gives the keyboard back to the barcode field when the handler it spans told the operator
// something: a message, an error box, or an exception on its way to the error window.
class TF_EnderecamentoPallet::FocoAposAviso {
public:
    // Takes the state at the start of the handler, to be compared at its end.
    // std::uncaught_exceptions is a count, not a yes or no, so an exception already in flight when
    // the guard is made is not mistaken for one of this handler.
    explicit FocoAposAviso(TF_EnderecamentoPallet& window)
        : window_(window), avisos_(window.avisos_), excecoes_(std::uncaught_exceptions()) {}
    // Runs on a normal return and during unwinding alike. If avisos_ was 3 at the start and one
    // message made it 4, the focus goes to the barcode field; if both counts are unchanged, it
    // stays where the operator put it.
    ~FocoAposAviso() {
        if (window_.avisos_ != avisos_ || std::uncaught_exceptions() > excecoes_)
            window_.focaLeitura();
    }
    // A copy would move the focus a second time when destroyed, so the guard stays with the one
    // scope that made it.
    FocoAposAviso(const FocoAposAviso&) = delete;
    FocoAposAviso& operator=(const FocoAposAviso&) = delete;

private:
    TF_EnderecamentoPallet& window_;
    int avisos_;
    int excecoes_;
};

// The order matters: the parameters take their types once their statement is set, buildControls
// creates the port and packet that SatelliteReader receives by reference, and LimpaLeituras comes
// last because it refreshes the model made in buildControls.
TF_EnderecamentoPallet::TF_EnderecamentoPallet(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_EnderecamentoPallet"));
    setWindowTitle(QStringLiteral("Endereçamento Pallets"));
    sqlEnderecamentoPallet = kListaSql;
    Q_EnderecamentoPallet.setSql(kListaSql);
    Q_Parametros.setSql(kParametrosSql);
    Q_Parametros.paramByName(QStringLiteral("codigo_empresa")).setDataType(db::ftFloat);
    Q_BuscaPallet.setSql(kBuscaPalletSql);
    Q_BuscaPallet.paramByName(QStringLiteral("id_pallet")).setDataType(db::ftFloat);
    Q_Endereco.setSql(kEnderecoSql);
    for (const char* name : {"codigo_camara", "codigo_empresa"})
        Q_Endereco.paramByName(QString::fromLatin1(name)).setDataType(db::ftFloat);
    buildControls();

    // Each packet the serial reader completes enters by ComDataPacketLeitorPacket, the same method
    // that takes typed readings. leitor_ owns the reader and the messages; reader_ and messages_
    // only point into it and are valid as long as it lives.
    leitor_ = std::make_unique<SatelliteReader>(
        *ComPort3, *ComDataPacketLeitor, *this,
        [this](const QString& reading) { ComDataPacketLeitorPacket(reading); });
    reader_ = &leitor_->reader;
    messages_ = &leitor_->messages;
    // Opens the list at once with the condition IN (0), so the grid has its columns and the query
    // is active before the first reading.
    LimpaLeituras();
}

// Covers a window destroyed without passing through done(), which would otherwise still have the
// port open. Here the port settings are not written.
TF_EnderecamentoPallet::~TF_EnderecamentoPallet() {
    if (ComPort3->isOpen())
        ComPort3->close();
}

// Builds the controls and connects them. No handler may depend on a control that is created
// further down, so the enter and exit handlers of the edits are attached at the end, once all of
// them exist.
void TF_EnderecamentoPallet::buildControls() {
    B_Sair->setText(QStringLiteral("<F1> &Sair"));
    B_CodBarManual = addToolButton(QStringLiteral("B_CodBarManual"), QStringLiteral("CodBar &Manual"),
                                   QStringLiteral("Código de Barras Manual"));
    SpeedButton3 = addToolButton(QStringLiteral("SpeedButton3"), QStringLiteral("<F8> Configurar"),
                                 QStringLiteral("Configurar"));
    b_consulta = addToolButton(QStringLiteral("b_consulta"), QStringLiteral("<F2> &Consulta"));
    // Hidden, but its action is still in use: F2 calls b_consultaClick directly and does not go
    // through the button.
    b_consulta->setVisible(false);
    b_confirma = addToolButton(QStringLiteral("b_confirma"), QStringLiteral("Confirma"));
    // The operator does not press this one: ProcessaLeituraPallet calls b_confirmaClick itself
    // after each accepted pallet.
    b_confirma->setVisible(false);
    connect(B_CodBarManual, &QToolButton::clicked, this, ui::guard([this] {
                leituraManual(QStringLiteral("Código de Barras - Manual"),
                              QStringLiteral("Código de Barras"));
            }));
    connect(SpeedButton3, &QToolButton::clicked, this, ui::guard([this] { SpeedButton3Click(); }));
    connect(b_consulta, &QToolButton::clicked, this, ui::guard([this] { b_consultaClick(); }));
    connect(b_confirma, &QToolButton::clicked, this, ui::guard([this] { b_confirmaClick(); }));

    auto* column = new QVBoxLayout(clientArea());
    column->setContentsMargins(8, 8, 8, 8);
    auto* topo = new QHBoxLayout;
    column->addLayout(topo);

    rgOperacao = new QGroupBox(QStringLiteral("Operação - F7"), clientArea());
    rgOperacao->setObjectName(QStringLiteral("rgOperacao"));
    auto* operacoes = new QVBoxLayout(rgOperacao);
    rbEntrada = new QRadioButton(QStringLiteral("Entrada"), rgOperacao);
    rbEntrada->setObjectName(QStringLiteral("rbEntrada"));
    rbSaida = new QRadioButton(QStringLiteral("Saída"), rgOperacao);
    rbSaida->setObjectName(QStringLiteral("rbSaida"));
    // Checked before the signal is connected. Otherwise rgOperacaoClick would run here, while the
    // panels it shows and hides are still null.
    rbEntrada->setChecked(true);
    operacoes->addWidget(rbEntrada);
    operacoes->addWidget(rbSaida);
    // Watching one button is enough. The two share a parent and exclude each other, so "Entrada"
    // toggles once at each change in either direction; connecting "Saída" as well would run the
    // handler twice.
    connect(rbEntrada, &QRadioButton::toggled, this, ui::guard([this] { rgOperacaoClick(); }));
    topo->addWidget(rgOperacao);

    auto* locais = new QVBoxLayout;
    topo->addLayout(locais, 1);
    // Builds the same panel for chamber and address: edit, look-up button and description. The
    // widgets are returned through the reference parameters, so the members named in the call are
    // set as soon as it returns.
    const auto painel = [&](const char* nome, const QString& tecla, const QString& titulo,
                            ui::TNumEdit*& edit, const char* nomeEdit, QToolButton*& botao,
                            const char* nomeBotao, QLabel*& label, const char* nomeLabel) {
        auto* box = new QGroupBox(tecla + QStringLiteral("  ") + titulo, clientArea());
        box->setObjectName(QString::fromLatin1(nome));
        auto* linha = new QHBoxLayout(box);
        edit = new ui::TNumEdit(box);
        edit->setObjectName(QString::fromLatin1(nomeEdit));
        edit->setDecimals(0);
        edit->setShowSeparator(false);
        edit->setFixedWidth(120);
        linha->addWidget(edit);
        botao = new QToolButton(box);
        botao->setObjectName(QString::fromLatin1(nomeBotao));
        botao->setText(QStringLiteral("..."));
        // A click on "..." must not take the focus from the edit; if it did, the edit's exit check
        // would run on a half-typed value before the look-up opened.
        botao->setFocusPolicy(Qt::NoFocus);
        linha->addWidget(botao);
        label = new QLabel(box);
        label->setObjectName(QString::fromLatin1(nomeLabel));
        linha->addWidget(label, 1);
        locais->addWidget(box);
        return box;
    };
    pnlCamara = painel("pnlCamara", QStringLiteral("F4"), QStringLiteral("Câmara"), nEdtCamara, "nEdtCamara",
                       b_Camara, "b_Camara", lblCamara, "lblCamara");
    pnlEndereco = painel("pnlEndereco", QStringLiteral("F6"), QStringLiteral("Endereço"), nEdtEndereco,
                         "nEdtEndereco", b_endereco, "b_endereco", lblEndereco, "lblEndereco");

    pnlCodBar = new QGroupBox(QStringLiteral("Código de Barras"), clientArea());
    pnlCodBar->setObjectName(QStringLiteral("pnlCodBar"));
    auto* codBar = new QHBoxLayout(pnlCodBar);
    EdtCodBar = new QLineEdit(pnlCodBar);
    EdtCodBar->setObjectName(QStringLiteral("EdtCodBar"));
    // textEdited comes only from the operator's typing, so the setText inside does not call this
    // again. setText also moves the cursor to the end; putting it back lets the operator correct a
    // letter in the middle of the code.
    connect(EdtCodBar, &QLineEdit::textEdited, EdtCodBar, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int at = EdtCodBar->cursorPosition();
            EdtCodBar->setText(t.toUpper());
            EdtCodBar->setCursorPosition(at);
        }
    });
    codBar->addWidget(EdtCodBar);
    locais->addWidget(pnlCodBar);

    // The model reads the member query directly, so after reopening Q_EnderecamentoPallet it has
    // to be refreshed, as AtualizaGrade does. The names on the left must exist as columns or
    // aliases in kListaSql.
    listaModel_ = new db::QueryModel(&Q_EnderecamentoPallet, this);
    listaModel_->setColumns({
        {QStringLiteral("ID_PALLET"), QStringLiteral("Pallet")},
        {QStringLiteral("TIPO_DESCRICAO"), QStringLiteral("Tipo")},
        {QStringLiteral("PRODUTO"), QStringLiteral("Produto")},
        {QStringLiteral("CLIENTE"), QStringLiteral("Cliente")},
        {QStringLiteral("CONTRATO"), QStringLiteral("Contrato")},
        {QStringLiteral("ENDERECO"), QStringLiteral("Endereço Almoxarifado")},
        {QStringLiteral("CAMARA"), QStringLiteral("Câmara")},
        {QStringLiteral("QUANTIDADE_CAIXA"), QStringLiteral("Qtde Etiquetas")},
        {QStringLiteral("SITUACAO_DESCRICAO"), QStringLiteral("Situação")},
        {QStringLiteral("ORIGEM"), QStringLiteral("Origem")},
    });
    grdEndPallet = new QTableView(clientArea());
    grdEndPallet->setObjectName(QStringLiteral("grdEndPallet"));
    grdEndPallet->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdEndPallet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Clicking in the list leaves the keyboard where it was, so a keyboard scanner goes on writing
    // into the barcode field.
    grdEndPallet->setFocusPolicy(Qt::NoFocus);
    grdEndPallet->verticalHeader()->setVisible(false);
    grdEndPallet->setModel(listaModel_);
    grdEndPallet->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdEndPallet->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(grdEndPallet, 1);

    ComPort3 = new platform::ComPort(this);
    ComPort3->setObjectName(QStringLiteral("ComPort3"));
    ComDataPacketLeitor = new platform::ComDataPacket(this);
    ComDataPacketLeitor->setObjectName(QStringLiteral("ComDataPacketLeitor"));
    ComDataPacketLeitor->setComPort(ComPort3);

    connect(b_Camara, &QToolButton::clicked, this, ui::guard([this] { b_CamaraClick(); }));
    connect(b_endereco, &QToolButton::clicked, this, ui::guard([this] { b_enderecoClick(); }));
    // The value on entering is kept so that camaraExit can tell another chamber from the same one
    // confirmed again. The label readings and look-ups reach the same exit methods by calling them
    // directly.
    exits_.onEnter(nEdtCamara, [this] { camaraEnter(); });
    aoSair(nEdtCamara, &TF_EnderecamentoPallet::camaraExit);
    exits_.onEnter(nEdtEndereco, [this] { enderecoEnter(); });
    aoSair(nEdtEndereco, &TF_EnderecamentoPallet::enderecoExit);
    aoSair(EdtCodBar, &TF_EnderecamentoPallet::EdtCodBarExit);
    resize(900, 560);
}

// ---- showing and closing -------------------------------------------------------------------------

void TF_EnderecamentoPallet::FormShow() {
    // Prepares the window for the terminal's reader. Type "S" is serial: the barcode panel is
    // disabled and the manual and settings buttons appear. Any other type, or none, is read
    // through the barcode field. From here on, pnlCodBar being enabled is what tells the other
    // methods that readings come by keyboard.
    TF_Single_Form5::FormShow();
    CarregaParametrizacaoPeriferico(session::RetornaEmpresa().toInt(), session::NomeTerminal(), 0,
                                    parametroPeriferico);
    // Closed and opened at each showing, so that a changed company or parameter takes effect.
    // informaCamara depends on this query and answers 0 until it is open.
    Q_Parametros.close();
    Q_Parametros.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa());
    Q_Parametros.open();
    reader_->serial = parametroPeriferico.TipoLeitor == u"S";
    if (!reader_->serial) {
        // A terminal without a reader type is told so, but the window still works in keyboard
        // mode.
        if (parametroPeriferico.TipoLeitor.isEmpty())
            mensagem(QStringLiteral("Atenção!\nEstação de trabalho ") + session::NomeTerminal() +
                     QStringLiteral(" não configurada nos Parâmetros de Produção!"));
        pnlCodBar->setEnabled(true);
        B_CodBarManual->setVisible(false);
        SpeedButton3->setVisible(false);
        EdtCodBar->clear();
    } else {
        // A port left open by an earlier showing is closed before ConectaLeitor sets it up again.
        if (ComPort3->isOpen())
            ComPort3->close();
        pnlCodBar->setEnabled(false);
        B_CodBarManual->setVisible(true);
        SpeedButton3->setVisible(true);
        // A reader that does not open leaves "CodBar Manual" and Ctrl+Shift+E as the ways in.
        if (!ConectaLeitor(ComPort3, ComDataPacketLeitor, parametroPeriferico))
            mensagem(QStringLiteral("Não foi possível iniciar o leitor na porta: ") +
                     parametroPeriferico.PortaComunicacaoLeitor);
        ComDataPacketLeitor->setStopString(kFimLeitura);
    }
    DadosEntrada.clear();
    // Decided before the focus is given, because the line below chooses between the chamber and
    // address edits by whether this panel is visible.
    pnlCamara->setVisible(informaCamara() != 0);
    if (pnlCodBar->isEnabled())
        EdtCodBar->setFocus(Qt::OtherFocusReason);
    else
        (pnlCamara->isVisible() ? nEdtCamara : nEdtEndereco)->setFocus(Qt::OtherFocusReason);
    // The window opens on "Entrada", as it was created: nothing to change or empty.
    setOperacao(QStringLiteral("E"));
}

// The settings are written only when the port was open, which a keyboard terminal's is not, and
// before the base class finishes closing the dialog.
void TF_EnderecamentoPallet::done(int result) {
    if (ComPort3->isOpen()) {
        ComPort3->close();
        // Only a serial reader has settings of its own to keep.
        GravaConfiguracaoPorta(ComPort3, QString(), QStringLiteral("PORT.INI"));
    }
    TF_Single_Form5::done(result);
}

// Returns 0 when the parameters are not loaded or the company has no row. Callers treat the values
// differently: anything other than 0 shows the chamber panel, while chamber labels and the chamber
// filter of the address look-up ask for exactly 1.
int TF_EnderecamentoPallet::informaCamara() const {
    if (!Q_Parametros.active() || Q_Parametros.isEmpty())
        return 0;
    return static_cast<int>(
        Q_Parametros.fieldByName(QStringLiteral("INFORMA_CAMARA_ENDERECAMENTO")).asFloat());
}

bool TF_EnderecamentoPallet::FormKeyDown(QKeyEvent& event) {
    // Only Ctrl and Shift are compared, so the keypad flag that Qt may add to the modifiers does
    // not spoil the match.
    const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    // Tested before the base class gets the key. A repeat from holding the keys down is swallowed
    // without opening a second input box.
    if (event.key() == Qt::Key_E && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (!event.isAutoRepeat())
            ui::guarded([this] {
                leituraManual(QStringLiteral("CodBar Manual - Código de Barras"),
                              QStringLiteral("Código de Barras:"));
            });
        return true;
    }
    if (TF_Single_Form5::FormKeyDown(event))
        return true;
    // The switch only chooses the action; it runs after it, in one place, inside ui::guarded and
    // not on auto-repeat. Holding F7, for instance, changes the operation once and does not
    // flicker between the two.
    std::function<void()> handler;
    QWidget* focused = focusWidget();
    switch (event.key()) {
        case Qt::Key_F1:
            handler = [this] { B_Sair->click(); };
            break;
        case Qt::Key_F2:
            handler = [this] { b_consultaClick(); };
            break;
        // F3 opens the look-up of the edit that has the focus. With the focus elsewhere it returns
        // false and the key goes on unhandled. The visibility test keeps the look-ups shut during
        // an exit, when the address panel is hidden.
        case Qt::Key_F3: {
            QToolButton* botao = focused == nEdtCamara     ? b_Camara
                                 : focused == nEdtEndereco ? b_endereco
                                                           : nullptr;
            if (!botao)
                return false;
            handler = [this, botao] {
                if (botao->isEnabled() && pnlEndereco->isVisible())
                    botao->click();
            };
            break;
        }
        case Qt::Key_F4:
            handler = [this] {
                if (pnlCamara->isVisible() && nEdtCamara->isEnabled())
                    nEdtCamara->setFocus(Qt::OtherFocusReason);
            };
            break;
        case Qt::Key_F6:
            handler = [this] {
                if (pnlEndereco->isVisible() && nEdtEndereco->isEnabled())
                    nEdtEndereco->setFocus(Qt::OtherFocusReason);
            };
            break;
        case Qt::Key_F7:
            // Going through setOperacao changes the radio button, so the key has the same effect
            // as a click, including the emptied list.
            handler = [this] { setOperacao(operacao() == u"E" ? QStringLiteral("S") : QStringLiteral("E")); };
            break;
        case Qt::Key_F8:
            handler = [this] { SpeedButton3Click(); };
            break;
        default:
            return false;
    }
    if (!event.isAutoRepeat())
        ui::guarded(handler);
    return true;
}

void TF_EnderecamentoPallet::SpeedButton3Click() {
    if (!reader_->serial)
        return;
    // The port is closed while its settings are edited, then opened with the new ones. The stop
    // string is set again before reading restarts, so that the first packet after the change is
    // already cut at CR LF.
    reader_->close();
    peripherals::showComPortSetup(*ComPort3, this);
    GravaConfiguracaoPorta(ComPort3, QString(), QStringLiteral("PORT.INI"));
    ComPort3->open();
    ComDataPacketLeitor->setStopString(kFimLeitura);
    reader_->restart();
}

void TF_EnderecamentoPallet::b_consultaClick() {
    TF_ConsultaPallet consulta(this);
    ui::execModal(consulta);
}

void TF_EnderecamentoPallet::mensagem(const QString& text) {
    // Counting is what lets FocoAposAviso notice that the handler spoke to the operator. A message
    // shown in this window without passing through mensagem or erro would leave the focus where it
    // was.
    ++avisos_;
    messages_->inform(text);
}

void TF_EnderecamentoPallet::erro(const QString& text) {
    ++avisos_;
    ui::Dialogs::error(text, QString(), this);
}

// ---- where the keyboard goes -----------------------------------------------------------------------

bool TF_EnderecamentoPallet::focaLeitura() {
    // Answers whether the barcode field could take the focus. With a serial reader its panel is
    // disabled, so the answer is false and the caller chooses another control, as camaraExit does.
    if (!pnlCodBar->isEnabled() || !EdtCodBar->isVisible())
        return false;
    devolveFoco(EdtCodBar);
    return true;
}

void TF_EnderecamentoPallet::devolveFoco(QWidget* control) {
    // During an exit handler the focus already belongs to the next control. Taking it away would
    // run that control's exit check on a value the operator has not touched, so it is named in
    // semSaida_ for the length of the move. Example: leaving an unknown chamber for the address
    // edit brings the focus back to the chamber without checking the address. If the control
    // already has the focus, nothing is exempted.
    QWidget* aCaminho = emSaida_ ? QApplication::focusWidget() : nullptr;
    const QScopedValueRollback<QWidget*> semSaida(semSaida_, aCaminho == control ? nullptr : aCaminho);
    control->setFocus(Qt::OtherFocusReason);
}

void TF_EnderecamentoPallet::aoSair(QWidget* edit, void (TF_EnderecamentoPallet::*handler)()) {
    // Each exit check is wrapped here, so exceptions and messages in any of them return the
    // keyboard in the same way. An edit named in semSaida_ is losing the focus because of the
    // window, not the operator, and is skipped.
    exits_.onExit(edit, [this, edit, handler] {
        if (edit == semSaida_)
            return;
        // Declared before foco so that it is undone after it: when foco moves the focus in its
        // destructor, emSaida_ is still true and devolveFoco can exempt the control being left.
        const QScopedValueRollback<bool> saindo(emSaida_, true);
        const FocoAposAviso foco(*this);
        (this->*handler)();
    });
}

// ---- the operation -------------------------------------------------------------------------------

QString TF_EnderecamentoPallet::operacao() const {
    if (rbEntrada->isChecked())
        return QStringLiteral("E");
    if (rbSaida->isChecked())
        return QStringLiteral("S");
    return {};
}

void TF_EnderecamentoPallet::setOperacao(const QString& valor) {
    // Anything other than "S" counts as an entry. Asking for the operation already chosen does
    // nothing, so it does not empty the list.
    QRadioButton* botao = valor == u"S" ? rbSaida : rbEntrada;
    if (!botao->isChecked())
        botao->setChecked(true);  // the change runs rgOperacaoClick
}

void TF_EnderecamentoPallet::rgOperacaoClick() {
    // An exit needs only the pallet, so both panels disappear; an entry shows the address again,
    // and the chamber when the company asks for it. Whichever way it changes, the list is emptied
    // at the end, so pallets read for an entry cannot be confirmed as an exit.
    if (operacao() == u"S") {
        pnlEndereco->setVisible(false);
        pnlCamara->setVisible(false);
        if (pnlCodBar->isEnabled())
            EdtCodBar->setFocus(Qt::OtherFocusReason);
    } else {
        pnlEndereco->setVisible(true);
        if (informaCamara() != 0) {
            pnlCamara->setVisible(true);
            nEdtCamara->setFocus(Qt::OtherFocusReason);
        } else {
            nEdtEndereco->setFocus(Qt::OtherFocusReason);
        }
    }
    LimpaLeituras();
}

// ---- the list --------------------------------------------------------------------------------------

void TF_EnderecamentoPallet::AtualizaGrade() {
    // Each call starts again from the untouched statement, because the previous substitution
    // consumed the marker. With pallets 12 and 15 read, the condition limits the list to those
    // two; with none it becomes IN (0), since an empty IN () is not valid SQL.
    Q_EnderecamentoPallet.close();
    Q_EnderecamentoPallet.setSql(sqlEnderecamentoPallet);
    // The statement takes only the numbers the window parsed, never the reading's text.
    session::SubstituiTextoSQL(Q_EnderecamentoPallet, kClausulaIn,
                               QStringLiteral(" AND PA.ID_PALLET IN (") +
                                   (lista_.isEmpty() ? QStringLiteral("0") : lista_.joined()) +
                                   QStringLiteral(")"));
    Q_EnderecamentoPallet.open();
    listaModel_->refresh();
}

void TF_EnderecamentoPallet::LimpaLeituras() {
    // The list, its text and the grid are emptied together; clearing only one would show pallets
    // that a confirmation no longer covers, or the reverse.
    clausula_in.clear();
    lista_.clear();
    AtualizaGrade();
}

// ---- readings --------------------------------------------------------------------------------------

void TF_EnderecamentoPallet::EdtCodBarExit() {
    const QString reading = EdtCodBar->text().trimmed();
    // Only what was typed is a reading; a refused reading the window shows here is not read again.
    if (reading.isEmpty() || !EdtCodBar->isModified())
        return;
    // Emptied first, so that the focus moving during the reading cannot read it again, and after,
    // also when the reading failed, so that the next scan does not land behind this one's text.
    EdtCodBar->clear();
    // Runs on return and on exception, after the reading has finished. It also removes the text
    // that ProcessaLeituraPallet puts back into the field.
    const auto limpa = qScopeGuard([this] { EdtCodBar->clear(); });
    ComDataPacketLeitorPacket(reading);
}

void TF_EnderecamentoPallet::leituraManual(const QString& titulo, const QString& rotulo) {
    // A cancelled box gives no value and a blank one is ignored, both without a message. Anything
    // else follows the same path as a scanned label, prefix letter included.
    const auto reading = ui::Dialogs::input(titulo, rotulo, QString(), this);
    if (reading && !reading->trimmed().isEmpty())
        ComDataPacketLeitorPacket(*reading);
}

// Common entry of the serial, typed and manual readings. The first letter decides: C a chamber, E
// an address, anything else is handled as a pallet, where a prefix other than P is refused. The
// guards unwind in reverse order: the reader restarts, the focus goes to the barcode field, and
// DadosEntrada is cleared last.
void TF_EnderecamentoPallet::ComDataPacketLeitorPacket(const QString& text) {
    DadosEntrada = text.trimmed();
    // A destructor clears the reading on each way out, the early returns and exceptions included,
    // so that no old label is left in the member for the next one.
    struct Limpa {
        QString& dados;
        ~Limpa() { dados.clear(); }
    } limpa{DadosEntrada};
    if (DadosEntrada.isEmpty())
        return;
    // Whatever the reading did, refused or failed, the next one goes to the barcode field.
    const auto foco = qScopeGuard([this] { focaLeitura(); });
    // Upper case only for the comparison: "c17" and "C17" both name chamber 17. at(0) is valid
    // because an empty reading has already returned.
    const QChar primeiro = DadosEntrada.at(0).toUpper();
    const bool entrada = operacao() == u"E";
    if (primeiro == u'C' || primeiro == u'E') {
        // Chamber and address labels name where an entry goes; an exit needs neither.
        if (!entrada)
            return;
        if (primeiro == u'C') {
            if (informaCamara() == 1 && pnlCamara->isVisible())
                leCamara(DadosEntrada.mid(1));
        } else {
            leEndereco(DadosEntrada.mid(1));
        }
        return;
    }
    // Pairs with the restart in Libera below, which runs even when the processing throws; without
    // it a failed pallet would leave the serial reader stopped. Chamber and address labels return
    // before this point.
    reader_->prepareMessage();
    struct Libera {
        peripherals::ReaderPort& reader;
        ~Libera() { reader.restart(); }
    } libera{*reader_};
    // An address typed but not found leaves no address in use: the pallet would go nowhere.
    if (!entrada || (nEdtEndereco->value() != 0 && V_ID_ENDERECO != 0))
        ProcessaLeituraPallet();
    else
        mensagem(
            QStringLiteral("Atenção!\nÉ necessário informar o Endereço antes de realizar a leitura do "
                           "Pallet."));
}

// The label carries the chamber's id, while the edit holds its code, so one is exchanged for the
// other first. A label "C17" looks up the chamber with id 17 and writes that chamber's code, say
// 3, into the edit.
void TF_EnderecamentoPallet::leCamara(const QString& numeroLido) {
    // A label whose number is not a number, or that names no chamber, is reported by the error window.
    const double id = platform::strToFloat(numeroLido.trimmed());
    const QVariant codigo =
        session::BuscaValorCampo(QStringLiteral("NORDA_MAT.CAMARA"), QStringLiteral("CODIGO_CAMARA"),
                                 QStringLiteral("ID_CAMARA"), {}, numero(id));
    if (codigo.isNull())
        throw platform::ConversionError(QStringLiteral("Câmara %1 não cadastrada.").arg(numero(id)));
    // A label does not pass through the edit's enter handler, so the previous chamber is recorded
    // here. camaraExit compares with it to decide whether the address shown still belongs to the
    // chamber.
    v_old_camara = nEdtCamara->value();
    nEdtCamara->setValue(codigo.toDouble());
    camaraExit();
}

// As with the chamber, the label holds the id and the edit the search code (BUSCA). enderecoExit
// then applies the same capacity and block checks as for a typed address.
void TF_EnderecamentoPallet::leEndereco(const QString& numeroLido) {
    const double id = platform::strToFloat(numeroLido.trimmed());
    const QVariant busca =
        session::BuscaValorCampo(QStringLiteral("NORDA_MAT.ENDERECO_ALMOXARIFADO"), QStringLiteral("BUSCA"),
                                 QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), {}, numero(id));
    if (busca.isNull())
        throw platform::ConversionError(QStringLiteral("Endereço %1 não cadastrado.").arg(numero(id)));
    // Read as if the operator had entered the edit: only another address empties the list.
    v_old_endereco = nEdtEndereco->value();
    nEdtEndereco->setValue(busca.toDouble());
    enderecoExit();
}

void TF_EnderecamentoPallet::ProcessaLeituraPallet() {
    // Loaded before any check because destinoAceito reads it, here and again in b_confirmaClick,
    // which does not load it itself. The caller guarantees that DadosEntrada is not empty.
    carregaDestinoEndereco();
    // Shows the label being handled. setText resets the field's modified flag, which is how
    // EdtCodBarExit knows this text was not typed and leaves it alone.
    EdtCodBar->setText(DadosEntrada);
    if (DadosEntrada.at(0).toUpper() != u'P') {
        mensagem(
            QStringLiteral("Etiqueta fora do Padrão de Pallet!\nA 1° posição deve ser \"P\" e foi lido \"") +
            DadosEntrada.at(0) + QStringLiteral("\""));
        return;
    }
    const QString texto = DadosEntrada.mid(1).trimmed();
    double lido = 0;
    // The number is what counts, not its spelling: "P00123" and "P123" both look for pallet 123.
    // The try form returns false on bad text, so the operator gets the message with what was read
    // and no conversion error.
    if (!platform::tryStrToFloat(texto, lido)) {
        mensagem(QStringLiteral("Etiqueta fora do Padrão de Pallet!\nO N° do Pallet lido \"") + texto +
                 QStringLiteral("\" deve ser numérico!"));
        return;
    }
    bool encontrado = false;
    try {
        Q_BuscaPallet.close();
        Q_BuscaPallet.paramByName(QStringLiteral("id_pallet")).setAsFloat(lido);
        Q_BuscaPallet.open();
        encontrado = !Q_BuscaPallet.isEmpty();
    } catch (const db::DatabaseError&) {
        // A query that fails is answered like a pallet that does not exist: the operator gets the
        // "não encontrado" message and the list stays as it was.
        encontrado = false;
    }
    if (!encontrado) {
        mensagem(QStringLiteral("Pallet \"") + numero(lido) + QStringLiteral("\" não encontrado!"));
        return;
    }
    const QString situacao = Q_BuscaPallet.fieldByName(QStringLiteral("SITUACAO")).asString();
    // Only complete and incomplete pallets may be moved, for an entry and an exit alike; an open
    // ('A') or closed ('E') one is refused with its situation.
    if (situacao != u"C" && situacao != u"I") {
        mensagem(QStringLiteral("Operação não permitida! O Pallet \"") + numero(lido) +
                 QStringLiteral("\" está \"") +
                 Q_BuscaPallet.fieldByName(QStringLiteral("SITUACAO_DESCRICAO")).asString() +
                 QStringLiteral("\" !"));
        return;
    }
    // The id is taken from the row found, not from the label's text. A double holds whole numbers
    // exactly up to 2^53, so the conversion loses nothing for ids below that.
    const qint64 idPallet =
        static_cast<qint64>(Q_BuscaPallet.fieldByName(QStringLiteral("ID_PALLET")).asFloat());
    if (operacao() == u"E") {
        // The address's own chamber, not the chamber edit's: a chamber refused after the address
        // was given stays in the edit, and would put the pallet's boxes in a chamber their address
        // is not in (and check the product rules of an address that is not there).
        V_ID_CAMARA = session::BuscaValorCampo(
            QStringLiteral("NORDA_MAT.ENDERECO_ALMOXARIFADO"), QStringLiteral("ID_CAMARA"),
            QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), {}, numero(V_ID_ENDERECO));
        // Both rules are tested before the pallet joins the list, so a refusal here leaves the
        // earlier readings in place. b_confirmaClick tests them again inside the transaction,
        // where a refusal empties the list.
        const QString recusa =
            ValidaMisturaProdutos(Q_BuscaPallet.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).value(),
                                  V_ID_ENDERECO, V_ID_CAMARA);
        if (!recusa.isEmpty()) {
            mensagem(recusa);
            return;
        }
        if (!destinoAceito(Q_BuscaPallet.fieldByName(QStringLiteral("ID_DESTINO_ABATE")).asFloat())) {
            mensagem(
                QStringLiteral("Mercado de Destino do Pallet difere do Mercado de Destino do Endereço."));
            return;
        }
    }
    // From here the reading counts. The grid must be refreshed before the confirmation, because
    // b_confirmaClick takes its pallets from the rows of Q_EnderecamentoPallet and not from
    // lista_.
    lista_.add(idPallet);
    clausula_in = lista_.joined();
    ultimo_pallet_lido = QString::number(idPallet);
    AtualizaGrade();
    b_confirmaClick();
}

void TF_EnderecamentoPallet::carregaDestinoEndereco() {
    // Set to 0 first, so that without an address, or if the look-up throws, the market of the
    // previous address is not applied to this pallet.
    V_ID_DESTINO_ABATE_ENDERECO = 0;
    if (V_ID_ENDERECO == 0)
        return;
    const QVariant destino = session::BuscaValorCampo(
        QStringLiteral("NORDA_MAT.ENDERECO_ALMOXARIFADO"), QStringLiteral("ID_DESTINO_ABATE"),
        QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), {}, numero(V_ID_ENDERECO));
    V_ID_DESTINO_ABATE_ENDERECO = destino.isNull() ? 0 : destino.toDouble();
}

bool TF_EnderecamentoPallet::destinoAceito(double destinoPallet) const {
    // An address without a market takes any pallet; one kept for a market takes that market's
    // pallets and those without a market.
    return destinoPallet == 0 || V_ID_DESTINO_ABATE_ENDERECO == 0 ||
           destinoPallet == V_ID_DESTINO_ABATE_ENDERECO;
}

QString TF_EnderecamentoPallet::ValidaMisturaProdutos(const QVariant& produtoPallet, double idEndereco,
                                                      const QVariant& idCamara) {
    // Returns the reason for refusing, or an empty text when the pallet may go in. A mixed pallet
    // has no product and becomes 0 here, so it differs from the product of a group and is refused
    // as soon as one is found.
    const double produto = produtoPallet.isNull() ? 0 : produtoPallet.toDouble();
    db::Query grupos;
    grupos.setSql(kMisturaSql);
    grupos.paramByName(QStringLiteral("id_camara")).setDataType(db::ftFloat);
    grupos.paramByName(QStringLiteral("id_camara")).setValue(idCamara);
    grupos.paramByName(QStringLiteral("id_endereco")).setAsFloat(idEndereco);
    grupos.open();
    for (grupos.first(); !grupos.eof(); grupos.next()) {
        // The address may hold the same product: with product 10 stored, a pallet of product 10
        // passes and one of product 12 is refused. The first differing group ends the search and
        // names its product. With idEndereco 0 the groups of the whole chamber are compared.
        if (grupos.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asFloat() == produto)
            continue;
        return QStringLiteral("Já existem ") + grupos.fieldByName(QStringLiteral("QTDE_PALLETS")).asString() +
               QStringLiteral(" Pallets do Produto ") +
               grupos.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString() + QStringLiteral(" - ") +
               grupos.fieldByName(QStringLiteral("DESCRICAO")).asString() +
               QStringLiteral(
                   " endereçadas neste endereço, e não é permitido misturar Produtos! Por favor, verifique!");
    }
    // Reached when no stored product stood in the way, for example at an empty address. A mixed
    // pallet would break the rule by itself there, so one address that does not mix products is
    // enough to refuse it.
    if (produtoPallet.isNull()) {
        db::Query semMistura;
        semMistura.setSql(kSemMisturaSql);
        semMistura.paramByName(QStringLiteral("id_camara")).setDataType(db::ftFloat);
        semMistura.paramByName(QStringLiteral("id_camara")).setValue(idCamara);
        semMistura.paramByName(QStringLiteral("id_endereco")).setAsFloat(idEndereco);
        semMistura.open();
        if (semMistura.field(0).asFloat() > 0)
            return QStringLiteral(
                "Em endereços que não permitem misturar produtos, não é permitido endereçar pallets mistos! "
                "Por "
                "favor, verifique");
    }
    return {};
}

// ---- the confirmation ------------------------------------------------------------------------------

void TF_EnderecamentoPallet::b_confirmaClick() {
    // Sends the listed pallets to the database as one unit: either all are placed or taken out, or
    // none is. It reads the rows, applies the entry rules to each, calls the procedure, and
    // commits only if nothing was refused. It is called after each accepted reading.
    if (!Q_EnderecamentoPallet.active() || Q_EnderecamentoPallet.isEmpty()) {
        mensagem(QStringLiteral("Pallet não informado!"));
        return;
    }
    const QString op = operacao();
    if (op != u"E" && op != u"S") {
        mensagem(QStringLiteral("Necessário informar a Operação!"));
        return;
    }
    struct Linha {
        QVariant pallet;
        double destino;
        QVariant produto;
    };
    // The rows are copied before the transaction starts, so the loop inside it does not depend on
    // the position or state of the query behind the grid.
    std::vector<Linha> linhas;
    for (Q_EnderecamentoPallet.first(); !Q_EnderecamentoPallet.eof(); Q_EnderecamentoPallet.next())
        linhas.push_back({Q_EnderecamentoPallet.fieldByName(QStringLiteral("ID_PALLET")).value(),
                          Q_EnderecamentoPallet.fieldByName(QStringLiteral("ID_DESTINO_ABATE")).asFloat(),
                          Q_EnderecamentoPallet.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).value()});

    // The address comes from the list, which usaEndereco ties to the address in use, and not from
    // the edit, whose text may not have been checked yet.
    const double endereco = lista_.endereco();
    db::Database& database = banco();
    db::Query chamada(database);
    chamada.setSql(op == u"S" ? kDesalocarSql : kAlocarSql);
    // The type is given explicitly because the value may be a null QVariant, which has no numeric
    // type to take it from.
    const auto param = [&](const char* nome, const QVariant& valor) {
        db::Param& p = chamada.paramByName(QString::fromLatin1(nome));
        p.setDataType(db::ftFloat);
        p.setValue(valor);
    };
    QString recusa;
    {
        db::Transaction transacao(database);
        try {
            // Each pallet is checked just before its own call. A refusal at the third stops the
            // loop, and since the commit below is skipped, the first two are not kept either.
            for (const Linha& linha : linhas) {
                if (op == u"E") {
                    if (!destinoAceito(linha.destino)) {
                        recusa = QStringLiteral("Mercado de Destino do Pallet: ") + linha.pallet.toString() +
                                 QStringLiteral(" difere do Mercado de Destino do Endereço.");
                        break;
                    }
                    recusa = ValidaMisturaProdutos(linha.produto, endereco, V_ID_CAMARA);
                    if (!recusa.isEmpty())
                        break;
                    param("p_id_endereco_almoxarifado", endereco);
                    param("p_id_camara", V_ID_CAMARA);
                }
                param("p_id_pallet", linha.pallet);
                chamada.execSQL();
            }
            if (recusa.isEmpty())
                transacao.commit();
        } catch (const db::DatabaseError& e) {
            // Undone before the list is refreshed, so the grid shows the pallets as they really
            // are after the failure.
            transacao.rollback();
            // An entry that failed starts again from an empty list; an exit keeps its list.
            if (op == u"E")
                LimpaLeituras();
            else
                AtualizaGrade();
            EdtCodBar->clear();
            // Thrown again with the original code and statement and only the text extended, so
            // whoever reports it still has the database's details.
            throw db::DatabaseError(e.message() + kCancelada, e.code(), e.statement());
        }
    }
    // The refusal is shown once nothing is held: no other terminal waits on this one's message.
    if (!recusa.isEmpty()) {
        LimpaLeituras();
        EdtCodBar->clear();
        mensagem(recusa);
        return;
    }
    // The list is reopened after the commit, so the rows show the address just given or removed.
    // It is not emptied: further pallets for the same address join those already shown.
    AtualizaGrade();
    EdtCodBar->clear();
}

// ---- chamber and address -------------------------------------------------------------------------

void TF_EnderecamentoPallet::camaraEnter() {
    v_old_camara = nEdtCamara->value();
}

void TF_EnderecamentoPallet::enderecoEnter() {
    v_old_endereco = nEdtEndereco->value();
}

void TF_EnderecamentoPallet::b_CamaraClick() {
    const FocoAposAviso foco(*this);
    // Focusing the edit first runs its enter handler when the focus was elsewhere, so the chamber
    // shown before the look-up is remembered for the comparison in camaraExit.
    nEdtCamara->setFocus(Qt::OtherFocusReason);
    const QVariant escolhido = ui::F_PesquisaGlobal5()->Open(
        pesquisaCamaraSql(session::RetornaEmpresa().toInt()), 1, 1, kIniciado, ui::pgWordSearch);
    // Closing the look-up without a choice leaves chamber and address as they were.
    if (escolhido.isNull())
        return;
    nEdtCamara->setValue(escolhido.toDouble());
    camaraExit();
}

void TF_EnderecamentoPallet::camaraExit() {
    // Checks the chamber and, if it has a free address, puts the first one in use. Typed, scanned
    // and looked-up chambers all end here. An empty edit only clears the description; the address
    // in use is not touched.
    const double valor = nEdtCamara->value();
    v_new_camara = valor;
    if (valor == 0) {
        lblCamara->clear();
        return;
    }
    db::Query camara;
    camara.setSql(kCamaraSql);
    camara.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa());
    camara.paramByName(QStringLiteral("CODIGO_CAMARA")).setAsFloat(valor);
    camara.open();
    if (camara.isEmpty()) {
        erro(
            QStringLiteral("Atenção! Câmara não encontrada ou não pertence a Empresa conectada. Por "
                           "favor, verifique!"));
        lblCamara->clear();
        // Typed again where it was typed, unless a keyboard scanner needs the barcode field.
        if (!focaLeitura())
            devolveFoco(nEdtCamara);
        return;
    }
    // Compared before v_old_camara is overwritten on the next line; in the other order the two
    // would be equal and the address of the previous chamber would stay in use.
    const bool outraCamara = valor != v_old_camara;
    v_old_camara = valor;
    lblCamara->setText(camara.fieldByName(QStringLiteral("DESCRICAO")).asString());
    Q_Endereco.close();
    Q_Endereco.paramByName(QStringLiteral("codigo_camara")).setAsFloat(valor);
    Q_Endereco.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa());
    Q_Endereco.open();
    // The first row is the free, unblocked address that comes first by description. It goes
    // straight into use without passing through enderecoExit, because kEnderecoSql has already
    // applied the capacity and block conditions.
    if (!Q_Endereco.isEmpty()) {
        nEdtEndereco->setValue(Q_Endereco.fieldByName(QStringLiteral("BUSCA")).asFloat());
        lblEndereco->setText(Q_Endereco.fieldByName(QStringLiteral("DESCRICAO")).asString());
        usaEndereco(Q_Endereco.fieldByName(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).asFloat());
    } else if (outraCamara) {
        // The address shown is the other chamber's: none is in use until one of this chamber is given.
        nEdtEndereco->setValue(0);
        lblEndereco->clear();
        usaEndereco(0);
    }
}

void TF_EnderecamentoPallet::b_enderecoClick() {
    const FocoAposAviso foco(*this);
    nEdtEndereco->setFocus(Qt::OtherFocusReason);
    // Without a chamber yet, every chamber's addresses are offered rather than none.
    std::optional<qint64> camara;
    if (informaCamara() == 1 && nEdtCamara->value() != 0)
        camara = static_cast<qint64>(nEdtCamara->value());
    const QVariant escolhido = ui::F_PesquisaGlobal5()->Open(
        pesquisaEnderecoSql(session::RetornaEmpresa().toInt(), camara), 1, 2, kIniciado, ui::pgWordSearch);
    if (escolhido.isNull())
        return;
    // The look-up returns BUSCA, the same code the operator would type, not the id; enderecoExit
    // finds the id from it.
    nEdtEndereco->setValue(escolhido.toDouble());
    // The chosen code is read as a typed one, in the chamber shown.
    enderecoExit();
}

// Does not return: after the message it clears the address and throws. enderecoExit relies on
// this, since its refusals have no return of their own and would otherwise go on to put the
// refused address in use.
void TF_EnderecamentoPallet::RecusaEndereco(ui::TNumEdit* edit, const QString& texto) {
    mensagem(texto);
    edit->setValue(0);
    usaEndereco(0);
    lblEndereco->clear();
    throw ui::SilentAbort();
}

// Returns only when no block is recorded for the address; otherwise it clears the address, shows
// the latest reason and throws, so it must be called before the address is put in use.
void TF_EnderecamentoPallet::ValidaEnderecoBloqueado(double idEndereco) {
    db::Query bloqueio;
    bloqueio.setSql(kBloqueioSql);
    bloqueio.paramByName(QStringLiteral("id")).setAsFloat(idEndereco);
    bloqueio.open();
    if (bloqueio.isEmpty())
        return;
    // The address shown must be the one in use: a blocked one leaves none.
    usaEndereco(0);
    nEdtEndereco->setValue(0);
    lblEndereco->clear();
    erro(QStringLiteral("Endereço não pode ser utilizado porque ele está bloqueado pelo Motivo: \"") +
         bloqueio.fieldByName(QStringLiteral("DESCRICAO")).asString() + QStringLiteral("\" !"));
    throw ui::SilentAbort();
}

void TF_EnderecamentoPallet::enderecoExit() {
    // Turns the code in the edit into the address in use, or into none. The tests run from
    // capacity to block, and V_ID_ENDERECO receives the new id only after all of them pass.
    const double valor = nEdtEndereco->value();
    if (valor != 0) {
        // When the operator gives no chamber, the one left in the edit came from the previous
        // address. Emptied, it is sent as 0 and the search covers all chambers; otherwise an
        // address in another chamber would not be found.
        if (informaCamara() == 0)
            nEdtCamara->setValue(0);
        db::Query endereco;
        endereco.setSql(kLeEnderecoSql);
        endereco.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa());
        endereco.paramByName(QStringLiteral("codigo_camara")).setAsFloat(nEdtCamara->value());
        endereco.paramByName(QStringLiteral("busca")).setAsFloat(valor);
        endereco.open();
        if (!endereco.isEmpty()) {
            const QString tipo = endereco.fieldByName(QStringLiteral("TIPO_ENDERECO")).asString();
            const double enderecados =
                endereco.fieldByName(QStringLiteral("NUMERO_PALLET_ENDERECADOS")).asFloat();
            const double posicoes = endereco.fieldByName(QStringLiteral("NUMERO_POSICOES")).asFloat();
            // A single address takes one pallet and is also refused when marked as allocated. A
            // collective one with 10 positions accepts the tenth pallet while 9 are stored and
            // refuses the eleventh; with no positions recorded the limit is 0, so it is refused
            // even when empty. Type 'L' has no limit to test.
            if (tipo == u"U" && enderecados > 0)
                RecusaEndereco(nEdtEndereco,
                               QStringLiteral("OPERAÇÃO NÃO PERMITIDA!\nEndereço Almoxarifado é do "
                                              "tipo Único e já existe um pallet endereçado."));
            if (tipo == u"U" && endereco.fieldByName(QStringLiteral("ALOCADO")).asFloat() == 1)
                RecusaEndereco(nEdtEndereco,
                               QStringLiteral("OPERAÇÃO NÃO PERMITIDA!\nEndereço Almoxarifado já alocado."));
            if (tipo == u"C" && enderecados >= posicoes)
                RecusaEndereco(
                    nEdtEndereco,
                    QStringLiteral("OPERAÇÃO NÃO PERMITIDA!\nEndereço Almoxarifado é do tipo Coletivo com "
                                   "Capacidade para ") +
                        numero(posicoes) + QStringLiteral(" Pallets") + QStringLiteral("\n") +
                        QStringLiteral("e já existe(m) ") + numero(enderecados) +
                        QStringLiteral(" Pallets endereçados."));
            const double id = endereco.fieldByName(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).asFloat();
            ValidaEnderecoBloqueado(id);
            usaEndereco(id);
            lblEndereco->setText(endereco.fieldByName(QStringLiteral("DESCRICAO")).asString());
            // Shows the chamber the address was found in. It is information only in this mode: the
            // next address clears it again before searching.
            if (informaCamara() == 0)
                nEdtCamara->setValue(endereco.fieldByName(QStringLiteral("CODIGO_CAMARA")).asFloat());
        } else {
            // The code stays in the edit so the operator can see what was not found, but no
            // address is in use. That is why a pallet reading tests V_ID_ENDERECO as well as the
            // edit.
            mensagem(QStringLiteral("Endereço não encontrado ou não disponível!"));
            usaEndereco(0);
            lblEndereco->clear();
        }
    } else {
        usaEndereco(0);
        lblEndereco->clear();
    }
    // Another value names another address (or none): usaEndereco has started a new list.
    v_new_endereco = valor;
    v_old_endereco = valor;
}

void TF_EnderecamentoPallet::usaEndereco(double id) {
    // The one place where the address in use changes, so that the list follows it. Assigning
    // V_ID_ENDERECO directly would leave lista_ on the old address, and b_confirmaClick takes the
    // destination from lista_. When moveTo answers true, the readings gathered so far are dropped.
    V_ID_ENDERECO = id;
    if (lista_.moveTo(id))
        LimpaLeituras();
}

}  // namespace pallets
