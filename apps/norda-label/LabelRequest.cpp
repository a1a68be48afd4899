// Turning a command line into a label record: the product, order, lot and line it names are read
// from the database, so that the labels carry the same keys as the station's.
#include "LabelRequest.h"

#include "db/Database.h"
#include "db/Query.h"

namespace apps {
namespace {

struct Row {
    bool found = false;
    db::Query* query = nullptr;
    QVariant operator[](const char* column) const {
        return found ? query->value(QString::fromLatin1(column)) : QVariant();
    }
};

// Opens `sql` with one key parameter; the caller reads the first row, if any.
Row firstRow(db::Query& q, const QString& sql, const QString& parameter, const QVariant& value) {
    q.setSql(sql);
    q.paramByName(parameter).setValue(value);
    q.open();
    return Row{!q.eof(), &q};
}

// A box number given on the command line has the length of the numbers the engine makes when the
// company's format fixes one (only zeros; blank is the engine's "00000000"), with the line's
// three-digit factory code after them when the company prints it (a label without a line has no
// factory code). "ISENTO" is never numbered.
void checkBoxLength(const QString& box, const QString& format, bool withFactory) {
    // An empty number leaves the numbering to the engine, so there is no length to compare.
    if (box.isEmpty() || box.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0)
        return;
    const QString digits = format.trimmed().isEmpty() ? QStringLiteral("00000000") : format.trimmed();
    // A format with any character other than zero does not fix a length, so the number is accepted
    // as given.
    if (digits.count(u'0') != digits.size())
        return;
    // With the format "000000" and the factory code printed, the number must have 6 + 3 = 9
    // digits; without the code, 6.
    const qsizetype length = digits.size() + (withFactory ? 3 : 0);
    if (box.size() != length)
        throw RequestError(
            QStringLiteral("--box takes a box number of %1 digits here (%2%3), not \"%4\"")
                .arg(length)
                .arg(digits, withFactory ? QStringLiteral(" and the 3-digit factory code") : QString(), box)
                .toStdString());
}

}  // namespace

// Works from the most specific key to the most general: the order item can give the product and
// the order, the order can give the lot and the line, and the line can give the company. A value
// named in the request wins over one found on the way, except the company, where the line's own
// comes first.
labels::TEtiqueta labelRecord(const LabelRequest& r, db::Database& database) {
    labels::TEtiqueta e;
    e.dataBaseName = database.databaseName();
    e.qtdEtiquetas = r.count;
    e.numeroCaixa = r.boxNumber;
    e.idLayoutImpressao = r.layout;
    e.idLayoutImpressaoSecundaria = r.secondLayout;
    e.portaImpressora = r.port;
    e.usaSpoolImpressora = r.spool;
    e.imprimeTesteira = true;
    e.codigoEmpresa = r.company;
    e.nomeTerminal = r.terminal;
    e.tipoMovimento = 1;
    e.especieMovimento = QStringLiteral("PRD");

    db::Query item(database);
    QString produto = r.product;
    std::optional<double> order = r.order;
    if (r.orderItem) {
        // The join is an inner one, so an item whose product row is missing is also reported as
        // not existing.
        const Row i =
            firstRow(item,
                     QStringLiteral("SELECT I.ID_TABELA_PCP, I.ID_IDIOMA, I.ID_ORDEM_VENDA, P.CODIGO_PRODUTO "
                                    "FROM NORDA_PCP.ITEM_TABELA_PCP I "
                                    "JOIN NORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                                    "WHERE I.ID_ITEM_TABELA_PCP = :ITEM"),
                     QStringLiteral("ITEM"), *r.orderItem);
        if (!i.found)
            throw RequestError("production order item " + QString::number(*r.orderItem).toStdString() +
                               " does not exist");
        e.idItemTabelaPcp = *r.orderItem;
        // An order named in the request is kept, even when the item belongs to another one.
        if (!order)
            order = i["ID_TABELA_PCP"].toDouble();
        if (produto.isEmpty())
            produto = i["CODIGO_PRODUTO"].toString();
        // The item's language is only a default here; a language in the request replaces it
        // further down.
        e.idIdioma = i["ID_IDIOMA"];
        e.idOrdemVenda = i["ID_ORDEM_VENDA"];
    }
    // Reached with an empty code when no product was named and no order item supplied one.
    if (produto.isEmpty())
        throw RequestError("no product: give --product or --order-item");

    db::Query q(database);
    const Row p = firstRow(q,
                           QStringLiteral("SELECT SEQUENCIAL_PRODUTO, UNIDADE_MEDIDA FROM NORDA_VEN.PRODUTO "
                                          "WHERE CODIGO_PRODUTO = :CODIGO"),
                           QStringLiteral("CODIGO"), produto);
    if (!p.found)
        throw RequestError("product " + produto.toStdString() + " does not exist");
    e.codigoProduto = produto;
    e.sequencialProduto = p["SEQUENCIAL_PRODUTO"].toDouble();
    e.unidadeMedidaProduto = p["UNIDADE_MEDIDA"].toString();
    q.close();

    // The order gives the line and the lot when they are not named.
    std::optional<double> line = r.line;
    // Stays null without an order, or when the order has no lot; the record then gets no lot
    // unless the request names one.
    QVariant lotKey;
    if (order) {
        // The order's key goes into the record before the row is looked up. When there is no such
        // row, the order simply gives no line and no lot.
        e.idTabelaPcp = *order;
        const Row o =
            firstRow(q,
                     QStringLiteral("SELECT ID_LINHA_PRODUCAO, ID_PARAMETRO_LOTE FROM NORDA_PCP.TABELA_PCP "
                                    "WHERE ID_TABELA_PCP = :ORDEM"),
                     QStringLiteral("ORDEM"), *order);
        if (o.found) {
            if (!line && !o["ID_LINHA_PRODUCAO"].isNull())
                line = o["ID_LINHA_PRODUCAO"].toDouble();
            lotKey = o["ID_PARAMETRO_LOTE"];
        }
        q.close();
    }
    if (r.lot) {
        // The lot is looked up in one of two directions: a named lot has its number and needs the
        // key, while the order's lot has the key and needs the number. A number that is not found
        // leaves the key at 0.
        e.numeroLote = *r.lot;
        const Row l = firstRow(q,
                               QStringLiteral("SELECT ID_PARAMETRO_LOTE FROM NORDA_PCP.PARAMETRO_LOTE "
                                              "WHERE NUMERO_LOTE = :NUMERO"),
                               QStringLiteral("NUMERO"), *r.lot);
        e.idParametroLote = l["ID_PARAMETRO_LOTE"].toDouble();
        q.close();
    } else if (!lotKey.isNull()) {
        e.idParametroLote = lotKey.toDouble();
        const Row l = firstRow(q,
                               QStringLiteral("SELECT NUMERO_LOTE FROM NORDA_PCP.PARAMETRO_LOTE "
                                              "WHERE ID_PARAMETRO_LOTE = :ID"),
                               QStringLiteral("ID"), lotKey);
        e.numeroLote = l["NUMERO_LOTE"].toDouble();
        q.close();
    }
    // Starts as the request's company and is replaced only by a line that has a company of its
    // own. An unknown line, or one with a null company, changes nothing.
    QVariant company = r.company;
    if (line) {
        e.idLinhaProducao = *line;
        const Row l =
            firstRow(q,
                     QStringLiteral("SELECT TIPO_PROCESSO, CODIGO_EMPRESA FROM NORDA_PCP.LINHA_PRODUCAO "
                                    "WHERE ID_LINHA_PRODUCAO = :LINHA"),
                     QStringLiteral("LINHA"), *line);
        e.origemProcessoLinha = l["TIPO_PROCESSO"].toString().trimmed();
        if (!l["CODIGO_EMPRESA"].isNull())
            company = l["CODIGO_EMPRESA"];
        q.close();
    }
    // The line's company numbers the boxes and holds the inspection registration their labels print.
    const Row c =
        firstRow(q,
                 QStringLiteral("SELECT P.CODIGO_SIF, N.FORMATO_NUMERO_CAIXA, N.IMPRIME_EMPRESA "
                                "FROM NORDA_FIS.EMPRESA E "
                                "LEFT JOIN NORDA_PCP.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA "
                                "LEFT JOIN NORDA_PCP.PARAMETRO_NUMERO_ETIQUETA N "
                                "ON N.CODIGO_EMPRESA = E.CODIGO_EMPRESA "
                                "WHERE E.CODIGO_EMPRESA = :EMPRESA"),
                 QStringLiteral("EMPRESA"), company);
    // Outer joins keep the company's row when it has no parameters. The columns are then null: the
    // SIF code is empty, the box format blank (so eight zeros) and the factory code not printed.
    e.codigoSif = c["CODIGO_SIF"].toString().trimmed();
    // Must run before the close below, because `c` reads its columns through `q`.
    checkBoxLength(r.boxNumber, c["FORMATO_NUMERO_CAIXA"].toString(),
                   line && c["IMPRIME_EMPRESA"].toInt() == 1);
    q.close();
    if (r.language)
        e.idIdioma = *r.language;

    e.pesoLiquido = r.net;
    e.tara = r.tare;
    // A given gross weight is taken as it is, without comparing it with the sum. Otherwise net
    // 12.5 and tare 0.5 give 13.
    e.pesoBruto = r.gross ? *r.gross : r.net + r.tare;
    e.qtdPC = r.pieces;
    e.dataProducao = r.production;
    e.dataImpressa = r.production;
    // Needs a valid production date, which the caller has to fill in beforehand. Production on
    // 01/03/2026 gives expiry on 30/05/2026, at the same time of day.
    e.dataValidade = r.expiry ? *r.expiry : r.production.addDays(kDefaultShelfLifeDays);

    if (r.validate) {
        e.validaTesteira = true;
        e.validaTara = true;
        e.validaPeso = true;
        e.validarDataValidade = true;
        // Only a language named in the request is checked; one that came from the order item does
        // not switch this on.
        e.validaIdiomaProduto = r.language.has_value();
        // One limit is enough to switch the check on, and the other gets a bound that ordinary
        // weights stay within: a minimum of 5 alone checks from 5 to 1e12. The piece limits below
        // have a switch each instead.
        e.validaPesoMinimoMaximo = r.minWeight || r.maxWeight;
        e.pesoMinimo = r.minWeight.value_or(0);
        e.pesoMaximo = r.maxWeight.value_or(1e12);
        e.validaQtdMinima = r.minPieces.has_value();
        e.qtdPcMinima = r.minPieces.value_or(0);
        e.validaQtdMaxima = r.maxPieces.has_value();
        e.qtdPcMaxima = r.maxPieces.value_or(0);
    }
    // The shelf and the slaughter lots are details of a recorded box, so they are ignored unless
    // the request records.
    if (r.record) {
        e.geraLoteEntrada = true;
        if (!r.shelf.isEmpty()) {
            e.atualizaPrateleira = true;
            e.tipoPrateleira = r.shelf;
        }
        if (!r.slaughterLots.isEmpty()) {
            e.atualizaLoteAbate = 1;
            e.listaLoteAbate = r.slaughterLots;
        }
    }
    return e;
}

}  // namespace apps
