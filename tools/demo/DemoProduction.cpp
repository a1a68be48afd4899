// The demo's production of the day, for labels that are validated and recorded as the weighing
// station records them (norda-label --validate --record): a boning order of today, started by the
// production control, with open items and a paused one, the materials parameter that bounds
// production dates, and shelves for the boxes, both for one product and loose.
#include "demo/Demo.h"

#include "erpdb/Session.h"

#include <cmath>

namespace erpdb::demo {
namespace {

using P = Session::Params;

constexpr int kLine = 1;  // Desossa Bovinos - Linha 01
constexpr int kLot = 1;   // lot 351

struct Item {
    int id;
    int produto;
    const char* situacao;
};
constexpr Item kItems[] = {
    {kProductionItem, 1, "A"},      // Picanha Bovina Resfriada
    {kProductionItem + 1, 2, "A"},  // Contra Filé Bovino Resfriado
    {kProductionItem + 2, 3, "P"},  // Alcatra, paused: its labels are refused
};

// Product shelves of the picanha in corridor 1, loose shelves in corridor 2: two shelves each,
// four positions a shelf.
struct Shelf {
    int id;
    int corredor;
    int numero;
    int produto;  // 0: loose
};
constexpr Shelf kShelves[] = {{1, 1, 1, 1}, {2, 1, 2, 1}, {3, 2, 1, 0}, {4, 2, 2, 0}};
constexpr int kPositions = 4;

}  // namespace

void addProduction(Session& s) {
    const double today = std::floor(Session::sysdate());
    s.execute(QStringLiteral("insert into norda_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, "
                             "data_programacao, origem, id_linha_producao, id_familia, id_parametro_lote) "
                             "values (:id, :empresa, 'OP Desossa Bovinos - produção do dia', :data, 'PR', "
                             ":linha, 1, :lote)"),
              P{{QStringLiteral("id"), kProductionOrder},
                {QStringLiteral("empresa"), kCompany},
                {QStringLiteral("data"), today},
                {QStringLiteral("linha"), kLine},
                {QStringLiteral("lote"), kLot}});
    for (const Item& item : kItems)
        s.execute(
            QStringLiteral("insert into norda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                           "sequencial_produto, situacao, quantidade_produzir, quantidade_produzida, "
                           "tolerancia, id_idioma, id_layout_exp, id_layout_etiqueta_pallet, "
                           "imprime_data_producao) values (:id, :op, :produto, :situacao, 2000, 0, 5, 1, "
                           ":layout, :pallet, 1)"),
            P{{QStringLiteral("id"), item.id},
              {QStringLiteral("op"), kProductionOrder},
              {QStringLiteral("produto"), item.produto},
              {QStringLiteral("situacao"), QString::fromLatin1(item.situacao)},
              {QStringLiteral("layout"), kBoxLayout},
              {QStringLiteral("pallet"), kPalletLayout}});
    // The production control started the order this morning.
    s.execute(
        QStringLiteral("insert into norda_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, "
                       "id_tabela_pcp, evento, data_hora, usuario) values "
                       "(norda_pcp.sq_historico_horas_tabela_pcp.nextval, :op, 'I', :inicio, 'SUPERVISOR')"),
        P{{QStringLiteral("op"), kProductionOrder}, {QStringLiteral("inicio"), today + 6.0 / 24}});
    // Production may be dated one day ahead, not more.
    s.execute(
        QStringLiteral("insert into norda_mat.parametro_materiais (codigo_empresa, dias_futuros_estoque) "
                       "values (:empresa, 1)"),
        P{{QStringLiteral("empresa"), kCompany}});
    int position = 0;
    for (const Shelf& shelf : kShelves) {
        s.execute(
            QStringLiteral("insert into norda_pcp.prateleira (id_prateleira, numero_prateleira, corredor, "
                           "sequencial_produto) values (:id, :numero, :corredor, :produto)"),
            P{{QStringLiteral("id"), shelf.id},
              {QStringLiteral("numero"), shelf.numero},
              {QStringLiteral("corredor"), shelf.corredor},
              {QStringLiteral("produto"), shelf.produto ? QVariant(shelf.produto) : QVariant()}});
        for (int ordem = 1; ordem <= kPositions; ++ordem)
            s.execute(
                QStringLiteral("insert into norda_pcp.item_prateleira (id_item_prateleira, id_prateleira, "
                               "ordem) values (:id, :prateleira, :ordem)"),
                P{{QStringLiteral("id"), ++position},
                  {QStringLiteral("prateleira"), shelf.id},
                  {QStringLiteral("ordem"), ordem}});
    }
}

}  // namespace erpdb::demo
