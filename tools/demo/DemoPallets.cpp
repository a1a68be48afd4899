// The demo plant and its pallets: warehouses, chambers and addresses, slaughter destinations,
// clients and sales orders, products with their lines and production orders, the box barcode
// layout, then the boxes and pallets in every situation the pallet windows meet. The free boxes
// follow a fixed plan (showcaseBoxes()) that says which pallet each one is meant to be read into
// and what the reading does, so that every check of the box reading can be seen at work. Last
// comes the loose stock of one chamber, for the chamber transfer to move.
#include "demo/Demo.h"

#include "erpdb/Session.h"

#include <QDate>
#include <QHash>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

namespace erpdb::demo {
namespace {

// A null pointer gives a null QString, so table entries without a text can be passed without a
// test.
QString text(const char* utf8) {
    return utf8 ? QString::fromUtf8(utf8) : QString();
}
// For columns where a missing text must be null in the database: a null pointer gives an empty
// QVariant instead of a QVariant that holds a string.
QVariant textOrNull(const char* utf8) {
    return utf8 ? QVariant(QString::fromUtf8(utf8)) : QVariant();
}
// The tables and row structs use 0 for "no reference". Every key that may be missing has to pass
// through here, or the row would point to a record 0.
QVariant keyOrNull(qint64 key) {
    return key != 0 ? QVariant(key) : QVariant();
}
// Same convention for dates: day number 0 means no date. It also turns the zero dates of a
// BoxRow's defaults into null.
QVariant dateOrNull(double day) {
    return day != 0 ? QVariant(day) : QVariant();
}
// Rounds to whole grams, so 14.12345 becomes 14.123. It is applied to computed weights and to
// sums, where binary fractions would otherwise leave digits beyond the gram.
double kg(double value) {
    return std::round(value * 1000) / 1000;
}

// ---------------------------------------------------------------------------------------------
// Reference tables
// ---------------------------------------------------------------------------------------------

struct Warehouse {
    int codigo;
    const char* descricao;
};
// The codes are the constants from Demo.h. chamberFor() chooses a chamber by these warehouses, so
// a new one that holds products needs a case there.
constexpr Warehouse kWarehouses[] = {
    {kChilledWarehouse, "Almoxarifado Produto Acabado Resfriado"},
    {kFrozenWarehouse, "Almoxarifado Produto Acabado Congelado"},
    {kShippingWarehouse, "Almoxarifado Expedição"},
    {kResaleWarehouse, "Almoxarifado Revenda"},
};

// The id is 100 plus the chamber code, and code 8 is left out. Chamber 109 is switched off: it has
// an address, but no pallet or box of the plan is put there.
constexpr PlantChamber kChambers[] = {
    {101, 1, "Câmara 01 - Resfriados", kChilledWarehouse, true},
    {102, 2, "Câmara 02 - Resfriados", kChilledWarehouse, true},
    {103, 3, "Câmara 03 - Congelados", kFrozenWarehouse, true},
    {104, 4, "Câmara 04 - Congelados", kFrozenWarehouse, true},
    {105, 5, "Túnel de Congelamento 01", kFrozenWarehouse, true},
    {106, 6, "Câmara 06 - Expedição", kShippingWarehouse, true},
    {107, 7, "Câmara 07 - Revenda", kResaleWarehouse, true},
    {109, 9, "Câmara 09 - Desativada", kChilledWarehouse, false},
};

// TIPO_ENDERECO 'U' one pallet, 'C' collective with `posicoes` places, 'L' unlimited.
struct Address {
    // Built from the chamber code and the position: 1000 + code * 10 + position, so position 4 of
    // chamber code 3 is 1034.
    int id;
    int camara;
    // Chamber code times 100 plus the position, so the same place, 1034, is found as 304.
    int busca;
    const char* descricao;
    char tipo;
    // Only meaningful for 'U' and 'C'. Unlimited addresses carry 0 here and addPlaces() writes
    // null for them.
    int posicoes;
    bool misturar;
    bool ativo;
    // Written as situation 'B' instead of 'A' and independent of `ativo`: address 1013 is active
    // but blocked, 1018 is inactive but not blocked.
    bool bloqueado;
    // The destination the address is reserved for; 0 writes null and means no reservation.
    int destino;
};
// The rows cover the cases an addressing check can meet: single, collective and unlimited places,
// with and without mixing, blocked, inactive, reserved for a destination (1017 and 1035), and one
// in a chamber that is switched off (1091).
constexpr Address kAddresses[] = {
    {1011, 101, 101, "Rua A - Posição 01", 'U', 1, false, true, false, 0},
    {1012, 101, 102, "Rua A - Posição 02", 'U', 1, true, true, false, 0},
    {1013, 101, 103, "Rua A - Posição 03", 'U', 1, true, true, true, 0},
    {1014, 101, 104, "Rua B - Blocado 01", 'C', 4, true, true, false, 0},
    {1015, 101, 105, "Rua B - Blocado 02", 'C', 2, false, true, false, 0},
    {1016, 101, 106, "Área de Espera", 'L', 0, true, true, false, 0},
    {1017, 101, 107, "Rua C - Mercado Interno", 'U', 1, true, true, false, 1},
    {1018, 101, 108, "Rua C - Posição 02", 'U', 1, true, false, false, 0},
    {1021, 102, 201, "Rua A - Posição 01", 'U', 1, true, true, false, 0},
    {1022, 102, 202, "Blocado 01", 'C', 3, true, true, false, 0},
    {1023, 102, 203, "Área de Espera", 'L', 0, true, true, false, 0},
    {1031, 103, 301, "Rua A - Posição 01", 'U', 1, false, true, false, 0},
    {1032, 103, 302, "Rua A - Posição 02", 'U', 1, true, true, false, 0},
    {1033, 103, 303, "Rua B - Músculo", 'L', 0, false, true, false, 0},
    {1034, 103, 304, "Blocado 01", 'C', 4, true, true, false, 0},
    {1035, 103, 305, "Rua C - Exportação China", 'U', 1, true, true, false, 3},
    {1041, 104, 401, "Rua A - Posição 01", 'U', 1, true, true, false, 0},
    {1042, 104, 402, "Blocado 01", 'C', 4, false, true, false, 0},
    {1043, 104, 403, "Área de Espera", 'L', 0, true, true, false, 0},
    {1051, 105, 501, "Carro 01", 'L', 0, true, true, false, 0},
    {1061, 106, 601, "Doca 01", 'L', 0, true, true, false, 0},
    {1062, 106, 602, "Doca 02", 'L', 0, true, true, false, 0},
    {1071, 107, 701, "Posição 01", 'U', 1, true, true, false, 0},
    {1072, 107, 702, "Área de Espera", 'L', 0, true, true, false, 0},
    {1091, 109, 901, "Posição 01", 'U', 1, true, true, false, 0},
};
// Holds pallet 6 and is the one address that addPlaces() marks as allocated. It has two places, so
// one is still free. If the pallet moves to another address in the plan, this constant has to
// follow.
constexpr int kStoredPalletAddress = 1015;
// An unlimited address in frozen chamber 103 that does not allow mixing. The ten free boxes of
// product 14 lie there, so that it already holds one product.
constexpr int kNoMixingBoxAddress = 1033;

// ATIVO -1 writes null, which the lookups read as active.
struct Destination {
    int id;
    const char* descricao;
    const char* sigla;
    char tipo;
    // 1 is active and 0 is switched off; a negative value makes addPlaces() write null.
    int ativo;
    // Only written to the table. The choice of language and layout goes by isExport(), which looks
    // at the id.
    bool mercadoInterno;
};
// Destination 5 is switched off while sales order 4507 still names it, and 6 has no active flag at
// all, so both cases can be met in the demo.
constexpr Destination kDestinations[] = {
    {1, "Mercado Interno", "MI", 'D', 1, true}, {2, "União Europeia", "UE", 'D', 1, false},
    {3, "China", "CN", 'D', 1, false},          {4, "Chile", "CL", 'D', 1, false},
    {5, "Rússia", "RU", 'D', 0, false},         {6, "Arábia Saudita (Halal)", "SA", 'D', -1, false},
    {7, "Graxaria", "GX", 'G', 1, true},
};

struct Client {
    int codigo;
    const char* razaoSocial;
};
constexpr Client kClients[] = {
    {1001, "Supermercados Gaúcho Ltda"},         {1002, "Distribuidora de Carnes Serra Gaúcha Ltda"},
    {1003, "Churrascaria Fogo Campeiro Ltda"},   {1004, "Atacadão Meridional S.A."},
    {1005, "Sino-Brasil Meat Trading Co. Ltd."}, {1006, "Europa Fleischimport GmbH"},
    {1007, "Comercial Andina de Alimentos SpA"}, {1008, "Açougue e Mercearia Bom Corte Ltda"},
};

struct Order {
    // The part that Demo.h makes public, embedded so that plantOrders() can hand it out without
    // the texts below.
    PlantOrder plant;
    const char* descricao;
    const char* referenciaCliente;
    const char* shippingMarks;
};
// The keys missing on purpose are the client of 4508 and the destination of 4506. Orders 4503 and
// 4509 share client and destination, so a box of one read into a pallet of the other differs by
// its sales order alone.
constexpr Order kOrders[] = {
    {{4501, 1001, 1}, "Supermercados Gaúcho - reposição semanal", "PC-88213", nullptr},
    {{4502, 1004, 1}, "Atacadão Meridional - contrato dezembro", "AM-12/2025", nullptr},
    {{4503, 1005, 3}, "Exportação China - contrato SBM-2291", "SBM-2291", "SBM / QINGDAO / MADE IN BRAZIL"},
    {{4504, 1006, 2},
     "Exportação União Europeia - Hilton Beef lote 12",
     "EF-HB-12",
     "EFI / ROTTERDAM / HILTON"},
    {{4505, 1007, 4}, "Exportação Chile - contrato CAA-118", "CAA-118", "CAA / SAN ANTONIO"},
    {{4506, 1003, 0}, "Churrascaria Fogo Campeiro - pedido quinzenal", "FC-0457", nullptr},
    {{4507, 1005, 5}, "Exportação Rússia - contrato suspenso", "SBM-RU-07", nullptr},
    {{4508, 0, 1}, "Estoque regulador - sem cliente", nullptr, nullptr},
    {{4509, 1005, 3}, "Exportação China - contrato SBM-2307", "SBM-2307", "SBM / SHANGHAI / MADE IN BRAZIL"},
};

// NORDA_VEN.LINHA: the product lines. Boxes of lines with different origins never share a pallet.
struct ProductLine {
    int id;
    const char* descricao;
    const char* origem;
    // The group given to the products of this line; addProducts() reads it from here, so a product
    // row names only its line.
    int grupo;
    int familia;
};
// Rows must stay in id order without gaps, because addProducts() takes the line of a product at
// index `linha` - 1. The last line is the one with another origin, which is what keeps its boxes
// off the pallets of the plant's own products.
constexpr ProductLine kProductLines[] = {
    {1, "Bovinos Resfriados", "PR", 11, 1},
    {2, "Bovinos Congelados", "PR", 12, 1},
    {3, "Suínos", "PR", 21, 2},
    {4, "Aves", "PR", 31, 3},
    {5, "Miúdos", "PR", 13, 1},
    {6, "Revenda - Importados", "RV", 41, 4},
};

// An id with a text, shared by the small lookup tables: families, reasons, processes and sectors.
struct Named {
    int id;
    const char* descricao;
};
constexpr Named kFamilies[] = {{1, "Bovinos"}, {2, "Suínos"}, {3, "Aves"}, {4, "Revenda"}};
struct Group {
    int id;
    int familia;
    const char* descricao;
};
constexpr Group kGroups[] = {
    {11, 1, "Cortes Bovinos Resfriados"},
    {12, 1, "Cortes Bovinos Congelados"},
    {13, 1, "Miúdos Bovinos"},
    {21, 2, "Cortes Suínos"},
    {31, 3, "Cortes de Frango"},
    {41, 4, "Cortes Importados"},
};

// Short names for the warehouses, so that each product fits on one line.
constexpr int kChilled = kChilledWarehouse;
constexpr int kFrozen = kFrozenWarehouse;
constexpr int kResale = kResaleWarehouse;

// clang-format off
// sequencial, código, descrição, product line, warehouse, boxes per pallet (0 = none), nominal box
// weight in kg, pieces per box, shelf life in days, production line
// The product whose boxes carry no production label.
constexpr int kUnlabelledProduct = 16;

// Each row leans on other tables: `linha` on kProductLines, the production line on
// kProductionLines, and `sequencial` on an entry in kEnglishNames that addProducts() uses without
// a check. The descriptions count too, since addProducts() derives a classification from words in
// them. Reordering rows changes the chamber stock, which deals out the chilled products in table
// order.
constexpr PlantProduct kProducts[] = {
    {1,  "1101", "Picanha Bovina Resfriada",                1, kChilled, 48, 15, 12, 60,  1},
    {2,  "1102", "Contra Filé Bovino Resfriado",            1, kChilled, 48, 20, 6,  60,  1},
    {3,  "1103", "Alcatra Bovina Resfriada",                1, kChilled, 48, 22, 8,  60,  1},
    {4,  "1104", "Fraldinha Bovina Resfriada",              1, kChilled, 48, 16, 14, 60,  1},
    {5,  "1105", "Maminha Bovina Resfriada",                1, kChilled, 48, 14, 14, 60,  1},
    {6,  "1106", "Cupim Bovino Resfriado",                  1, kChilled, 48, 18, 6,  60,  1},
    {7,  "1107", "Filé Mignon Bovino Resfriado",            1, kChilled, 48, 17, 8,  60,  1},
    {8,  "1108", "Costela Bovina Resfriada",                1, kChilled, 40, 24, 4,  45,  1},
    {9,  "1111", "Picanha Bovina Resfriada Maturada",       1, kChilled, 48, 15, 12, 75,  1},
    {10, "1112", "Contra Filé Bovino Resfriado Porcionado", 1, kChilled, 48, 10, 20, 45,  1},
    {11, "1201", "Picanha Bovina Congelada",                2, kFrozen,  60, 15, 12, 730, 4},
    {12, "1202", "Contra Filé Bovino Congelado",            2, kFrozen,  60, 20, 6,  730, 4},
    {13, "1203", "Acém Bovino Congelado",                   2, kFrozen,  60, 25, 5,  730, 4},
    {14, "1204", "Músculo Bovino Congelado",                2, kFrozen,  60, 25, 8,  730, 4},
    {15, "1205", "Costela Bovina Congelada",                2, kFrozen,  40, 24, 4,  730, 4},
    {16, "1301", "Fígado Bovino Congelado",                 5, kFrozen,  0,  20, 4,  365, 4},
    {17, "1302", "Língua Bovina Congelada",                 5, kFrozen,  60, 18, 12, 365, 4},
    {18, "1303", "Rabo Bovino Congelado",                   5, kFrozen,  60, 15, 10, 365, 4},
    {19, "2101", "Lombo Suíno Resfriado",                   3, kChilled, 48, 18, 6,  45,  2},
    {20, "2102", "Pernil Suíno Resfriado",                  3, kChilled, 40, 24, 3,  45,  2},
    {21, "2103", "Costela Suína Congelada",                 3, kFrozen,  40, 18, 10, 365, 2},
    {22, "2104", "Barriga Suína Congelada",                 3, kFrozen,  40, 20, 4,  365, 2},
    {23, "2105", "Paleta Suína Congelada",                  3, kFrozen,  40, 22, 3,  365, 2},
    {24, "2106", "Bisteca Suína Resfriada",                 3, kChilled, 48, 12, 24, 30,  2},
    {25, "2107", "Costela Suína Congelada em Tiras",        3, kFrozen,  40, 15, 20, 365, 2},
    {26, "3101", "Coxa e Sobrecoxa de Frango Congelada",    4, kFrozen,  50, 18, 18, 365, 3},
    {27, "3102", "Peito de Frango Congelado",               4, kFrozen,  50, 18, 18, 365, 3},
    {28, "3103", "Asa de Frango Congelada",                 4, kFrozen,  50, 15, 15, 365, 3},
    {29, "3104", "Filé de Peito de Frango Congelado",       4, kFrozen,  50, 12, 12, 365, 3},
    {30, "3105", "Coxa de Frango Congelada",                4, kFrozen,  50, 15, 15, 365, 3},
    {31, "5101", "Ancho Bovino Importado Resfriado",        6, kResale,  48, 14, 6,  90,  5},
    {32, "5102", "Bife de Chorizo Importado Congelado",     6, kResale,  60, 12, 24, 730, 5},
};
// The product texts of English labels (language 2).
constexpr std::pair<int, const char*> kEnglishNames[] = {
    {1,  "Chilled Beef Rump Cap"},
    {2,  "Chilled Beef Striploin"},
    {3,  "Chilled Beef Top Sirloin"},
    {4,  "Chilled Beef Flank Steak"},
    {5,  "Chilled Beef Tri-Tip"},
    {6,  "Chilled Beef Hump"},
    {7,  "Chilled Beef Tenderloin"},
    {8,  "Chilled Beef Ribs"},
    {9,  "Aged Chilled Beef Rump Cap"},
    {10, "Chilled Beef Striploin Steaks"},
    {11, "Frozen Beef Rump Cap"},
    {12, "Frozen Beef Striploin"},
    {13, "Frozen Beef Chuck"},
    {14, "Frozen Beef Shin"},
    {15, "Frozen Beef Ribs"},
    {16, "Frozen Beef Liver"},
    {17, "Frozen Beef Tongue"},
    {18, "Frozen Oxtail"},
    {19, "Chilled Pork Loin"},
    {20, "Chilled Pork Leg"},
    {21, "Frozen Pork Ribs"},
    {22, "Frozen Pork Belly"},
    {23, "Frozen Pork Shoulder"},
    {24, "Chilled Pork Chops"},
    {25, "Frozen Pork Rib Strips"},
    {26, "Frozen Chicken Leg Quarters"},
    {27, "Frozen Chicken Breast"},
    {28, "Frozen Chicken Wings"},
    {29, "Frozen Chicken Breast Fillet"},
    {30, "Frozen Chicken Drumsticks"},
    {31, "Imported Chilled Beef Ribeye"},
    {32, "Imported Frozen Beef Sirloin Steak"},
};
// clang-format on

// Parent and child: the child may go onto a product pallet of the parent.
constexpr std::pair<int, int> kSimilarPallet[] = {{1, 9}, {2, 10}, {21, 25}, {26, 30}};

struct ProductionLine {
    // The public part, returned by plantLines(). Its factory code ends the box numbers of the
    // line, and its lot and family go to the line's production orders.
    PlantLine plant;
    const char* descricao;
    char tipoProcesso;
    int almoxarifado;
    bool etapas;
};
constexpr ProductionLine kProductionLines[] = {
    {{1, "101", 1, 1, "PR"}, "Desossa Bovinos - Linha 01", 'D', kChilledWarehouse, false},
    {{2, "101", 2, 2, "PR"}, "Desossa Suínos - Linha 02", 'D', kChilledWarehouse, false},
    {{3, "102", 3, 3, "PR"}, "Cortes de Frango - Linha 03", 'T', kFrozenWarehouse, false},
    {{4, "101", 1, 1, "PR"}, "Embalagem de Congelados - Linha 04", 'T', kFrozenWarehouse, true},
    {{5, "900", 4, 4, "RV"}, "Recepção de Revenda", 'T', kResaleWarehouse, false},
};

struct Lot {
    int id;
    int numero;
    const char* descricao;
    const char* origem;
};
constexpr Lot kLots[] = {
    {1, 351, "Lote Bovinos - Desossa", "PR"},
    {2, 352, "Lote Suínos - Desossa", "PR"},
    {3, 353, "Lote Aves - Cortes", "PR"},
    {4, 901, "Lote Revenda - Importados", "RV"},
};

// The 40-digit box label: product, production date, net weight in grams, box number with the
// factory code right after it (so the reading cuts both as the box number), expiry, pieces.
struct BarcodeItem {
    const char* coluna;
    // Counted from 1, the first digit of the label.
    int posicao;
    int digitos;
};
// The fields follow each other without gaps: each position is the one before plus its digits, as
// in 21 + 8 = 29 and 29 + 3 = 32. The last starts at 38 with three digits and ends at 40, the
// length addBarcodeLayout() writes. Digits 21 to 31 together are exactly the eleven characters
// that boxNumber() produces.
constexpr BarcodeItem kBoxBarcode[] = {
    {"CODIGO_PRODUTO", 1, 8},  {"DATA_PRODUCAO", 9, 6},  {"PESO", 15, 6},       {"NUMERO_CAIXA", 21, 8},
    {"CODIGO_FABRICA", 29, 3}, {"DATA_VALIDADE", 32, 6}, {"QUANTIDADE", 38, 3},
};

// ---------------------------------------------------------------------------------------------
// The demo's pallets and free boxes
// ---------------------------------------------------------------------------------------------

struct PalletPlan {
    int id;
    // 'I' is still being filled, 'C' is complete and 'E' is closed; only 'E' gets a closing time.
    char situacao;
    // 'N' is a pallet of one product, taken from `produto`; 'M' is mixed and takes its products
    // from `mistos`.
    char tipo;
    char origem;
    int produto;                // product pallets
    // A mixed pallet that has boxes needs at least one product here: addPallet() skips zeros until
    // it finds one and would otherwise not end.
    std::array<int, 4> mistos;  // the products of a mixed pallet, 0 = none
    int cliente;
    int ordem;
    int destino;
    int camara;
    // 0 means the pallet stands in the chamber without an address. Its boxes take over the same
    // address and then get an open stay there.
    int endereco;
    // Boxes to create on the pallet. The count also shifts the keys and numbers of the boxes
    // planned after it.
    int caixas;
    // Age of the pallet in days, and at the same time the age of its boxes: they are produced on
    // the day the pallet is opened.
    int diasAberto;
    const char* usuario;
};
// Box keys are handed out in row order: pallet 1 gets 1 to 12, pallet 2 gets 13 to 32, and so on
// up to 379. Pallet 1 has to stay first and keep a box, since addBoxDocuments() takes box 1 as its
// first box. New pallets are best added at the end, which still moves the free boxes.
constexpr PalletPlan kPallets[] = {
    // Being filled: a product pallet bound to a client, an order and a destination, and one bound to nothing.
    {1, 'I', 'N', 'E', 1, {}, 1001, 4501, 1, 101, 0, 12, 0, "MONTADOR"},
    {2, 'I', 'N', 'E', 2, {}, 0, 0, 0, 101, 0, 20, 1, "MONTADOR"},
    // Mixed, for an export order; and mixed bound to nothing.
    {3, 'I', 'M', 'E', 0, {11, 12, 13, 16}, 1005, 4503, 3, 103, 0, 15, 1, "SUPERVISOR"},
    {9, 'I', 'M', 'E', 0, {19, 24, 4, 5}, 0, 0, 0, 102, 0, 8, 0, "DEMO"},
    // Holds its product's pallet quantity but was never closed: reading it (or a box into it) closes it.
    {4, 'I', 'N', 'E', 21, {}, 0, 0, 0, 103, 0, 40, 2, "MONTADOR"},
    // Complete; the second one stored at an address.
    {5, 'C', 'N', 'E', 26, {}, 0, 0, 0, 104, 0, 50, 3, "CONFERENTE"},
    {6, 'C', 'N', 'E', 3, {}, 1002, 0, 0, 101, kStoredPalletAddress, 48, 4, "MONTADOR"},
    // Closed.
    {7, 'E', 'N', 'E', 7, {}, 1004, 4502, 1, 106, 0, 48, 6, "SUPERVISOR"},
    {8, 'E', 'M', 'E', 0, {19, 20, 24}, 0, 0, 0, 106, 0, 30, 7, "MONTADOR"},
    // Just opened for an export order, still empty.
    {10, 'I', 'N', 'E', 11, {}, 1006, 4504, 2, 104, 0, 0, 0, "SUPERVISOR"},
    // Built by production and by reception, elsewhere in the ERP.
    {11, 'C', 'N', 'P', 27, {}, 0, 0, 0, 104, 0, 50, 2, "PRODUCAO"},
    {12, 'I', 'N', 'R', 31, {}, 0, 0, 0, 107, 0, 10, 1, "RECEPCAO"},
    // Complete for an order with a destination, not stored: the addressing window refuses its destination.
    {13, 'C', 'N', 'E', 2, {}, 1001, 4501, 1, 101, 0, 48, 1, "CONFERENTE"},
};
// The highest id in the table above. addPallets() moves the pallet sequence past it, so it must
// grow with the table or the next pallet would get a key in use.
constexpr int kLastPallet = 13;

// Free boxes: `count` boxes of `produto` for sales order `ordem` (0 = none), meant to be read
// into `pallet`, with the outcome `expected`. Cancelled, shipped and not released boxes take
// those states from their outcome.
struct FreeGroup {
    int produto;
    // Also decides the destination, through the order: the box takes the order's destination as
    // its `procedencia`.
    int ordem;
    int count;
    int pallet;
    BoxReading expected;
    // Days between production and today; together with the production line it selects the
    // production order of the box.
    int dias;
    // Normally 0, and chamberFor() picks the chamber. With an address the boxes go to that address
    // and its chamber.
    int endereco;
};
using R = BoxReading;
// Row order matters in two ways. It fixes keys and label numbers, starting at 380 after the
// pallets' boxes, and the row's position is the turn that spreads groups over chambers. The first
// group must not be empty of use elsewhere: its first box is the one that gets a second copy in
// addBoxDocuments().
constexpr FreeGroup kFreeGroups[] = {
    {1, 4501, 24, 1, R::Accepted, 0, 0},
    {9, 4501, 4, 1, R::Accepted, 1, 0},  // a similar of the pallet's product
    {2, 4501, 3, 1, R::InvalidProduct, 0, 0},
    {1, 4502, 3, 1, R::OtherSalesOrder, 1, 0},
    {1, 4503, 3, 1, R::OtherDestination, 1, 0},
    {1, 0, 2, 1, R::OtherDestination, 2, 0},  // no order: no destination, the pallet has one
    {1, 4501, 3, 1, R::Cancelled, 2, 0},
    {1, 4501, 3, 1, R::Shipped, 3, 0},
    {2, 0, 30, 2, R::Accepted, 0, 0},
    {10, 0, 4, 2, R::Accepted, 1, 0},
    {2, 4506, 6, 2, R::Accepted, 1, 0},  // the pallet has no order: any order goes
    {3, 0, 3, 2, R::InvalidProduct, 0, 0},
    {2, 0, 3, 2, R::NotReleased, 1, 0},
    {11, 4503, 6, 3, R::Accepted, 0, 0},
    {12, 4503, 6, 3, R::Accepted, 1, 0},
    {13, 4503, 4, 3, R::Accepted, 1, 0},
    {16, 4503, 4, 3, R::Accepted, 2, 0},
    {12, 4504, 3, 3, R::OtherDestination, 1, 0},
    {13, 4509, 3, 3, R::OtherSalesOrder, 1, 0},  // same destination, another order
    {21, 0, 5, 4, R::PalletFull, 0, 0},
    {25, 0, 2, 4, R::PalletFull, 1, 0},
    {31, 0, 4, 9, R::OtherLineOrigin, 1, 0},
    {32, 0, 2, 9, R::OtherLineOrigin, 2, 0},
    {11, 4504, 15, 10, R::Accepted, 0, 0},
    // The rest of the stock: any box of the plant's own lines fits the mixed pallet bound to nothing.
    {4, 0, 10, 9, R::Accepted, 0, 0},
    {5, 0, 10, 9, R::Accepted, 1, 0},
    {6, 4506, 8, 9, R::Accepted, 1, 0},
    {7, 4501, 6, 9, R::Accepted, 0, 0},
    {8, 0, 8, 9, R::Accepted, 2, 0},
    {14, 0, 10, 9, R::Accepted, 2, kNoMixingBoxAddress},
    {15, 4505, 8, 9, R::Accepted, 1, 0},
    {17, 4502, 6, 9, R::Accepted, 2, 0},
    {18, 0, 6, 9, R::Accepted, 1, 0},
    {19, 0, 10, 9, R::Accepted, 0, 0},
    {20, 4501, 8, 9, R::Accepted, 1, 0},
    {22, 0, 8, 9, R::Accepted, 2, 0},
    {23, 4507, 6, 9, R::Accepted, 2, 0},
    {24, 0, 10, 9, R::Accepted, 0, 0},
    {26, 4502, 10, 9, R::Accepted, 1, 0},
    {27, 4508, 8, 9, R::Accepted, 1, 0},
    {28, 0, 8, 9, R::Accepted, 2, 0},
    {29, 4505, 8, 9, R::Accepted, 1, 0},
    {30, 0, 6, 9, R::Accepted, 0, 0},
};

// A box that was shipped on an order and came back with a return report: its label number has
// two rows, the shipped one and the returned one, which lies free in the chilled chamber.
constexpr int kReturnedProduct = 2;
// A sales order without a destination, so the box that went out on it has no destination either.
constexpr int kReturnedOrder = 4506;

// notas() in DemoHistory.cpp selects this order by its number to write the invoice, so the two
// must be changed together.
constexpr int kShippedOrder = 9001;  // NORDA_VEN.PEDIDO of the shipped boxes
// A separate order with another client, so the returned box is not among the boxes behind the
// invoice that notas() writes for 9001.
constexpr int kReturnedFromOrder = 9002;
// Shipment keys count up from here in the order of planning: the three shipped free boxes get
// 80001 to 80003, and the box that came back gets 80004.
constexpr qint64 kFirstShipment = 80001;  // NORDA_VEN.ITEM_PEDIDO_LOTE

// Throws for an unknown id, and 0 is unknown as well, so callers test for "no order" first. The
// reference points into a static table and stays valid.
const PlantOrder& orderOf(int id) {
    for (const Order& o : kOrders)
        if (o.plant.id == id)
            return o.plant;
    throw std::out_of_range("demo sales order");
}

// addPlaces() uses it to give an address the warehouse of its chamber, which keeps the two from
// disagreeing.
const PlantChamber& chamberOf(int id) {
    for (const PlantChamber& c : kChambers)
        if (c.id == id)
            return c;
    throw std::out_of_range("demo chamber");
}

// Lets a free group name only its address; the chamber is then read from the address row.
const Address& addressOf(int id) {
    for (const Address& a : kAddresses)
        if (a.id == id)
            return a;
    throw std::out_of_range("demo address");
}

// Where a product's free boxes wait: the chambers of its warehouse, in turn.
int chamberFor(const PlantProduct& p, int turn) {
    // `turn` is the position of the group in kFreeGroups, so a whole group waits in one chamber
    // and the next group of the same warehouse may go to another.
    switch (p.almoxarifado) {
        case kFrozenWarehouse: {
            // Group 13 gives 13 % 3 = 1 and so chamber 104; group 14 goes to the tunnel, 105, and
            // group 15 back to 103.
            constexpr int frozen[] = {103, 104, 105};
            return frozen[turn % 3];
        }
        case kResaleWarehouse:
            return 107;
        // The chilled products end up here: even turns go to 101, odd ones to 102. The chilled
        // chamber 109 is left out because it is switched off.
        default:
            return turn % 2 == 0 ? 101 : 102;
    }
}

// 0 is no destination and 1 the home market; the ids above count as export. Export boxes get
// language 2, and their order items the export layouts.
bool isExport(int destino) {
    return destino > 1;
}

// Production orders per line and day, and their items per product and sales order, made as the
// boxes need them.
struct ProductionOrder {
    qint64 id;
    int linha;
    // Age in days and not a date, so the plan can be built without knowing today. Line and age
    // together identify a production order.
    int dias;
};
struct OrderItem {
    qint64 id;
    // The production order the item belongs to. With product and sales order it forms the key that
    // orderItem() searches for.
    qint64 op;
    int produto;
    int ordem;
};

// The whole plan of pallets and boxes. Dates count from `today` (a day number), so the plan
// without dates (today = 0) names the same boxes.
struct Plan {
    // The box at index i has the key i + 1. box() takes the next key from the size and
    // addBoxDocuments() finds a box at index key - 1, so rows may only be appended, never removed
    // or sorted.
    std::vector<BoxRow> boxes;
    std::vector<PalletRow> pallets;
    // What the free boxes are for, filled alongside `boxes`; this is the only part showcaseBoxes()
    // keeps.
    std::vector<ShowcaseBox> showcase;
    std::vector<ProductionOrder> productionOrders;
    std::vector<OrderItem> items;
    // Keys of the boxes for which addBoxDocuments() writes a block, so that the flag in the box
    // row has a history behind it.
    std::vector<qint64> notReleased;
    // Keys of the free boxes that went out on order kShippedOrder. Its size also yields the next
    // shipment key.
    std::vector<qint64> shipped;
    std::vector<qint64> returned;  // the shipped row, then the returned row
    // The last label number used. It ends one below the number of rows, 3679 against 3680, because
    // the shipped and the returned row share a label. That is why addPallets() moves the two
    // sequences by different values.
    qint64 lastNumber = 0;
};

class Planner {
public:
    // `today` is a whole day number; 0 builds the plan without expiry, slaughter and freezing
    // dates.
    explicit Planner(double today) : today_(today) {}

    // The four steps run in a fixed order because keys and numbers simply count on: pallets take 1
    // to 379, free boxes 380 to 678, the returned box 679 and 680, and the chamber stock the 3000
    // after them.
    Plan build() {
        for (const PalletPlan& p : kPallets)
            addPallet(p);
        int turn = 0;
        for (const FreeGroup& g : kFreeGroups) {
            for (int i = 0; i < g.count; ++i)
                addFreeBox(g, turn);
            // Raised once per group and not per box, so that the boxes of a group stay together.
            ++turn;
        }
        addReturnedBox();
        addChamberStock();
        // Moves the whole plan out instead of copying several thousand rows. The planner is left
        // without a usable plan, so each Planner builds one plan and is then done.
        return std::move(plan_);
    }

private:
    // Slightly different weights box to box, the same on every run.
    double jitter() {
        // A linear congruential step on an unsigned 64-bit value, whose overflow simply wraps.
        // With the fixed seed it yields the same series each time, so weights depend on how many
        // boxes were made before.
        seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // Uses the upper bits, since the low bits of such a generator repeat quickly. The result
        // runs from 0.000 to 0.999 in steps of a thousandth.
        return static_cast<double>((seed_ >> 33) % 1000) / 1000.0;
    }

    // Finds the order for this line and age or creates it, so boxes of one line and day share an
    // order. Ids run from 501 in order of first use; with four lines and nine different ages they
    // stay far below kProductionOrder, 900.
    qint64 productionOrder(int linha, int dias) {
        for (const ProductionOrder& op : plan_.productionOrders)
            if (op.linha == linha && op.dias == dias)
                return op.id;
        plan_.productionOrders.push_back(
            {501 + static_cast<qint64>(plan_.productionOrders.size()), linha, dias});
        return plan_.productionOrders.back().id;
    }

    // The same find-or-create for items, with ids from 5001. The first three come from the first
    // boxes of pallets 1, 2 and 3, and addProductionOrders() later gives just these items special
    // label settings, so a change at the start of the plan changes which items get them.
    qint64 orderItem(qint64 op, int produto, int ordem) {
        for (const OrderItem& item : plan_.items)
            if (item.op == op && item.produto == produto && item.ordem == ordem)
                return item.id;
        plan_.items.push_back({5001 + static_cast<qint64>(plan_.items.size()), op, produto, ordem});
        return plan_.items.back().id;
    }

    // Fills a box but does not append it. The label number and, where needed, the production order
    // and item are taken at once, while the key is only the next free position. The caller must
    // therefore append the box before it asks for another, or two boxes get the same key.
    BoxRow box(int produto, int ordem, int dias, int camara) {
        const PlantProduct& p = plantProduct(produto);
        const PlantLine& line = plantLine(p.linhaProducao);
        BoxRow b;
        // Counts from 1 because 0 stands for "no key" in the row writers.
        b.id = static_cast<qint64>(plan_.boxes.size()) + 1;
        // One counter for all lines; the factory code behind it comes from the line that packs the
        // product.
        b.numeroCaixa = boxNumber(++plan_.lastNumber, QString::fromLatin1(line.codigoFabrica));
        b.produto = produto;
        // Boxes come off the line from 06:00 on, about two a minute.
        const double day = today_ - dias;
        // 0.25 is 06:00, and the position modulo 600 adds minutes: box 1 is stamped 06:00, box 600
        // 15:59 and box 601 06:00 again. The wrap keeps the time inside the production day however
        // many boxes are planned.
        b.dataProducao = day + 0.25 + static_cast<double>(plan_.boxes.size() % 600) / 1440.0;
        // The test on `today_` leaves the date at 0 in the plan without dates; the sum alone would
        // give a small but non-zero day number there.
        b.dataValidade = today_ != 0 ? day + p.validadeDias : 0;
        const bool ownSlaughter = p.linha != 6 && p.linha != 4;
        b.dataAbate = ownSlaughter && today_ != 0 ? day - 2 : 0;
        b.dataCongelamento = p.almoxarifado == kFrozenWarehouse && today_ != 0 ? day + 1 : 0;
        // Spreads the weight from 94 % to just under 106 % of the nominal one: a 15 kg box of
        // product 1 weighs between 14.1 and 15.898 kg.
        b.peso = kg(p.pesoCaixa * (0.94 + 0.12 * jitter()));
        b.quantidade = p.pecas;
        // 15 g of packaging a piece: twelve pieces give 0.18 kg, and with the 1.1 kg box a total
        // tare of 1.28 kg.
        b.taraEmbalagem = kg(0.015 * p.pecas);
        b.taraCaixa = 1.1;
        b.idLinhaProducao = line.id;
        b.idParametroLote = line.idParametroLote;
        // Boxes received from another plant carry no production order of ours.
        if (p.linha != 6) {
            // Creates the order and its item on first use, so the plan never holds an order
            // without boxes. The item depends on the order's id and has to come second.
            b.idTabelaPcp = productionOrder(line.id, dias);
            b.idItemTabelaPcp = orderItem(b.idTabelaPcp, produto, ordem);
        }
        b.idOrdemVenda = ordem;
        // A box inherits the destination of its sales order; without an order it has none. This is
        // what makes a box without an order fail on a pallet that is bound to a destination.
        b.procedencia = ordem != 0 ? orderOf(ordem).destino : 0;
        b.idIdioma = isExport(b.procedencia) ? 2 : 1;
        b.almoxarifado = p.almoxarifado;
        b.camara = camara;
        b.producao = p.linha != 6;
        // Product 31 belongs to reception item 1 and the other resale product to item 2.
        // addBoxDocuments() writes the two items with the same pairing and adds up the boxes by
        // this key.
        b.idItemRecepcao = p.linha == 6 ? (produto == 31 ? 1 : 2) : 0;
        b.usuario = QStringLiteral("DEMO");
        b.terminal = QStringLiteral("DESOSSA-01");
        return b;
    }

    // Creates the pallet's boxes first and adds up their weight, then stores the pallet. The boxes
    // take order, age, chamber and address from the pallet's plan, so pallet and contents always
    // agree.
    void addPallet(const PalletPlan& p) {
        PalletRow row;
        row.id = p.id;
        row.situacao = p.situacao;
        row.tipo = p.tipo;
        row.origem = p.origem;
        // The hour depends on the id, so no two pallets of the same day open together: pallet 1
        // opens at 0.31, about 07:26, and pallet 13 at 0.43, about 10:19.
        row.dataAbertura = today_ - p.diasAberto + 0.3 + 0.01 * p.id;
        // Closed pallets end 0.4 of a day, 9 h 36 min, after opening. The others keep 0, which is
        // written as null.
        row.dataEncerramento = p.situacao == 'E' ? row.dataAbertura + 0.4 : 0;
        row.usuario = QString::fromLatin1(p.usuario);
        row.terminal = QStringLiteral("EXPEDICAO-01");
        row.produto = p.produto;
        row.cliente = p.cliente;
        row.ordemVenda = p.ordem;
        row.destino = p.destino;
        row.camara = p.camara;
        row.endereco = p.endereco;
        // A product pallet takes the quantity of its product, so pallet 4 with 40 boxes of product
        // 21 has just reached its 40. A mixed pallet has no single product to ask and uses 40.
        row.quantidadeMinima = p.tipo == 'N' ? plantProduct(p.produto).caixasPallet : 40;
        row.desmontarAutomatico = p.id == 1;
        // Counts steps through `mistos` and is kept across boxes, so each box goes on where the
        // last one stopped.
        int mixed = 0;
        for (int i = 0; i < p.caixas; ++i) {
            int produto = p.produto;
            if (p.tipo == 'M') {
                // Deals the products out in turn and steps over the zeros. Pallet 8 with {19, 20,
                // 24, 0} gets 19, 20, 24, then skips the 0 and starts again at 19, ten boxes of
                // each. Pallet 3 with four products and 15 boxes gets 4, 4, 4 and 3.
                do {
                    produto = p.mistos[static_cast<size_t>(mixed++ % 4)];
                } while (produto == 0);
            }
            BoxRow b = box(produto, p.ordem, p.diasAberto, p.camara);
            b.idPallet = p.id;
            b.endereco = p.endereco;
            // Has to be added before the box is moved into the plan on the next line.
            row.peso += b.peso;
            plan_.boxes.push_back(std::move(b));
        }
        // Removes the rounding noise of the sum, so the pallet's weight equals the sum of its
        // boxes to the gram.
        row.peso = kg(row.peso);
        plan_.pallets.push_back(row);
    }

    // Turns the expected outcome into the state that causes it. Cancelled, shipped and not
    // released are set as flags here; the other outcomes follow from product, order and pallet and
    // need nothing more.
    void addFreeBox(const FreeGroup& g, int turn) {
        const PlantProduct& p = plantProduct(g.produto);
        const bool shipped = g.expected == BoxReading::Shipped;
        BoxRow b = box(g.produto, g.ordem, g.dias,
                       g.endereco != 0 ? addressOf(g.endereco).camara : chamberFor(p, turn));
        b.endereco = g.endereco;
        b.cancelado = g.expected == BoxReading::Cancelled;
        b.liberado = g.expected != BoxReading::NotReleased;
        if (shipped) {
            // A shipped box has left the plant, so it keeps no chamber, and it needs a shipment
            // key for the row that addBoxDocuments() writes.
            b.expedido = true;
            b.camara = 0;
            // The size is read before the box is added to the list, so the first shipped box gets
            // 80001.
            b.idItemPedidoLote = kFirstShipment + static_cast<qint64>(plan_.shipped.size());
            plan_.shipped.push_back(b.id);
        }
        if (!b.liberado)
            plan_.notReleased.push_back(b.id);
        // Must come before the move below, which may leave the label number of `b` empty.
        plan_.showcase.push_back({b.numeroCaixa, b.id, b.produto, g.pallet, g.expected});
        plan_.boxes.push_back(std::move(b));
    }

    void addReturnedBox() {
        // box() is called only once for the two rows, so that one label number is used. The box is
        // nine days old and has no chamber, having been sent out.
        BoxRow sent = box(kReturnedProduct, kReturnedOrder, 9, 0);
        sent.expedido = true;
        // Continues the shipment keys without joining `shipped`, because this box went out on
        // another order and day.
        sent.idItemPedidoLote = kFirstShipment + static_cast<qint64>(plan_.shipped.size());
        BoxRow back = sent;
        // Neither row is in the plan yet, so the second key is set by hand; a second call of box()
        // would repeat the key and use up another label number.
        back.id = sent.id + 1;
        back.expedido = false;
        // The returned row starts afresh: no shipment, sales order or destination, a place in
        // chamber 101, and the return item that addBoxDocuments() writes with key 1. Product,
        // weight and production order stay those of the shipped row.
        back.idItemPedidoLote = 0;
        back.idOrdemVenda = 0;
        back.procedencia = 0;
        back.camara = 101;
        back.idItemLoteDevolucao = 1;
        plan_.returned = {sent.id, back.id};
        // Pallet 2 holds the same product and is bound to no order or destination, so the returned
        // box is accepted there.
        plan_.showcase.push_back({back.numeroCaixa, back.id, back.produto, 2, BoxReading::Accepted});
        // Shipped row first, then the returned one, so that positions and keys still match.
        plan_.boxes.push_back(std::move(sent));
        plan_.boxes.push_back(std::move(back));
    }

    // The loose stock that the chamber transfer moves: chilled boxes of the plant's own lines from
    // the last week, without an order, at the chamber's open floor. They come after the showcase,
    // so its boxes keep their numbers.
    void addChamberStock() {
        // Thirteen products: 1 to 10 and the pork cuts 19, 20 and 24.
        std::vector<int> chilled;
        for (const PlantProduct& p : kProducts)
            if (p.almoxarifado == kChilledWarehouse)
                chilled.push_back(p.sequencial);
        for (int i = 0; i < kStockBoxes; ++i) {
            // Products repeat every 13 boxes and ages every 7, from today back to six days ago. As
            // 13 and 7 share no factor, all 91 combinations occur before the pattern starts again.
            BoxRow b = box(chilled[static_cast<size_t>(i) % chilled.size()], 0, i % 7, kStockChamber);
            b.endereco = kStockAddress;
            plan_.boxes.push_back(std::move(b));
        }
    }

    double today_;
    // A fixed start value. Changing it changes the weights but no key, number or outcome.
    quint64 seed_ = 20251215;
    Plan plan_;
};

// Draws from a sequence until it has passed `last`, so the next value is a new key.
void drawPast(Session& s, const QString& sequence, qint64 last) {
    // The values drawn on the way are thrown away. If the sequence is already past `last`, a
    // single value is lost and nothing else happens.
    while (s.nextValue(sequence) < last) {
    }
}

// ---------------------------------------------------------------------------------------------
// Inserting the reference rows
// ---------------------------------------------------------------------------------------------

void addPlaces(Session& s) {
    // Warehouses, chambers and destinations are written before the addresses, which refer to all
    // three.
    for (const Warehouse& w : kWarehouses)
        s.execute(QStringLiteral("insert into norda_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, "
                                 "descricao) values (:codigo, :empresa, :descricao)"),
                  {{QStringLiteral("codigo"), w.codigo},
                   {QStringLiteral("empresa"), kCompany},
                   {QStringLiteral("descricao"), text(w.descricao)}});
    for (const PlantChamber& c : kChambers)
        s.execute(QStringLiteral(
                      "insert into norda_mat.camara (id_camara, codigo_camara, numero_camara, descricao, "
                      "ativo) values (:id, :codigo, :codigo, :descricao, :ativo)"),
                  {{QStringLiteral("id"), c.id},
                   {QStringLiteral("codigo"), c.codigo},
                   {QStringLiteral("descricao"), text(c.descricao)},
                   {QStringLiteral("ativo"), c.ativo ? 1 : 0}});
    for (const Destination& d : kDestinations)
        s.execute(QStringLiteral("insert into norda_pec.destino_abate (id_destino_abate, descricao, sigla, "
                                 "tipo_destino, ativo, mercado_interno) "
                                 "values (:id, :descricao, :sigla, :tipo, :ativo, :interno)"),
                  {{QStringLiteral("id"), d.id},
                   {QStringLiteral("descricao"), text(d.descricao)},
                   {QStringLiteral("sigla"), text(d.sigla)},
                   {QStringLiteral("tipo"), QString(QLatin1Char(d.tipo))},
                   {QStringLiteral("ativo"), d.ativo < 0 ? QVariant() : QVariant(d.ativo)},
                   {QStringLiteral("interno"), d.mercadoInterno ? 1 : 0}});
    // The warehouse is looked up through the chamber instead of being stored in the table.
    // Unlimited addresses get null places, and only the address of pallet 6 is marked as
    // allocated; the loose boxes at other addresses do not set that mark.
    for (const Address& a : kAddresses)
        s.execute(
            QStringLiteral(
                "insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, "
                "id_camara, busca, descricao, tipo_endereco, numero_posicoes, alocado, ativo, situacao, "
                "permite_misturar_produtos, id_destino_abate) values (:id, :almoxarifado, :camara, :busca, "
                ":descricao, :tipo, :posicoes, :alocado, :ativo, :situacao, :misturar, :destino)"),
            {{QStringLiteral("id"), a.id},
             {QStringLiteral("almoxarifado"), chamberOf(a.camara).almoxarifado},
             {QStringLiteral("camara"), a.camara},
             {QStringLiteral("busca"), a.busca},
             {QStringLiteral("descricao"), text(a.descricao)},
             {QStringLiteral("tipo"), QString(QLatin1Char(a.tipo))},
             {QStringLiteral("posicoes"), a.tipo == 'L' ? QVariant() : QVariant(a.posicoes)},
             {QStringLiteral("alocado"), a.id == kStoredPalletAddress ? 1 : 0},
             {QStringLiteral("ativo"), a.ativo ? 1 : 0},
             {QStringLiteral("situacao"), a.bloqueado ? QStringLiteral("B") : QStringLiteral("A")},
             {QStringLiteral("misturar"), a.misturar ? 1 : 0},
             {QStringLiteral("destino"), keyOrNull(a.destino)}});

    const Named reasons[] = {{1, "Estrutura porta-pallet danificada"},
                             {2, "Limpeza e sanitização da câmara"},
                             {3, "Inventário em andamento"}};
    for (const Named& r : reasons)
        s.execute(
            QStringLiteral("insert into norda_mat.motivo_bloqueio_endereco (id_motivo_bloqueio_endereco, "
                           "descricao) values (:id, :descricao)"),
            {{QStringLiteral("id"), r.id}, {QStringLiteral("descricao"), text(r.descricao)}});
    // 1013 is blocked; 1032 was blocked for cleaning and released again.
    struct Block {
        int id, endereco, motivo;
        // 'B' is a block and 'D' its release. A release has no reason, so its `motivo` is 0 and
        // becomes null.
        char tipo;
        double dias;
    };
    // These rows must agree with the `bloqueado` flags in kAddresses: the last entry for 1013 is a
    // block, the last for 1032 a release, nine days ago and one day after its block.
    const Block blocks[] = {{1, 1013, 1, 'B', 3}, {2, 1032, 2, 'B', 10}, {3, 1032, 0, 'D', 9}};
    const double today = std::floor(Session::sysdate());
    for (const Block& b : blocks)
        s.execute(QStringLiteral(
                      "insert into norda_mat.historico_bloqueio_endereco (id_historico_bloqueio_endereco, "
                      "id_endereco_almoxarifado, id_motivo_bloqueio_endereco, tipo, data, usuario) "
                      "values (:id, :endereco, :motivo, :tipo, :data, 'SUPERVISOR')"),
                  {{QStringLiteral("id"), b.id},
                   {QStringLiteral("endereco"), b.endereco},
                   {QStringLiteral("motivo"), keyOrNull(b.motivo)},
                   {QStringLiteral("tipo"), QString(QLatin1Char(b.tipo))},
                   {QStringLiteral("data"), today - b.dias + 0.4}});
}

// Clients come first because the sales orders refer to them; the destinations already exist from
// addPlaces().
void addCustomers(Session& s) {
    for (const Client& c : kClients)
        s.execute(QStringLiteral("insert into norda_fin.cliente (codigo_cliente, razao_social) "
                                 "values (:codigo, :nome)"),
                  {{QStringLiteral("codigo"), c.codigo}, {QStringLiteral("nome"), text(c.razaoSocial)}});
    // The plant's own reference is made from the id, such as OV-4501. Client, destination,
    // reference and marks are null where the table has none.
    for (const Order& o : kOrders)
        s.execute(
            QStringLiteral("insert into norda_ven.ordem_venda (id_ordem_venda, descricao, codigo_cliente, "
                           "id_destino_abate, numero_referencia_cliente, numero_referencia_frigorifico, "
                           "shipping_marks) values (:id, :descricao, :cliente, :destino, :referencia, "
                           ":frigorifico, :marks)"),
            {{QStringLiteral("id"), o.plant.id},
             {QStringLiteral("descricao"), text(o.descricao)},
             {QStringLiteral("cliente"), keyOrNull(o.plant.cliente)},
             {QStringLiteral("destino"), keyOrNull(o.plant.destino)},
             {QStringLiteral("referencia"), textOrNull(o.referenciaCliente)},
             {QStringLiteral("frigorifico"), QStringLiteral("OV-%1").arg(o.plant.id)},
             {QStringLiteral("marks"), textOrNull(o.shippingMarks)}});
}

// Writes from the general to the particular: families, groups, product lines, then for each
// product its material, the product itself and its texts. Pairs of similar products come last, as
// both must exist.
void addProducts(Session& s) {
    for (const Named& f : kFamilies)
        s.execute(
            QStringLiteral("insert into norda_pcp.familia (id_familia, descricao) values (:id, :descricao)"),
            {{QStringLiteral("id"), f.id}, {QStringLiteral("descricao"), text(f.descricao)}});
    for (const Group& g : kGroups)
        s.execute(QStringLiteral("insert into norda_pcp.grupo (id_grupo, id_familia, descricao) "
                                 "values (:id, :familia, :descricao)"),
                  {{QStringLiteral("id"), g.id},
                   {QStringLiteral("familia"), g.familia},
                   {QStringLiteral("descricao"), text(g.descricao)}});
    for (const ProductLine& l : kProductLines)
        s.execute(QStringLiteral("insert into norda_ven.linha (id_linha, descricao, origem) "
                                 "values (:id, :descricao, :origem)"),
                  {{QStringLiteral("id"), l.id},
                   {QStringLiteral("descricao"), text(l.descricao)},
                   {QStringLiteral("origem"), text(l.origem)}});
    for (const PlantProduct& p : kProducts) {
        // Direct index instead of a search, which is why kProductLines has to stay in id order.
        const ProductLine& line = kProductLines[p.linha - 1];
        // Each product gets a material of its own, numbered from its key: product 7 has material
        // 50007. The material is inserted first because the product names it.
        const int material = 50000 + p.sequencial;
        // The default layout of the product: resale goods use the export label. An order item
        // carries a layout of its own, chosen by destination.
        const int layout = p.linha == 6 ? kExportBoxLayout : kBoxLayout;
        s.execute(
            QStringLiteral("insert into norda_mat.material (codigo_material, descricao, codigo_almoxarifado, "
                           "id_layout_exp) values (:codigo, :descricao, :almoxarifado, :layout)"),
            {{QStringLiteral("codigo"), material},
             {QStringLiteral("descricao"), text(p.descricao)},
             {QStringLiteral("almoxarifado"), p.almoxarifado},
             {QStringLiteral("layout"), layout}});
        const bool boneIn =
            QByteArray(p.descricao).startsWith("Costela") || QByteArray(p.descricao).contains("Rabo");
        // The allowed pieces are two either side of the usual number, but at least one: 12 pieces
        // give 10 to 14, and 3 pieces give 1 to 5. A pallet quantity of 0 is written as null.
        s.execute(
            QStringLiteral(
                "insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao, "
                "codigo_material, "
                "codigo_almoxarifado, id_linha, id_grupo, unidade_medida, tipo_classificacao, "
                "quantidade_caixa_pallet, quantidade_minima_pecas, quantidade_maxima_pecas, "
                "utiliza_pre_pesagem, imprimir_etiqueta_producao) values (:seq, :codigo, :descricao, "
                ":material, :almoxarifado, :linha, :grupo, 'KG', :classificacao, :pallet, :minimo, :maximo, "
                "0, :imprime)"),
            {{QStringLiteral("seq"), p.sequencial},
             {QStringLiteral("codigo"), text(p.codigo)},
             {QStringLiteral("descricao"), text(p.descricao)},
             {QStringLiteral("material"), material},
             {QStringLiteral("almoxarifado"), p.almoxarifado},
             {QStringLiteral("linha"), p.linha},
             {QStringLiteral("grupo"), line.grupo},
             {QStringLiteral("classificacao"), p.linha == 5
                                                   ? QVariant(QStringLiteral("MIU"))
                                                   : (boneIn ? QVariant(QStringLiteral("CCO")) : QVariant())},
             {QStringLiteral("pallet"), p.caixasPallet > 0 ? QVariant(p.caixasPallet) : QVariant()},
             // Liver is packed without a production label: its second copies print nothing.
             {QStringLiteral("imprime"), p.sequencial == kUnlabelledProduct ? QVariant() : QVariant(1)},
             {QStringLiteral("minimo"), std::max(1, p.pecas - 2)},
             {QStringLiteral("maximo"), p.pecas + 2}});
        // The result of the search is used without a check, so a product without an English name
        // would read past the end of the table. Add both entries together.
        const char* english =
            std::find_if(std::begin(kEnglishNames), std::end(kEnglishNames), [&](const auto& e) {
                return e.first == p.sequencial;
            })->second;
        // Language 1 is the description of the product table and 2 the English name, the two
        // languages the planner gives to boxes.
        const std::pair<int, const char*> texts[] = {{1, p.descricao}, {2, english}};
        for (const auto& [idioma, descricao] : texts)
            s.execute(
                QStringLiteral("insert into norda_ven.produto_pcp (sequencial_produto, id_idioma, descricao) "
                               "values (:seq, :idioma, :descricao)"),
                {{QStringLiteral("seq"), p.sequencial},
                 {QStringLiteral("idioma"), idioma},
                 {QStringLiteral("descricao"), text(descricao)}});
    }
    for (const auto& [pai, filho] : kSimilarPallet)
        s.execute(QStringLiteral("insert into norda_ven.produto_similar_pallet (sequencial_produto, "
                                 "sequencial_produto_filho) values (:pai, :filho)"),
                  {{QStringLiteral("pai"), pai}, {QStringLiteral("filho"), filho}});
}

// The lines and processes are written before the steps that join them, and the lots after that.
// The production orders written later refer to the lines and lots.
void addProductionLines(Session& s) {
    for (const ProductionLine& l : kProductionLines)
        s.execute(
            QStringLiteral(
                "insert into norda_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, "
                "tipo_processo, codigo_almoxarifado_producao, codigo_fabrica, desativar_controle_pc_produz, "
                "permite_selecionar_op, lote_abate_etiqueta_op_destino, informar_qtde_pecas, "
                "possui_etapas_producao, localiza_op_said_prod_codbarra, identifica_produto_produzir, "
                "permite_alt_dt_impres_sd_prd, utiliza_esteira_automatizada) values (:id, :empresa, "
                ":descricao, :tipo, :almoxarifado, :fabrica, 0, 1, 0, 1, :etapas, 0, 0, 0, 0)"),
            {{QStringLiteral("id"), l.plant.id},
             {QStringLiteral("empresa"), kCompany},
             {QStringLiteral("descricao"), text(l.descricao)},
             {QStringLiteral("tipo"), QString(QLatin1Char(l.tipoProcesso))},
             {QStringLiteral("almoxarifado"), l.almoxarifado},
             {QStringLiteral("fabrica"), text(l.plant.codigoFabrica)},
             {QStringLiteral("etapas"), l.etapas ? 1 : 0}});
    const Named processes[] = {
        {1, "Embalagem primária"}, {2, "Congelamento em túnel"}, {3, "Embalagem secundária"}};
    for (const Named& p : processes)
        s.execute(QStringLiteral(
                      "insert into norda_pcp.processo (id_processo, descricao) values (:id, :descricao)"),
                  {{QStringLiteral("id"), p.id}, {QStringLiteral("descricao"), text(p.descricao)}});
    // The frozen packing line works in steps; the tunnel weighs by itself and prints nothing.
    struct Step {
        // `id` is bound to the sequence column as well as the key, so the ids also give the order
        // of the steps.
        int id, processo;
        // Used for weighing on entry and on exit alike.
        char pesagem;
        const char* agrupar;
        int imprimir;
    };
    const Step steps[] = {{1, 1, 'M', "EMB", 1}, {2, 2, 'A', nullptr, 0}, {3, 3, 'M', "EMB", 1}};
    for (const Step& st : steps)
        s.execute(QStringLiteral(
                      "insert into norda_pcp.linha_producao_processo (id_linha_producao_processo, "
                      "id_linha_producao, id_processo, sequencia, pesagem_entrada, pesagem_saida, agrupar, "
                      "imprimir_etiqueta, codigo_almoxarifado) values (:id, 4, :processo, :id, :pesagem, "
                      ":pesagem, :agrupar, :imprimir, :almoxarifado)"),
                  {{QStringLiteral("id"), st.id},
                   {QStringLiteral("processo"), st.processo},
                   {QStringLiteral("pesagem"), QString(QLatin1Char(st.pesagem))},
                   {QStringLiteral("agrupar"), textOrNull(st.agrupar)},
                   {QStringLiteral("imprimir"), st.imprimir},
                   {QStringLiteral("almoxarifado"), kFrozenWarehouse}});
    for (const Lot& l : kLots)
        s.execute(
            QStringLiteral("insert into norda_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, "
                           "origem) values (:id, :numero, :descricao, :origem)"),
            {{QStringLiteral("id"), l.id},
             {QStringLiteral("numero"), l.numero},
             {QStringLiteral("descricao"), text(l.descricao)},
             {QStringLiteral("origem"), text(l.origem)}});
}

// Writes the layout first and then its fields, which all belong to layout 1. The key field holds
// 40, the total number of digits of the fields.
void addBarcodeLayout(Session& s) {
    s.execute(QStringLiteral("insert into norda_pcp.parametro_codigo_barras (id_parametro_codigo_barras, "
                             "campo_chave, descricao) values (1, 40, :descricao)"),
              {{QStringLiteral("descricao"), QStringLiteral("Etiqueta de caixa - 40 dígitos")}});
    int id = 0;
    for (const BarcodeItem& item : kBoxBarcode)
        s.execute(
            QStringLiteral("insert into norda_pcp.item_parametro_codigo_barras (id_item_param_codigo_barras, "
                           "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) "
                           "values (:id, 1, :coluna, :posicao, :digitos)"),
            {{QStringLiteral("id"), ++id},
             {QStringLiteral("coluna"), text(item.coluna)},
             {QStringLiteral("posicao"), item.posicao},
             {QStringLiteral("digitos"), item.digitos}});
    // Box numbers: eight digits, then the line's factory code (which the barcode carries next).
    s.execute(QStringLiteral("insert into norda_pcp.parametro_numero_etiqueta (codigo_empresa, "
                             "formato_numero_caixa, imprime_empresa) values (:empresa, '00000000', 1)"),
              {{QStringLiteral("empresa"), kCompany}});
}

// ---------------------------------------------------------------------------------------------
// Inserting the pallets and boxes
// ---------------------------------------------------------------------------------------------

void addProductionOrders(Session& s, const Plan& plan, double today) {
    // The orders are written before their items. The description joins the line's name with the
    // date, which is worked out from the day number for display.
    for (const ProductionOrder& op : plan.productionOrders) {
        // Relies on kProductionLines being in id order.
        const ProductionLine& line = kProductionLines[op.linha - 1];
        const double day = today - op.dias;
        s.execute(
            QStringLiteral("insert into norda_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, "
                           "data_programacao, origem, id_linha_producao, id_familia, id_parametro_lote) "
                           "values (:id, :empresa, :descricao, :data, :origem, :linha, :familia, :lote)"),
            {{QStringLiteral("id"), op.id},
             {QStringLiteral("empresa"), kCompany},
             {QStringLiteral("descricao"),
              QStringLiteral("OP %1 - %2")
                  .arg(text(line.descricao),
                       QDate(1899, 12, 30).addDays(static_cast<qint64>(day)).toString(u"dd/MM/yyyy"))},
             {QStringLiteral("data"), day},
             {QStringLiteral("origem"), text(line.plant.origem)},
             {QStringLiteral("linha"), line.plant.id},
             {QStringLiteral("familia"), line.plant.idFamilia},
             {QStringLiteral("lote"), line.plant.idParametroLote}});
    }
    // Counts the planned boxes of each item. Resale boxes have no item and gather under key 0,
    // which is never asked for because item ids start at 5001.
    std::map<qint64, int> produced;
    for (const BoxRow& b : plan.boxes)
        ++produced[b.idItemTabelaPcp];
    for (const OrderItem& item : plan.items) {
        const int destino = item.ordem != 0 ? orderOf(item.ordem).destino : 0;
        const bool export_ = isExport(destino);
        // The search always succeeds: the planner creates an item only with the id of an order
        // that it has just found or added.
        const int dias =
            std::find_if(plan.productionOrders.begin(), plan.productionOrders.end(), [&](const auto& op) {
                return op.id == item.op;
            })->dias;
        // The quantity to produce is this count rounded up to the next ten, plus 20 while the
        // order is of today. Item 5001 has 12 boxes on pallet 1 and 24 free ones, 36 in all:
        // rounded to 40, plus 20 gives 60. Items of today stay open ('A'); older ones are 'C'.
        const int count = produced[item.id];
        s.execute(
            QStringLiteral(
                "insert into norda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                "sequencial_produto, "
                "id_ordem_venda, situacao, quantidade_produzir, quantidade_produzida, tolerancia, id_idioma, "
                "id_layout_exp, id_layout_etiqueta_pallet, imprime_data_producao) values (:id, :op, "
                ":produto, "
                ":ordem, :situacao, :produzir, :produzida, 5, :idioma, :layout, :pallet, 1)"),
            {{QStringLiteral("id"), item.id},
             {QStringLiteral("op"), item.op},
             {QStringLiteral("produto"), item.produto},
             {QStringLiteral("ordem"), keyOrNull(item.ordem)},
             {QStringLiteral("situacao"), dias == 0 ? QStringLiteral("A") : QStringLiteral("C")},
             {QStringLiteral("produzir"), (count + 9) / 10 * 10 + (dias == 0 ? 20 : 0)},
             {QStringLiteral("produzida"), count},
             {QStringLiteral("idioma"), export_ ? 2 : 1},
             {QStringLiteral("layout"), export_ ? kExportBoxLayout : kBoxLayout},
             {QStringLiteral("pallet"), export_ ? kExportPalletLayout : kPalletLayout}});
    }
    // Two items print a second label beside the box label: the first with a layout in use, the
    // second with one that has been switched off.
    const int secondary[] = {kExportBoxLayout, kInactiveBoxLayout};
    // Item 0 gets the first layout and item 1 the second; the second condition keeps the loop
    // inside a plan with fewer items.
    for (std::size_t i = 0; i < std::size(secondary) && i < plan.items.size(); ++i)
        s.execute(QStringLiteral("update norda_pcp.item_tabela_pcp set id_layout_exp_secundario = :layout "
                                 "where id_item_tabela_pcp = :id"),
                  {{QStringLiteral("layout"), secondary[i]}, {QStringLiteral("id"), plan.items[i].id}});
    // The third item's labels carry no production date: the box inquiry shows none for its boxes.
    if (plan.items.size() > 2)
        s.execute(QStringLiteral("update norda_pcp.item_tabela_pcp set imprime_data_producao = 0 "
                                 "where id_item_tabela_pcp = :id"),
                  {{QStringLiteral("id"), plan.items[2].id}});
}

// Shipments, the return report, the resale reception, second copies and blocks: the documents
// that the boxes' flags and keys point to.
void addBoxDocuments(Session& s, const Plan& plan, double today) {
    // Both sales orders are written before the shipments that name them. Their dates fit the
    // boxes: the shipped ones left three days ago, the returned one eight days ago, a day after it
    // was produced.
    s.execute(
        QStringLiteral("insert into norda_ven.pedido (id_pedido, codigo_empresa, codigo_cliente, categoria, "
                       "data_faturamento) values (:id, :empresa, 1001, 'Venda Mercado Interno', :data)"),
        {{QStringLiteral("id"), kShippedOrder},
         {QStringLiteral("empresa"), kCompany},
         {QStringLiteral("data"), today - 3}});
    s.execute(
        QStringLiteral("insert into norda_ven.pedido (id_pedido, codigo_empresa, codigo_cliente, categoria, "
                       "data_faturamento) values (:id, :empresa, 1003, 'Venda Food Service', :data)"),
        {{QStringLiteral("id"), kReturnedFromOrder},
         {QStringLiteral("empresa"), kCompany},
         {QStringLiteral("data"), today - 8}});
    // Writes the shipment row a box already points to. The key comes from the box itself, where
    // the planner has put it, so both directions of the link agree.
    auto ship = [&](qint64 box, int pedido, double day) {
        // Box keys count from 1 in plan order, so key - 1 is the index.
        const BoxRow& b = plan.boxes[static_cast<size_t>(box - 1)];
        s.execute(QStringLiteral("insert into norda_ven.item_pedido_lote (id_item_pedido_lote, id_pedido, "
                                 "id_lote_entrada, data_movimentacao, usuario_criacao) "
                                 "values (:id, :pedido, :lote, :data, 'CONFERENTE')"),
                  {{QStringLiteral("id"), b.idItemPedidoLote},
                   {QStringLiteral("pedido"), pedido},
                   {QStringLiteral("lote"), box},
                   {QStringLiteral("data"), day}});
    };
    for (qint64 box : plan.shipped)
        ship(box, kShippedOrder, today - 3 + 0.6);
    // The first entry is the shipped row of the returned box; it went out at 14:24 eight days ago.
    ship(plan.returned[0], kReturnedFromOrder, today - 8 + 0.6);
    // The return report names client 1003, the client of the order the box was shipped on, and is
    // dated two days ago, after that shipment.
    s.execute(
        QStringLiteral("insert into norda_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, "
                       "codigo_empresa, codigo_cliente, data, numero_nota, serie, categoria) "
                       "values (1, :empresa, 1003, :data, 31877, '1', :categoria)"),
        {{QStringLiteral("empresa"), kCompany},
         {QStringLiteral("data"), today - 2 + 0.45},
         {QStringLiteral("categoria"), QStringLiteral("Devolução - embalagem avariada no transporte")}});
    // Linked to the second entry, the row that lies free again. Its key 1 is the value the planner
    // stored in that box.
    s.execute(QStringLiteral("insert into norda_ven.item_lote_devolucao (id_item_lote_devolucao, "
                             "id_boletim_ocorrencia_dev, id_lote_entrada) values (1, 1, :lote)"),
              {{QStringLiteral("lote"), plan.returned[1]}});

    // The supplier has to exist before the reception that names it. notas() later copies supplier,
    // invoice number and series from that reception.
    s.execute(QStringLiteral("insert into norda_fin.entidade (codigo_entidade, razao_social) "
                             "values (2001, :nome)"),
              {{QStringLiteral("nome"), QStringLiteral("Frigorífico Tacuarembó S.A. (Uruguai)")}});
    s.execute(QStringLiteral("insert into norda_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, "
                             "data_recebimento, codigo_entidade, numero_nota, serie) "
                             "values (1, :empresa, :data, 2001, 55231, '3')"),
              {{QStringLiteral("empresa"), kCompany}, {QStringLiteral("data"), today - 2 + 0.35}});
    // The pairing of item and product must be the one used in the planner's box().
    for (const auto& [item, produto] : {std::pair{1, 31}, std::pair{2, 32}}) {
        int quantidade = 0;
        double peso = 0;
        // Quantity and weight are added up from the planned boxes, so the reception matches the
        // stock: item 1 has the ten boxes of pallet 12 and four free ones, 14 in all, and item 2
        // has two.
        for (const BoxRow& b : plan.boxes)
            if (b.idItemRecepcao == item) {
                ++quantidade;
                peso += b.peso;
            }
        s.execute(QStringLiteral("insert into norda_ven.item_recepcao_produto (id_item_recepcao_produto, "
                                 "id_recepcao_produto, sequencial_produto, quantidade, peso) "
                                 "values (:id, 1, :produto, :quantidade, :peso)"),
                  {{QStringLiteral("id"), item},
                   {QStringLiteral("produto"), produto},
                   {QStringLiteral("quantidade"), quantidade},
                   {QStringLiteral("peso"), kg(peso)}});
    }

    const Named reasons[] = {{1, "Etiqueta danificada na câmara"},
                             {2, "Etiqueta ilegível (umidade)"},
                             {3, "Caixa reembalada"},
                             {4, "Falha na impressão"}};
    for (const Named& r : reasons)
        s.execute(
            QStringLiteral("insert into norda_pcp.motivo_segunda_via (id_motivo_segunda_via, descricao) "
                           "values (:id, :descricao)"),
            {{QStringLiteral("id"), r.id}, {QStringLiteral("descricao"), text(r.descricao)}});
    // The first box of pallet 1 has used up its second copies; the first free box has one left.
    const qint64 copied[] = {1, 1, plan.showcase.front().idLoteEntrada};
    qint64 copy = 0;
    for (qint64 box : copied) {
        // Keys come from the sequence, so later copies continue after these. The parity of the key
        // merely varies the reason.
        copy = s.nextValue(QStringLiteral("NORDA_PCP.SQ_SEGUNDA_VIA"));
        s.execute(
            QStringLiteral("insert into norda_pcp.segunda_via (id_segunda_via, id_lote_entrada, "
                           "id_motivo_segunda_via, estacao) values (:id, :lote, :motivo, 'EXPEDICAO-01')"),
            {{QStringLiteral("id"), copy},
             {QStringLiteral("lote"), box},
             {QStringLiteral("motivo"), copy % 2 == 0 ? 2 : 1}});
        // insertBox() wrote this flag as 0, so it is set here to agree with the copy just
        // recorded. For box 1 the second pass changes nothing.
        s.execute(
            QStringLiteral("update norda_pcp.lote_entrada set segunda_via = 1 where id_lote_entrada = :lote"),
            {{QStringLiteral("lote"), box}});
    }

    // Sectors and the reason are written before the blocks that name them. DemoHistory.cpp uses
    // sector 1 and reason 1 again.
    const Named sectors[] = {{1, "Garantia da Qualidade"}, {2, "Expedição"}, {3, "Produção"}};
    for (const Named& r : sectors)
        s.execute(
            QStringLiteral("insert into norda_rh.setor (codigo_setor, descricao) values (:id, :descricao)"),
            {{QStringLiteral("id"), r.id}, {QStringLiteral("descricao"), text(r.descricao)}});
    s.execute(
        QStringLiteral("insert into norda_pcp.motivo_bloqueio_lote (id_motivo_bloqueio_lote, descricao) "
                       "values (1, :descricao)"),
        {{QStringLiteral("descricao"), QStringLiteral("Aguardando resultado de análise microbiológica")}});
    // Counts from 1 without a sequence. bloqueio() in DemoHistory.cpp goes on from the highest id,
    // so blocks written later do not collide.
    int block = 0;
    for (qint64 box : plan.notReleased)
        s.execute(
            QStringLiteral("insert into norda_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, "
                           "id_lote_entrada, bloqueado, data_operacao, usuario, codigo_setor, "
                           "id_motivo_bloqueio_lote) values (:id, :lote, 1, :data, 'SUPERVISOR', 1, 1)"),
            {{QStringLiteral("id"), ++block},
             {QStringLiteral("lote"), box},
             {QStringLiteral("data"), today - 1 + 0.5}});
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The plant's tables
// ---------------------------------------------------------------------------------------------

std::span<const PlantProduct> plantProducts() {
    // The table is static, so the span stays valid for the whole run.
    return kProducts;
}

// A plain search by key. An unknown product throws instead of returning a default, so a wrong
// number in one of the plan's tables stops the creation of the database.
const PlantProduct& plantProduct(int sequencial) {
    for (const PlantProduct& p : kProducts)
        if (p.sequencial == sequencial)
            return p;
    throw std::out_of_range("demo product");
}

// The public structs lie inside ProductionLine and so not side by side, which a span needs. They
// are copied into a vector once, on the first call; being static, it keeps the returned spans
// valid.
std::span<const PlantLine> plantLines() {
    static const std::vector<PlantLine> lines = [] {
        std::vector<PlantLine> v;
        for (const ProductionLine& l : kProductionLines)
            v.push_back(l.plant);
        return v;
    }();
    return lines;
}

// Throws for an unknown id. The reference points into the static vector of plantLines() and stays
// valid.
const PlantLine& plantLine(int id) {
    for (const PlantLine& l : plantLines())
        if (l.id == id)
            return l;
    throw std::out_of_range("demo production line");
}

// Built once like plantLines(), for the same reason: the public part is embedded in a larger row.
std::span<const PlantOrder> plantOrders() {
    static const std::vector<PlantOrder> orders = [] {
        std::vector<PlantOrder> v;
        for (const Order& o : kOrders)
            v.push_back(o.plant);
        return v;
    }();
    return orders;
}

std::span<const PlantChamber> plantChambers() {
    return kChambers;
}

// Number 380 on a line with code 101 becomes "00000380101". The widths are minimums: a value of
// more than eight digits is not cut but makes the number longer, and would no longer fit the
// barcode field. A factory code that is not a number counts as 0 and gives "000".
QString boxNumber(qint64 sequenceValue, const QString& codigoFabrica) {
    return QStringLiteral("%1%2")
        .arg(sequenceValue, 8, 10, QLatin1Char('0'))
        .arg(codigoFabrica.trimmed().toInt(), 3, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------------------------
// Row writers
// ---------------------------------------------------------------------------------------------

void insertBox(Session& s, const BoxRow& b) {
    // The struct's zeros become null through keyOrNull() and dateOrNull(), so a missing pallet,
    // order or chamber is not written as record 0. The total tare is computed here from its two
    // parts, the print date is the production day without its time, and the creation time is the
    // production time. Movement type, inspection code, reprint and reversal are the same for all
    // rows.
    s.execute(
        QStringLiteral(
            "insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
            "data_producao, "
            "data_validade, data_impressa, data_abate, data_congelamento, peso, quantidade, tara_total, "
            "tara_embalagem, tara_caixa, tipo_movimento, especie_movimento, id_parametro_lote, "
            "id_tabela_pcp, "
            "id_item_tabela_pcp, id_linha_producao, id_idioma, id_ordem_venda, id_pallet, "
            "codigo_almoxarifado, "
            "id_camara, id_endereco_almoxarifado, codigo_sif, procedencia, nome_terminal, producao, "
            "reimpressao, "
            "cancelado, expedido, estorno, segunda_via, liberado, id_item_pedido_lote, "
            "id_item_recepcao_produto, "
            "id_item_lote_devolucao, data_criacao, usuario_criacao) values (:id, :numero, :produto, "
            ":producao, "
            ":validade, :impressa, :abate, :congelamento, :peso, :quantidade, :tara_total, :tara_embalagem, "
            ":tara_caixa, 1, 'PRD', :lote, :op, :item, :linha, :idioma, :ordem, :pallet, :almoxarifado, "
            ":camara, "
            ":endereco, '2911', :procedencia, :terminal, :produzida, 0, :cancelado, :expedido, 0, "
            ":segunda_via, "
            ":liberado, :pedido, :recepcao, :devolucao, :criacao, :usuario)"),
        {{QStringLiteral("id"), b.id},
         {QStringLiteral("numero"), b.numeroCaixa},
         {QStringLiteral("produto"), b.produto},
         {QStringLiteral("producao"), dateOrNull(b.dataProducao)},
         {QStringLiteral("validade"), dateOrNull(b.dataValidade)},
         {QStringLiteral("impressa"), dateOrNull(std::floor(b.dataProducao))},
         {QStringLiteral("abate"), dateOrNull(b.dataAbate)},
         {QStringLiteral("congelamento"), dateOrNull(b.dataCongelamento)},
         {QStringLiteral("peso"), b.peso},
         {QStringLiteral("quantidade"), b.quantidade},
         {QStringLiteral("tara_total"), kg(b.taraEmbalagem + b.taraCaixa)},
         {QStringLiteral("tara_embalagem"), b.taraEmbalagem},
         {QStringLiteral("tara_caixa"), b.taraCaixa},
         {QStringLiteral("lote"), keyOrNull(b.idParametroLote)},
         {QStringLiteral("op"), keyOrNull(b.idTabelaPcp)},
         {QStringLiteral("item"), keyOrNull(b.idItemTabelaPcp)},
         {QStringLiteral("linha"), keyOrNull(b.idLinhaProducao)},
         {QStringLiteral("idioma"), b.idIdioma},
         {QStringLiteral("ordem"), keyOrNull(b.idOrdemVenda)},
         {QStringLiteral("pallet"), keyOrNull(b.idPallet)},
         {QStringLiteral("almoxarifado"), keyOrNull(b.almoxarifado)},
         {QStringLiteral("camara"), keyOrNull(b.camara)},
         {QStringLiteral("endereco"), keyOrNull(b.endereco)},
         {QStringLiteral("procedencia"), keyOrNull(b.procedencia)},
         {QStringLiteral("terminal"), b.terminal},
         {QStringLiteral("produzida"), b.producao ? 1 : 0},
         {QStringLiteral("cancelado"), b.cancelado ? 1 : 0},
         {QStringLiteral("expedido"), b.expedido ? 1 : 0},
         {QStringLiteral("segunda_via"), b.segundaVia ? 1 : 0},
         {QStringLiteral("liberado"), b.liberado ? 1 : 0},
         {QStringLiteral("pedido"), keyOrNull(b.idItemPedidoLote)},
         {QStringLiteral("recepcao"), keyOrNull(b.idItemRecepcao)},
         {QStringLiteral("devolucao"), keyOrNull(b.idItemLoteDevolucao)},
         {QStringLiteral("criacao"), dateOrNull(b.dataProducao)},
         {QStringLiteral("usuario"), b.usuario}});
}

// The weight is taken as given, so the caller must have added up the boxes. The four tares are
// fixed values, and a closing date of 0 leaves the pallet without one. Rows have to be written
// before the boxes that name the pallet.
void insertPallet(Session& s, const PalletRow& p) {
    s.execute(
        QStringLiteral(
            "insert into norda_pcp.pallet (id_pallet, situacao, tipo, origem, data_abertura, "
            "usuario_abertura, "
            "nome_terminal, sequencial_produto, codigo_cliente, id_ordem_venda, id_destino_abate, id_camara, "
            "id_endereco_almoxarifado, quantidade_minima, peso, desmontar_automatico, tara_pallet, "
            "tara_rack, "
            "tara_strech, tara_cantoneira, data_encerramento) values (:id, :situacao, :tipo, :origem, "
            ":abertura, "
            ":usuario, :terminal, :produto, :cliente, :ordem, :destino, :camara, :endereco, :minima, :peso, "
            ":desmontar, 25, 0, 0.45, 1.2, :encerramento)"),
        {{QStringLiteral("id"), p.id},
         {QStringLiteral("situacao"), QString(QLatin1Char(p.situacao))},
         {QStringLiteral("tipo"), QString(QLatin1Char(p.tipo))},
         {QStringLiteral("origem"), QString(QLatin1Char(p.origem))},
         {QStringLiteral("abertura"), p.dataAbertura},
         {QStringLiteral("usuario"), p.usuario},
         {QStringLiteral("terminal"), p.terminal},
         {QStringLiteral("produto"), keyOrNull(p.produto)},
         {QStringLiteral("cliente"), keyOrNull(p.cliente)},
         {QStringLiteral("ordem"), keyOrNull(p.ordemVenda)},
         {QStringLiteral("destino"), keyOrNull(p.destino)},
         {QStringLiteral("camara"), keyOrNull(p.camara)},
         {QStringLiteral("endereco"), keyOrNull(p.endereco)},
         {QStringLiteral("minima"), p.quantidadeMinima},
         {QStringLiteral("peso"), p.peso},
         {QStringLiteral("desmontar"), p.desmontarAutomatico ? 1 : 0},
         {QStringLiteral("encerramento"), dateOrNull(p.dataEncerramento)}});
}

// The exit date is not among the columns, and that is what makes the stay open. The caller
// supplies the key and must have inserted the box; chamber and address are taken from its row, so
// the stay matches the place where the box lies.
void insertBoxAddressing(Session& s, qint64 id, const BoxRow& box, double since) {
    s.execute(
        QStringLiteral("insert into norda_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, "
                       "id_camara, id_endereco_almoxarifado, data_entrada, usuario) "
                       "values (:id, :lote, :camara, :endereco, :entrada, :usuario)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("lote"), box.id},
         {QStringLiteral("camara"), keyOrNull(box.camara)},
         {QStringLiteral("endereco"), keyOrNull(box.endereco)},
         {QStringLiteral("entrada"), since},
         {QStringLiteral("usuario"), box.usuario}});
}

// ---------------------------------------------------------------------------------------------
// Topics
// ---------------------------------------------------------------------------------------------

void addPlant(Session& s) {
    // The places come first because what follows refers to them: sales orders to destinations, and
    // materials, products and production lines to warehouses.
    addPlaces(s);
    addCustomers(s);
    addProducts(s);
    addProductionLines(s);
    addBarcodeLayout(s);
}

void addPallets(Session& s) {
    // Read once and passed on, so the plan and its documents count from the same day even if
    // midnight passes during the run.
    const double today = std::floor(Session::sysdate());
    // The whole plan is made in memory first. Orders, items, quantities and sums depend on all the
    // boxes, so nothing can be written until the last one is known.
    const Plan plan = Planner(today).build();
    addProductionOrders(s, plan, today);
    // Production orders and pallets are already in place when the boxes are inserted, since a box
    // row names both.
    for (const PalletRow& p : plan.pallets)
        insertPallet(s, p);
    for (const BoxRow& b : plan.boxes)
        insertBox(s, b);
    qint64 addressing = 0;
    // Only boxes with an address get a stay: the 48 of pallet 6, the ten of product 14 and the
    // 3000 of the chamber stock. The stay starts twelve hours after production.
    for (const BoxRow& b : plan.boxes)
        if (b.endereco != 0) {
            addressing = s.nextValue(QStringLiteral("NORDA_PCP.SQ_ENDERECAMENTO_CAIXA"));
            insertBoxAddressing(s, addressing, b, b.dataProducao + 0.5);
        }
    // Comes after the boxes because it updates the second-copy flag of some and writes rows that
    // name others.
    addBoxDocuments(s, plan, today);
    // The planner counts its keys itself, so the sequences still stand at their start. Moving them
    // on last lets the histories and the module draw new keys and label numbers. The addressing
    // sequence needs no such step, since its values were really drawn.
    drawPast(s, QStringLiteral("NORDA_PCP.SQ_PALLET"), kLastPallet);
    drawPast(s, QStringLiteral("NORDA_PCP.SQ_LOTE_ENTRADA"), static_cast<qint64>(plan.boxes.size()));
    drawPast(s, QStringLiteral("NORDA_PCP.SQ_NUMERO_CAIXA"), plan.lastNumber);
}

std::vector<ShowcaseBox> showcaseBoxes() {
    // Built once with day 0. Keys, label numbers, pallets and outcomes do not depend on the date,
    // so the list agrees with a database created on any day. The caller gets a copy.
    static const std::vector<ShowcaseBox> boxes = Planner(0).build().showcase;
    return boxes;
}

}  // namespace erpdb::demo
