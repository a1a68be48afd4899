// norda-label: prints labels through the label engine from the command line, and, when asked,
// validates them and records them as boxes, as the weighing station does. For integrators and for
// trying the engine. Box numbers go to standard output, one per label that came out; the engine's
// messages go to standard error; the exit status is 0 only when every label came out.
#include "LabelRequest.h"
#include "common/Login.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "erpdb/OracleDriver.h"
#include "labels/EtiquetaPendente.h"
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

#include <algorithm>
#include <cmath>

namespace {

// Exit statuses: 1 when labels were attempted and not all came out whole, 2 when the request, the
// login or the database stopped the run.
constexpr int kFailedLabel = 1;
constexpr int kBadRequest = 2;

// One stream shared by all the functions here, so their messages stay in order. It buffers, so
// whoever needs a message seen at once has to flush it.
QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// Returns the status for a bad request, so main can write `return usage(...)`.
int usage(const QString& message) {
    err() << "norda-label: " << message << " (see --help)\n";
    err().flush();
    return kBadRequest;
}

// Thrown by the option readers below and turned into a usage message in main. It does not derive
// from std::exception, so only a handler that names it, or a catch-all, stops it.
struct BadOption {
    QString message;
};

// What no plant can mean is refused before logging in. Weights fit the lot entry's NUMBER(15,3)
// columns. Keys are NUMBER(10). No box holds 100000 pieces: even of the smallest cut it would
// weigh tonnes, so the bound only ever stops a slip of the keyboard (and keeps counts far inside
// the engine's 32-bit fields). Dates are those of a plant running now.
constexpr double kWeightLimit = 1e12;
// Too large for 32 bits, so keys are read as qlonglong. A double holds whole numbers of this size
// exactly, so converting the key afterwards loses nothing.
constexpr qlonglong kLargestKey = 9'999'999'999;
constexpr int kPiecesLimit = 100'000;
constexpr int kFirstYear = 2000;
constexpr int kLastYear = 2099;
constexpr qsizetype kBoxLength = 30;       // LOTE_ENTRADA.NUMERO_CAIXA
constexpr qsizetype kTerminalLength = 60;  // LOTE_ENTRADA.NOME_TERMINAL

QString name(const QCommandLineOption& option) {
    return QStringLiteral("--") + option.names().constFirst();
}

// A value as the messages quote it: control characters shown as '?', and a long one cut, so a
// message neither drives the terminal nor floods it.
QString quoted(const QString& text) {
    // A text of 50 characters is shown as its first 40 followed by "...". The quotation marks are
    // added afterwards and are not counted.
    constexpr qsizetype kShown = 40;
    QString shown = text.size() > kShown ? text.left(kShown) + QStringLiteral("...") : text;
    // The format category is covered too, because it holds invisible characters such as those that
    // reverse the direction of text.
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = u'?';
    return u'"' + shown + u'"';
}

// The three texts go into a single arg() call, which replaces all the places in one pass. With
// chained calls, a "%2" typed by the user would be taken for a place to fill.
BadOption bad(const QCommandLineOption& option, const QString& takes, const QString& text) {
    return BadOption{QStringLiteral("%1 takes %2, not %3").arg(name(option), takes, quoted(text))};
}

// QString::toDouble reads "nan" and "inf" as numbers; no quantity is either.
double number(const QCommandLineParser& parser, const QCommandLineOption& option) {
    bool ok = false;
    // Reads the C locale's form whatever the system's: "12.5" is a number, while "12,5" and an
    // empty text are refused.
    const double value = parser.value(option).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw bad(option, QStringLiteral("a number"), parser.value(option));
    return value;
}

double weight(const QCommandLineParser& parser, const QCommandLineOption& option) {
    const double value = number(parser, option);
    // The limit itself is excluded: 999999999999.999 passes and 1000000000000 does not.
    if (value < 0 || value >= kWeightLimit)
        throw bad(option, QStringLiteral("a weight from 0 to 999999999999.999 kg"), parser.value(option));
    return value;
}

// No value means the option was not given, which labelRecord must be able to tell from a given 0:
// without a gross weight it adds net and tare, while a gross weight of 0 is kept.
std::optional<double> optionalWeight(const QCommandLineParser& parser, const QCommandLineOption& option) {
    if (!parser.isSet(option))
        return std::nullopt;
    return weight(parser, option);
}

int pieceCount(const QCommandLineParser& parser, const QCommandLineOption& option) {
    bool ok = false;
    // toInt also fails on a fraction such as "1.5" and on a number beyond 32 bits, so both are
    // refused like any other text.
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < 0 || value > kPiecesLimit)
        throw bad(option, QStringLiteral("a whole number of pieces from 0 to %1").arg(kPiecesLimit),
                  parser.value(option));
    return value;
}

// A key of the ERP; with `noneAllowed`, 0 stands for none.
double key(const QCommandLineParser& parser, const QCommandLineOption& option, bool noneAllowed = false) {
    bool ok = false;
    const qlonglong value = parser.value(option).toLongLong(&ok);
    // The lowest key is 1, or 0 where the caller accepts "none"; the second layout is read that
    // way.
    if (!ok || value < (noneAllowed ? 0 : 1) || value > kLargestKey)
        throw bad(option,
                  noneAllowed ? QStringLiteral("0 (none) or a positive whole number of at most 10 digits")
                              : QStringLiteral("a positive whole number of at most 10 digits"),
                  parser.value(option));
    return static_cast<double>(value);
}

// Keeps "not given" apart from any key, so that labelRecord knows when to take the value from the
// order or the order item.
std::optional<double> optionalKey(const QCommandLineParser& parser, const QCommandLineOption& option) {
    if (!parser.isSet(option))
        return std::nullopt;
    return key(parser, option);
}

// "31/12/2026", "31/12/2026 14:30", "2026-12-31" or "2026-12-31T14:30".
QDateTime date(const QCommandLineParser& parser, const QCommandLineOption& option) {
    const QString text = parser.value(option).trimmed();
    for (const QString& format : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("dd/MM/yyyy HH:mm"),
                                  QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-MM-ddTHH:mm")}) {
        // The whole text has to match a format, so a date with a time fails the first one and goes
        // on to the second. A date alone means midnight. A well-formed date outside the years,
        // such as 31/12/1999, matches no branch and ends in the same message as a malformed one.
        const QDateTime value = QDateTime::fromString(text, format);
        if (value.isValid() && value.date().year() >= kFirstYear && value.date().year() <= kLastYear)
            return value;
    }
    throw bad(option,
              QStringLiteral("a date from %1 to %2 such as 31/12/2026").arg(kFirstYear).arg(kLastYear), text);
}

// "ISENTO" (any case) or the digits of a box number; their count is the company's, checked once
// logged in. Nothing else reaches the lot entry or a label's data.
QString boxNumber(const QCommandLineParser& parser, const QCommandLineOption& option) {
    const QString text = parser.value(option).trimmed();
    if (text.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0)
        return text;
    // True for an empty text as well, so a box option that was not given passes and leaves the
    // numbering to the engine. The explicit range takes ASCII digits only; QChar::isDigit would
    // also accept those of other scripts.
    const bool digits =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits || text.size() > kBoxLength)
        throw bad(option, QStringLiteral("ISENTO or a box number of at most %1 digits").arg(kBoxLength),
                  text);
    return text;
}

// "LOT:PIECES": the slaughter lot's key and the pieces of the box that came from it.
labels::TLoteAbate slaughterLot(const QString& text) {
    const QStringList parts = text.split(u':');
    bool lotOk = false;
    bool piecesOk = false;
    // value() gives an empty text for a part that is not there, so "12" without a colon fails the
    // conversion instead of reading past the list. "12:4" is lot 12 with 4 pieces; "12:4:1" has
    // three parts and is refused below.
    const qlonglong lot = parts.value(0).toLongLong(&lotOk);
    const int pieces = parts.value(1).toInt(&piecesOk);
    if (parts.size() != 2 || !lotOk || !piecesOk || lot < 1 || lot > kLargestKey || pieces < 1 ||
        pieces > kPiecesLimit)
        throw BadOption{
            // The user's text is filled in last, so nothing in it can be taken for a place still
            // to fill.
            QStringLiteral("--slaughter-lot takes LOT:PIECES, a lot key and 1 to %1 pieces, not %2")
                .arg(kPiecesLimit)
                .arg(quoted(text))};
    return labels::TLoteAbate{static_cast<double>(lot), static_cast<double>(pieces)};
}

// 0 asks for one label, as at the station; the most a run may ask for is the installation's.
int labelCount(const QCommandLineParser& parser, const QCommandLineOption& option, const QString& settings) {
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < 0)
        throw bad(option, QStringLiteral("0 (one label) or more"), parser.value(option));
    // The limit comes from the settings file, so this reader, unlike the others, needs that file's
    // path. It runs before the login, and too large a count is refused without opening the
    // database.
    const int limit = session::ModuleSettings::loadMaxLabelCount(settings);
    if (value > limit)
        throw BadOption{QStringLiteral("--count takes at most %1 labels; a plant that prints more in one run "
                                       "raises MaxCount in the [Labels] section of %2")
                            .arg(limit)
                            .arg(settings.isEmpty() ? QStringLiteral("the settings file (--config or "
                                                                     "NORDA_PALLET_CONFIG)")
                                                    : settings)};
    return value;
}

QString terminalName(const QCommandLineParser& parser, const QCommandLineOption& option) {
    // The workstation's own name has the same length limit as a given one. It gets a message of
    // its own because the user typed nothing that could be quoted back, and --terminal is the way
    // out. A name is refused, not cut.
    if (!parser.isSet(option)) {
        const QString workstation = session::NomeTerminal();
        if (workstation.size() > kTerminalLength)
            throw BadOption{QStringLiteral("this workstation's name is longer than %1 characters: "
                                           "name it with --terminal")
                                .arg(kTerminalLength)};
        return workstation;
    }
    const QString text = parser.value(option);
    if (text.size() > kTerminalLength)
        throw bad(option, QStringLiteral("a name of at most %1 characters").arg(kTerminalLength), text);
    return text;
}

// A run gives up after this many labels in a row failed the same way (a dead port, a paused item):
// the next would only fail again, and each failure of a recorded box writes and undoes a box.
constexpr int kStopAfterSameFailures = 3;

// Says nothing when the list is empty. Goes to standard error, since standard output carries only
// the box numbers of this run's labels.
void reportResolved(const QList<labels::PendenciaResolvida>& resolved) {
    for (const labels::PendenciaResolvida& p : resolved)
        err() << "norda-label: resolved box " << p.numeroCaixa << " of terminal " << p.estacao << ": "
              << (p.mantida ? "kept in the record (its label was leaving when its run ended; check "
                              "the printer)"
                            : "taken out of the record (its run ended before its label left)")
              << '\n';
    err().flush();
}

}  // namespace

// The command line is checked as far as possible before the password is asked for. Then come the
// login, the boxes left by earlier runs, the label record, and a loop that reports each result.
// After the login, errors of the request or the database end with status 2, and labels that did
// not come out with status 1.
int main(int argc, char** argv) {
    // A tool without windows: it needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so the variable above has to be set
    // before it. A value already in the environment is respected.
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
    const QCommandLineOption helpOption = parser.addHelpOption();
    // Registers an option and returns it, to be used later as the key for isSet() and value().
    // Without a value name it is a plain switch. A default shows up in value() but not in isSet(),
    // so the checks below can still tell whether the user gave the option.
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
                               "Settings file whose [Ports] name the printers and whose [Labels] "
                               "MaxCount raises the most labels a run may ask for "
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
    const auto count = option("count", "Number of labels; 0 prints one (at most 1000 unless raised).", "N",
                              QStringLiteral("1"));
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
    const auto resolve = option("resolve-pending",
                                "Only settle the boxes that label runs which died left recorded "
                                "(said on standard error), then end.");
    // Every refusal, an unknown option too, is a bad request (2), never Qt's own status 1.
    if (!parser.parse(QCoreApplication::arguments())) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            return usage(parser.errorText());
        // A one-letter name is shown with a single dash, as it was typed: "-x", but "--xyz".
        const QString dashes = unknown.constFirst().size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
        return usage(QStringLiteral("unknown option %1").arg(quoted(dashes + unknown.constFirst())));
    }
    // Comes before the check of the required options, so --help works alone. --help-all is
    // registered by addHelpOption() too, but only the plain help option is returned, so it is
    // looked up by name.
    if (parser.isSet(helpOption) || parser.optionNames().contains(QLatin1String("help-all"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usage(
            QStringLiteral("unexpected argument %1").arg(quoted(parser.positionalArguments().constFirst())));
    // Settling needs just a database and a user. In this mode the label options are neither
    // required nor read.
    const bool resolveOnly = parser.isSet(resolve);
    if (resolveOnly && (!parser.isSet(database) || !parser.isSet(user)))
        return usage(QStringLiteral("--resolve-pending needs --database and --user"));
    if (!resolveOnly && (!parser.isSet(database) || !parser.isSet(user) || !parser.isSet(layout) ||
                         !parser.isSet(port) || !parser.isSet(net)))
        return usage(QStringLiteral("--database, --user, --layout, --port and --net are required"));
    // labelRecord looks at these two only when the request records, so without this check they
    // would be dropped without a word.
    if ((parser.isSet(shelf) || parser.isSet(slaughter)) && !parser.isSet(record))
        return usage(QStringLiteral("--shelf and --slaughter-lot record boxes: they need --record"));
    // Trimmed and in capitals, so "p" is accepted as "P". When the option is missing this is
    // empty, which the request takes as no shelf.
    const QString shelfKind = parser.value(shelf).trimmed().toUpper();
    if (parser.isSet(shelf) && shelfKind != QLatin1String("P") && shelfKind != QLatin1String("A"))
        return usage(QStringLiteral("--shelf takes P or A"));
    // --config wins over the environment. Empty when neither is given, and then no port settings
    // are loaded below.
    const QString settings =
        parser.isSet(config) ? parser.value(config) : qEnvironmentVariable("NORDA_PALLET_CONFIG");

    apps::LabelRequest request;
    // Settling what runs that died left needs no label.
    if (!resolveOnly)
        try {
            // The layout must be a real key, whereas the second layout may be 0, which is also
            // what a missing one becomes.
            request.layout = key(parser, layout);
            request.secondLayout = parser.isSet(secondLayout) ? key(parser, secondLayout, true) : 0;
            request.port = parser.value(port);
            request.spool = parser.isSet(spool);
            request.product = parser.value(product).trimmed();
            request.net = weight(parser, net);
            request.gross = optionalWeight(parser, gross);
            request.tare = weight(parser, tare);
            request.pieces = pieceCount(parser, pieces);
            // Left invalid when the option is missing. The default needs the database, so it is
            // filled in after the login and before labelRecord, which computes the expiry from it.
            if (parser.isSet(production))
                request.production = date(parser, production);
            if (parser.isSet(expiry))
                request.expiry = date(parser, expiry);
            request.order = optionalKey(parser, order);
            request.orderItem = optionalKey(parser, orderItem);
            request.lot = optionalKey(parser, lot);
            request.line = optionalKey(parser, line);
            request.language = optionalKey(parser, language);
            request.boxNumber = boxNumber(parser, box);
            request.count = labelCount(parser, count, settings);
            request.terminal = terminalName(parser, terminal);
            request.company = key(parser, company);
            request.validate = parser.isSet(validate);
            request.minWeight = optionalWeight(parser, minWeight);
            request.maxWeight = optionalWeight(parser, maxWeight);
            if (parser.isSet(minPieces))
                request.minPieces = pieceCount(parser, minPieces);
            if (parser.isSet(maxPieces))
                request.maxPieces = pieceCount(parser, maxPieces);
            request.record = parser.isSet(record);
            request.shelf = shelfKind;
            // The option may be repeated; the lots keep the order of the command line, and a
            // single bad one refuses the whole request.
            for (const QString& text : parser.values(slaughter))
                request.slaughterLots.append(slaughterLot(text));
        } catch (const BadOption& e) {
            return usage(e.message);
        }

    // Done before the first label is made, so that a port name given with --port can already be
    // found among the configured ones.
    if (!settings.isEmpty()) {
        labels::usePortSettings(session::ModuleSettings::loadPorts(settings));
        labels::usePrinterStatusSettings(session::ModuleSettings::loadPrinterStatus(settings));
    }

    // Installed before the pending boxes are settled and the run starts, so the engine's messages
    // from both arrive here. Each one is flushed at once, to be seen while the run goes on.
    labels::defineDestinoMensagens([](const QString& texto, int, bool) {
        err() << "norda-label: " << texto << '\n';
        err().flush();
    });

    QTextStream out(stdout);
    const int expected = std::max(request.count, 1);  // a count of 0 makes one label
    // The number of results already reported, which is also the index of the next one. Declared
    // outside the try, like `failed`, because the summary after it needs both.
    int done = 0;
    int failed = 0;
    try {
        QString password = apps::loginPassword("Senha: ");
        auto session =
            apps::openUserSession(parser.value(database), parser.value(user), password, request.company);
        password.fill(u'\0');
        // The database borrows the session's handle and does not own the session. The session is
        // declared first, so it is destroyed after the database.
        db::Database dataBase(QStringLiteral("Data_Base"));
        dataBase.bindHandle(session.get());
        // Declared last of the three, so its destructor runs first: the handle is detached while
        // both the database and the session still exist, also when an exception leaves the block
        // or resolveOnly returns early.
        struct Detach {
            db::Database& database;
            ~Detach() { database.detachHandle(); }
        } detach{dataBase};
        // What runs that died left behind is settled first, and said, so that a script learns of
        // every box of its killed run: taken out of the record, or kept with a label to check.
        reportResolved(labels::ResolvePendentes(dataBase));
        if (resolveOnly)
            return 0;
        // Must come before labelRecord, which copies the production date and adds the shelf life
        // to it.
        if (!request.production.isValid())
            request.production = session::DataHoraServidor(dataBase);
        labels::TEtiqueta etiqueta = apps::labelRecord(request, dataBase);
        etiqueta.limiteFalhasSeguidas = kStopAfterSameFailures;
        const labels::TEtiquetaRun run = labels::TGeraEtiquetaTesteira::CriarEtq(etiqueta);
        // Each box's line as soon as its label is done, so that a script whose run is killed
        // knows every box that came out before.
        for (;;) {
            // Read before the results, and the order matters. If the run ended between the two
            // reads, results added in that gap would be missed by a loop that asked for the end
            // last. This way a run seen as ended has all its results in the list fetched next.
            const bool ended = run.FprocessoTerminado();
            const QList<labels::ResultadoEtiqueta> results = run.Resultados();
            // `done` is kept from one turn to the next, so each result is reported once even
            // though the list is fetched again every time. With 3 reported and 5 in the list, only
            // the fourth and fifth are handled.
            for (; done < results.size(); ++done) {
                const labels::ResultadoEtiqueta& r = results[done];
                if (r.validada && r.impressa) {
                    // Qt::endl flushes as well as ending the line, so a reader at the other end of
                    // a pipe gets the number right away.
                    out << r.numeroCaixa << Qt::endl;
                    // The box number is still printed, because a label did come out, but the label
                    // also counts as failed and the exit status becomes 1.
                    if (r.parcial) {
                        ++failed;
                        err() << "norda-label: label " << done + 1 << " (box " << r.numeroCaixa
                              << ") came out, but a later layout of it failed\n";
                    }
                    continue;
                }
                ++failed;
                // `done` counts from 0 and the message from 1. A label that was never validated
                // was refused; one that passed but did not print was not printed.
                err() << "norda-label: label " << done + 1 << " (box " << r.numeroCaixa << ") "
                      << (r.validada ? "was not printed" : "was refused") << '\n';
                err().flush();
            }
            // Tested after the results were reported, so the last turn still handles what arrived
            // just before the end.
            if (ended)
                break;
            // Waits on the first result not yet reported, so the loop does not spin while the
            // engine works.
            run.AguardaResultado(done, 1000);
        }
        // Stays inside the try, so the engine is waited for while the database is still attached.
        labels::AguardaEtiquetas();
    } catch (const apps::RequestError& e) {
        // Nothing was printed in this case: labelRecord throws before the run is created. A
        // database error, by contrast, can also come later, after box numbers have already gone
        // out.
        err() << "norda-label: " << QString::fromStdString(e.what()) << '\n';
        return kBadRequest;
    } catch (const db::DatabaseError& e) {
        err() << "norda-label: " << e.message() << '\n';
        return kBadRequest;
    }

    // Happens when the engine gives up early. If a run of 10 stops after three failures in a row
    // at its start, this says "after 3 of 10".
    if (done < expected)
        err() << "norda-label: the run stopped after " << done << " of " << expected << " labels\n";
    out.flush();
    err().flush();
    // Both conditions are needed. A run that stopped early may have no failed label at all, and a
    // run of 5 with one partial label has all 5 reported but `failed` at 1; either ends with
    // status 1.
    return failed == 0 && done == expected ? 0 : kFailedLabel;
}
