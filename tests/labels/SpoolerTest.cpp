// Raw jobs through CUPS: "GENERIC", "PRN" and label files handed to the spooler, on a private CUPS
// server whose queues lead to local listeners; and the failures when there is no destination.
#include "labels/PrintError.h"
#include "labels/PrinterOutput.h"

#include "PrivateCups.h"
#include "support/QtPrinters.h"
#include "support/Receivers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

using testsupport::TcpReceiver;

// Sends label text and files through the printing functions and compares the bytes that arrive at
// two TCP listeners, or the return values, messages and exceptions when no destination fits. The
// server, its queues and the listeners are shared by the suite, while each test points libcups at
// the server for its own duration. The listeners keep their jobs from test to test: the first test
// counts from zero and must print before the others, the second counts from what it finds.
const QString kNoPrinter = QStringLiteral(
    "Impressora Padrão não localizada !\nCaso não exista impressora Padrão Instale uma ou use impressão "
    "diretamente para porta da Impressora selecionando por exemplo a porta \"LPT1\"!");

struct Reported {
    std::vector<std::pair<QString, int>> messages;
    // The returned sink writes into this object, so the object must outlive the sink and stay
    // where it is.
    labels::MessageSink sink() {
        return [this](const QString& text, int size) { messages.emplace_back(text, size); };
    }
};

// The file is closed when this returns, so the bytes are on disk before the path is handed to a
// print function.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// One server for the suite: a default queue "zebra" and a queue whose name contains "generic".
class SpoolerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cups_ = std::make_unique<labelstest::PrivateCups>();
        // Without a server the listeners stay null and setUpError_ stays empty; SetUp skips the
        // tests before touching either.
        if (!cups_->running())
            return;
        // The listeners come before the queues because each queue's device needs a port that is
        // already listening.
        zebra_ = std::make_unique<TcpReceiver>();
        generic_ = std::make_unique<TcpReceiver>();
        setUpError_ = cups_->addRawQueue(QStringLiteral("zebra"), zebra_->port(), true);
        if (setUpError_.isEmpty())
            setUpError_ =
                cups_->addRawQueue(QStringLiteral("Expedicao_Generic_Raw"), generic_->port(), false);
    }
    static void TearDownTestSuite() {
        // The server goes first, while the listeners its queues point to still exist.
        cups_.reset();
        zebra_.reset();
        generic_.reset();
    }
    void SetUp() override {
        if (!cups_->running())
            GTEST_SKIP() << cups_->whyNot().toStdString();
        ASSERT_EQ(setUpError_, QString());
        server_ = std::make_unique<labelstest::ScopedCupsServer>(cups_->socketPath());
    }

    static inline std::unique_ptr<labelstest::PrivateCups> cups_;
    static inline std::unique_ptr<TcpReceiver> zebra_;
    static inline std::unique_ptr<TcpReceiver> generic_;
    // Carries a failed queue creation to SetUp, where it fails each test.
    static inline QString setUpError_;
    std::unique_ptr<labelstest::ScopedCupsServer> server_;
    QTemporaryDir dir_;
};

TEST_F(SpoolerTest, generic_and_prn_print_raw_on_their_destinations) {
    // The lower-case "generic" finds Expedicao_Generic_Raw; PRN and TSPRN both end on the default
    // queue, zebra.
    labels::EnviaImpressora(QStringLiteral("^XA^FDgenérico^FS^XZ"), QStringLiteral("generic"));
    labels::EnviaImpressora(QStringLiteral("^XA^FDprn^FS^XZ"), QStringLiteral("PRN"));
    labels::EnviaImpressora(QStringLiteral("^XA^FDtsprn^FS^XZ"), QStringLiteral("TSPRN"));

    const auto generic = generic_->waitForJobs(1);
    ASSERT_EQ(generic.size(), 1u);
    // The text arrives as UTF-8 (é is C3 A9) with a line end added.
    EXPECT_EQ(generic[0], QByteArray("^XA^FDgen\xC3\xA9rico^FS^XZ\r\n"));
    const auto zebra = zebra_->waitForJobs(2);
    ASSERT_EQ(zebra.size(), 2u);
    EXPECT_EQ(zebra[0], QByteArray("^XA^FDprn^FS^XZ\r\n"));
    EXPECT_EQ(zebra[1], QByteArray("^XA^FDtsprn^FS^XZ\r\n"));
}

TEST_F(SpoolerTest, label_file_goes_to_the_named_or_default_destination_byte_for_byte) {
    // E7 E3 is not valid UTF-8, so a conversion to text on the way would change the bytes.
    const QByteArray bytes = "^XA\r\n^FDA\xE7\xE3o^FS\r\n^XZ\r\n";
    const QString file = writeFile(dir_, QStringLiteral("etiqueta_1"), bytes);
    Reported reported;
    // Asking for zero jobs gives the count already received, the base for the checks below.
    const std::size_t zebraJobs = zebra_->waitForJobs(0).size();
    const std::size_t genericJobs = generic_->waitForJobs(0).size();

    EXPECT_EQ(labels::ImprimeArquivoSpooler(file, QString(), reported.sink()), 0);
    EXPECT_EQ(labels::ImprimeArquivoSpooler(file, QStringLiteral("expedicao_generic_raw"), reported.sink()),
              0);
    EXPECT_TRUE(reported.messages.empty());
    const auto zebra = zebra_->waitForJobs(zebraJobs + 1);
    ASSERT_EQ(zebra.size(), zebraJobs + 1);
    EXPECT_EQ(zebra.back(), bytes);
    const auto generic = generic_->waitForJobs(genericJobs + 1);
    ASSERT_EQ(generic.size(), genericJobs + 1);
    EXPECT_EQ(generic.back(), bytes);

    // An unknown name is refused and does not fall back to the default queue.
    EXPECT_NE(labels::ImprimeArquivoSpooler(file, QStringLiteral("nao_existe"), reported.sink()), 0);
    EXPECT_EQ(reported.messages, (std::vector<std::pair<QString, int>>{{kNoPrinter, 9}}));
}

// No server at all: the CUPS socket does not exist.
class SpoolerWithoutDestinationTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    // Must stay below dir_, whose path it takes when constructed.
    labelstest::ScopedCupsServer server_{dir_.filePath(QStringLiteral("cups.sock"))};
};

TEST_F(SpoolerWithoutDestinationTest, spooled_label_reports_the_missing_printer_and_is_not_printed) {
    const QString file = writeFile(dir_, QStringLiteral("etiqueta_1"), "^XA^XZ\r\n");
    Reported reported;
    EXPECT_NE(labels::ImprimeArquivoSpooler(file, QString(), reported.sink()), 0);
    EXPECT_EQ(reported.messages, (std::vector<std::pair<QString, int>>{{kNoPrinter, 9}}));

    // The same failure shows in three ways: false here, PrintError from EnviaImpressora, and a
    // message to the sink from ImprimeArquivoPorta, which still returns true.
    EXPECT_FALSE(labels::ImprimeRawSpooler(QStringLiteral("Generic"), "^XA^XZ"));
    for (const QString& port : {QStringLiteral("GENERIC"), QStringLiteral("PRN")}) {
        try {
            labels::EnviaImpressora(QStringLiteral("^XA^XZ"), port);
            ADD_FAILURE() << "printed on " << port.toStdString();
        } catch (const labels::PrintError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Problemas ao enviar dados para a impressora !"));
        }
    }
    reported.messages.clear();
    EXPECT_TRUE(labels::ImprimeArquivoPorta(file, QStringLiteral("GENERIC"), reported.sink()));
    EXPECT_EQ(reported.messages, (std::vector<std::pair<QString, int>>{
                                     {QStringLiteral("Problemas ao enviar dados para a impressora !"), 20}}));
}

}  // namespace
