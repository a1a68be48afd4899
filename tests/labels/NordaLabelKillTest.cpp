// A recording run of norda-label killed at random moments, as a weighing station that loses power
// would be: afterwards every box in the production record has its label at the printer or was named
// as one to check, and no label at the printer belongs to a box that is not in the record.
#include "DemoPlantFixture.h"
#include "support/Receivers.h"

#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

const QString kTerminal = QStringLiteral("KILL-TEST");
constexpr int kSlowLayout = 901;

class NordaLabelKillTest : public labelstest::DemoPlantTest {
protected:
    void SetUp() override {
        DemoPlantTest::SetUp();
        if (HasFatalFailure())
            return;
        // A printer that takes a little while to say it took the label: kills land while labels
        // are leaving as well as between them.
        printer.setCloseDelay(std::chrono::milliseconds(4));
        // The demo's box label with a data query that takes a few milliseconds: kills land between
        // a box's recording and its label leaving too.
        auto session = erpdb::Session::openTrusted(path);
        session->execute(
            QStringLiteral(
                "insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, "
                "layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi) "
                "select :lento, descricao, ativo, novo_layout, 'SELECT x.*, (SELECT COUNT(*) FROM "
                "norda_pcp.lote_entrada a, norda_pcp.lote_entrada b WHERE a.id_lote_entrada <= 400 AND "
                "b.id_lote_entrada <= 400) LENTO FROM (' || sql || chr(10) || ') x', layout_etiqueta, "
                "layout_etiqueta_300dpi, layout_etiqueta_600dpi from norda_ven.layout_exp where "
                "id_layout_exp = :caixa"),
            {{QStringLiteral("lento"), kSlowLayout}, {QStringLiteral("caixa"), erpdb::demo::kBoxLayout}});
    }

    // What a finished run said: the boxes that came out, and what it resolved.
    void collect(QProcess& p) {
        for (const QString& line :
             QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            out.insert(line.trimmed());
        static const QRegularExpression resolved(
            QStringLiteral("^norda-label: resolved box (\\S+) of terminal \\S+: (kept|taken out)"),
            QRegularExpression::MultilineOption);
        const QString errors = QString::fromUtf8(p.readAllStandardError());
        for (auto it = resolved.globalMatch(errors); it.hasNext();) {
            const auto m = it.next();
            (m.captured(2) == u"kept" ? kept : takenOut).insert(m.captured(1));
        }
    }

    testsupport::TcpReceiver printer;
    QSet<QString> out, kept, takenOut;
};

TEST_F(NordaLabelKillTest, a_run_killed_anywhere_leaves_every_box_with_its_label_or_named) {
    const unsigned seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    const QStringList run{QStringLiteral("--layout"),
                          QString::number(kSlowLayout),
                          QStringLiteral("--port"),
                          printer.portName(),
                          QStringLiteral("--order-item"),
                          QString::number(erpdb::demo::kProductionItem),
                          QStringLiteral("--net"),
                          QStringLiteral("15.25"),
                          QStringLiteral("--pieces"),
                          QStringLiteral("12"),
                          QStringLiteral("--count"),
                          QStringLiteral("6"),
                          QStringLiteral("--record"),
                          QStringLiteral("--shelf"),
                          QStringLiteral("P"),
                          QStringLiteral("--terminal"),
                          kTerminal};
    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        const std::unique_ptr<QProcess> p = startLabel(run);
        if (round % 3 == 0) {
            // Anywhere from the start: logging in, the first box, its label.
            QThread::usleep(std::uniform_int_distribution<unsigned long>(0, 60000)(random));
        } else {
            // Anywhere within the run once its first label is out.
            p->waitForReadyRead(10000);
            QThread::usleep(std::uniform_int_distribution<unsigned long>(0, 40000)(random));
        }
        p->kill();
        p->waitForFinished(10000);
        collect(*p);
    }
    const std::unique_ptr<QProcess> last = startLabel({QStringLiteral("--resolve-pending")});
    ASSERT_TRUE(last->waitForFinished(30000));
    EXPECT_EQ(last->exitCode(), 0);
    collect(*last);

    // Every job the printer holds names its box; a job cut short by the kill may name none.
    QSet<QString> printed;
    static const QRegularExpression caixa(QStringLiteral("\\^FDCAIXA (\\d+)\\^FS"));
    for (const QByteArray& job : printer.waitForJobs(0)) {
        const auto m = caixa.match(QString::fromUtf8(job));
        if (m.hasMatch())
            printed.insert(m.captured(1));
    }
    const QSet<QString> recorded =
        column(QStringLiteral("select numero_caixa from norda_pcp.lote_entrada where nome_terminal = :t"),
               {{QStringLiteral("t"), kTerminal}});
    ASSERT_FALSE(recorded.isEmpty());
    EXPECT_FALSE(takenOut.isEmpty() && kept.isEmpty()) << "no kill left anything to resolve";
    for (const QString& box : recorded)
        EXPECT_TRUE(printed.contains(box) || kept.contains(box))
            << "recorded without a label: " << box.toStdString();
    for (const QString& box : printed)
        EXPECT_TRUE(recorded.contains(box)) << "a label for a box not recorded: " << box.toStdString();
    for (const QString& box : out)
        EXPECT_TRUE(printed.contains(box) && recorded.contains(box))
            << "said to be out: " << box.toStdString();
    for (const QString& box : takenOut)
        EXPECT_FALSE(recorded.contains(box)) << box.toStdString();
    EXPECT_TRUE(column(QStringLiteral("select id_lote_entrada from norda_pcp.etiqueta_pendente")).isEmpty());
    // Nothing of a box taken out stays on a shelf.
    EXPECT_TRUE(
        column(QStringLiteral("select ip.id_item_prateleira from norda_pcp.item_prateleira ip where "
                              "ip.id_lote_entrada is not null and not exists (select 1 from "
                              "norda_pcp.lote_entrada l where l.id_lote_entrada = ip.id_lote_entrada)"))
            .isEmpty());
}

}  // namespace
