// The station object of a second copy: its state, its statements and its two product rules.
#include "station/U_ImpressaoEtiquetas.h"

#include "platform/FormatSettings.h"
#include "station/U_ImpressaoEtiquetasLogin.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"
#include "ui/U_ImpressaoEtiquetasMensagem.h"

#include <QPointer>
#include <QVBoxLayout>

namespace station {
namespace {

// Holds the state and SQL of a label's second copy and decides whether a product prints a label
// and which secondary layout applies. The constructor prepares the statements, and callers bind
// and open the box, parameter and product queries; the two rule methods run their own lookups. The
// station login reports line changes through a callback that shows or hides pnlProcesso, and
// ImprimirEtiqueta reads that visibility as its sign that the line has production steps. The
// message window reference, that callback and the number separators are shared by the process, so
// the destructor has to release or reset them. This reference is a QPointer, which turns null by
// itself once the object is gone.
QPointer<TF_ImpressaoEtiquetas> g_station;

// Order item, order and lot parameters are outer joined, so a box without them still yields a row,
// with the layout taken from the material. Product and material are inner joined: without either
// there is no row. The item's layout wins even when inactive: item layout 12 with ATIVO 0 beside
// material layout 5 with ATIVO 1 gives 12 and 0. MAX(1) makes POSSUI_PRE_ETIQUETA 1 for one or
// many matches and null for none, and keeps the subquery to a single row.
const QStringList kProdutoSql{
    QStringLiteral("SELECT L.ID_LOTE_ENTRADA, L.ID_LOTE_ANTERIOR, L.ID_TABELA_PCP, L.ID_ITEM_TABELA_PCP,"),
    QStringLiteral("       L.ID_ITEM_PEDIDO_LOTE, L.ID_PALLET, L.SEGUNDA_VIA, L.ESTORNO, L.REPROCESSAMENTO,"),
    QStringLiteral("       NVL(I.ID_LAYOUT_EXP, M.ID_LAYOUT_EXP) ID_LAYOUT_EXP, I.ID_LAYOUT_EXP_SECUNDARIO,"),
    QStringLiteral("       L.ID_IDIOMA, NVL(T.ORIGEM, PL.ORIGEM) ORIGEM, P.CODIGO_PRODUTO,"),
    QStringLiteral(
        "       P.QUANTIDADE_MINIMA_PECAS QTDE_MIN_PECAS, P.QUANTIDADE_MAXIMA_PECAS QTDE_MAX_PECAS,"),
    QStringLiteral("       L.EXPEDIDO, NVL(LE.ATIVO, LEM.ATIVO) ATIVO,"),
    QStringLiteral("       (SELECT MAX(1) FROM NORDA_PCP.PRODUCAO_AUTOMATICA PA"),
    QStringLiteral("         WHERE PA.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA) POSSUI_PRE_ETIQUETA,"),
    QStringLiteral("       P.UTILIZA_PRE_PESAGEM"),
    QStringLiteral("  FROM NORDA_PCP.LOTE_ENTRADA L"),
    QStringLiteral("  JOIN NORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
    QStringLiteral("  JOIN NORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL"),
    QStringLiteral("  LEFT JOIN NORDA_PCP.ITEM_TABELA_PCP I ON I.ID_ITEM_TABELA_PCP = L.ID_ITEM_TABELA_PCP"),
    QStringLiteral("  LEFT JOIN NORDA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = L.ID_TABELA_PCP"),
    QStringLiteral("  LEFT JOIN NORDA_PCP.PARAMETRO_LOTE PL ON PL.ID_PARAMETRO_LOTE = L.ID_PARAMETRO_LOTE"),
    QStringLiteral("  LEFT JOIN NORDA_VEN.LAYOUT_EXP LE ON LE.ID_LAYOUT_EXP = I.ID_LAYOUT_EXP"),
    QStringLiteral("  LEFT JOIN NORDA_VEN.LAYOUT_EXP LEM ON LEM.ID_LAYOUT_EXP = M.ID_LAYOUT_EXP"),
    QStringLiteral(" WHERE L.NUMERO_CAIXA = :numero_caixa"),
};

// HORA_ATUAL comes from the database server's clock, not the workstation's. HABILITADO_UE becomes
// 0 when the company has no row in the other parameter table, and an unset
// LIMITE_TEMPO_ESTORNO_ETIQUETA becomes 5.
const QStringList kParametrosSql{
    QStringLiteral("SELECT NVL(T.PRODUCAO, '') PRODUCAO, NVL(T.REPROCESSAMENTO, '') REPROCESSAMENTO,"),
    QStringLiteral(
        "       NVL(T.RECLASSIFICACAO, '') RECLASSIFICACAO, T.MIUDOS, T.DESOSSA, T.HORA_INICIO_DIA,"),
    QStringLiteral("       TO_CHAR(SYSDATE, 'HH24:MI') HORA_ATUAL, T.ATUALIZA_TARA_EMBALAGEM,"),
    QStringLiteral("       T.INFORMAR_LAYOUT_REPROCESSO, T.IMPRESSAO_AUTOMATICA_PRODUCAO,"),
    QStringLiteral(
        "       T.IMPRESSAO_AUTOMATICA_MIUDOS, T.IMPRESSAO_AUTOMATICA_TENDAL, T.SQL_CARNE_COM_OSSO,"),
    QStringLiteral(
        "       T.UTILIZA_ESTOCAGEM_PRODUCAO, T.UTILIZA_ESTOCAGEM_MIUDOS, T.TIPO_MOV_INDUSTRIALIZADO,"),
    QStringLiteral("       T.TARA_CARRETILHA, T.TARA_GANCHEIRA, T.DESMONTAR_PALLET_LER_ETQ_EXP,"),
    QStringLiteral("       NVL((SELECT PP.HABILITADO_UE FROM NORDA_PEC.PARAMETROS PP"),
    QStringLiteral("             WHERE PP.CODIGO_EMPRESA = T.CODIGO_EMPRESA), 0) HABILITADO_UE,"),
    QStringLiteral("       T.IMPRIME_LOTE_ABATE_TESTEIRA, T.UTILIZA_CONTROLE_PARADAS, T.ID_MOTIVO_ESTORNO,"),
    QStringLiteral("       NVL(T.LIMITE_TEMPO_ESTORNO_ETIQUETA, 5) LIMITE_TEMPO_ESTORNO_ETIQUETA,"),
    QStringLiteral(
        "       T.UTILIZA_COLETA_AMOSTRA_LOTE, T.QUANTIDADE_SEGUNDA_VIA, T.CONFIRMAR_PRODUTO_SAIDA_PROD"),
    QStringLiteral("  FROM NORDA_PCP.PARAMETROS T"),
    QStringLiteral(" WHERE T.CODIGO_EMPRESA = :codigo_empresa"),
};

// The product with its line, material and material layout, beside the order item (with its
// order, lot parameters, sales order and slaughter destination) of the same product.
const QStringList kDetalhesProdutoSql{
    QStringLiteral("SELECT DISTINCT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO, P.UNIDADE_MEDIDA,"),
    QStringLiteral("       P.QUANTIDADE_MINIMA_PECAS, P.QUANTIDADE_MAXIMA_PECAS, P.UTILIZA_PRE_PESAGEM,"),
    QStringLiteral("       M.ID_LAYOUT_EXP ID_LAYOUT_EXP_MATERIAL, LE.ATIVO ATIVO_LAYOUT_MATERIAL,"),
    QStringLiteral("       IT.ID_TABELA_PCP, IT.ID_ITEM_TABELA_PCP, IT.ID_IDIOMA, IT.ID_LAYOUT_EXP,"),
    QStringLiteral("       IT.ID_LAYOUT_EXP_SECUNDARIO, IT.IMPRIME_DATA_PRODUCAO, IT.ID_ORDEM_VENDA,"),
    QStringLiteral("       IT.ID_DESTINO_ABATE, NVL(IT.ORIGEM, LI.ORIGEM) ORIGEM"),
    QStringLiteral("  FROM NORDA_VEN.PRODUTO P"),
    QStringLiteral("  JOIN NORDA_VEN.LINHA LI ON LI.ID_LINHA = P.ID_LINHA"),
    QStringLiteral("  JOIN NORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL"),
    QStringLiteral("  LEFT JOIN NORDA_VEN.LAYOUT_EXP LE ON LE.ID_LAYOUT_EXP = M.ID_LAYOUT_EXP"),
    QStringLiteral(
        "  LEFT JOIN (SELECT I.ID_TABELA_PCP, I.ID_ITEM_TABELA_PCP, I.SEQUENCIAL_PRODUTO, I.ID_IDIOMA,"),
    QStringLiteral(
        "                    I.ID_LAYOUT_EXP, I.ID_LAYOUT_EXP_SECUNDARIO, I.IMPRIME_DATA_PRODUCAO,"),
    QStringLiteral(
        "                    I.ID_ORDEM_VENDA, OV.ID_DESTINO_ABATE, NVL(T.ORIGEM, PL.ORIGEM) ORIGEM"),
    QStringLiteral("               FROM NORDA_PCP.ITEM_TABELA_PCP I"),
    QStringLiteral("               JOIN NORDA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = I.ID_TABELA_PCP"),
    QStringLiteral(
        "               LEFT JOIN NORDA_PCP.PARAMETRO_LOTE PL ON PL.ID_PARAMETRO_LOTE = T.ID_PARAMETRO_LOTE"),
    QStringLiteral(
        "               LEFT JOIN NORDA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA"),
    QStringLiteral("              WHERE I.ID_TABELA_PCP = :ordem_producao"),
    QStringLiteral("                AND I.ID_ITEM_TABELA_PCP = :id_item_tabela_pcp) IT"),
    QStringLiteral("    ON IT.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"),
    QStringLiteral(" WHERE P.CODIGO_PRODUTO = :codigo_produto"),
    QStringLiteral("   AND NVL(IT.ORIGEM, LI.ORIGEM) = :origem"),
};

// POSSUI_PROCESSO_IRMAO is a count that includes the row itself: a process alone in its group
// gives 1, and one with a single sibling gives 2. A null AGRUPAR gives 0, because null never
// equals null in SQL. Unlike the login's statement of the same name, this one does not filter on
// the exit weighing.
const QStringList kProcessoSql{
    QStringLiteral(
        "SELECT LPP.ID_PROCESSO, LPP.PESAGEM_ENTRADA, LPP.AGRUPAR, LPP.IMPRIMIR_ETIQUETA, LPP.SEQUENCIA,"),
    QStringLiteral("       (SELECT COUNT(*) FROM NORDA_PCP.LINHA_PRODUCAO_PROCESSO X"),
    QStringLiteral("         WHERE X.ID_LINHA_PRODUCAO = LPP.ID_LINHA_PRODUCAO"),
    QStringLiteral("           AND X.AGRUPAR = LPP.AGRUPAR) POSSUI_PROCESSO_IRMAO"),
    QStringLiteral("  FROM NORDA_PCP.LINHA_PRODUCAO_PROCESSO LPP"),
    QStringLiteral(" WHERE LPP.ID_LINHA_PRODUCAO = :id_linha_producao"),
    QStringLiteral("   AND LPP.ID_PROCESSO = :id_processo"),
};

// The outer join keeps an order item that has no secondary layout; its ATIVO is then null.
const QStringList kLayoutSecundarioSql{
    QStringLiteral("SELECT I.ID_LAYOUT_EXP_SECUNDARIO, L.ATIVO"),
    QStringLiteral("  FROM NORDA_PCP.ITEM_TABELA_PCP I"),
    QStringLiteral("  JOIN NORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"),
    QStringLiteral("  LEFT JOIN NORDA_VEN.LAYOUT_EXP L ON L.ID_LAYOUT_EXP = I.ID_LAYOUT_EXP_SECUNDARIO"),
    QStringLiteral(" WHERE P.CODIGO_PRODUTO = :codigo_produto"),
    QStringLiteral("   AND I.ID_TABELA_PCP = :id_tabela_pcp"),
};

const QStringList kImprimirEtiquetaSql{
    QStringLiteral("SELECT IMPRIMIR_ETIQUETA_PRODUCAO FROM NORDA_VEN.PRODUTO"),
    QStringLiteral("WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO"),
};

// Changes the process's shared settings, so code elsewhere that formats through them is affected
// too.
void setSeparators(QChar decimal, QChar thousands) {
    platform::FormatSettings& formats = platform::FormatSettings::process();
    formats.decimalSeparator = decimal;
    formats.thousandSeparator = thousands;
}

// The current row's value of a column of the login's statement, 0 when it is closed or empty.
double loginValue(const db::Query& query, const QString& column) {
    // The check comes first because a closed or empty query has no current row to read. The
    // resulting 0 is then bound as the id.
    if (!query.active() || query.isEmpty())
        return 0;
    return query.fieldByName(column).asFloat();
}

}  // namespace

TF_ImpressaoEtiquetas* F_ImpressaoEtiquetas() {
    return g_station.data();
}

// Stores a reference without taking ownership. During the object's own destructor body the
// reference still points to it; it becomes null afterwards, in the base class destruction.
void setF_ImpressaoEtiquetas(TF_ImpressaoEtiquetas* station) {
    g_station = station;
}

TF_ImpressaoEtiquetas::TF_ImpressaoEtiquetas(QWidget* owner) : ui::TF_Single_Form5(owner) {
    setObjectName(QStringLiteral("F_ImpressaoEtiquetas"));
    setWindowTitle(QStringLiteral("Saída da Produção"));
    // Qt owns the panel through its parent. As the child of a window not yet shown it does not
    // count as hidden, so processoVisivel starts out true.
    pnlProcesso = new QWidget(clientArea());
    pnlProcesso->setObjectName(QStringLiteral("pnlProcesso"));
    auto* layout = new QVBoxLayout(clientArea());
    layout->addWidget(pnlProcesso);

    Q_Produto.setSql(kProdutoSql);
    // Parameter types are declared here, so they are known before a caller binds a value.
    Q_Produto.paramByName(QStringLiteral("numero_caixa")).setDataType(db::ftString);
    Q_Parametros.setSql(kParametrosSql);
    Q_Parametros.paramByName(QStringLiteral("codigo_empresa")).setDataType(db::ftFloat);
    // A company without a parameter row is treated like one with an empty PRODUCAO. The row test
    // stands first so that the field is not read when there is no row.
    Q_Parametros.afterOpen = [](db::Query& q) {
        if (!q.isEmpty() && !q.fieldByName(QStringLiteral("PRODUCAO")).asString().isEmpty())
            return;
        ui::Dialogs::error(
            QStringLiteral("É necessário configurar a especie de movimentação da produção "
                           "nos Parâmetros de Produção!"));
        // The user has already seen the message above, so this exception stops the caller without
        // carrying a text of its own.
        throw ui::SilentAbort{};
    };
    Q_DetalhesProduto.setSql(kDetalhesProdutoSql);
    // Ids are bound as numbers, while the product code and the origin are bound as text.
    for (const char* name : {"ordem_producao", "id_item_tabela_pcp"})
        Q_DetalhesProduto.paramByName(QString::fromLatin1(name)).setDataType(db::ftFloat);
    for (const char* name : {"codigo_produto", "origem"})
        Q_DetalhesProduto.paramByName(QString::fromLatin1(name)).setDataType(db::ftString);
    Q_Processo.setSql(kProcessoSql);
    for (const char* name : {"id_linha_producao", "id_processo"})
        Q_Processo.paramByName(QString::fromLatin1(name)).setDataType(db::ftFloat);
    Q_Layout_Secundario.setSql(kLayoutSecundarioSql);
    Q_Layout_Secundario.paramByName(QStringLiteral("codigo_produto")).setDataType(db::ftString);
    Q_Layout_Secundario.paramByName(QStringLiteral("id_tabela_pcp")).setDataType(db::ftFloat);

    // The message window of the pallet window serves when there is one; otherwise this object
    // brings its own for as long as it lives.
    if (!ui::F_ImpressaoEtiquetasMensagem()) {
        // The window has two owners, this widget as Qt parent and the unique_ptr. The destructor
        // resets the pointer first, which also detaches the window from its parent, so Qt does not
        // delete it a second time.
        mensagemPropria_ = std::make_unique<ui::TF_ImpressaoEtiquetasMensagem>(this);
        ui::setF_ImpressaoEtiquetasMensagem(mensagemPropria_.get());
    }
    // On a window that is never shown, setVisible(true) merely marks the panel as not hidden,
    // which is what processoVisivel reads.
    setAjusteProcessosEstacao([this](bool possuiEtapas) { pnlProcesso->setVisible(possuiEtapas); });
    setSeparators(u'.', u',');
}

TF_ImpressaoEtiquetas::~TF_ImpressaoEtiquetas() {
    Q_Parametros.afterOpen = nullptr;
    // The callback captures this; left in place, the login's next line change would reach a
    // destroyed panel.
    setAjusteProcessosEstacao({});
    if (mensagemPropria_) {
        // The shared reference is cleared only if it still names this object's window, so one
        // registered later by other code stays.
        if (ui::F_ImpressaoEtiquetasMensagem() == mensagemPropria_.get())
            ui::setF_ImpressaoEtiquetasMensagem(nullptr);
        mensagemPropria_.reset();
    }
    setSeparators(u',', u'.');
}

bool TF_ImpressaoEtiquetas::processoVisivel() const {
    // isVisible would be false for any child of an unshown window; isHidden tells whether the
    // panel itself was switched off.
    return !pnlProcesso->isHidden();
}

bool TF_ImpressaoEtiquetas::ImprimirEtiqueta(const QString& codigoProduto) {
    db::Query produto(QStringLiteral("Data_Base"));
    produto.setSql(kImprimirEtiquetaSql);
    produto.paramByName(QStringLiteral("CODIGO_PRODUTO")).setAsString(codigoProduto);
    produto.open();
    // An unknown product code returns no row and counts as not printing.
    if (produto.isEmpty() || produto.fieldByName(QStringLiteral("IMPRIMIR_ETIQUETA_PRODUCAO")).asFloat() != 1)
        return false;
    // A line without production steps has no process to consult, so the product's flag alone
    // decides.
    if (!processoVisivel())
        return true;
    double linha = 0;
    double processo = 0;
    // Without a login window both ids stay 0 and the lookup below still runs with them.
    if (const TF_ImpressaoEtiquetasLogin* login = F_ImpressaoEtiquetasLogin()) {
        linha = loginValue(login->Q_Linha, QStringLiteral("ID_LINHA_PRODUCAO"));
        processo = loginValue(login->Q_Processo, QStringLiteral("ID_PROCESSO"));
    }
    // This is the station's own Q_Processo, not the login's; it is closed first so that the open
    // below runs with the new ids.
    Q_Processo.close();
    Q_Processo.paramByName(QStringLiteral("id_processo")).setAsFloat(processo);
    Q_Processo.paramByName(QStringLiteral("id_linha_producao")).setAsFloat(linha);
    Q_Processo.open();
    if (Q_Processo.isEmpty())
        return true;
    return Q_Processo.fieldByName(QStringLiteral("IMPRIMIR_ETIQUETA")).asFloat() == 1;
}

// Takes product and order from the current row of Q_DetalhesProduto, so the caller must have
// opened that query and stand on the wanted row. With order 40 and secondary layout 9, the result
// is 9 while that layout's ATIVO is 1, and 0 when it is 0.
double TF_ImpressaoEtiquetas::buscaLayoutImpressaoSecundario() {
    QString codigo;
    double ordem = 0;
    // When the details are closed or empty, the initial values are bound and the query runs all
    // the same.
    if (Q_DetalhesProduto.active() && !Q_DetalhesProduto.isEmpty()) {
        codigo = Q_DetalhesProduto.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString();
        ordem = Q_DetalhesProduto.fieldByName(QStringLiteral("ID_TABELA_PCP")).asFloat();
    }
    Q_Layout_Secundario.close();
    Q_Layout_Secundario.paramByName(QStringLiteral("codigo_produto")).setAsString(codigo);
    Q_Layout_Secundario.paramByName(QStringLiteral("id_tabela_pcp")).setAsFloat(ordem);
    Q_Layout_Secundario.open();
    // No matching item and an inactive layout give the same 0, so the caller cannot tell them
    // apart.
    if (Q_Layout_Secundario.isEmpty() ||
        Q_Layout_Secundario.fieldByName(QStringLiteral("ATIVO")).asFloat() != 1)
        return 0;
    return Q_Layout_Secundario.fieldByName(QStringLiteral("ID_LAYOUT_EXP_SECUNDARIO")).asFloat();
}

}  // namespace station
