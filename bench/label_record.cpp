// A run of 1,000 box labels through the label engine as the weighing station asks for them:
// validated, recorded as boxes and printed with the demo's template box layout to a network printer
// on 127.0.0.1 (a listener of this program). Beside it, the bare statements of the same steps for
// each label (box numbering, the checks, the lot entry and its pending mark, the layout, the printer
// resolution, the template and its data, the mark's states and the layout's date of use), run one
// after another on the same database
// through the stand-in's session, without the engine: no thread, no label text, no printer. Each
// path runs on a fresh copy of the demo database.
#include "BenchSetup.h"
#include "NetworkPrinter.h"
#include "db/Database.h"
#include "demo/Demo.h"
#include "erpdb/ErpDatabase.h"
#include "erpdb/Session.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/System.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// One constant feeds the size of the engine's request, the length of the bare loop, the expected
// number of good results and the divisor of the per-label figures, so the paths stay comparable
// when it changes.
constexpr int kLabels = 1000;
constexpr int kProduct = 1;  // the picanha of the demo's open order item
// Has to stay between the pesoMinimo and pesoMaximo that record() sets, 10 and 20, because the
// engine run is asked to check the weight.
constexpr double kNet = 15.25;

using P = erpdb::Session::Params;

// Copies the demo file to a path of its own and returns an owning session on it. The copying and
// opening happen before either path starts its timer, so they are not part of the figures.
std::unique_ptr<erpdb::Session> openCopy(const QString& demo, const QString& path) {
    erpdb::copyDatabase(demo, path);
    auto session = erpdb::Session::openTrusted(path, QStringLiteral("NORDA"));
    // Session set-up comes before any measured statement, and is the same for the engine and for
    // both bare runs.
    session->execute(QStringLiteral("BEGIN NORDA.SET_NLS_PARAMETERS; NORDA.PKG_NORDA.SET_EMPRESA(1); END;"));
    return session;
}

// Builds the single request from which the whole run is made: qtdEtiquetas asks for all the labels
// at once. The values are chosen to lie within the limits set here; a value outside them would
// make the run measure refusals instead of printed boxes. Many of them appear again as binds or
// literals in bare(), so a change here needs the same change there.
labels::TEtiqueta record(const QString& port) {
    const QDateTime now = QDateTime::currentDateTime();
    labels::TEtiqueta e;
    // The same name that engine() gives its db::Database; the two must agree.
    e.dataBaseName = QStringLiteral("Data_Base");
    e.qtdEtiquetas = kLabels;
    e.imprimeTesteira = true;
    e.portaImpressora = port;
    e.idLayoutImpressao = erpdb::demo::kBoxLayout;
    e.codigoEmpresa = erpdb::demo::kCompany;
    e.validaTesteira = true;
    e.validaTara = true;
    e.validaPeso = true;
    e.validarDataValidade = true;
    e.validaQtdMinima = true;
    // The piece count below, 12, lies inside this range of 10 to 14.
    e.qtdPcMinima = 10;
    e.validaQtdMaxima = true;
    e.qtdPcMaxima = 14;
    e.validaPesoMinimoMaximo = true;
    e.pesoMinimo = 10;
    e.pesoMaximo = 20;
    e.validaIdiomaProduto = true;
    e.idIdioma = 1;
    e.geraLoteEntrada = true;
    e.idTabelaPcp = erpdb::demo::kProductionOrder;
    e.idItemTabelaPcp = erpdb::demo::kProductionItem;
    e.idParametroLote = 1;
    // bare() looks up this same lot number in its checks, and its INSERT carries the literal 1 for
    // idParametroLote.
    e.numeroLote = 351;
    e.idLinhaProducao = 1;
    e.origemProcessoLinha = QStringLiteral("D");
    e.sequencialProduto = kProduct;
    e.codigoProduto = QStringLiteral("1101");
    e.unidadeMedidaProduto = QStringLiteral("KG");
    e.qtdPC = 12;
    e.pesoLiquido = kNet;
    // Net plus tare: 15.25 + 0.8 gives 16.05, which agrees with the tare on the next line.
    e.pesoBruto = kNet + 0.8;
    e.tara = 0.8;
    e.dataProducao = now;
    e.dataImpressa = now;
    // Counted from the same instant as the production date, so the shelf life is exactly 60 days,
    // as in the bare INSERT.
    e.dataValidade = now.addDays(60);
    e.tipoMovimento = 1;
    e.especieMovimento = QStringLiteral("PRD");
    e.nomeTerminal = QStringLiteral("CAIXA-01");
    return e;
}

// Times one run from the request until the listener has its jobs, and returns milliseconds.
// Whether the labels came out properly is reported separately through ok, so a fast run with
// failed labels is still seen as a failure.
double engine(erpdb::Session& session, bench::Printer& printer, bool& ok) {
    db::Database dataBase(QStringLiteral("Data_Base"));
    // The database object only borrows the session, which main() owns; it is detached again before
    // this function returns.
    dataBase.bindHandle(&session);
    // Built before the timer starts, so filling in the request costs the engine nothing.
    const labels::TEtiqueta etiqueta = record(printer.portName());
    QElapsedTimer t;
    t.start();
    const labels::TEtiquetaRun run = labels::TGeraEtiquetaTesteira::CriarEtq(etiqueta);
    // The run goes on after CriarEtq returns, so it has to end before its results are read.
    run.WaitFor();
    // The clock is read after this wait, so delivery to the printer counts as part of the engine's
    // time.
    printer.waitForJob(kLabels);
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    // A result adds 1 only when it is both validated and printed; one that passed the checks but
    // was not printed adds 0.
    int good = 0;
    for (const labels::ResultadoEtiqueta& r : run.Resultados())
        good += r.validada && r.impressa;
    // Exact equality: 999 good labels out of 1,000 make the whole benchmark fail.
    ok = good == kLabels;
    // Outstanding label work is waited for before the session is taken away from the database
    // object. The time was already taken, so this wait is not in the figure.
    labels::AguardaEtiquetas();
    dataBase.detachHandle();
    return ms;
}

// The statements the steps run for one such label, in their order, with the same values. With
// `onceARun`, what cannot change within a run (the line's factory code, company and box number
// format, the layout header, the workstation's printer resolution) is read at the first label
// only, as the engine reads it.
double bare(erpdb::Session& s, QString& layoutSql, bool onceARun) {
    // One instant serves all the labels, as the single request does on the engine's side.
    const QDateTime now = QDateTime::currentDateTime();
    // The key "1" is the name of the bind :1, and the value 1 is the production line that record()
    // uses.
    const P line{{QStringLiteral("1"), 1}};
    // Machine and process are read before the timer starts, so the loop measures statements and
    // not these system calls.
    const QString maquina = platform::System::hostName();
    const QString processo = platform::System::processIdentity();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kLabels; ++i) {
        // With onceARun false this holds for every label, with true only for i == 0. It guards
        // five queries, three here and two at the layout, so 1,000 labels run 5,000 of them in one
        // case and 5 in the other.
        const bool first = i == 0 || !onceARun;
        // Box number.
        QVariant empresa = erpdb::demo::kCompany;
        if (first) {
            // The answer is dropped: the query is here for its cost alone, as are most of the
            // reads in this loop.
            s.queryValue(
                QStringLiteral(
                    "SELECT CODIGO_FABRICA FROM NORDA_PCP.LINHA_PRODUCAO WHERE ID_LINHA_PRODUCAO = :1"),
                line);
            // This answer is kept, because the next query takes the company as its bind.
            empresa = s.queryValue(
                QStringLiteral(
                    "SELECT CODIGO_EMPRESA FROM NORDA_PCP.LINHA_PRODUCAO WHERE ID_LINHA_PRODUCAO = :1"),
                line);
            s.query(QStringLiteral("SELECT P.FORMATO_NUMERO_CAIXA, P.IMPRIME_EMPRESA FROM "
                                   "NORDA_PCP.PARAMETRO_NUMERO_ETIQUETA P "
                                   "JOIN NORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
                                   "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                    {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
        }
        // Qt reads up to two digits after the percent sign, so the marker is %11 and the final 01
        // is literal text. A sequence value of 123, padded to eight places, gives 0000012301. A
        // new sequence value for each label keeps the box numbers distinct.
        const QString numero = QStringLiteral("%1101").arg(
            s.queryValue(QStringLiteral("SELECT NORDA_PCP.SQ_NUMERO_CAIXA.NEXTVAL FROM DUAL")).toLongLong(),
            8, 10, QLatin1Char('0'));
        // Checks.
        s.queryValue(QStringLiteral("SELECT SYSDATE FROM DUAL"));
        // The answers to the checks are not examined, so a check that finds no row does not stop
        // this loop. The exit code rests on the engine's results.
        s.queryValue(
            QStringLiteral("SELECT ID_TABELA_PCP FROM NORDA_PCP.TABELA_PCP WHERE ID_TABELA_PCP = :1"),
            {{QStringLiteral("1"), erpdb::demo::kProductionOrder}});
        s.queryValue(
            QStringLiteral("SELECT NUMERO_LOTE FROM NORDA_PCP.PARAMETRO_LOTE WHERE NUMERO_LOTE = :1"),
            {{QStringLiteral("1"), 351}});
        // Item and product code must belong together, since the join returns a row only if the
        // order item is for that product.
        s.query(QStringLiteral("SELECT I.SITUACAO, I.QUANTIDADE_PRODUZIDA FROM NORDA_PCP.ITEM_TABELA_PCP I "
                               "JOIN NORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                               "WHERE I.ID_ITEM_TABELA_PCP = :ITEM AND P.CODIGO_PRODUTO = :PRODUTO"),
                {{QStringLiteral("ITEM"), erpdb::demo::kProductionItem},
                 {QStringLiteral("PRODUTO"), QStringLiteral("1101")}});
        s.query(QStringLiteral("SELECT 1 FROM NORDA_VEN.PRODUTO_PCP WHERE SEQUENCIAL_PRODUTO = :PRODUTO AND "
                               "ID_IDIOMA = :IDIOMA"),
                {{QStringLiteral("PRODUTO"), kProduct}, {QStringLiteral("IDIOMA"), 1}});
        // The path goes from the product to its warehouse and on to that warehouse's company. NVL
        // turns an empty number of days into 0, but a missing row in one of the joins still gives
        // no row at all.
        s.query(
            QStringLiteral("SELECT NVL(PM.DIAS_FUTUROS_ESTOQUE, 0) FROM NORDA_VEN.PRODUTO P "
                           "JOIN NORDA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = P.CODIGO_ALMOXARIFADO "
                           "JOIN NORDA_MAT.PARAMETRO_MATERIAIS PM ON PM.CODIGO_EMPRESA = A.CODIGO_EMPRESA "
                           "WHERE P.SEQUENCIAL_PRODUTO = :PRODUTO"),
            {{QStringLiteral("PRODUTO"), kProduct}});
        // The lot entry.
        const double id =
            s.queryValue(QStringLiteral("SELECT NORDA_PCP.SQ_LOTE_ENTRADA.NEXTVAL FROM DUAL")).toDouble();
        // The id drawn just above is the key that the pending mark, its update and its deletion
        // use below. TRUNC drops the time of day, so a box made at 14:30 is stored under midnight
        // of that day. The literals (1, 'PRD', 12, 0.8, 'CAIXA-01') repeat what record() sets.
        s.execute(QStringLiteral("INSERT INTO NORDA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, "
                                 "DATA_PRODUCAO, SEQUENCIAL_PRODUTO, "
                                 "PESO, TIPO_MOVIMENTO, ESPECIE_MOVIMENTO, ID_PARAMETRO_LOTE, DATA_VALIDADE, "
                                 "QUANTIDADE, TIPO_EMBALAGEM, "
                                 "TARA_TOTAL, REIMPRESSAO, PRODUCAO, REPROCESSAMENTO, TARA_EMBALAGEM, "
                                 "TARA_CAIXA, ID_TABELA_PCP, ID_IDIOMA, "
                                 "ID_ITEM_TABELA_PCP, DATA_IMPRESSA, DATA_ABATE, ID_LOTE_ANTERIOR, "
                                 "DATA_CONGELAMENTO, SEXO, CODIGO_SIF, "
                                 "ID_LOCAL_PRODUCAO, ID_LINHA_PRODUCAO, ID_ORDEM_VENDA, ID_PALLET, "
                                 "NOME_TERMINAL, PESO_PADRAO_REAL, "
                                 "ID_PROCESSO, AGRUPARPROCESSO, UTILIZA_PROCESSO_PRODUCAO, QTDE_VARA, "
                                 "ID_RECIPIENTE_INDUSTRIAL, "
                                 "TARA_TOTAL_VARA, PESO_RECIPIENTE, ID_RECEPCAO_ORIGEM, ID_RASTREIO_ORIGEM) "
                                 "VALUES (:ID, :NUMERO, "
                                 "TRUNC(:PRODUCAO), :PRODUTO, :PESO, 1, 'PRD', 1, TRUNC(:VALIDADE), 12, "
                                 "NULL, 0.8, 0, 1, 0, 0, 0, :OP, 1, "
                                 ":ITEM, TRUNC(:IMPRESSA), NULL, NULL, NULL, NULL, NULL, NULL, 1, NULL, "
                                 "NULL, 'CAIXA-01', NULL, NULL, "
                                 "NULL, 0, 0, NULL, 0, 0, NULL, NULL)"),
                  {{QStringLiteral("ID"), id},
                   {QStringLiteral("NUMERO"), numero},
                   {QStringLiteral("PRODUCAO"), now},
                   {QStringLiteral("PRODUTO"), kProduct},
                   {QStringLiteral("PESO"), kNet},
                   {QStringLiteral("VALIDADE"), now.addDays(60)},
                   {QStringLiteral("OP"), erpdb::demo::kProductionOrder},
                   {QStringLiteral("ITEM"), erpdb::demo::kProductionItem},
                   {QStringLiteral("IMPRESSA"), now}});
        // The box's pending mark, written with it: its label has not come out yet.
        s.execute(
            QStringLiteral("INSERT INTO NORDA_PCP.ETIQUETA_PENDENTE (ID_LOTE_ENTRADA, NUMERO_CAIXA, "
                           "SITUACAO, ESTACAO, MAQUINA, PROCESSO, DATA_CRIACAO) VALUES (:ID, :NUMERO, 'G', "
                           "'CAIXA-01', :MAQUINA, :PROCESSO, SYSDATE)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("NUMERO"), numero},
             {QStringLiteral("MAQUINA"), maquina},
             {QStringLiteral("PROCESSO"), processo}});
        // The layout, the workstation's printer resolution, the template and its data.
        if (first) {
            s.query(
                QStringLiteral(
                    "SELECT ID_LAYOUT_EXP, DESCRICAO, PREFIXO, EXTENSAO, TIPO, ID_IDIOMA, SQL, ATIVO, "
                    "NVL(NOVO_LAYOUT, 0) NOVO_LAYOUT FROM NORDA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :ID"),
                {{QStringLiteral("ID"), erpdb::demo::kBoxLayout}});
            // Looked up by company and station; the station is the terminal name written into the
            // lot entry.
            s.query(QStringLiteral("SELECT RESOLUCAO_IMPRESSORA_ZEBRA FROM NORDA_PCP.PARAMETRO_BALANCA "
                                   "WHERE CODIGO_EMPRESA = :EMPRESA AND ESTACAO = :ESTACAO"),
                    {{QStringLiteral("EMPRESA"), erpdb::demo::kCompany},
                     {QStringLiteral("ESTACAO"), QStringLiteral("CAIXA-01")}});
        }
        // Stays outside the first-label condition: the template is read again for each label even
        // with onceARun.
        s.query(QStringLiteral("SELECT SQL, LAYOUT_ETIQUETA, LAYOUT_ETIQUETA_300DPI, LAYOUT_ETIQUETA_600DPI "
                               "FROM NORDA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :ID AND NOVO_LAYOUT = 1"),
                {{QStringLiteral("ID"), erpdb::demo::kBoxLayout}});
        // The layout's own query, which main() read from the database, gets the number of the box
        // just inserted, so it has to come after the INSERT.
        s.query(layoutSql, {{QStringLiteral("NUMERO_CAIXA"), numero}});
        // The label leaves; once it is out, the layout's date of use and the mark's end.
        s.execute(QStringLiteral(
                      "UPDATE NORDA_PCP.ETIQUETA_PENDENTE SET SITUACAO = 'E' WHERE ID_LOTE_ENTRADA = :ID"),
                  {{QStringLiteral("ID"), id}});
        s.execute(QStringLiteral("BEGIN NORDA_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO(:ID); END;"),
                  {{QStringLiteral("ID"), erpdb::demo::kBoxLayout}});
        // The mark goes from 'G' to 'E' and is then removed, so the table of pending marks does
        // not grow over the run, while the lot entries grow by one row a label.
        s.execute(QStringLiteral("DELETE FROM NORDA_PCP.ETIQUETA_PENDENTE WHERE ID_LOTE_ENTRADA = :ID"),
                  {{QStringLiteral("ID"), id}});
    }
    // Nanoseconds to milliseconds: 2,500,000,000 ns become 2,500 ms, which is 2.5 ms a label.
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

}  // namespace

// Runs the engine first, then the two bare variants one after another, and prints all the figures
// at the end. The exit code tells whether the labels succeeded, not whether the target was met.
int main(int argc, char** argv) {
    bench::Application app(argc, argv);

    // Holds the demo database and the three copies, and deletes them when main() ends. It is
    // declared before the engine's session, so that session is destroyed first.
    QTemporaryDir dir;
    const QString demo = dir.filePath(QStringLiteral("demo.db"));
    erpdb::demo::createDemoDatabase(demo, QStringLiteral("caixa-01"));
    bool ok = false;
    auto engineSession = openCopy(demo, dir.filePath(QStringLiteral("engine.db")));
    // Lives in main() and not in engine(), because the report still asks it for the number of
    // bytes.
    bench::Printer printer;
    const double engineMs = engine(*engineSession, printer, ok);
    // Counts all lot entries of the order item, so any that the demo database already had for it
    // are included. It needs the engine's session and therefore comes before the reset.
    const auto recorded = engineSession->queryValue(
        QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_item_tabela_pcp = :item"),
        {{QStringLiteral("item"), erpdb::demo::kProductionItem}});
    // The engine's database is closed before the bare runs begin.
    engineSession.reset();

    // Each bare path on its own copy, so both insert into tables of the same size.
    auto barePath = [&](const QString& file, bool onceARun) {
        // The session ends with the lambda, so the two bare copies are never open together.
        // Reading the layout's SQL here keeps that query out of the time bare() measures.
        auto session = openCopy(demo, dir.filePath(file));
        QString layoutSql =
            session
                ->queryValue(QStringLiteral("select sql from norda_ven.layout_exp where id_layout_exp = :id"),
                             {{QStringLiteral("id"), erpdb::demo::kBoxLayout}})
                .toString();
        return bare(*session, layoutSql, onceARun);
    };
    const double bareMs = barePath(QStringLiteral("bare.db"), false);
    const double onceMs = barePath(QStringLiteral("once.db"), true);

    std::printf("%d box labels validated, recorded and printed (template layout, printer at 127.0.0.1)\n",
                kLabels);
    // With 2,500 ms for the run this prints 400.0 labels/s and 2.500 ms a label.
    std::printf("  engine: %.0f ms, %.1f labels/s, %.3f ms a label (%d boxes recorded, %zu bytes printed)\n",
                engineMs, kLabels * 1000.0 / engineMs, engineMs / kLabels, recorded.toInt(), printer.bytes());
    std::printf("  bare statements of the same steps: %.0f ms, %.3f ms a label\n", bareMs, bareMs / kLabels);
    std::printf("  the same, the run's constants read once: %.0f ms, %.3f ms a label\n", onceMs,
                onceMs / kLabels);
    // An engine time of 3,000 ms against 2,000 ms bare gives 1.50, just within the target. The
    // ratio is only printed.
    std::printf("  engine / bare: %.2f   target: <= 1.5   (against the second: %.2f)\n", engineMs / bareMs,
                engineMs / onceMs);
    return ok ? 0 : 1;
}
