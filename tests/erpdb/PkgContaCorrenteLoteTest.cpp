// The box account package: an exit or entry is booked in the caller's transaction and goes with
// it when that is rolled back; calls it cannot book faithfully are refused and write nothing.
#include "db/DatabaseError.h"
#include "support/ErpDbFixture.h"

#include <QDateTime>

using testsupport::ErpDbTest;

namespace {

// Runs the booking procedure of the box account through one anonymous block in which the lot,
// document, production date and posting type are bound and the other arguments are fixed. SetUp
// stores the box, incluir runs the block on the fixture's session and hands back the database's
// message, or an empty string when it went through, and rows counts what was written. The cases
// compare the stored row, the refusals and the effect of a rollback.
const QString kIncluir = QStringLiteral(
    "BEGIN norda_pcp.pkg_conta_corrente_lote.incluir(:lote, :documento, NULL, NULL, NULL, NULL, 7, 40, "
    "'C-5', :data_producao, 21.5, :lote, 4, 'PRD', NULL, :lancamento, 0); END;");

}  // namespace

class PkgContaCorrenteLoteTest : public ErpDbTest {
protected:
    void SetUp() override {
        ErpDbTest::SetUp();
        // The box has to exist before a booking: an unknown one is refused, as the case with box 6
        // shows. Its number and product agree with the literals 'C-5' and 7 in the block.
        exec(QStringLiteral(
            "insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto) "
            "values (5, 'C-5', 7)"));
    }

    QString incluir(double lote, const QVariant& documento, const QString& lancamento) {
        try {
            session().execute(kIncluir,
                              {{QStringLiteral("lote"), lote},
                               {QStringLiteral("documento"), documento},
                               {QStringLiteral("data_producao"), QDateTime(QDate(2026, 11, 3), QTime())},
                               {QStringLiteral("lancamento"), lancamento}});
        } catch (const db::DatabaseError& e) {
            return e.message();
        }
        return {};
    }

    int rows() { return value(QStringLiteral("select count(*) from norda_pcp.conta_corrente_lote")).toInt(); }
};

TEST_F(PkgContaCorrenteLoteTest, books_the_movement_with_its_box_product_and_warehouse) {
    ASSERT_EQ(incluir(5, QVariant(), QStringLiteral("S")), QString());
    // Joining the columns checks the row in one comparison. The single bind :lote fills two
    // arguments, and both box columns read 5; the last part is 0 when the row was created today.
    EXPECT_EQ(value(QStringLiteral(
                        "select id_lote_entrada || '|' || id_lote_entrada_origem || '|' || "
                        "sequencial_produto || '|' || codigo_almoxarifado || '|' || numero_caixa || '|' || "
                        "to_char(data_producao, 'DD/MM/YYYY') || '|' || tipo_lancamento || '|' || "
                        "usuario_criacao || '|' || (trunc(data_criacao) - trunc(sysdate)) "
                        "from norda_pcp.conta_corrente_lote"))
                  .toString(),
              QStringLiteral("5|5|7|40|C-5|03/11/2026|S|NORDA|0"));
}

TEST_F(PkgContaCorrenteLoteTest, refused_calls_write_nothing) {
    struct Case {
        const char* name;
        double lote;
        QVariant documento;
        QString lancamento;
        QString error;
    };
    // Each case departs from the accepted call in one argument only: box 6 for 5, document 12 for
    // null, or posting X for S.
    const Case cases[] = {
        {"box not found", 6, QVariant(), QStringLiteral("S"),
         QStringLiteral("ORA-20101: Caixa 6 não encontrada.")},
        {"document reference", 5, 12, QStringLiteral("S"),
         QStringLiteral("ORA-20102: Documento de origem não suportado nesta base.")},
        {"unknown posting", 5, QVariant(), QStringLiteral("X"),
         QStringLiteral("ORA-20102: Tipo de lançamento inválido: X.")},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(incluir(c.lote, c.documento, c.lancamento).startsWith(c.error)) << c.name;
        EXPECT_EQ(rows(), 0) << c.name;
    }
}

TEST_F(PkgContaCorrenteLoteTest, a_rolled_back_transaction_takes_the_movement_with_it) {
    session().begin();
    ASSERT_EQ(incluir(5, QVariant(), QStringLiteral("S")), QString());
    // Shows that there was a row to lose; without it, the 0 after the rollback would also pass for
    // a call that wrote nothing.
    EXPECT_EQ(rows(), 1);
    session().rollback();
    EXPECT_EQ(rows(), 0);
}
