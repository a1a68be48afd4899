// Labels of the demo plant printed through the engine: what reaches the printer carries, in its
// barcode, exactly the text the pallet window reads back to the same box or pallet.
#include "labels/U_GeraEtiquetaProducao.h"

#include "db/Database.h"
#include "demo/Barcodes.h"
#include "demo/Demo.h"
#include "erpdb/Session.h"
#include "session/BarcodeLayouts.h"
#include "ui/Modal.h"
#include "ui/U_MensagemPadrao.h"

#include "support/Receivers.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The data of the first barcode of a ZPL label, as a scanner would read it.
QString scanned(const QByteArray& label) {
    // The class after ^B leaves out Y, because ^BY only sets barcode defaults and carries no data.
    // In "^BY3^BCN,80^FD123^FS" the match therefore starts at ^BC and captures "123". The lazy
    // quantifiers stop at the nearest ^FD and ^FS, and the dot also matches line breaks, so a
    // label may span lines.
    static const QRegularExpression barcode(QStringLiteral(R"(\^B[0-9A-XZ].*?\^FD(.*?)\^FS)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = barcode.match(QString::fromUtf8(label));
    // A label without a barcode gives an empty string, which fails the comparison with the
    // expected text instead of stopping the test.
    return match.hasMatch() ? match.captured(1) : QString();
}

// Each test gets its own demo database in a temporary directory, a session bound to the database
// object the engine is given by name, and a local receiver as the printer. Message dialogs end up
// in a list, so a test can require that none appeared.
class DemoLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("demo.db"));
        erpdb::demo::createDemoDatabase(path, QStringLiteral("caixa-01"));
        session = erpdb::Session::openTrusted(path);
        session->company = erpdb::demo::kCompany;
        database.bindHandle(session.get());
        ui::Modal::setTestMode(true);
        // Other kinds of dialog leave no trace in the list; only the message window's text is
        // kept.
        ui::Modal::setDefaultAction([this](QDialog& dialog) {
            if (auto* m = qobject_cast<ui::TF_MensagemPadrao*>(&dialog))
                messages << m->lblMsg->text();
        });
    }
    void TearDown() override {
        // This comes first because a failed ASSERT leaves the test at once, perhaps with a run
        // still going that needs the handle and the dialog action removed below.
        labels::AguardaEtiquetas();
        database.detachHandle();
        ui::Modal::resetTestState();
        ui::Modal::setTestMode(false);
    }

    // Members are destroyed in reverse order, so the session goes before the directory that holds
    // its file.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<erpdb::Session> session;
    db::Database database{QStringLiteral("Data_Base")};
    // A one-label run of the demo's company to the test's printer.
    labels::TEtiqueta etiqueta(double layout, const QString& numero) const {
        labels::TEtiqueta e;
        e.dataBaseName = database.databaseName();
        e.imprimeTesteira = true;
        e.portaImpressora = printer.portName();
        e.qtdEtiquetas = 1;
        e.codigoEmpresa = erpdb::demo::kCompany;
        e.idLayoutImpressao = layout;
        e.numeroCaixa = numero;
        return e;
    }

    testsupport::TcpReceiver printer;
    QStringList messages;
};

TEST_F(DemoLabelTest, printed_barcodes_read_back_to_their_box_and_pallet) {
    const auto box = erpdb::demo::boxLabelValues(*session, 1);
    const QString numero =
        session
            ->queryValue(
                QStringLiteral("select numero_caixa from norda_pcp.lote_entrada where id_lote_entrada = 1"))
            .toString();
    const qint64 pallet =
        session
            ->queryValue(QStringLiteral(
                "select min(id_pallet) from norda_pcp.lote_entrada where id_pallet is not null"))
            .toLongLong();

    const labels::TEtiqueta caixa = etiqueta(erpdb::demo::kBoxLayout, numero);
    labels::TEtiqueta etiquetaPallet = etiqueta(erpdb::demo::kPalletLayout, QStringLiteral("ISENTO"));
    etiquetaPallet.idPallet = pallet;

    // Each run is waited for before the next one starts, so the box label is the first job and the
    // pallet label the second.
    ASSERT_TRUE(labels::TGeraEtiquetaTesteira::CriarEtq(caixa).WaitFor(20000));
    ASSERT_TRUE(labels::TGeraEtiquetaTesteira::CriarEtq(etiquetaPallet).WaitFor(20000));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    const auto jobs = printer.waitForJobs(2);
    ASSERT_EQ(jobs.size(), 2u);

    const QString boxRead = scanned(jobs[0]);
    EXPECT_EQ(boxRead, erpdb::demo::boxBarcode(erpdb::demo::loadBarcodeLayout(*session), box));
    session::BarcodeLayouts layouts(database.databaseName());
    // The way back: the text taken from the printed label is cut by the stored layouts and must
    // give the number the box is recorded under.
    const session::BoxNumberCut cut = layouts.numeroCaixa(boxRead);
    EXPECT_EQ(cut.numero, numero);
    // The pallet id is padded with zeros to twelve digits: 42 would read P000000000042.
    EXPECT_EQ(scanned(jobs[1]), QStringLiteral("P%1").arg(pallet, 12, 10, QLatin1Char('0')));
}

TEST_F(DemoLabelTest, the_fixed_layouts_print_a_box_in_lines_and_in_unicode_through_the_engine) {
    labels::TEtiqueta e;
    e.dataBaseName = database.databaseName();
    e.imprimeTesteira = true;
    e.portaImpressora = printer.portName();
    e.qtdEtiquetas = 1;
    e.codigoEmpresa = erpdb::demo::kCompany;
    e.numeroCaixa =
        session->queryValue(QStringLiteral("select min(numero_caixa) from norda_pcp.lote_entrada"))
            .toString();
    e.idLayoutImpressao = erpdb::demo::kFixedBoxLayout;
    // Both layouts belong to one label, so the run sends two jobs, the main layout first, but
    // reports a single result.
    e.idLayoutImpressaoSecundaria = erpdb::demo::kFixedUnicodeBoxLayout;
    const auto run = labels::TGeraEtiquetaTesteira::CriarEtq(e);
    ASSERT_TRUE(run.WaitFor(20000));

    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    const auto jobs = printer.waitForJobs(2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(jobs[0].startsWith(e.numeroCaixa.toLatin1())) << jobs[0].toStdString();
    EXPECT_TRUE(jobs[0].contains("Produzido em ")) << jobs[0].toStdString();
    // Letters such as Ł and ż do not exist in Latin-1, so this job is decoded as UTF-8, the
    // encoding ^CI28 selects.
    EXPECT_EQ(QString::fromUtf8(jobs[1]),
              QStringLiteral("^XA^CI28^FO40,40^A0N,40,40^FDŁopatka wieprzowa mrożona^FS^XZ\r\n"));
    ASSERT_EQ(run.Resultados().size(), 1);
    EXPECT_TRUE(run.Resultados()[0].impressa);
}

}  // namespace
