// Boxes with a long history, for the label inquiry (F7 in the pallet window): one kept beside the
// stored pallet after being blocked, released and moved between addresses, with the boning that
// its meat came from; one produced, requisitioned and then reversed; and the invoices behind the
// demo's shipped and received boxes. Every row here is added beside the pallet plan, so the plan's
// pallets and free boxes stay as they are.
#include "demo/Demo.h"

#include "erpdb/Session.h"

#include <QVariant>

#include <cmath>

namespace erpdb::demo {
namespace {

using P = Session::Params;

// Pallet 6 of the plan in DemoPallets.cpp is complete, holds 48 boxes of product 3 and stands at
// address 1015 of chamber 101. caixaArmazenada() takes both its model box and its address from it,
// so the pallet has to keep boxes and an address.
constexpr int kStoredPallet = 6;
// Pallet 7 is closed and holds 48 boxes of product 7 for sales order 4502. caixaEstornada() only
// reads one of them as a model; the pallet and its boxes are not changed.
constexpr int kClosedPallet = 7;

// The LOTE_ENTRADA columns a copied box takes from the box it is copied from.
const QString kCopiedColumns = QStringLiteral(
    "sequencial_produto, data_validade, peso, quantidade, tara_total, tara_embalagem, tara_caixa, "
    "tipo_movimento, especie_movimento, id_parametro_lote, id_tabela_pcp, id_item_tabela_pcp, "
    "id_linha_producao, id_idioma, id_ordem_venda, id_pallet, codigo_almoxarifado, id_camara, "
    "id_endereco_almoxarifado, codigo_sif, nome_terminal, producao");

// A new key and label number for a copy of `modelo`.
struct NovaCaixa {
    qint64 id;
    QString numero;
};
// Looks up the factory code of the line that packed `modelo`, because boxNumber() ends a label
// number with it, then draws one value from each of two sequences. addPallets() counts its own
// keys and moves these sequences past them at its end, so a call before that could hand out a key
// or number already in use. Nothing is inserted here: the caller writes the row.
NovaCaixa novaCaixa(Session& s, qint64 modelo) {
    const QString fabrica =
        s.queryValue(
             QStringLiteral("select lp.codigo_fabrica from norda_pcp.lote_entrada l "
                            "join norda_pcp.linha_producao lp on lp.id_linha_producao = l.id_linha_producao "
                            "where l.id_lote_entrada = :id"),
             P{{QStringLiteral("id"), modelo}})
            .toString();
    return {s.nextValue(QStringLiteral("NORDA_PCP.SQ_LOTE_ENTRADA")),
            boxNumber(s.nextValue(QStringLiteral("NORDA_PCP.SQ_NUMERO_CAIXA")), fabrica)};
}

// The planner gives the boxes of one pallet consecutive keys, so the lowest is the first box
// planned: 146 for pallet 6 and 194 for pallet 7. For a pallet without boxes min() is null and the
// result is 0, which is the key of no box, since keys start at 1.
qint64 primeiraCaixa(Session& s, int pallet) {
    return s
        .queryValue(
            QStringLiteral("select min(id_lote_entrada) from norda_pcp.lote_entrada where id_pallet = :p"),
            P{{QStringLiteral("p"), pallet}})
        .toLongLong();
}

// Adds one row to the blocking history and leaves the box's own `liberado` flag as it is, so the
// caller must write a flag that agrees with the last row. Sector 1 and reason 1 come from
// addBoxDocuments(); another reason has to be inserted before it is passed here.
void bloqueio(Session& s, qint64 caixa, bool bloqueado, double quando, int motivo) {
    // The history ids are counted, not drawn from a sequence. addBoxDocuments() has used 1 to 3
    // for the boxes that are not released, so the first call here gets 4. On an empty table max()
    // is null and nvl makes the first id 1.
    const qint64 id = s.queryValue(QStringLiteral("select nvl(max(id_hist_bloqueio_lote_entrada), 0) + 1 "
                                                  "from norda_pcp.hist_bloqueio_lote_entrada"))
                          .toLongLong();
    s.execute(
        QStringLiteral("insert into norda_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, "
                       "id_lote_entrada, bloqueado, data_operacao, usuario, codigo_setor, "
                       "id_motivo_bloqueio_lote) values (:id, :lote, :bloqueado, :data, 'SUPERVISOR', 1, "
                       ":motivo)"),
        P{{QStringLiteral("id"), id},
          {QStringLiteral("lote"), caixa},
          {QStringLiteral("bloqueado"), bloqueado ? 1 : 0},
          {QStringLiteral("data"), quando},
          {QStringLiteral("motivo"), motivo}});
}

// Writes one stay of a box. An empty QVariant becomes null: without `saida` the stay is still
// open, and without `endereco` only the chamber is known. The key comes from the same sequence
// that addPallets() draws from for its addressed boxes, so the two never collide.
void estadia(Session& s, qint64 caixa, const QVariant& camara, const QVariant& endereco, double entrada,
             const QVariant& saida, const char* usuario) {
    s.execute(
        QStringLiteral("insert into norda_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, "
                       "id_camara, id_endereco_almoxarifado, data_entrada, data_saida, usuario) "
                       "values (:id, :lote, :camara, :endereco, :entrada, :saida, :usuario)"),
        P{{QStringLiteral("id"), s.nextValue(QStringLiteral("NORDA_PCP.SQ_ENDERECAMENTO_CAIXA"))},
          {QStringLiteral("lote"), caixa},
          {QStringLiteral("camara"), camara},
          {QStringLiteral("endereco"), endereco},
          {QStringLiteral("entrada"), entrada},
          {QStringLiteral("saida"), saida},
          {QStringLiteral("usuario"), QString::fromLatin1(usuario)}});
}

// The box kept at the stored pallet's address, beside it: blocked for analysis and released, moved
// twice before it reached that address (once booked without its address), and boned from two quarters of
// one slaughter lot.
void caixaArmazenada(Session& s, double hoje) {
    // The model supplies the product, weight, tares, order and place of the new box, so these
    // agree with the plan without being repeated here.
    const qint64 modelo = primeiraCaixa(s, kStoredPallet);
    const NovaCaixa c = novaCaixa(s, modelo);
    // Midnight of the production day, six days ago. The fractions added below are times of day,
    // and the largest, 3.1, still lies in the past.
    const double dia = hoje - 6;
    // Copies the model inside the database. The shared column list stands once in the insert list
    // and once in the select, so both sides keep the same order; the thirteen columns before it
    // must line up with the thirteen values by hand. `liberado` is 1 because the box ends up
    // released, and `procedencia` is set to 1 since the model has no sales order and so no
    // destination.
    s.execute(
        QStringLiteral("insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, "
                       "data_impressa, procedencia, cancelado, expedido, estorno, segunda_via, liberado, "
                       "reimpressao, data_criacao, usuario_criacao, ") +
            kCopiedColumns +
            QStringLiteral(") select :id, :numero, :dia, :dia, 1, 0, 0, 0, 0, 1, 0, :criacao, 'DEMO', ") +
            kCopiedColumns + QStringLiteral(" from norda_pcp.lote_entrada where id_lote_entrada = :modelo"),
        P{{QStringLiteral("id"), c.id},
          {QStringLiteral("numero"), c.numero},
          {QStringLiteral("dia"), dia},
          {QStringLiteral("criacao"), dia + 0.31},
          {QStringLiteral("modelo"), modelo}});
    // Beside the pallet, not on it: the pallet is already complete.
    s.execute(
        QStringLiteral("update norda_pcp.lote_entrada set id_pallet = null where id_lote_entrada = :id"),
        P{{QStringLiteral("id"), c.id}});

    // addBoxDocuments() has only written reason 1, the wait for the analysis. The release below
    // needs a reason of its own, so it is inserted first.
    s.execute(
        QStringLiteral("insert into norda_pcp.motivo_bloqueio_lote (id_motivo_bloqueio_lote, descricao) "
                       "values (2, :descricao)"),
        P{{QStringLiteral("descricao"), QString::fromUtf8("Análise microbiológica aprovada")}});
    // Blocked at about 10:05 on the production day and released two days later at about 13:55. The
    // block is written first, so its history id is the lower one and the order by id agrees with
    // the order by date.
    bloqueio(s, c.id, true, dia + 0.42, 1);
    bloqueio(s, c.id, false, dia + 2.58, 2);

    // One row with three values: the pallet's chamber, its own address, and the lowest other
    // address in that chamber. For pallet 6 these are 101, 1015 and 1011, so the box can start at
    // 1011 and end at 1015.
    const db::ResultSet onde = s.query(
        QStringLiteral(
            "select p.id_camara, p.id_endereco_almoxarifado, "
            "(select min(e.id_endereco_almoxarifado) from norda_mat.endereco_almoxarifado e "
            "where e.id_camara = p.id_camara and e.id_endereco_almoxarifado <> p.id_endereco_almoxarifado) "
            "from norda_pcp.pallet p where p.id_pallet = :p"),
        P{{QStringLiteral("p"), kStoredPallet}});
    const QVariant camara = onde.at(0, 0);
    // Each stay begins at the moment the one before it ended (1.2, then 3.1), so the history has
    // neither a gap nor an overlap.
    estadia(s, c.id, camara, onde.at(0, 2), dia + 0.5, dia + 1.2, "CONFERENTE");
    // Booked by the chamber transfer without its address: shown at the box's address of today.
    estadia(s, c.id, camara, QVariant(), dia + 1.2, dia + 3.1, "MONTADOR");
    // The last stay has no end and lies at the pallet's address, the same one the box row copied
    // from its model. The open stay and the box's current place must agree.
    estadia(s, c.id, camara, onde.at(0, 1), dia + 3.1, QVariant(), "MONTADOR");

    // Where its meat came from: two quarters of one slaughter lot boned into its order that day.
    s.execute(
        QStringLiteral("insert into norda_fin.entidade (codigo_entidade, razao_social) values (2101, :nome)"),
        P{{QStringLiteral("nome"), QString::fromUtf8("Fazenda Santa Rita - Luís Eduardo Magalhães/BA")}});
    // The origin is a chain of rows: supplier 2101, purchase order 7001, slaughter lot 7001, then
    // the animals, quarters and weighings. Each row names the one before it, so they are written
    // in this order.
    s.execute(QStringLiteral("insert into norda_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, "
                             "codigo_entidade) values (7001, :empresa, 2101)"),
              P{{QStringLiteral("empresa"), kCompany}});
    // Slaughter lies two days before boning, the same distance the planner uses for the slaughter
    // date of its own boxes.
    s.execute(QStringLiteral(
                  "insert into norda_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, "
                  "data_abate, sequencia, id_destino_abate) values (7001, 7001, :empresa, :abate, 12, 1)"),
              P{{QStringLiteral("empresa"), kCompany}, {QStringLiteral("abate"), dia - 2}});
    // Read back from the new box, which copied it from its model. Production order ids are handed
    // out as the plan is built, so a fixed number here would break when the plan changes.
    const QVariant op = s.queryValue(
        QStringLiteral("select id_tabela_pcp from norda_pcp.lote_entrada where id_lote_entrada = :id"),
        P{{QStringLiteral("id"), c.id}});
    // Ties the weighings below to the box through its production order, line and product, all
    // taken from the box row itself.
    s.execute(QStringLiteral(
                  "insert into norda_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, "
                  "id_linha_producao, sequencial_produto) select 7001, id_tabela_pcp, id_linha_producao, "
                  "sequencial_produto from norda_pcp.lote_entrada where id_lote_entrada = :id"),
              P{{QStringLiteral("id"), c.id}});
    // Two passes with the ids 7001 and 7002. The same number is the key of the slaughter record,
    // the quarter and the weighing, which is why one :id can fill both the key and the reference
    // to the row before.
    for (int banda = 1; banda <= 2; ++banda) {
        const int id = 7000 + banda;
        s.execute(
            QStringLiteral("insert into norda_pec.registro_abate (id_registro_abate, id_lote_abate, "
                           "codigo_empresa, data_abate, cracha, procedencia_final, procedencia_final_b) "
                           "values (:id, 7001, :empresa, :abate, :cracha, 1, 1)"),
            P{{QStringLiteral("id"), id},
              {QStringLiteral("empresa"), kCompany},
              {QStringLiteral("abate"), dia - 2},
              {QStringLiteral("cracha"), QStringLiteral("A%1").arg(id)}});
        s.execute(
            QStringLiteral("insert into norda_pcp.quarteio (id_quarteio, id_registro_abate, id_lote_abate, "
                           "id_tabela_pcp, banda, peso, estornado) values (:id, :id, 7001, :op, :banda, "
                           ":peso, 0)"),
            P{{QStringLiteral("id"), id},
              {QStringLiteral("op"), op},
              {QStringLiteral("banda"), banda},
              {QStringLiteral("peso"), banda == 1 ? 61.4 : 58.9}});
        // The quarter enters and leaves boning at 06:00, before the box is created at about 07:26.
        // Each weighing is 0.2 kg below the quarter's weight: 61.4 becomes 61.2 and 58.9 becomes
        // 58.7.
        s.execute(
            QStringLiteral("insert into norda_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, "
                           "id_quarteio, peso, data_movimentacao, data_movimentacao_saida, usuario) "
                           "values (:id, 7001, :id, :peso, :data, :data, 'PRODUCAO')"),
            P{{QStringLiteral("id"), id},
              {QStringLiteral("peso"), banda == 1 ? 61.2 : 58.7},
              {QStringLiteral("data"), dia + 0.25}});
    }
}

// A box produced, blocked, requisitioned and then reversed: it lives on only among the reversed.
void caixaEstornada(Session& s, double hoje) {
    // Only a source of values: the copy goes to the table of reversed boxes and gets no row in
    // lote_entrada.
    const qint64 modelo = primeiraCaixa(s, kClosedPallet);
    const NovaCaixa c = novaCaixa(s, modelo);
    const double dia = hoje - 4;
    s.execute(QStringLiteral(
                  "insert into norda_pcp.motivo_estorno_producao (id_motivo_estorno_producao, descricao) "
                  "values (1, :descricao)"),
              P{{QStringLiteral("descricao"), QString::fromUtf8("Peso divergente na conferência")}});
    // The requisition and its item come before the reversed box because that row names item 7001.
    s.execute(QStringLiteral(
                  "insert into norda_mat.requisicao_produto (id_requisicao_produto, codigo_almoxarifado, "
                  "data_requisicao, usuario) values (7001, :almoxarifado, :data, 'CONFERENTE')"),
              P{{QStringLiteral("almoxarifado"), kChilledWarehouse}, {QStringLiteral("data"), dia + 1.3}});
    s.execute(QStringLiteral("insert into norda_mat.requisicao_produto_item (id_requisicao_produto_item, "
                             "id_requisicao_produto, id_lote_entrada, data_movimentacao, usuario) "
                             "values (7001, 7001, :lote, :data, 'CONFERENTE')"),
              P{{QStringLiteral("lote"), c.id}, {QStringLiteral("data"), dia + 1.35}});
    // Product, weight, order and warehouse are selected from the model, the rest is given here.
    // The times tell the story in order: created on day 0, blocked at 0.9, requisitioned at 1.35
    // and reversed at 2.45.
    s.execute(QStringLiteral(
                  "insert into norda_pcp.lote_entrada_estorno (id_lote_entrada, numero_caixa, "
                  "sequencial_produto, data_producao, data_validade, data_impressa, peso, quantidade, "
                  "tara_total, id_parametro_lote, id_tabela_pcp, id_item_tabela_pcp, id_linha_producao, "
                  "codigo_almoxarifado, codigo_sif, segunda_via, cancelado, id_requisicao_produto_item, "
                  "data_criacao, usuario_criacao, data_estorno, usuario_estorno, "
                  "id_motivo_estorno_producao) "
                  "select :id, :numero, sequencial_produto, :dia, data_validade, :dia, peso, quantidade, "
                  "tara_total, id_parametro_lote, id_tabela_pcp, id_item_tabela_pcp, id_linha_producao, "
                  "codigo_almoxarifado, codigo_sif, 0, 0, 7001, :criacao, 'DEMO', :estorno, "
                  "'SUPERVISOR', 1 from norda_pcp.lote_entrada where id_lote_entrada = :modelo"),
              P{{QStringLiteral("id"), c.id},
                {QStringLiteral("numero"), c.numero},
                {QStringLiteral("dia"), dia},
                {QStringLiteral("criacao"), dia + 0.36},
                {QStringLiteral("estorno"), dia + 2.45},
                {QStringLiteral("modelo"), modelo}});
    // Blocked and never released, so the history of this box ends with a block.
    bloqueio(s, c.id, true, dia + 0.9, 1);
}

// The invoices of the shipped boxes' order and of the reception, so that their boxes show the
// invoicing and the registered supplier invoice.
void notas(Session& s, double hoje) {
    // Selects from sales order 9001, which addBoxDocuments() writes for the shipped boxes; without
    // that row nothing would be inserted. The invoice is dated about 17:02 on the day whose
    // shipments are dated 14:24, so it follows them.
    s.execute(QStringLiteral(
                  "insert into norda_nfe.nota_saida (id_nota_saida, codigo_empresa, numero_nota, serie, "
                  "especie, categoria, codigo_cliente, id_pedido, data_emissao, data_criacao_nfe) "
                  "select 7001, codigo_empresa, 104233, '1', 'NFe', categoria, codigo_cliente, id_pedido, "
                  ":data, :data from norda_ven.pedido where id_pedido = 9001"),
              P{{QStringLiteral("data"), hoje - 3 + 0.71}});
    // Number, series, supplier and date are copied from reception 1, so the registered invoice
    // always matches the one the reception names.
    s.execute(
        QStringLiteral("insert into norda_nfe.nota_entrada (id_nota_entrada, codigo_empresa, numero_nota, "
                       "serie, especie, categoria, codigo_entidade, data_emissao) "
                       "select 7001, codigo_empresa, numero_nota, serie, 'NFe', :categoria, codigo_entidade, "
                       "data_recebimento from norda_ven.recepcao_produto where id_recepcao_produto = 1"),
        P{{QStringLiteral("categoria"), QString::fromUtf8("Compra para industrialização")}});
}

}  // namespace

// Has to run after addPallets(): it reads pallets 6 and 7, order 9001 and reception 1, uses sector
// 1 and blocking reason 1, and draws from the sequences that addPallets() has moved on.
void addHistories(Session& s) {
    const double hoje = std::floor(Session::sysdate());
    // The reversed box draws its number first: the demo's highest live number stays the last one drawn.
    caixaEstornada(s, hoje);
    caixaArmazenada(s, hoje);
    notas(s, hoje);
}

}  // namespace erpdb::demo
