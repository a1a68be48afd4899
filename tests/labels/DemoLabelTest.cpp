// Labels of the demo plant printed through the engine, on either back end: what reaches the printer
// carries, in its barcode, exactly the text the pallet window reads back to the same box or pallet.
#include "labels/U_EtiquetaZPL.h"
#include "labels/U_GeraEtiquetaProducao.h"

#include "db/Database.h"
#include "demo/Barcodes.h"
#include "demo/Demo.h"
#include "erpdb/ErpDatabase.h"
#include "erpdb/Session.h"
#include "session/BarcodeLayouts.h"
#include "ui/Modal.h"
#include "ui/U_MensagemPadrao.h"

#include "support/DemoDatabase.h"
#include "support/Receivers.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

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

// The width a line of font 0 takes, in dots, for a character height `h`: capitals and digits are
// about half as wide as they are high in that condensed face, small letters a little less, blanks
// and punctuation a quarter. Rough, but it is what decides whether "15,367 kg" is still on the label.
double largura(const QString& texto, int h) {
    double em = 0;
    for (const QChar c : texto)
        em += c.isUpper() ? 0.55 : c.isDigit() ? 0.5 : c.isLower() ? 0.45 : 0.25;
    return em * h;
}

// The text fields of a ZPL label that run past its right edge (fields wrapped by ^FB excepted).
QStringList foraDaEtiqueta(const QByteArray& label) {
    const QString zpl = QString::fromUtf8(label);
    static const QRegularExpression larguraEtiqueta(QStringLiteral(R"(\^PW(\d+))"));
    static const QRegularExpression campo(QStringLiteral(R"(\^FO(\d+),\d+\^A0N,(\d+),\d+\^FD(.*?)\^FS)"));
    const int pw = larguraEtiqueta.match(zpl).captured(1).toInt();
    QStringList fora;
    for (auto it = campo.globalMatch(zpl); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1).toInt() + largura(m.captured(3), m.captured(2).toInt()) > pw)
            fora << m.captured(3);
    }
    return fora;
}

class DemoLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        demo = std::make_unique<testsupport::DemoDatabase>(dir);
        path = demo->path();
        session = erpdb::Session::openTrusted(path);
        session->company = erpdb::demo::kCompany;
        database.bindHandle(session.get());
        ui::Modal::setTestMode(true);
        ui::Modal::setDefaultAction([this](QDialog& dialog) {
            if (auto* m = qobject_cast<ui::TF_MensagemPadrao*>(&dialog))
                messages << m->lblMsg->text();
        });
    }
    void TearDown() override {
        labels::AguardaEtiquetas();
        database.detachHandle();
        session.reset();
        ui::Modal::resetTestState();
        ui::Modal::setTestMode(false);
    }

    QTemporaryDir dir;
    std::unique_ptr<testsupport::DemoDatabase> demo;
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

TEST_F(DemoLabelTest, every_text_of_the_demo_box_and_pallet_labels_fits_the_label_at_every_resolution) {
    // The heaviest box and pallet: the widest weights the demo prints.
    const QString numero =
        session
            ->queryValue(QStringLiteral("select max(numero_caixa) from norda_pcp.lote_entrada where peso = "
                                        "(select max(peso) from norda_pcp.lote_entrada)"))
            .toString();
    const double pallet =
        session
            ->queryValue(QStringLiteral("select max(id_pallet) from norda_pcp.pallet where peso = "
                                        "(select max(peso) from norda_pcp.pallet)"))
            .toDouble();
    labels::TParametrosEtiquetaList parametros;
    parametros.Add({QStringLiteral("NUMERO_CAIXA"), numero, db::ftString});
    parametros.Add({QStringLiteral("ID_PALLET"), pallet, db::ftFloat});
    parametros.Add({QStringLiteral("CODIGO_EMPRESA"), erpdb::demo::kCompany, db::ftFloat});
    const int layouts[] = {erpdb::demo::kBoxLayout,          erpdb::demo::kExportBoxLayout,
                           erpdb::demo::kPalletLayout,       erpdb::demo::kMixedPalletLayout,
                           erpdb::demo::kWeightPalletLayout, erpdb::demo::kExportPalletLayout};
    std::size_t jobs = 0;
    for (const int layout : layouts) {
        for (const char* resolucao : {"1", "2", "3"}) {
            SCOPED_TRACE(testing::Message() << "layout " << layout << ", resolution " << resolucao);
            parametros.ImprimeEtiquetaLayout(database, printer.portName(), {}, QString::fromLatin1(resolucao),
                                             layout);
            const auto printed = printer.waitForJobs(++jobs);
            ASSERT_EQ(printed.size(), jobs);
            EXPECT_EQ(foraDaEtiqueta(printed.back()), QStringList{}) << printed.back().toStdString();
        }
    }
}

// The demo on this run's back end: the server when the program runs again as labels_server.
TEST_F(DemoLabelTest, a_box_label_prints_its_weights_with_the_plants_decimal_comma) {
    // As the host's session: the plant's NLS settings, which the label engine's session copies.
    session->execute(QStringLiteral("BEGIN NORDA.SET_NLS_PARAMETERS; END;"));
    const QString numero =
        session
            ->queryValue(
                QStringLiteral("select numero_caixa from norda_pcp.lote_entrada where id_lote_entrada = 1"))
            .toString();

    ASSERT_TRUE(
        labels::TGeraEtiquetaTesteira::CriarEtq(etiqueta(erpdb::demo::kBoxLayout, numero)).WaitFor(20000));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    const auto jobs = printer.waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);

    // Box 1 of the demo: 14.55 kg in a 1.28 kg box.
    const QString label = QString::fromUtf8(jobs[0]);
    EXPECT_TRUE(label.contains(QStringLiteral("^FDPESO LÍQUIDO: 14,550 kg^FS"))) << label.toStdString();
    EXPECT_TRUE(label.contains(QStringLiteral("Tara: 1,280 kg^FS"))) << label.toStdString();
    EXPECT_TRUE(label.contains(QStringLiteral("^FDPeso bruto: 15,830 kg^FS"))) << label.toStdString();
}

}  // namespace
