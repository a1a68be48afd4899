// norda-label: prints labels through the label engine from the command line, and, when asked,
// validates them and records them as boxes, as the weighing station does. For integrators and for
// trying the engine. Box numbers go to standard output, one per label that came out; the engine's
// messages go to standard error; the exit status is 0 only when every label came out.
#include "LabelRequest.h"
#include "common/Login.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "erpdb/OracleDriver.h"
#include "labels/PrinterPort.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/DateTimeFormat.h"
#include "platform/FormatSettings.h"
#include "platform/gui/SoundPlayer.h"
#include "session/ModuleSettings.h"
#include "session/SharedRoutines.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

namespace {

constexpr int kFailedLabel = 1;
constexpr int kBadRequest = 2;

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

int usage(const QString& message) {
    err() << "norda-label: " << message << " (see --help)\n";
    err().flush();
    return kBadRequest;
}

struct BadOption {
    QString message;
};

double number(const QCommandLineParser& parser, const QCommandLineOption& option) {
    bool ok = false;
    const double value = parser.value(option).toDouble(&ok);
    if (!ok)
        throw BadOption{QStringLiteral("--%1 takes a number, not \"%2\"")
                            .arg(option.names().constFirst(), parser.value(option))};
    return value;
}

std::optional<double> optionalNumber(const QCommandLineParser& parser, const QCommandLineOption& option) {
    if (!parser.isSet(option))
        return std::nullopt;
    return number(parser, option);
}

int whole(const QCommandLineParser& parser, const QCommandLineOption& option) {
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok)
        throw BadOption{QStringLiteral("--%1 takes a whole number, not \"%2\"")
                            .arg(option.names().constFirst(), parser.value(option))};
    return value;
}

// "31/12/2026", "31/12/2026 14:30", "2026-12-31" or "2026-12-31T14:30".
QDateTime date(const QCommandLineParser& parser, const QCommandLineOption& option) {
    const QString text = parser.value(option).trimmed();
    for (const QString& format : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("dd/MM/yyyy HH:mm"),
                                  QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-MM-ddTHH:mm")}) {
        const QDateTime value = QDateTime::fromString(text, format);
        if (value.isValid())
            return value;
    }
    throw BadOption{QStringLiteral("--%1 takes a date such as 31/12/2026, not \"%2\"")
                        .arg(option.names().constFirst(), text)};
}

// "LOT:PIECES", both numbers.
labels::TLoteAbate slaughterLot(const QString& text) {
    const QStringList parts = text.split(u':');
    bool lotOk = false;
    bool piecesOk = false;
    const double lot = parts.value(0).toDouble(&lotOk);
    const double pieces = parts.value(1).toDouble(&piecesOk);
    if (parts.size() != 2 || !lotOk || !piecesOk)
        throw BadOption{QStringLiteral("--slaughter-lot takes LOT:PIECES, not \"%1\"").arg(text)};
    return labels::TLoteAbate{lot, pieces};
}

}  // namespace

int main(int argc, char** argv) {
    // A tool without windows: it needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("norda-label"));
    erpdb::registerDriver();
    platform::SoundPlayer::setTestMode(true);
    platform::FormatSettings::process().shortDateFormat = QStringLiteral("dd/mm/yyyy");

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints labels through the pallet module's label engine; with --validate and --record, validates\n"
        "them and records them as boxes as the weighing station does. Prints the box number of each label\n"
        "that came out; the engine's messages go to standard error. Exit status: 0 every label came out,\n"
        "1 a label was refused or failed, 2 a bad request. The password comes from NORDA_PASSWORD or\n"
        "standard input."));
    parser.addHelpOption();
    auto option = [&](const char* name, const char* help, const char* value = nullptr,
                      const QString& byDefault = {}) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromUtf8(help));
        if (value) {
            o.setValueName(QString::fromLatin1(value));
            o.setDefaultValue(byDefault);
        }
        parser.addOption(o);
        return o;
    };
    const auto database = option("database", "ERP database file.", "FILE");
    const auto user = option("user", "Database user.", "NAME");
    const auto company = option("company", "Company code.", "N", QStringLiteral("1"));
    const auto config = option("config",
                               "Settings file whose [Ports] name the printers "
                               "(default: NORDA_PALLET_CONFIG, if set).",
                               "FILE");
    const auto layout = option("layout", "Label layout (NORDA_VEN.LAYOUT_EXP).", "N");
    const auto secondLayout = option("second-layout", "Layout printed after the first.", "N");
    const auto port = option("port",
                             "Printer port: LPT1, a [Ports] name, a device, a file, HOST:PORT, "
                             "PRN or GENERIC.",
                             "PORT");
    const auto spool = option("spool", "Print through the spooler.");
    const auto product = option("product", "Product code (default: the order item's product).", "CODE");
    const auto net = option("net", "Net weight, kg.", "KG");
    const auto gross = option("gross", "Gross weight, kg (default: net + tare).", "KG");
    const auto tare = option("tare", "Tare, kg.", "KG", QStringLiteral("0"));
    const auto pieces = option("pieces", "Pieces in the box.", "N", QStringLiteral("1"));
    const auto production = option("production-date", "Production date (default: now).", "DATE");
    const auto expiry = option("expiry", "Expiry date (default: 90 days after production).", "DATE");
    const auto order = option("order", "Production order (default: the order item's).", "N");
    const auto orderItem = option("order-item", "Production order item.", "N");
    const auto lot = option("lot", "Lot number (default: the order's lot).", "N");
    const auto line = option("line", "Production line (default: the order's line).", "N");
    const auto language = option("language",
                                 "Label language; with --validate the product must have a "
                                 "description in it.",
                                 "N");
    const auto box = option("box", "Box number of the first label (default: the next number).", "NUMBER");
    const auto count = option("count", "Number of labels.", "N", QStringLiteral("1"));
    const auto terminal = option("terminal", "Workstation name recorded with the boxes.", "NAME");
    const auto validate = option("validate",
                                 "Validate each label first (order, lot, product, pieces, tare, "
                                 "weight, dates).");
    const auto minWeight = option("min-weight", "With --validate: lowest net weight, kg.", "KG");
    const auto maxWeight = option("max-weight", "With --validate: highest net weight, kg.", "KG");
    const auto minPieces = option("min-pieces", "With --validate: fewest pieces.", "N");
    const auto maxPieces = option("max-pieces", "With --validate: most pieces.", "N");
    const auto record = option("record", "Record each label as a box (lot entry).");
    const auto shelf = option("shelf",
                              "With --record: give the box a shelf position, P product shelves "
                              "or A loose shelves.",
                              "P|A");
    const auto slaughter = option("slaughter-lot",
                                  "With --record: link the first box to a slaughter lot "
                                  "(repeatable).",
                                  "LOT:PIECES");
    parser.process(app);

    if (!parser.isSet(database) || !parser.isSet(user) || !parser.isSet(layout) || !parser.isSet(port) ||
        !parser.isSet(net))
        return usage(QStringLiteral("--database, --user, --layout, --port and --net are required"));
    if ((parser.isSet(shelf) || parser.isSet(slaughter)) && !parser.isSet(record))
        return usage(QStringLiteral("--shelf and --slaughter-lot record boxes: they need --record"));
    const QString shelfKind = parser.value(shelf).trimmed().toUpper();
    if (parser.isSet(shelf) && shelfKind != QLatin1String("P") && shelfKind != QLatin1String("A"))
        return usage(QStringLiteral("--shelf takes P or A"));

    apps::LabelRequest request;
    try {
        request.layout = number(parser, layout);
        request.secondLayout = parser.isSet(secondLayout) ? number(parser, secondLayout) : 0;
        request.port = parser.value(port);
        request.spool = parser.isSet(spool);
        request.product = parser.value(product).trimmed();
        request.net = number(parser, net);
        request.gross = optionalNumber(parser, gross);
        request.tare = number(parser, tare);
        request.pieces = whole(parser, pieces);
        if (parser.isSet(production))
            request.production = date(parser, production);
        if (parser.isSet(expiry))
            request.expiry = date(parser, expiry);
        request.order = optionalNumber(parser, order);
        request.orderItem = optionalNumber(parser, orderItem);
        request.lot = optionalNumber(parser, lot);
        request.line = optionalNumber(parser, line);
        request.language = optionalNumber(parser, language);
        request.boxNumber = parser.value(box).trimmed();
        request.count = whole(parser, count);
        request.terminal = parser.isSet(terminal) ? parser.value(terminal) : session::NomeTerminal();
        request.company = number(parser, company);
        request.validate = parser.isSet(validate);
        request.minWeight = optionalNumber(parser, minWeight);
        request.maxWeight = optionalNumber(parser, maxWeight);
        if (parser.isSet(minPieces))
            request.minPieces = whole(parser, minPieces);
        if (parser.isSet(maxPieces))
            request.maxPieces = whole(parser, maxPieces);
        request.record = parser.isSet(record);
        request.shelf = shelfKind;
        for (const QString& text : parser.values(slaughter))
            request.slaughterLots.append(slaughterLot(text));
    } catch (const BadOption& e) {
        return usage(e.message);
    }
    if (request.count < 1)
        return usage(QStringLiteral("--count takes 1 or more"));

    const QString settings =
        parser.isSet(config) ? parser.value(config) : qEnvironmentVariable("NORDA_PALLET_CONFIG");
    if (!settings.isEmpty()) {
        labels::usePortSettings(session::ModuleSettings::loadPorts(settings));
        labels::usePrinterStatusSettings(session::ModuleSettings::loadPrinterStatus(settings));
    }

    labels::defineDestinoMensagens([](const QString& texto, int, bool) {
        err() << "norda-label: " << texto << '\n';
        err().flush();
    });

    QList<labels::ResultadoEtiqueta> results;
    try {
        QString password = apps::loginPassword("Senha: ");
        auto session =
            apps::openUserSession(parser.value(database), parser.value(user), password, request.company);
        password.fill(u'\0');
        db::Database dataBase(QStringLiteral("Data_Base"));
        dataBase.bindHandle(session.get());
        struct Detach {
            db::Database& database;
            ~Detach() { database.detachHandle(); }
        } detach{dataBase};
        if (!request.production.isValid())
            request.production = session::DataHoraServidor(dataBase);
        const labels::TEtiqueta etiqueta = apps::labelRecord(request, dataBase);
        const labels::TEtiquetaRun run = labels::TGeraEtiquetaTesteira::CriarEtq(etiqueta);
        run.WaitFor();
        results = run.Resultados();
        labels::AguardaEtiquetas();
    } catch (const apps::RequestError& e) {
        err() << "norda-label: " << QString::fromStdString(e.what()) << '\n';
        return kBadRequest;
    } catch (const db::DatabaseError& e) {
        err() << "norda-label: " << e.message() << '\n';
        return kBadRequest;
    }

    QTextStream out(stdout);
    int failed = request.count - static_cast<int>(results.size());
    for (int i = 0; i < results.size(); ++i) {
        const labels::ResultadoEtiqueta& r = results[i];
        if (r.validada && r.impressa) {
            out << r.numeroCaixa << '\n';
            continue;
        }
        ++failed;
        err() << "norda-label: label " << i + 1 << " (box " << r.numeroCaixa << ") "
              << (r.validada ? "was not printed" : "was refused") << '\n';
    }
    if (results.size() < request.count)
        err() << "norda-label: the run stopped after " << results.size() << " of " << request.count
              << " labels\n";
    out.flush();
    err().flush();
    return failed == 0 ? 0 : kFailedLabel;
}
