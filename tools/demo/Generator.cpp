// The benchmark database generator. It writes through the same Oracle SQL and row writers as
// the demo, in one transaction with each statement prepared once, and spreads boxes over the
// plant's products, sales orders, chambers and days, and pallets over their situations.
#include "demo/Generator.h"

#include "demo/Demo.h"
#include "erpdb/ErpDatabase.h"
#include "erpdb/Session.h"

#include <QDate>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace erpdb::demo {
namespace {

// A small deterministic generator: the same counts give the same database.
class Random {
public:
    // The seed is the whole state, so the sequence of draws is fixed. Adding, dropping or
    // reordering a single draw anywhere changes what is generated after it.
    explicit Random(quint64 seed) : state_(seed) {}
    // Steps a linear congruential generator, whose unsigned product wraps modulo 2^64 by design.
    // The low bits of such a generator are weak, so the top 53 are kept, as many as a double holds
    // exactly; the result is at least 0 and below 1.
    double unit() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 53);
    }
    // Gives 0 to n - 1, so n must be at least 1: with n = 0 the cap would yield -1. For n = 4, a
    // draw of 0.8 gives 3.
    int below(int n) { return std::min(n - 1, static_cast<int>(unit() * n)); }
    bool chance(double p) { return unit() < p; }
    // The vector must not be empty, because below() has no valid index to return for a size of 0.
    template <typename T>
    const T& pick(const std::vector<T>& v) {
        return v[static_cast<size_t>(below(static_cast<int>(v.size())))];
    }

private:
    quint64 state_;
};

const char* const kClientKinds[] = {"Supermercado", "Atacadista",     "Distribuidora de Carnes",
                                    "Açougue",      "Casa de Carnes", "Restaurante",
                                    "Churrascaria", "Mercado"};
const char* const kCities[] = {"Porto Alegre",  "Caxias do Sul", "Pelotas",          "Santa Maria",
                               "Passo Fundo",   "Lajeado",       "Novo Hamburgo",    "Canoas",
                               "Chapecó",       "Joinville",     "Curitiba",         "Londrina",
                               "Florianópolis", "Blumenau",      "Santa Cruz do Sul"};
// Destinations an order may ask for, with their share of orders.
constexpr std::pair<int, double> kOrderDestinations[] = {{1, 0.6}, {2, 0.1}, {3, 0.15}, {4, 0.1}, {6, 0.05}};

// A cliente or destino of 0 means that the order has none; such orders are left out of the client
// list or the destination index.
struct Order {
    int id;
    int cliente;
    int destino;
};

// A pallet decided on but not yet written. Planning comes first because a pallet's share of the
// boxes depends on the weights of all the pallets together.
struct PalletPlan {
    PalletRow row;
    int storage;  // the warehouse its boxes come from
    // A relative share used to divide the boxes, not a mass; the mass is summed in row.peso.
    double weight;
    int boxes = 0;
};

// Works in stages that depend on each other. The plant's products, chambers and orders are
// collected first, then clients and orders are added, since the later stages pick from those
// lists. Pallets are planned as a whole, then written one by one with their boxes, and the
// remaining boxes are written loose. Production orders, their items and addresses are not planned:
// they are inserted the first time a box or pallet needs them and then reused from maps.
class Generator {
public:
    // The history grows with the volume, one day per 5000 boxes, held between 30 and 365 days:
    // 1,000,000 boxes spread over 200 days, while 20,000 still get 30.
    Generator(Session& s, int boxes, int pallets)
        : s_(s)
        , boxes_(boxes)
        , pallets_(pallets)
        , today_(std::floor(Session::sysdate()))
        , days_(std::clamp(boxes / 5000, 30, 365)) {}

    void run() {
        collectPlant();
        addClientsAndOrders();
        // Ten boxes a pallet on average, but at least a fifth of the boxes stays loose. With 1000
        // boxes, 50 pallets take min(500, 800) = 500 and 200 pallets take min(2000, 800) = 800.
        // The product is formed in 64 bits because ten times a large int could overflow.
        const int onPallets = static_cast<int>(std::min<qint64>(qint64{pallets_} * 10, boxes_ - boxes_ / 5));
        planPallets(pallets_ > 0 ? onPallets : 0);
        for (PalletPlan& p : plans_)
            writePallet(p);
        // nextBox_ starts at 1 and moves once per box built, so nextBox_ - 1 is the number already
        // written and the total comes out at exactly boxes_.
        const int free = boxes_ - static_cast<int>(nextBox_ - 1);
        for (int i = 0; i < free; ++i)
            writeFreeBox();
    }

    // Sequences continue after the keys written, as after an import.
    void moveSequences() {
        restart(QStringLiteral("NORDA_PCP.SQ_PALLET"), nextPallet_);
        restart(QStringLiteral("NORDA_PCP.SQ_LOTE_ENTRADA"), nextBox_);
        restart(QStringLiteral("NORDA_PCP.SQ_NUMERO_CAIXA"), nextNumber_);
        restart(QStringLiteral("NORDA_PCP.SQ_ENDERECAMENTO_CAIXA"), nextAddressing_);
    }

private:
    // Name and start value are put into the text because Oracle DDL takes no bind variables.
    void restart(const QString& sequence, qint64 next) {
        s_.execute(QStringLiteral("DROP SEQUENCE %1").arg(sequence));
        s_.execute(QStringLiteral("CREATE SEQUENCE %1 START WITH %2").arg(sequence).arg(next));
    }

    // The product pools keep pointers to the elements of plantProducts(), so that list has to
    // outlive the generator.
    void collectPlant() {
        for (const PlantProduct& p : plantProducts())
            (p.linha == 6 ? resale_ : own_).push_back(&p);
        // The warehouse pools are split from own_, not from all products, so a mixed pallet never
        // receives a resale product.
        for (const PlantProduct* p : own_)
            (p->almoxarifado == kFrozenWarehouse ? frozen_ : chilled_).push_back(p);
        for (const PlantChamber& c : plantChambers()) {
            // Inactive chambers never enter the map, which keeps random picks away from them.
            if (!c.ativo)
                continue;
            chambers_[c.almoxarifado].push_back(c.id);
        }
        for (const PlantOrder& o : plantOrders()) {
            orders_.push_back({o.id, o.cliente, o.destino});
            if (o.cliente != 0)
                clients_.push_back(o.cliente);
        }
        // Several orders can share a client. Sorting first is required, as unique() drops only
        // neighbouring duplicates; without this, clients with many orders would be picked more
        // often.
        std::sort(clients_.begin(), clients_.end());
        clients_.erase(std::unique(clients_.begin(), clients_.end()), clients_.end());
    }

    void addClientsAndOrders() {
        // Below 10,000 boxes no client is added, and below 5000 no order; the lists then hold just
        // the plant's own.
        const int clients = boxes_ / 10000;
        for (int i = 0; i < clients; ++i) {
            // Codes run upward from 3001, and order ids from 10001 further down, so the plant's
            // own rows must stay out of those ranges.
            const int codigo = 3001 + i;
            // Kinds change with each client and cities with every third one. For i = 10 the kind
            // is entry 10 % 8 = 2, the city is entry 3 % 15 = 3 and the number is 11.
            const QString nome = QStringLiteral("%1 %2 %3 Ltda")
                                     .arg(QString::fromUtf8(kClientKinds[i % std::size(kClientKinds)]),
                                          QString::fromUtf8(kCities[(i / 3) % std::size(kCities)]))
                                     .arg(i + 1);
            s_.execute(QStringLiteral("insert into norda_fin.cliente (codigo_cliente, razao_social) "
                                      "values (:codigo, :nome)"),
                       {{QStringLiteral("codigo"), codigo}, {QStringLiteral("nome"), nome}});
            clients_.push_back(codigo);
        }
        const int orders = boxes_ / 5000;
        for (int i = 0; i < orders; ++i) {
            Order o{10001 + i, rng_.pick(clients_), 1};
            double r = rng_.unit();
            // Subtracts the shares in turn until the draw goes below zero. A draw of 0.65 leaves
            // 0.05 after the first share and -0.05 after the second, which picks destination 2.
            // The assignment precedes the test, so a rounding remainder ends on the last
            // destination.
            for (const auto& [destino, share] : kOrderDestinations) {
                o.destino = destino;
                if ((r -= share) < 0)
                    break;
            }
            s_.execute(QStringLiteral(
                           "insert into norda_ven.ordem_venda (id_ordem_venda, descricao, codigo_cliente, "
                           "id_destino_abate, numero_referencia_frigorifico) "
                           "values (:id, :descricao, :cliente, :destino, :referencia)"),
                       {{QStringLiteral("id"), o.id},
                        {QStringLiteral("descricao"),
                         QStringLiteral("Contrato %1 - cliente %2").arg(o.id).arg(o.cliente)},
                        {QStringLiteral("cliente"), o.cliente},
                        {QStringLiteral("destino"), o.destino},
                        {QStringLiteral("referencia"), QStringLiteral("OV-%1").arg(o.id)}});
            orders_.push_back(o);
        }
        // Runs after the new orders are added, so that the index covers the plant's orders and the
        // generated ones.
        for (const Order& o : orders_)
            if (o.destino != 0)
                ordersByDestination_[o.destino].push_back(o);
    }

    // Situations, kinds, bindings and places of the pallets, and how many boxes each holds.
    void planPallets(int onPallets) {
        double total = 0;
        plans_.reserve(static_cast<size_t>(pallets_));
        for (int i = 0; i < pallets_; ++i) {
            PalletPlan p;
            PalletRow& r = p.row;
            r.id = nextPallet_++;
            const double o = rng_.unit();
            // Shares of 92, 5 and 3 percent. The origin is drawn first because the situation,
            // kind, product and bindings depend on it.
            r.origem = o < 0.92 ? 'E' : (o < 0.97 ? 'P' : 'R');
            const double sit = rng_.unit();
            if (r.origem == 'E')
                r.situacao = sit < 0.75 ? 'E' : (sit < 0.87 ? 'C' : 'I');
            else
                r.situacao = sit < 0.6 ? 'C' : 'I';
            // The chance is drawn only for origin 'E', so the other origins are always 'N'; about
            // 23 percent of all pallets become 'M'.
            r.tipo = r.origem == 'E' && rng_.chance(0.25) ? 'M' : 'N';
            // An 'N' pallet holds one product and takes that product's warehouse. An 'M' pallet
            // has no product, so it gets a warehouse here and its boxes are later drawn from that
            // warehouse's pool.
            if (r.tipo == 'N') {
                const PlantProduct& product = r.origem == 'R' ? *rng_.pick(resale_) : *rng_.pick(own_);
                r.produto = product.sequencial;
                r.quantidadeMinima = product.caixasPallet;
                p.storage = product.almoxarifado;
            } else {
                p.storage = rng_.chance(0.5) ? kFrozenWarehouse : kChilledWarehouse;
                r.quantidadeMinima = 40;
            }
            if (r.origem == 'E') {
                // Of these pallets, 35 percent are bound to an order, 15 percent to a client, 10
                // percent to a destination and the remaining 40 percent to nothing. An order
                // brings its own client and destination along, so the three fields agree.
                const double bind = rng_.unit();
                if (bind < 0.35) {
                    const Order& order = rng_.pick(orders_);
                    r.ordemVenda = order.id;
                    r.cliente = order.cliente;
                    r.destino = order.destino;
                } else if (bind < 0.5) {
                    r.cliente = rng_.pick(clients_);
                } else if (bind < 0.6) {
                    // below(4) reaches the first four table entries, destinations 1 to 4; the last
                    // one is never bound directly.
                    r.destino = kOrderDestinations[rng_.below(4)].first;
                }
            }
            // Age in days follows the situation: 'I' is 0 or 1, 'C' is 0 to 10, and 'E' is 1 to
            // days_.
            const int dias = r.situacao == 'I' ? rng_.below(2)
                                               : (r.situacao == 'C' ? rng_.below(11) : 1 + rng_.below(days_));
            // Dates are day numbers with the time as a fraction, so openings fall between 06:00
            // and 20:24. The fraction stays below 1, which lets writePallet() recover the day with
            // floor().
            r.dataAbertura = today_ - dias + 0.25 + 0.6 * rng_.unit();
            if (r.situacao == 'E')
                r.dataEncerramento = r.dataAbertura + 0.1 + 0.5 * rng_.unit();
            const bool stored = r.situacao == 'C' && rng_.chance(0.4);
            if (stored) {
                r.endereco = storageAddress(p.storage);
                // The chamber is taken from the address, not drawn again, so pallet, boxes and
                // address name the same one.
                r.camara = addressChamber_[r.endereco];
            } else if (r.situacao == 'E' && rng_.chance(0.7)) {
                r.camara = 106;
            } else {
                r.camara = rng_.pick(chambers_[p.storage]);
            }
            r.usuario = QString::fromLatin1(rng_.pick(users_));
            r.terminal = QStringLiteral("EXPEDICAO-0%1").arg(1 + rng_.below(3));
            r.desmontarAutomatico = rng_.chance(0.2);
            // Gives 0.25 to 0.75 for situation 'I' and 0.6 to 1.8 for the others, so pallets in
            // 'I' tend to hold fewer boxes.
            p.weight = (r.situacao == 'I' ? 0.5 : 1.2) * (0.5 + rng_.unit());
            total += p.weight;
            plans_.push_back(std::move(p));
        }
        int given = 0;
        for (PalletPlan& p : plans_) {
            // Rounding down means the shares cannot exceed onPallets. Ten boxes over three equal
            // weights give 3 each, and the one left over goes to the first pallet below.
            p.boxes = static_cast<int>(onPallets * p.weight / total);
            given += p.boxes;
        }
        // With no pallets, onPallets is 0 too, so the loop ends before the modulo could divide by
        // zero.
        for (size_t i = 0; given < onPallets; i = (i + 1) % plans_.size(), ++given)
            ++plans_[i].boxes;
    }

    // A collective address of four places in a chamber of the warehouse, taken in turn.
    int storageAddress(int storage) {
        // A warehouse seen for the first time starts as {0, 0}, and address 0 means that none is
        // open yet. The reference updates the map entry in place.
        auto& [address, used] = openAddress_[storage];
        // The 4 must match numero_posicoes in the insert. Four pallets share an address, and the
        // fifth call for that warehouse opens a new one.
        if (address == 0 || used == 4) {
            address = nextAddress_++;
            used = 0;
            const int camara = rng_.pick(chambers_[storage]);
            addressChamber_[address] = camara;
            s_.execute(
                QStringLiteral(
                    "insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, "
                    "codigo_almoxarifado, id_camara, busca, descricao, tipo_endereco, numero_posicoes, "
                    "alocado, "
                    "ativo, situacao, permite_misturar_produtos) values (:id, :almoxarifado, :camara, :id, "
                    ":descricao, 'C', 4, 1, 1, 'A', 1)"),
                {{QStringLiteral("id"), address},
                 {QStringLiteral("almoxarifado"), storage},
                 {QStringLiteral("camara"), camara},
                 {QStringLiteral("descricao"), QStringLiteral("Porta-pallet %1").arg(address)}});
        }
        ++used;
        return address;
    }

    // One production order per line and day, inserted on first use. The key holds the line in the
    // upper 32 bits and the days back in the lower 32, so dias must not be negative.
    qint64 productionOrder(const PlantLine& line, int dias) {
        const quint64 key = static_cast<quint64>(line.id) << 32 | static_cast<quint64>(dias);
        auto it = productionOrders_.find(key);
        if (it != productionOrders_.end())
            return it->second;
        const qint64 id = nextProductionOrder_++;
        s_.execute(
            QStringLiteral("insert into norda_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, "
                           "data_programacao, origem, id_linha_producao, id_familia, id_parametro_lote) "
                           "values (:id, :empresa, :descricao, :data, :origem, :linha, :familia, :lote)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("empresa"), kCompany},
             {QStringLiteral("descricao"), QStringLiteral("OP linha %1 - %2")
                                               .arg(line.id)
                                               .arg(QDate(1899, 12, 30)
                                                        .addDays(static_cast<qint64>(today_) - dias)
                                                        .toString(u"dd/MM/yyyy"))},
             {QStringLiteral("data"), today_ - dias},
             {QStringLiteral("origem"), QString::fromLatin1(line.origem)},
             {QStringLiteral("linha"), line.id},
             {QStringLiteral("familia"), line.idFamilia},
             {QStringLiteral("lote"), line.idParametroLote}});
        productionOrders_.emplace(key, id);
        return id;
    }

    // One item per production order, product and sales order, with 0 standing for no sales order.
    qint64 orderItem(qint64 op, int produto, const Order* order) {
        const int ordem = order ? order->id : 0;
        // The fields must not overlap: the sales order has 20 bits, so ids stay below 1,048,576,
        // and the product has the 12 bits above, so it stays below 4096. Larger values could make
        // two different items share a key.
        const quint64 key = static_cast<quint64>(op) << 32 | static_cast<quint64>(produto) << 20 |
                            static_cast<quint64>(ordem);
        auto it = items_.find(key);
        if (it != items_.end())
            return it->second;
        const qint64 id = nextItem_++;
        // Destinations above 1 get language 2 and the export layouts. box() applies the same limit
        // to the box's language, so both must change together.
        const bool export_ = order && order->destino > 1;
        s_.execute(
            QStringLiteral("insert into norda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                           "sequencial_produto, id_ordem_venda, situacao, quantidade_produzir, tolerancia, "
                           "id_idioma, id_layout_exp, id_layout_etiqueta_pallet, imprime_data_producao) "
                           "values (:id, :op, :produto, :ordem, 'C', 500, 5, :idioma, :layout, :pallet, 1)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("op"), op},
             {QStringLiteral("produto"), produto},
             {QStringLiteral("ordem"), ordem != 0 ? QVariant(ordem) : QVariant()},
             {QStringLiteral("idioma"), export_ ? 2 : 1},
             {QStringLiteral("layout"), export_ ? kExportBoxLayout : kBoxLayout},
             {QStringLiteral("pallet"), export_ ? kExportPalletLayout : kPalletLayout}});
        items_.emplace(key, id);
        return id;
    }

    // Builds the row but does not insert it. It uses up a box id and a box number, so the caller
    // has to write every box it asks for, or the count in run() would be wrong.
    BoxRow box(const PlantProduct& p, const Order* order, int dias, int camara) {
        const PlantLine& line = plantLine(p.linhaProducao);
        BoxRow b;
        b.id = nextBox_++;
        b.numeroCaixa = boxNumber(nextNumber_++, QString::fromLatin1(line.codigoFabrica));
        b.produto = p.sequencial;
        const double day = today_ - dias;
        b.dataProducao = day + 0.25 + 0.6 * rng_.unit();
        b.dataValidade = day + p.validadeDias;
        // A date of 0 means none; otherwise slaughter lies two days before the production day.
        b.dataAbate = p.linha == 6 || p.linha == 4 ? 0 : day - 2;
        b.dataCongelamento = p.almoxarifado == kFrozenWarehouse ? day + 1 : 0;
        // Varies the nominal weight by up to 6 percent either way and rounds to three decimals: a
        // nominal 20 gives 18.8 to 21.2.
        b.peso = std::round(p.pesoCaixa * (0.94 + 0.12 * rng_.unit()) * 1000) / 1000;
        b.quantidade = p.pecas;
        b.taraEmbalagem = std::round(15.0 * p.pecas) / 1000;
        b.taraCaixa = 1.1;
        b.idLinhaProducao = line.id;
        b.idParametroLote = line.idParametroLote;
        // The production order comes first because its id is part of the item's key. Both rows
        // exist before the caller inserts the box that names them.
        b.idTabelaPcp = productionOrder(line, dias);
        b.idItemTabelaPcp = orderItem(b.idTabelaPcp, p.sequencial, order);
        b.idOrdemVenda = order ? order->id : 0;
        b.procedencia = order ? order->destino : 0;
        b.idIdioma = b.procedencia > 1 ? 2 : 1;
        b.almoxarifado = p.almoxarifado;
        b.camara = camara;
        b.producao = p.linha != 6;
        b.usuario = QStringLiteral("PRODUCAO");
        b.terminal = QStringLiteral("LINHA-0%1").arg(line.id);
        return b;
    }

    // The handful of sales orders the plant packs for on a given day.
    const Order& dayOrder(int dias) {
        // Each day starts 7 orders further on and draws from 6 in a row, so neighbouring days use
        // different orders until the list wraps. With 100 orders, day 3 draws from indexes 21 to
        // 26 and day 4 from 28 to 33. The list must not be empty.
        const size_t first = static_cast<size_t>(dias) * 7 % orders_.size();
        return orders_[(first + static_cast<size_t>(rng_.below(6))) % orders_.size()];
    }

    // The order of a box on a pallet: the pallet's own, or one that the pallet's destination
    // accepts, or now and then one of the day's orders when the pallet is bound to nothing.
    const Order* orderForPallet(const PalletRow& r, int dias) {
        // The result is dereferenced without a check because planPallets() took the id from
        // orders_, which has not changed since.
        if (r.ordemVenda != 0)
            return &*std::find_if(orders_.begin(), orders_.end(),
                                  [&](const Order& o) { return o.id == r.ordemVenda; });
        if (r.destino != 0) {
            // Boxes of the same day on one pallet get the same order, without a draw. The list's
            // size is the divisor, so a destination bound in planPallets() needs at least one
            // order.
            const std::vector<Order>& accepted = ordersByDestination_[r.destino];
            return &accepted[static_cast<size_t>(dias) % accepted.size()];
        }
        return rng_.chance(0.3) ? &dayOrder(dias) : nullptr;
    }

    // The boxes are built before anything is written, because the pallet's weight is their sum,
    // and the pallet is then inserted ahead of the boxes that refer to it.
    void writePallet(PalletPlan& p) {
        PalletRow& r = p.row;
        const int dias = static_cast<int>(today_ - std::floor(r.dataAbertura));
        const std::vector<const PlantProduct*>& pool = p.storage == kFrozenWarehouse ? frozen_ : chilled_;
        std::vector<BoxRow> boxes;
        boxes.reserve(static_cast<size_t>(p.boxes));
        for (int i = 0; i < p.boxes; ++i) {
            const PlantProduct& product = r.tipo == 'N' ? plantProduct(r.produto) : *rng_.pick(pool);
            // Three boxes in ten were produced the day before the pallet was opened, the others on
            // the same day.
            const int day = dias + (rng_.chance(0.3) ? 1 : 0);
            BoxRow b = box(product, orderForPallet(r, day), day, r.camara);
            b.idPallet = r.id;
            b.endereco = r.endereco;
            r.peso += b.peso;
            boxes.push_back(std::move(b));
        }
        // Removes the binary residue that adding many three-decimal weights leaves behind.
        r.peso = std::round(r.peso * 1000) / 1000;
        insertPallet(s_, r);
        for (const BoxRow& b : boxes) {
            insertBox(s_, b);
            if (b.endereco != 0)
                insertBoxAddressing(s_, nextAddressing_++, b, r.dataAbertura + 0.5);
        }
    }

    void writeFreeBox() {
        const bool resale = rng_.chance(0.03);
        const PlantProduct& product = resale ? *rng_.pick(resale_) : *rng_.pick(own_);
        // One draw decides exclusive states: below 0.02 cancelled, up to 0.04 shipped, up to 0.05
        // not released, and the rest ordinary stock.
        const double state = rng_.unit();
        const bool cancelled = state < 0.02;
        const bool shipped = !cancelled && state < 0.04;
        // Cancelled and shipped boxes spread over the whole history, while stock is at most 20
        // days old.
        const int dias = cancelled || shipped ? 1 + rng_.below(days_) : rng_.below(std::min(days_, 21));
        const Order* order = !resale && rng_.chance(0.4) ? &dayOrder(dias) : nullptr;
        const std::vector<int>& chambers = chambers_[product.almoxarifado];
        BoxRow b = box(product, order, dias, shipped ? 0 : rng_.pick(chambers));
        b.cancelado = cancelled;
        b.liberado = !(state >= 0.04 && state < 0.05);
        if (shipped) {
            b.expedido = true;
            // The shipment row needs the box's id and the box row needs the shipment's, so ship()
            // runs between building and inserting the box. A shipped box has chamber 0 and gets no
            // address.
            b.idItemPedidoLote = ship(b);
        } else if (rng_.chance(0.05)) {
            b.endereco = looseAddress(product.almoxarifado, b.camara);
        }
        insertBox(s_, b);
        if (b.endereco != 0)
            insertBoxAddressing(s_, nextAddressing_++, b, b.dataProducao + 0.5);
    }

    // The open-floor address of a chamber where loose boxes are kept.
    int looseAddress(int storage, int camara) {
        auto it = looseAddresses_.find(camara);
        if (it != looseAddresses_.end())
            return it->second;
        const int id = nextAddress_++;
        s_.execute(
            QStringLiteral("insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, "
                           "codigo_almoxarifado, id_camara, busca, descricao, tipo_endereco, alocado, ativo, "
                           "situacao, permite_misturar_produtos) values (:id, :almoxarifado, :camara, :id, "
                           "'Estoque de caixas soltas', 'L', 0, 1, 'A', 1)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("almoxarifado"), storage},
             {QStringLiteral("camara"), camara}});
        looseAddresses_.emplace(camara, id);
        return id;
    }

    // Shipped boxes go out on customer orders of about fifty boxes each.
    qint64 ship(const BoxRow& b) {
        // The count is 0 only before the first shipment; afterwards it runs from 1 to 50. For
        // example, 120 shipped boxes make orders of 50, 50 and 20.
        if (shippedOnOrder_ == 0 || shippedOnOrder_ == 50) {
            ++pedido_;
            shippedOnOrder_ = 0;
            s_.execute(
                QStringLiteral("insert into norda_ven.pedido (id_pedido, codigo_empresa, codigo_cliente, "
                               "categoria, data_faturamento) values (:id, :empresa, :cliente, "
                               "'Venda Mercado Interno', :data)"),
                {{QStringLiteral("id"), pedido_},
                 {QStringLiteral("empresa"), kCompany},
                 {QStringLiteral("cliente"), rng_.pick(clients_)},
                 {QStringLiteral("data"), std::floor(b.dataProducao) + 1}});
        }
        ++shippedOnOrder_;
        const qint64 id = nextShipment_++;
        s_.execute(QStringLiteral("insert into norda_ven.item_pedido_lote (id_item_pedido_lote, id_pedido, "
                                  "id_lote_entrada, data_movimentacao, usuario_criacao) "
                                  "values (:id, :pedido, :lote, :data, 'CONFERENTE')"),
                   {{QStringLiteral("id"), id},
                    {QStringLiteral("pedido"), pedido_},
                    {QStringLiteral("lote"), b.id},
                    {QStringLiteral("data"), std::floor(b.dataProducao) + 1.6}});
        return id;
    }

    Session& s_;
    int boxes_;
    int pallets_;
    // Midnight of the current day as a day number counted from 30 December 1899. Generated dates
    // count back from it, so they move with the day of the run.
    double today_;
    int days_;
    Random rng_{20251215};

    std::vector<const PlantProduct*> own_, resale_, chilled_, frozen_;
    std::unordered_map<int, std::vector<int>> chambers_;
    // Must not grow once pallets and boxes are being written, because pointers and references to
    // its elements are handed out.
    std::vector<Order> orders_;
    std::unordered_map<int, std::vector<Order>> ordersByDestination_;
    std::vector<int> clients_;
    const std::vector<const char*> users_{"MONTADOR", "SUPERVISOR", "CONFERENTE", "DEMO"};
    std::vector<PalletPlan> plans_;

    std::unordered_map<quint64, qint64> productionOrders_, items_;
    // By warehouse: the address being filled and how many pallets it already holds.
    std::unordered_map<int, std::pair<int, int>> openAddress_;
    std::unordered_map<int, int> addressChamber_, looseAddresses_;
    // These counters hold the next free key, not the last one used, which is why moveSequences()
    // can pass them on as start values.
    qint64 nextPallet_ = 1;
    qint64 nextBox_ = 1;
    qint64 nextNumber_ = 1;
    qint64 nextAddressing_ = 1;
    qint64 nextProductionOrder_ = 1001;
    qint64 nextItem_ = 100001;
    qint64 nextShipment_ = 1;
    // Shared by the collective and the loose addresses, so their ids never collide.
    int nextAddress_ = 100001;
    // Unlike the counters above, this is the last id used: ship() increments it first, so the
    // first order is 100001.
    int pedido_ = 100000;
    int shippedOnOrder_ = 0;
};

}  // namespace

void generateDatabase(const QString& path, int boxes, int pallets, const QString& terminal) {
    // Checked before createDatabase(), so a bad count changes nothing at the path.
    if (boxes < 0 || pallets < 0)
        throw std::invalid_argument("The numbers of boxes and pallets must not be negative.");
    // Stays outside the try block: if creation itself fails, the handler does not remove whatever
    // is at the path.
    createDatabase(path);
    try {
        auto session = Session::openTrusted(path, QStringLiteral("NORDA"));
        session->begin();
        addCompany(*session);
        addPeripherals(*session, terminal.toUpper());
        addPlant(*session);
        addPeople(*session);
        Generator generator(*session, boxes, pallets);
        generator.run();
        session->commit();
        // Runs after the commit because Oracle DDL commits implicitly, which would otherwise end
        // the transaction early.
        generator.moveSequences();
        // Lets go of the session before the last two steps, which work from the path instead.
        session.reset();
        setDemoPasswords(path);
        analyzeDatabase(path);
    } catch (...) {
        // The session is local to the try block, so unwinding has already destroyed it when the
        // database is removed. The original exception then goes on to the caller.
        removeDatabase(path);
        throw;
    }
}

}  // namespace erpdb::demo
