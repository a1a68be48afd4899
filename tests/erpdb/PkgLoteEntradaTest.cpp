// NORDA_PCP.PKG_LOTE_ENTRADA and the cancelled labels of deleted boxes: the reason is kept only for
// a box the label thread deletes while it cancels its own label, the package variables belong to
// one session, and the undo block resets them when its delete fails.
#include "db/DatabaseError.h"
#include "support/ErpDbFixture.h"
#include "support/Errors.h"

using testsupport::databaseErrorOf;
using testsupport::ErpDbTest;

namespace {

const QString kCancelando = QStringLiteral("NORDA_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO");
const QString kMotivo = QStringLiteral("NORDA_PCP.PKG_LOTE_ENTRADA.V_MOTIVO_NAO_IMPRESSAO");

// The label thread's undo of a label, as the module sends it.
const QString kCancelBlock = QStringLiteral(
    "BEGIN norda_pcp.pkg_lote_entrada.v_cancelando_impressao := 1; "
    "norda_pcp.pkg_lote_entrada.v_motivo_nao_impressao := :motivo; "
    "DELETE FROM norda_pcp.lote_entrada WHERE id_lote_entrada = :id; "
    "norda_pcp.pkg_lote_entrada.v_cancelando_impressao := 0; "
    "EXCEPTION WHEN OTHERS THEN norda_pcp.pkg_lote_entrada.v_cancelando_impressao := 0; RAISE; END;");
const QString kPlainDelete = QStringLiteral("DELETE FROM norda_pcp.lote_entrada WHERE id_lote_entrada = :id");

}  // namespace

class PkgLoteEntradaTest : public ErpDbTest {
protected:
    void SetUp() override {
        ErpDbTest::SetUp();
        for (int id : {1, 2})
            exec(QStringLiteral("insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                                "sequencial_produto, peso) values (:id, :caixa, 7, 12.5)"),
                 {{QStringLiteral("id"), id}, {QStringLiteral("caixa"), QStringLiteral("CX%1").arg(id)}});
    }

    erpdb::Session::Params box(int id, const QString& motivo = {}) {
        return {{QStringLiteral("id"), id}, {QStringLiteral("motivo"), motivo}};
    }
    struct Cancelled {
        int rows = 0;
        int canceladaImpressao = -1;
        QVariant motivo;
    };
    Cancelled cancelled(erpdb::Session& s, int id) {
        const db::ResultSet r =
            s.query(QStringLiteral("select cancelada_impressao, motivo from norda_pcp.etiqueta_cancelada "
                                   "where id_lote_entrada = :id"),
                    {{QStringLiteral("id"), id}});
        Cancelled c;
        c.rows = r.rowCount;
        if (r.rowCount > 0) {
            c.canceladaImpressao = r.at(0, 0).toInt();
            c.motivo = r.at(0, 1);
        }
        return c;
    }
    int boxes() { return value(QStringLiteral("select count(*) from norda_pcp.lote_entrada")).toInt(); }
};

TEST_F(PkgLoteEntradaTest, a_new_session_starts_with_the_declared_values) {
    EXPECT_EQ(session().packageVariable(kCancelando), QVariant(0.0));
    EXPECT_TRUE(session().packageVariable(kMotivo).isNull());
}

TEST_F(PkgLoteEntradaTest,
       a_deleted_box_keeps_its_label_with_the_reason_only_when_its_printing_cancelled_it) {
    const struct {
        const char* name;
        QString before;  // a block run first, leaving the session's variables as it sets them
        QString statement;
        int canceladaImpressao;
        QVariant motivo;
    } cases[] = {
        {"plain delete", {}, kPlainDelete, 0, {}},
        {"undo block", {}, kCancelBlock, 1, QStringLiteral("04-Falha na impressão")},
        {"plain delete after an undo block",
         kCancelBlock,
         kPlainDelete,
         0,
         {}},  // the reason stays in the session but belongs to the earlier box
        {"reason without the cancelling flag",
         QStringLiteral("begin norda_pcp.pkg_lote_entrada.v_motivo_nao_impressao := 'x'; end;"),
         kPlainDelete,
         0,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto terminal = openSession();
        exec(QStringLiteral("delete from norda_pcp.etiqueta_cancelada"));
        if (!c.before.isEmpty())
            terminal->execute(c.before, box(99, QStringLiteral("01-Prateleira")));  // no box 99
        const double before = terminal->queryValue(QStringLiteral("select sysdate from dual")).toDouble();
        terminal->execute(c.statement, box(1, QStringLiteral("04-Falha na impressão")));
        const double after = terminal->queryValue(QStringLiteral("select sysdate from dual")).toDouble();

        const Cancelled got = cancelled(*terminal, 1);
        EXPECT_EQ(got.rows, 1);
        EXPECT_EQ(got.canceladaImpressao, c.canceladaImpressao);
        EXPECT_EQ(got.motivo, c.motivo);
        EXPECT_EQ(terminal->packageVariable(kCancelando).toInt(), 0);
        const db::ResultSet row = terminal->query(QStringLiteral(
            "select numero_caixa, sequencial_produto, peso_liquido, usuario, data_cancelamento "
            "from norda_pcp.etiqueta_cancelada"));
        ASSERT_EQ(row.rowCount, 1);
        EXPECT_EQ(row.at(0, 0).toString(), QStringLiteral("CX1"));
        EXPECT_EQ(row.at(0, 1).toInt(), 7);
        EXPECT_DOUBLE_EQ(row.at(0, 2).toDouble(), 12.5);
        EXPECT_EQ(row.at(0, 3).toString(), QStringLiteral("NORDA"));
        EXPECT_GE(row.at(0, 4).toDouble(), before);
        EXPECT_LE(row.at(0, 4).toDouble(), after);

        // Put the box back for the next case.
        exec(
            QStringLiteral("insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                           "sequencial_produto, peso) values (1, 'CX1', 7, 12.5)"));
    }
}

TEST_F(PkgLoteEntradaTest, each_session_deletes_with_its_own_variables) {
    auto printing = openSession();
    auto other = openSession();
    // The printing terminal is inside its undo: the flag is up in its session only.
    printing->execute(QStringLiteral("begin norda_pcp.pkg_lote_entrada.v_cancelando_impressao := 1; "
                                     "norda_pcp.pkg_lote_entrada.v_motivo_nao_impressao := :motivo; end;"),
                      {{QStringLiteral("motivo"), QStringLiteral("02-Sem dados")}});
    EXPECT_EQ(other->packageVariable(kCancelando).toInt(), 0);
    EXPECT_TRUE(other->packageVariable(kMotivo).isNull());

    other->execute(kPlainDelete, box(2));
    printing->execute(kPlainDelete, box(1));

    const Cancelled byOther = cancelled(*other, 2);
    EXPECT_EQ(byOther.canceladaImpressao, 0);
    EXPECT_TRUE(byOther.motivo.isNull());
    const Cancelled byPrinting = cancelled(*other, 1);
    EXPECT_EQ(byPrinting.canceladaImpressao, 1);
    EXPECT_EQ(byPrinting.motivo.toString(), QStringLiteral("02-Sem dados"));
}

TEST_F(PkgLoteEntradaTest, a_failed_undo_block_resets_the_flag_raises_and_keeps_the_box) {
    // The undo block with a step that fails after the delete (there is no company 99).
    QString failing = kCancelBlock;
    failing.replace(QStringLiteral("norda_pcp.pkg_lote_entrada.v_cancelando_impressao := 0; EXCEPTION"),
                    QStringLiteral("norda.pkg_norda.set_empresa(99); EXCEPTION"));
    ASSERT_NE(failing, kCancelBlock);

    const QString error =
        databaseErrorOf([&] { session().execute(failing, box(1, QStringLiteral("05-x"))); });
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-20000"))) << error.toStdString();
    EXPECT_EQ(session().packageVariable(kCancelando).toInt(), 0);
    EXPECT_EQ(boxes(), 2);
    EXPECT_EQ(cancelled(session(), 1).rows, 0);

    // A later delete of the same session is an ordinary one.
    exec(kPlainDelete, box(1));
    EXPECT_EQ(cancelled(session(), 1).canceladaImpressao, 0);
}
