#pragma once
// The demo database: a small, realistic plant (company, users, products, clients, chambers,
// pallets and boxes) that a newcomer can open the module on at once. Each topic's rows live in
// a file of their own; createDemoDatabase() runs them all in one transaction. The large
// benchmark databases (Generator.h) stand on the same reference rows, so the plant's tables and
// the row writers are declared here too.

#include <QString>

#include <span>
#include <vector>

namespace erpdb {
class Session;
}

namespace erpdb::demo {

// The demo user and its password: for the demo database only, never for a real installation.
inline const char* const kDemoUser = "DEMO";
inline const char* const kDemoPassword = "demo";
// The role password of NORDA_USER in the demo database.
inline const char* const kDemoRolePassword = "norda-demo";

// Creates the demo database at `path` with `terminal` as this workstation's name (the name the
// module will see). Throws DatabaseError when the file exists or a row is refused.
void createDemoDatabase(const QString& path, const QString& terminal);

// The topics, in the order they run.
void addCompany(Session& session);                               // DemoCompany.cpp
void addPeripherals(Session& session, const QString& terminal);  // DemoPeripherals.cpp
void addPlant(Session& session);                                 // DemoPallets.cpp
void addPallets(Session& session);                               // DemoPallets.cpp
void addPeople(Session& session);                                // DemoPeople.cpp
void addHistories(Session& session);                             // DemoHistory.cpp
void addGrfPackages(Session& session);                           // DemoGrf.cpp
void addProduction(Session& session);                            // DemoProduction.cpp

// A database user of the demo with its employee rights (DemoPeople.cpp). Passwords are lower
// case because the login dialog lowers what is typed. Demo only.
struct DemoUser {
    const char* name;
    const char* password;
    const char* employee;  // nullptr: a database user without an employee row
    bool mixedPallets;     // PERMITE_MONTAR_PALLET_MISTO
    bool secondCopies;     // PERMITE_IMPRESSAO_2_VIA
};
std::span<const DemoUser> demoUsers();
// Gives every demo user its password and NORDA_USER its role password. Needs the path (the
// catalog is not part of the data transaction), so it runs after the rows are committed.
void setDemoPasswords(const QString& path);

// ---------------------------------------------------------------------------------------------
// The plant (DemoPallets.cpp)
// ---------------------------------------------------------------------------------------------

inline constexpr int kCompany = 1;
// Today's boning order and its first item, open for labels that are validated and recorded.
inline constexpr int kProductionOrder = 900;
inline constexpr int kProductionItem = 9001;
// Warehouses of company 1.
inline constexpr int kChilledWarehouse = 10;
inline constexpr int kFrozenWarehouse = 20;
inline constexpr int kShippingWarehouse = 30;
inline constexpr int kResaleWarehouse = 40;

struct PlantProduct {
    int sequencial;
    const char* codigo;
    const char* descricao;
    int linha;          // NORDA_VEN.LINHA, whose origin keeps boxes of other origins off a pallet
    int almoxarifado;   // one of the warehouses above
    int caixasPallet;   // QUANTIDADE_CAIXA_PALLET, 0 = none
    double pesoCaixa;   // nominal net weight of a box, kg
    int pecas;          // pieces in a box
    int validadeDias;   // shelf life from the production day
    int linhaProducao;  // NORDA_PCP.LINHA_PRODUCAO that packs it
};
std::span<const PlantProduct> plantProducts();
const PlantProduct& plantProduct(int sequencial);

struct PlantLine {
    int id;
    const char* codigoFabrica;  // appended to box numbers and carried by the barcodes
    int idParametroLote;
    int idFamilia;
    const char* origem;  // the origin of its production orders
};
std::span<const PlantLine> plantLines();
const PlantLine& plantLine(int id);

struct PlantOrder {
    int id;
    int cliente;  // 0 = none
    int destino;  // 0 = none
};
std::span<const PlantOrder> plantOrders();

struct PlantChamber {
    int id;
    int codigo;
    const char* descricao;
    int almoxarifado;  // the warehouse its addresses belong to
    bool ativo;
};
std::span<const PlantChamber> plantChambers();

// The loose boxes of one chamber for the chamber transfer (F12): not on a pallet, released, each
// with its open stay at the chamber's open floor, an address that takes any product.
inline constexpr int kStockChamber = 102;   // CODIGO_CAMARA 2
inline constexpr int kStockAddress = 1023;  // BUSCA 203, "Área de Espera"
inline constexpr int kStockBoxes = 3000;

// The label layouts of the plant (DemoPeople.cpp).
inline constexpr int kBoxLayout = 101;
inline constexpr int kExportBoxLayout = 102;
inline constexpr int kPalletLayout = 201;
inline constexpr int kMixedPalletLayout = 202;
inline constexpr int kWeightPalletLayout = 203;
inline constexpr int kExportPalletLayout = 204;
inline constexpr int kInactivePalletLayout = 299;
// A box layout no longer in use: the secondary layout of one order item still names it.
inline constexpr int kInactiveBoxLayout = 199;
// Fixed layouts (records of fields, no template): a box label of two records, and a box label with
// its product name in Polish carried as UTF-16LE hexadecimal.
inline constexpr int kFixedBoxLayout = 111;
inline constexpr int kFixedUnicodeBoxLayout = 112;

// "00001234" + the line's factory code as three digits: how the label engine numbers a box of
// the company (format "00000000", factory code appended).
QString boxNumber(qint64 sequenceValue, const QString& codigoFabrica);

// ---------------------------------------------------------------------------------------------
// Row writers shared by the demo and the generator (DemoPallets.cpp). Dates are day numbers;
// 0 (or 0.0) in a key or a date writes null.
// ---------------------------------------------------------------------------------------------

struct BoxRow {
    qint64 id = 0;
    QString numeroCaixa;
    int produto = 0;
    double dataProducao = 0;
    double dataValidade = 0;
    double dataAbate = 0;
    double dataCongelamento = 0;
    double peso = 0;
    int quantidade = 0;
    double taraEmbalagem = 0;
    double taraCaixa = 0;
    int idParametroLote = 0;
    qint64 idTabelaPcp = 0;
    qint64 idItemTabelaPcp = 0;
    int idLinhaProducao = 0;
    int idIdioma = 1;
    int idOrdemVenda = 0;
    int procedencia = 0;
    qint64 idPallet = 0;
    int almoxarifado = 0;
    int camara = 0;
    int endereco = 0;
    bool producao = true;
    bool cancelado = false;
    bool expedido = false;
    bool liberado = true;
    bool segundaVia = false;
    qint64 idItemPedidoLote = 0;
    int idItemRecepcao = 0;
    int idItemLoteDevolucao = 0;
    QString usuario;
    QString terminal;
};
void insertBox(Session& session, const BoxRow& box);

struct PalletRow {
    qint64 id = 0;
    char situacao = 'I';
    char tipo = 'N';
    char origem = 'E';
    double dataAbertura = 0;
    double dataEncerramento = 0;
    QString usuario;
    QString terminal;
    int produto = 0;
    int cliente = 0;
    int ordemVenda = 0;
    int destino = 0;
    int camara = 0;
    int endereco = 0;
    int quantidadeMinima = 0;
    double peso = 0;
    bool desmontarAutomatico = false;
};
void insertPallet(Session& session, const PalletRow& pallet);

// One stay of a box at a chamber address (NORDA_PCP.ENDERECAMENTO_CAIXA), still open.
void insertBoxAddressing(Session& session, qint64 id, const BoxRow& box, double since);

// ---------------------------------------------------------------------------------------------
// What the demo's free boxes are for (DemoPallets.cpp)
// ---------------------------------------------------------------------------------------------

// The outcome of reading a box label while a pallet is being filled in the pallet window.
// NotReleased boxes pass that reading but are refused when allocated by hand.
enum class BoxReading {
    Accepted,
    OtherLineOrigin,
    Shipped,
    Cancelled,
    OtherDestination,
    InvalidProduct,
    OtherSalesOrder,
    PalletFull,
    NotReleased,
};

// A free box of the demo with the pallet it is meant to be read into and what that does.
struct ShowcaseBox {
    QString numeroCaixa;
    qint64 idLoteEntrada;
    int produto;
    qint64 idPallet;
    BoxReading expected;
};
// Every box of the demo database that lies on no pallet, in id order, but the chamber stock above
// (whose boxes come after them).
std::vector<ShowcaseBox> showcaseBoxes();

}  // namespace erpdb::demo
