// The demo's people and labels: employees with and without the mixed-pallet and second-copy
// rights, their database users, who may change the auto-dismantle default, and the label
// layouts the plant prints (box labels, pallet labels by kind, one retired layout).
//
// Demo users and passwords (the demo database only; never use them anywhere else). Passwords are
// lower case because the login dialog lowers what is typed.
//   DEMO        demo        the module's own login; may assemble mixed pallets and print second copies
//   SUPERVISOR  supervisor  Marcos Antônio Pereira: mixed pallets and second copies
//   MONTADOR    montador    Juliana Rodrigues da Silva: mixed pallets, no second copies
//   CONFERENTE  conferente  Roberto Carlos Nunes: second copies, no mixed pallets
//   AUXILIAR    auxiliar    Fernanda Lima Costa: neither right
//   VISITANTE   visitante   a database user without an employee row: no rights at all
#include "demo/Demo.h"

#include "erpdb/ErpDatabase.h"
#include "erpdb/Session.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace erpdb::demo {
namespace {

// One table feeds two steps: addEmployees() inserts the rows that have an employee, and
// setDemoPasswords() creates a password for each row. Employee codes follow the order here, so
// moving or inserting a row renumbers those after it. Names and passwords are read as Latin-1 and
// employee names as UTF-8, so accents belong in the employee column alone.
constexpr DemoUser kUsers[] = {
    {kDemoUser, kDemoPassword, "Usuário de Demonstração", true, true},
    {"SUPERVISOR", "supervisor", "Marcos Antônio Pereira", true, true},
    {"MONTADOR", "montador", "Juliana Rodrigues da Silva", true, false},
    {"CONFERENTE", "conferente", "Roberto Carlos Nunes", false, true},
    {"AUXILIAR", "auxiliar", "Fernanda Lima Costa", false, false},
    {"VISITANTE", "visitante", nullptr, false, false},
};
// May change the auto-dismantle default when the company restricts it to listed users.
constexpr const char* kPalletParameterUsers[] = {kDemoUser, "SUPERVISOR"};

// A label of 100 x 150 mm in ZPL, laid out in 203 dpi dots and scaled for the other printers.
class Zpl {
public:
    // The divisor is a double on purpose: with whole numbers 300 / 203 would give 1 and the label
    // would not grow. The scale is 1 at 203 dpi, about 1.478 at 300 and about 2.956 at 600.
    explicit Zpl(int dpi) : scale_(dpi / 203.0) {}

    // Coordinates are given in 203 dpi dots: text(40, 30, 30, ...) at 300 dpi writes
    // ^FO59,44^A0N,44,44. The value is substituted last because arg() fills the lowest marker
    // still in the string, so a "%1" inside a value put in earlier would be taken for a marker by
    // the next call.
    Zpl& text(int x, int y, int height, const QString& value) {
        body_ += QStringLiteral("^FO%1,%2^A0N,%3,%3^FD%4^FS\n").arg(d(x)).arg(d(y)).arg(d(height)).arg(value);
        return *this;
    }
    // Text wrapped over up to `lines` lines of the label's width.
    Zpl& block(int y, int height, int lines, const QString& value) {
        // The width of 732 dots starting at 40 leaves 40 dots free on the right of the 812 dot
        // label. The block does not push down what follows, so the caller must leave height times
        // lines: block(125, 52, 2) reaches 229, and the next text may start at 235.
        body_ += QStringLiteral("^FO%1,%2^A0N,%3,%3^FB%4,%5,0,L^FD%6^FS\n")
                     .arg(d(40))
                     .arg(d(y))
                     .arg(d(height))
                     .arg(d(732))
                     .arg(lines)
                     .arg(value);
        return *this;
    }
    // Height and thickness of the ^GB box are the same number, which makes it a solid line instead
    // of a frame. The 3 dots become 4 at 300 dpi and 9 at 600.
    Zpl& rule(int y) {
        body_ += QStringLiteral("^FO%1,%2^GB%3,%4,%4^FS\n").arg(d(40)).arg(d(y)).arg(d(732)).arg(d(3));
        return *this;
    }
    // Mode A lets the printer choose the Code 128 subset, so digits are packed in pairs. A
    // 40-digit box barcode then takes 20 symbols plus start, check and stop, 255 modules or 510
    // dots at 203 dpi, which fits from x = 60. A module is a whole number of dots, 2, 3 and 6 at
    // the three resolutions, and the floor of 2 keeps the bars from getting thinner at a lower
    // one.
    Zpl& code128(int x, int y, int height, const QString& value) {
        body_ += QStringLiteral("^FO%1,%2^BY%3^BCN,%4,Y,N,N,A^FD%5^FS\n")
                     .arg(d(x))
                     .arg(d(y))
                     .arg(std::max(2, d(2)))
                     .arg(d(height))
                     .arg(value);
        return *this;
    }
    // ^CI28 selects UTF-8, which the accented captions need. The size of 812 x 1218 dots is 4 x 6
    // inches at 203 dpi and scales to 1200 x 1800 at 300. The body is joined with + and not passed
    // through arg(), so a percent sign in it stays as it is.
    QString label() const {
        return QStringLiteral("^XA\n^CI28\n^PW%1\n^LL%2\n").arg(d(812)).arg(d(1218)) + body_ +
               QStringLiteral("^XZ\n");
    }

private:
    // Rounds each measure by itself to the nearest dot, so an error is at most half a dot and does
    // not add up down the label.
    int d(int dots) const { return static_cast<int>(std::lround(dots * scale_)); }
    double scale_;
    QString body_;
};

// ---------------------------------------------------------------------------------------------
// Data statements of the layouts. Their parameters are names the label engine supplies.
// ---------------------------------------------------------------------------------------------

// The barcode repeats the 40-digit layout of the plant: product, production date, net weight
// in grams, box number with the factory code, expiry date, pieces.
const char* const kBoxSql = R"sql(SELECT l.numero_caixa NUMERO_CAIXA,
       TRIM(p.codigo_produto) CODIGO_PRODUTO,
       NVL(pt.descricao, p.descricao) DESCRICAO,
       NVL(en.descricao, p.descricao) DESCRICAO_INGLES,
       TO_CHAR(l.data_producao, 'DD/MM/YYYY') DATA_PRODUCAO,
       TO_CHAR(l.data_validade, 'DD/MM/YYYY') DATA_VALIDADE,
       l.quantidade QUANTIDADE,
       TO_CHAR(l.peso, 'FM99990D000') PESO_LIQUIDO,
       TO_CHAR(l.peso + NVL(l.tara_total, 0), 'FM99990D000') PESO_BRUTO,
       TO_CHAR(NVL(l.tara_total, 0), 'FM99990D000') TARA_TOTAL,
       pl.numero_lote NUMERO_LOTE,
       e.razao_social EMPRESA,
       l.codigo_sif SIF,
       CASE WHEN p.descricao LIKE '%Congelad%' THEN 'CONSERVAR CONGELADO A -18 °C OU MAIS FRIO'
            ELSE 'CONSERVAR RESFRIADO DE 0 °C A 4 °C' END CONSERVACAO,
       LPAD(TRIM(p.codigo_produto), 8, '0') || TO_CHAR(l.data_producao, 'DDMMYY') ||
       LPAD(ROUND(l.peso * 1000), 6, '0') || l.numero_caixa || TO_CHAR(l.data_validade, 'DDMMYY') ||
       LPAD(l.quantidade, 3, '0') CODIGO_BARRAS
  FROM norda_pcp.lote_entrada l
  JOIN norda_ven.produto p ON p.sequencial_produto = l.sequencial_produto
  LEFT JOIN norda_ven.produto_pcp pt ON pt.sequencial_produto = l.sequencial_produto AND pt.id_idioma = 1
  LEFT JOIN norda_ven.produto_pcp en ON en.sequencial_produto = l.sequencial_produto AND en.id_idioma = 2
  LEFT JOIN norda_pcp.parametro_lote pl ON pl.id_parametro_lote = l.id_parametro_lote
  LEFT JOIN norda_pcp.linha_producao lp ON lp.id_linha_producao = l.id_linha_producao
  LEFT JOIN norda_fis.empresa e ON e.codigo_empresa = lp.codigo_empresa
 WHERE l.numero_caixa = :NUMERO_CAIXA
   AND l.expedido = 0)sql";

// One row per pallet: the optional tables are left joined, and the boxes are counted in subqueries
// so that they cannot multiply the row. A pallet without a product prints "PALLET MISTO", and one
// without boxes counts 0. The net weight is the one stored on the pallet, not a sum over its
// boxes. Pallet 1234 gets the barcode P000000001234, the same 13 characters as palletBarcode().
const char* const kPalletSql = R"sql(SELECT 'P' || LPAD(pa.id_pallet, 12, '0') CODIGO_BARRAS,
       pa.id_pallet ID_PALLET,
       NVL(TRIM(p.codigo_produto), ' ') CODIGO_PRODUTO,
       NVL(p.descricao, 'PALLET MISTO') DESCRICAO,
       NVL(cl.razao_social, ' ') CLIENTE,
       NVL(ov.descricao, ' ') CONTRATO,
       NVL(d.descricao, ' ') DESTINO,
       NVL(c.descricao, ' ') CAMARA,
       (SELECT COUNT(*) FROM norda_pcp.lote_entrada l WHERE l.id_pallet = pa.id_pallet) QTDE_CAIXAS,
       (SELECT COUNT(DISTINCT l.sequencial_produto) FROM norda_pcp.lote_entrada l
         WHERE l.id_pallet = pa.id_pallet) QTDE_PRODUTOS,
       TO_CHAR(NVL(pa.peso, 0), 'FM999G990D000') PESO_LIQUIDO,
       TO_CHAR(NVL(pa.peso, 0) + NVL(pa.tara_pallet, 0) + NVL(pa.tara_rack, 0) + NVL(pa.tara_strech, 0) +
               NVL(pa.tara_cantoneira, 0), 'FM999G990D000') PESO_BRUTO,
       TO_CHAR(pa.data_abertura, 'DD/MM/YYYY HH24:MI') DATA_ABERTURA,
       e.razao_social EMPRESA
  FROM norda_pcp.pallet pa
  LEFT JOIN norda_ven.produto p ON p.sequencial_produto = pa.sequencial_produto
  LEFT JOIN norda_fin.cliente cl ON cl.codigo_cliente = pa.codigo_cliente
  LEFT JOIN norda_ven.ordem_venda ov ON ov.id_ordem_venda = pa.id_ordem_venda
  LEFT JOIN norda_pec.destino_abate d ON d.id_destino_abate = pa.id_destino_abate
  LEFT JOIN norda_mat.camara c ON c.id_camara = pa.id_camara
  LEFT JOIN norda_fis.empresa e ON e.codigo_empresa = :CODIGO_EMPRESA
 WHERE pa.id_pallet = :ID_PALLET)sql";

// ---------------------------------------------------------------------------------------------
// Templates
// ---------------------------------------------------------------------------------------------

QString boxLabel(int dpi, bool bilingual) {
    // Builds a template, not a finished label: each <<NAME>> must be a column alias of kBoxSql, so
    // renaming an alias there means changing it here too. The resolution affects the measures,
    // never the texts.
    Zpl z(dpi);
    z.text(40, 30, 30, QStringLiteral("<<EMPRESA>>"))
        .text(40, 70, 24, QStringLiteral("SIF <<SIF>> - INDÚSTRIA BRASILEIRA"))
        .rule(105)
        .block(125, 52, 2, QStringLiteral("<<DESCRICAO>>"));
    // The two variants share the space between the product name, which ends at 229, and the rule
    // at 535. The bilingual one gives a line to the English name and leaves out pieces and tare;
    // its last line starts at 505 with height 28 and ends at 533, so nothing more fits there
    // without moving the rest.
    if (bilingual)
        z.block(235, 34, 1, QStringLiteral("<<DESCRICAO_INGLES>>"))
            .text(40, 290, 26, QStringLiteral("Produção / Production: <<DATA_PRODUCAO>>"))
            .text(40, 330, 26, QStringLiteral("Validade / Expiry: <<DATA_VALIDADE>>"))
            .text(40, 370, 26,
                  QStringLiteral("Código / Code: <<CODIGO_PRODUTO>>   Lote / Lot: <<NUMERO_LOTE>>"))
            // Both names of the weight do not fit beside it in large type: the names above it.
            .text(40, 410, 26, QStringLiteral("PESO LÍQUIDO / NET WEIGHT:"))
            .text(40, 440, 56, QStringLiteral("<<PESO_LIQUIDO>> kg"))
            .text(40, 505, 28, QStringLiteral("Peso bruto / Gross weight: <<PESO_BRUTO>> kg"));
    else
        z.text(40, 250, 28, QStringLiteral("Código: <<CODIGO_PRODUTO>>     Lote: <<NUMERO_LOTE>>"))
            .text(40, 295, 28, QStringLiteral("Produção: <<DATA_PRODUCAO>>     Validade: <<DATA_VALIDADE>>"))
            .text(40, 340, 28, QStringLiteral("Peças: <<QUANTIDADE>>     Tara: <<TARA_TOTAL>> kg"))
            .text(40, 400, 64, QStringLiteral("PESO LÍQUIDO: <<PESO_LIQUIDO>> kg"))
            .text(40, 480, 30, QStringLiteral("Peso bruto: <<PESO_BRUTO>> kg"));
    // Common foot of both variants. The barcode covers 620 to 790 and prints its own digits below
    // the bars, which is why the box number waits until 880.
    z.rule(535)
        .text(40, 555, 26, QStringLiteral("<<CONSERVACAO>>"))
        .code128(60, 620, 170, QStringLiteral("<<CODIGO_BARRAS>>"))
        .text(40, 880, 34, QStringLiteral("CAIXA <<NUMERO_CAIXA>>"));
    return z.label();
}

// Chooses the drawing alone: all pallet layouts read the same kPalletSql, so a new kind needs a
// case in palletLabel() and a row in kLayouts, but no statement of its own.
enum class PalletKind { Homogeneous, Mixed, Weight, Export, Old };

// The company line and the foot are common, and the switch draws what lies between, from 80 down
// to about 554. There is no default case: a kind added without its own case would print a label
// with neither pallet number nor product.
QString palletLabel(int dpi, PalletKind kind) {
    Zpl z(dpi);
    z.text(40, 30, 30, QStringLiteral("<<EMPRESA>>"));
    switch (kind) {
        // The retired layout draws the same label as the current one. What tells them apart is
        // their row in kLayouts: id, description and the active flag.
        case PalletKind::Homogeneous:
        case PalletKind::Old:
            z.text(40, 80, 70, QStringLiteral("PALLET <<ID_PALLET>>"))
                .rule(165)
                .block(185, 48, 2, QStringLiteral("<<CODIGO_PRODUTO>> - <<DESCRICAO>>"))
                .text(40, 300, 30, QStringLiteral("Cliente: <<CLIENTE>>"))
                .text(40, 345, 30, QStringLiteral("Contrato: <<CONTRATO>>"))
                .text(40, 390, 30, QStringLiteral("Destino: <<DESTINO>>"))
                .text(40, 450, 44, QStringLiteral("Caixas: <<QTDE_CAIXAS>>"))
                .text(40, 510, 44, QStringLiteral("Peso líquido: <<PESO_LIQUIDO>> kg"));
            break;
        // A mixed pallet has no single product to name, so the number of different products takes
        // the place of the code and description.
        case PalletKind::Mixed:
            z.text(40, 80, 70, QStringLiteral("PALLET MISTO <<ID_PALLET>>"))
                .rule(165)
                .text(40, 190, 40, QStringLiteral("Produtos: <<QTDE_PRODUTOS>>     Caixas: <<QTDE_CAIXAS>>"))
                .text(40, 300, 30, QStringLiteral("Cliente: <<CLIENTE>>"))
                .text(40, 345, 30, QStringLiteral("Contrato: <<CONTRATO>>"))
                .text(40, 390, 30, QStringLiteral("Destino: <<DESTINO>>"))
                .text(40, 510, 44, QStringLiteral("Peso líquido: <<PESO_LIQUIDO>> kg"));
            break;
        // The net weight is the largest text here, and the gross weight is printed right under it,
        // at 390. Client, contract and destination are left out.
        case PalletKind::Weight:
            z.text(40, 80, 56, QStringLiteral("PALLET <<ID_PALLET>>"))
                .block(160, 36, 2, QStringLiteral("<<CODIGO_PRODUTO>> - <<DESCRICAO>>"))
                .rule(260)
                .text(40, 290, 80, QStringLiteral("<<PESO_LIQUIDO>> kg"))
                .text(40, 390, 36, QStringLiteral("Peso bruto: <<PESO_BRUTO>> kg"))
                .text(40, 450, 36, QStringLiteral("Caixas: <<QTDE_CAIXAS>>"));
            break;
        case PalletKind::Export:
            z.text(40, 80, 64, QStringLiteral("PALLET / PALLET <<ID_PALLET>>"))
                .rule(165)
                .block(185, 44, 2, QStringLiteral("<<CODIGO_PRODUTO>> - <<DESCRICAO>>"))
                .text(40, 300, 28, QStringLiteral("Cliente / Consignee: <<CLIENTE>>"))
                .text(40, 345, 28, QStringLiteral("Contrato / Contract: <<CONTRATO>>"))
                .text(40, 390, 28, QStringLiteral("Destino / Destination: <<DESTINO>>"))
                .text(40, 450, 40, QStringLiteral("Caixas / Cartons: <<QTDE_CAIXAS>>"))
                .text(40, 510, 40, QStringLiteral("Peso líquido / Net weight: <<PESO_LIQUIDO>> kg"));
            break;
    }
    // The weight label already has its gross weight, so a second one is skipped. For the other
    // kinds the net weight starts at 510 with height 44 and ends at 554, just above this line at
    // 565.
    if (kind != PalletKind::Weight)
        z.text(40, 565, 30, QStringLiteral("Peso bruto: <<PESO_BRUTO>> kg"));
    z.text(40, 620, 26, QStringLiteral("Câmara: <<CAMARA>>     Abertura: <<DATA_ABERTURA>>"))
        .code128(80, 700, 200, QStringLiteral("<<CODIGO_BARRAS>>"));
    return z.label();
}

// A row of kLayouts, from which addLayouts() writes one layout_exp row with three templates.
struct Layout {
    int id;
    const char* descricao;
    int idioma;
    bool ativo;
    // Read as UTF-8 when stored, because the box statement contains the degree sign.
    const char* sql;
    // Called once for each resolution, 203, 300 and 600. It is a plain function pointer, so the
    // lambdas in the table must not capture anything.
    QString (*make)(int dpi);
};
// The inactive layouts get a statement and templates like the others, so rows that still name them
// find a complete layout. Box layouts share kBoxSql and pallet layouts share kPalletSql: a changed
// alias touches all the templates of that group. Language 2 marks the export layouts, but the
// bilingual texts come from the template itself.
const Layout kLayouts[] = {
    {kBoxLayout, "Etiqueta Caixa Padrão 100x150 (ZPL)", 1, true, kBoxSql,
     [](int dpi) { return boxLabel(dpi, false); }},
    {kExportBoxLayout, "Etiqueta Caixa Exportação Bilíngue (ZPL)", 2, true, kBoxSql,
     [](int dpi) { return boxLabel(dpi, true); }},
    {kPalletLayout, "Etiqueta Pallet Homogêneo (ZPL)", 1, true, kPalletSql,
     [](int dpi) { return palletLabel(dpi, PalletKind::Homogeneous); }},
    {kMixedPalletLayout, "Etiqueta Pallet Misto (ZPL)", 1, true, kPalletSql,
     [](int dpi) { return palletLabel(dpi, PalletKind::Mixed); }},
    {kWeightPalletLayout, "Etiqueta Pallet por Peso (ZPL)", 1, true, kPalletSql,
     [](int dpi) { return palletLabel(dpi, PalletKind::Weight); }},
    {kExportPalletLayout, "Etiqueta Pallet Exportação Bilíngue (ZPL)", 2, true, kPalletSql,
     [](int dpi) { return palletLabel(dpi, PalletKind::Export); }},
    {kInactiveBoxLayout, "Etiqueta Caixa Modelo Antigo (desativada)", 1, false, kBoxSql,
     [](int dpi) { return boxLabel(dpi, false); }},
    {kInactivePalletLayout, "Etiqueta Pallet Modelo Antigo (desativada)", 1, false, kPalletSql,
     [](int dpi) { return palletLabel(dpi, PalletKind::Old); }},
};

// Fixed layouts: records of fields formatted by the database. The first prints a box in two
// records (a fixed-width one and a free one); the second carries a product name the database
// column cannot hold, as UTF-16LE hexadecimal.
const char* const kFixedBoxSql = R"sql(SELECT l.numero_caixa NUMERO_CAIXA,
       l.peso PESO_LIQUIDO,
       l.data_producao DATA_PRODUCAO,
       TRIM(p.codigo_produto) CODIGO_PRODUTO,
       p.descricao DESCRICAO
  FROM norda_pcp.lote_entrada l
  JOIN norda_ven.produto p ON p.sequencial_produto = l.sequencial_produto
 WHERE l.numero_caixa = :NUMERO_CAIXA)sql";

// Writes each UTF-16 unit as four hexadecimal digits, low byte first: "Ł" is U+0141 and becomes
// 4101, "o" is U+006F and becomes 6F00. The padding to two digits matters, since a dropped zero
// would shift all that follows. A character beyond U+FFFF is two units and gives eight digits; an
// empty text gives an empty string.
QString unicodeHex(const QString& text) {
    QString hex;
    for (const QChar c : text)
        hex += QStringLiteral("%1%2")
                   .arg(c.unicode() & 0xFF, 2, 16, QLatin1Char('0'))
                   .arg(c.unicode() >> 8, 2, 16, QLatin1Char('0'))
                   .toUpper();
    return hex;
}

// A record of a fixed layout. Ids are the layout id followed by the order, so 1112 is the second
// record of layout 111; fields extend the record id in the same way.
struct FixedRecord {
    int id;
    int layout;
    int ordem;
    // 1 for a fixed-width record, whose fields carry a size; the fields of the free records here
    // have size 0.
    int fixo;
};
const FixedRecord kFixedRecords[] = {
    {1111, kFixedBoxLayout, 1, 1},
    {1112, kFixedBoxLayout, 2, 0},
    {1121, kFixedUnicodeBoxLayout, 1, 0},
};

// A field of a record, printed in the place given by its order.
struct FixedField {
    int id;
    int registro;
    int ordem;
    const char* nome;
    const char* tipo;  // "V" column, "U" column in hexadecimal UTF-16, "C" constant
    // nullptr is stored as null: the value has no format of its own.
    const char* formato;
    int tamanho;
    // For "V" and "U" a column alias of the layout's statement, for "C" the text itself.
    const char* conteudo;
    int eliminaEspacoVazio;
};
// Weight and date come unformatted from kFixedBoxSql and get their format here, unlike in kBoxSql,
// which returns finished text. The weight format has nine characters, ten with the place for the
// sign, which is the size of its field. "Produzido em " ends in a blank because nothing else
// separates it from the date. The three fields of record 1121 together form one small ZPL label
// around the product name.
const FixedField kFixedFields[] = {
    {11111, 1111, 1, "Caixa", "V", nullptr, 12, "NUMERO_CAIXA", 0},
    {11112, 1111, 2, "Produto", "V", nullptr, 10, "CODIGO_PRODUTO", 0},
    {11113, 1111, 3, "Peso", "V", "99990D000", 10, "PESO_LIQUIDO", 1},
    {11121, 1112, 1, "Rótulo", "C", nullptr, 0, "Produzido em ", 0},
    {11122, 1112, 2, "Produção", "V", "DD/MM/YYYY HH24:MI", 0, "DATA_PRODUCAO", 0},
    {11211, 1121, 1, "Início", "C", nullptr, 0, "^XA^CI28^FO40,40^A0N,40,40^FD", 0},
    {11212, 1121, 2, "Produto PL", "U", nullptr, 0, "DESCRICAO_PL", 0},
    {11213, 1121, 3, "Fim", "C", nullptr, 0, "^FS^XZ", 0},
};

// Inserts layouts, then records, then fields, so that each id exists before a row refers to it.
void addFixedLayouts(Session& s) {
    // The Polish name is written into the statement as a literal, the same for any box. Its 25
    // characters become 100 hexadecimal digits, which contain no quote to escape.
    const QString unicodeSql = QStringLiteral(
                                   "SELECT l.numero_caixa NUMERO_CAIXA, '%1' DESCRICAO_PL\n"
                                   "  FROM norda_pcp.lote_entrada l\n"
                                   " WHERE l.numero_caixa = :NUMERO_CAIXA")
                                   .arg(unicodeHex(QStringLiteral("Łopatka wieprzowa mrożona")));
    const struct {
        int id;
        const char* descricao;
        QString sql;
    } layouts[] = {
        {kFixedBoxLayout, "Etiqueta Caixa Texto Fixo", QString::fromUtf8(kFixedBoxSql)},
        {kFixedUnicodeBoxLayout, "Etiqueta Caixa Polonês (Unicode)", unicodeSql},
    };
    // novo_layout is 0 and no template is written: what these layouts print is described by their
    // records and fields, while the ZPL layouts have novo_layout 1 and templates.
    for (const auto& l : layouts)
        s.execute(
            QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, "
                           "tipo, destino, id_idioma, ativo, novo_layout, sql) values (:id, :descricao, "
                           "'ETQ', 'txt', 'TXT', 'ET', 1, 1, 0, :sql)"),
            {{QStringLiteral("id"), l.id},
             {QStringLiteral("descricao"), QString::fromUtf8(l.descricao)},
             {QStringLiteral("sql"), l.sql}});
    for (const FixedRecord& r : kFixedRecords)
        s.execute(QStringLiteral("insert into norda_ven.layout_exp_registro (id_layout_exp_registro, "
                                 "id_layout_exp, ordem, fixo) values (:id, :layout, :ordem, :fixo)"),
                  {{QStringLiteral("id"), r.id},
                   {QStringLiteral("layout"), r.layout},
                   {QStringLiteral("ordem"), r.ordem},
                   {QStringLiteral("fixo"), r.fixo}});
    // An empty QVariant binds null for a missing format. Names and contents go through UTF-8
    // because of captions such as "Rótulo"; type and format are plain ASCII.
    for (const FixedField& f : kFixedFields)
        s.execute(
            QStringLiteral("insert into norda_ven.layout_exp_campo (id_layout_exp_campo, "
                           "id_layout_exp_registro, ordem, nome, tipo, formato, tamanho, conteudo, "
                           "elimina_espaco_vazio) values (:id, :registro, :ordem, :nome, :tipo, :formato, "
                           ":tamanho, :conteudo, :elimina)"),
            {{QStringLiteral("id"), f.id},
             {QStringLiteral("registro"), f.registro},
             {QStringLiteral("ordem"), f.ordem},
             {QStringLiteral("nome"), QString::fromUtf8(f.nome)},
             {QStringLiteral("tipo"), QString::fromLatin1(f.tipo)},
             {QStringLiteral("formato"), f.formato ? QVariant(QString::fromLatin1(f.formato)) : QVariant()},
             {QStringLiteral("tamanho"), f.tamanho},
             {QStringLiteral("conteudo"), QString::fromUtf8(f.conteudo)},
             {QStringLiteral("elimina"), f.eliminaEspacoVazio}});
}

void addEmployees(Session& s) {
    // Incremented before use, so the first employee gets 101. A user without an employee is
    // skipped before that and uses up no code: the five employees get 101 to 105, well below the
    // fixed 200 further down.
    int codigo = 100;
    for (const DemoUser& u : kUsers) {
        if (!u.employee)
            continue;
        s.execute(QStringLiteral("insert into norda_rh.funcionario (codigo_funcionario, nome, username, "
                                 "permite_montar_pallet_misto, permite_impressao_2_via) "
                                 "values (:codigo, :nome, :usuario, :misto, :segunda_via)"),
                  {{QStringLiteral("codigo"), ++codigo},
                   {QStringLiteral("nome"), QString::fromUtf8(u.employee)},
                   {QStringLiteral("usuario"), QString::fromLatin1(u.name)},
                   {QStringLiteral("misto"), u.mixedPallets ? 1 : 0},
                   {QStringLiteral("segunda_via"), u.secondCopies ? 1 : 0}});
    }
    // Shop floor staff without a database user of their own.
    s.execute(
        QStringLiteral("insert into norda_rh.funcionario (codigo_funcionario, nome) values (200, :nome)"),
        {{QStringLiteral("nome"), QStringLiteral("Paulo Henrique Becker")}});
    // These rows refer to users by name, so a name here must be spelled as in kUsers.
    for (const char* user : kPalletParameterUsers)
        s.execute(
            QStringLiteral("insert into norda_pcp.parametros_usuario_pallet (codigo_empresa, usuario) "
                           "values (:empresa, :usuario)"),
            {{QStringLiteral("empresa"), kCompany}, {QStringLiteral("usuario"), QString::fromLatin1(user)}});
}

// Stores the templates for all three resolutions, each drawn anew by make() so that measures are
// rounded once from the 203 dpi design and not from an already scaled label.
void addLayouts(Session& s) {
    for (const Layout& l : kLayouts)
        s.execute(QStringLiteral(
                      "insert into norda_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, "
                      "destino, id_idioma, ativo, novo_layout, sql, layout_etiqueta, "
                      "layout_etiqueta_300dpi, layout_etiqueta_600dpi) values (:id, :descricao, 'ETQ', "
                      "'zpl', 'ZPL', 'ET', :idioma, :ativo, 1, :sql, :zpl203, :zpl300, :zpl600)"),
                  {{QStringLiteral("id"), l.id},
                   {QStringLiteral("descricao"), QString::fromUtf8(l.descricao)},
                   {QStringLiteral("idioma"), l.idioma},
                   {QStringLiteral("ativo"), l.ativo ? 1 : 0},
                   {QStringLiteral("sql"), QString::fromUtf8(l.sql)},
                   {QStringLiteral("zpl203"), l.make(203)},
                   {QStringLiteral("zpl300"), l.make(300)},
                   {QStringLiteral("zpl600"), l.make(600)}});
    // Updates the row that addCompany() inserted, so the company must come first: without that row
    // the statement would change nothing and raise no error.
    s.execute(QStringLiteral("update norda_pcp.parametros set layout_pallet_ean = :misto, "
                             "layout_pallet_homogeneo = :homogeneo, layout_pallet_peso = :peso "
                             "where codigo_empresa = :empresa"),
              {{QStringLiteral("misto"), kMixedPalletLayout},
               {QStringLiteral("homogeneo"), kPalletLayout},
               {QStringLiteral("peso"), kWeightPalletLayout},
               {QStringLiteral("empresa"), kCompany}});
}

}  // namespace

// The span points at a constant table that lives as long as the program, so callers may keep it.
std::span<const DemoUser> demoUsers() {
    return kUsers;
}

// Works inside the caller's transaction and does not commit. It must follow addCompany(), whose
// parameter row addLayouts() updates. Passwords are left to setDemoPasswords(), after the commit.
void addPeople(Session& s) {
    addEmployees(s);
    addLayouts(s);
    addFixedLayouts(s);
}

// Returns when all seven passwords, six users and the role, are set. The jobs may hold references
// to the path and to the table rows because no thread outlives this call.
void setDemoPasswords(const QString& path) {
    // Each hash takes a good part of a second and 64 MB on purpose: one at a time per core.
    std::vector<std::function<void()>> work;
    for (const DemoUser& u : kUsers)
        work.push_back([&path, &u] {
            setUserPassword(path, QString::fromLatin1(u.name), QString::fromLatin1(u.password));
        });
    work.push_back([&path] {
        setRolePassword(path, QStringLiteral("NORDA_USER"), QString::fromLatin1(kDemoRolePassword));
    });
    // The next job to take. The list is complete before the first thread starts and is not changed
    // afterwards, so this counter is all the threads need to share out the work.
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic increment hands each index to one worker. Each worker that runs to the end
        // also draws one index past the list, so with four workers the counter ends at 11 for
        // seven jobs.
        for (size_t i = next++; i < work.size(); i = next++)
            work[i]();
    };
    // hardware_concurrency() may return 0 when the number is unknown, hence the minimum of 1. The
    // cap of 4 keeps the hashes to about 256 MB at a time.
    const unsigned cores = std::max(1u, std::min(std::thread::hardware_concurrency(), 4u));
    std::vector<std::future<void>> running;
    // The async policy is stated because the default one may defer the workers, which would then
    // run one after another inside get().
    for (unsigned i = 0; i < cores; ++i)
        running.push_back(std::async(std::launch::async, worker));
    // get() rethrows what a job threw, and createDemoDatabase() then removes the database. If it
    // throws, the futures left in the vector still wait for their threads when destroyed; as the
    // vector is declared last it goes first, while the job list and the counter still exist.
    for (auto& r : running)
        r.get();
}

}  // namespace erpdb::demo
