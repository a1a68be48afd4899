// The undo of a failed label: each flag switches only its own step, the replaced box of a
// reprocessing comes back with only its newest account entry of today removed, and the undo
// commits what it did but touches nothing when nothing was recorded.
#include "db/Database.h"
#include "db/Transaction.h"
#include "labels/DesfazEtiqueta.h"
#include "support/ErpDbFixture.h"

#include <ostream>
#include <string>
#include <vector>

using labels::DesfazEtiqueta;
using labels::DesfazFlags;
using testsupport::ErpDbTest;

namespace {

constexpr double kGerado = 10;   // the failed label's box
constexpr double kAnterior = 5;  // the box it replaced
constexpr double kVizinho = 3;   // another box on the same shelf

const QString kMotivo = QStringLiteral("04-Falha na impressão");

DesfazFlags flags(bool prateleira, bool loteEntrada, int reprocessamento) {
    return {prateleira, loteEntrada, reprocessamento, kGerado, kAnterior};
}

// What the undo may change, as another terminal sees it.
struct State {
    QVariant shelfOfGerado;  // the box in the position that held the failed label's box
    QVariant shelfOfVizinho;
    bool geradoExists = false;
    int anteriorReprocessamento = -1;
    int anteriorCancelado = -1;
    std::vector<int> accountRows;
    int cancelledLabels = 0;

    bool operator==(const State&) const = default;
};

void PrintTo(const State& s, std::ostream* os) {
    *os << "{shelf " << s.shelfOfGerado.toString().toStdString() << "/"
        << s.shelfOfVizinho.toString().toStdString() << ", box " << s.geradoExists << ", replaced "
        << s.anteriorReprocessamento << "/" << s.anteriorCancelado << ", accounts";
    for (int id : s.accountRows)
        *os << " " << id;
    *os << ", cancelled " << s.cancelledLabels << "}";
}

}  // namespace

class DesfazEtiquetaTest : public ErpDbTest {
protected:
    void SetUp() override {
        ErpDbTest::SetUp();
        const QString box = QStringLiteral(
            "insert into norda_pcp.lote_entrada (id_lote_entrada, sequencial_produto, reprocessamento, "
            "cancelado) values (:id, 7, :r, :c)");
        exec(box, {{QStringLiteral("id"), kGerado}, {QStringLiteral("r"), 1}, {QStringLiteral("c"), 0}});
        exec(box, {{QStringLiteral("id"), kAnterior}, {QStringLiteral("r"), 1}, {QStringLiteral("c"), 1}});
        exec(box, {{QStringLiteral("id"), kVizinho}, {QStringLiteral("r"), 0}, {QStringLiteral("c"), 0}});
        exec(QStringLiteral("insert into norda_pcp.prateleira (id_prateleira) values (1)"));
        const QString item = QStringLiteral(
            "insert into norda_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, "
            "id_lote_entrada) "
            "values (:id, 1, :id, :lote)");
        exec(item, {{QStringLiteral("id"), 1}, {QStringLiteral("lote"), kGerado}});
        exec(item, {{QStringLiteral("id"), 2}, {QStringLiteral("lote"), kVizinho}});
        // The replaced box's account: two entries today, an older one with a higher key, and
        // another box's entry of today with the highest key.
        const QString account = QStringLiteral(
            "insert into norda_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, "
            "data_criacao) "
            "values (:id, :lote, trunc(sysdate) + :dia)");
        const struct {
            int id;
            double lote;
            double dia;
        } rows[] = {
            {100, kAnterior, 0}, {101, kAnterior, 0.99999}, {102, kAnterior, -0.5}, {103, kVizinho, 0.5}};
        for (const auto& r : rows)
            exec(account, {{QStringLiteral("id"), r.id},
                           {QStringLiteral("lote"), r.lote},
                           {QStringLiteral("dia"), r.dia}});
        before_ = state();
    }

    State state() {
        auto other = openSession();
        const auto one = [&](const QString& sql, double id) {
            return other->queryValue(sql, {{QStringLiteral("id"), id}});
        };
        State s;
        const QString shelf = QStringLiteral(
            "select id_lote_entrada from norda_pcp.item_prateleira where id_item_prateleira = :id");
        s.shelfOfGerado = one(shelf, 1);
        s.shelfOfVizinho = one(shelf, 2);
        s.geradoExists =
            one(QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_lote_entrada = :id"),
                kGerado)
                .toInt() == 1;
        const db::ResultSet box = other->query(
            QStringLiteral(
                "select reprocessamento, cancelado from norda_pcp.lote_entrada where id_lote_entrada = :id"),
            {{QStringLiteral("id"), kAnterior}});
        s.anteriorReprocessamento = box.at(0, 0).toInt();
        s.anteriorCancelado = box.at(0, 1).toInt();
        const db::ResultSet accounts =
            other->query(QStringLiteral("select id_conta_corrente_lote from norda_pcp.conta_corrente_lote "
                                        "order by id_conta_corrente_lote"));
        for (int r = 0; r < accounts.rowCount; ++r)
            s.accountRows.push_back(accounts.at(r, 0).toInt());
        s.cancelledLabels =
            other
                ->queryValue(QStringLiteral("select count(*) from norda_pcp.etiqueta_cancelada "
                                            "where cancelada_impressao = 1 and motivo = :motivo"),
                             {{QStringLiteral("motivo"), kMotivo}})
                .toInt();
        return s;
    }

    State before_;
};

struct UndoCase {
    const char* name;
    DesfazFlags flags;
    bool shelfCleared;
    bool boxDeleted;
    bool boxRestored;
};

void PrintTo(const UndoCase& c, std::ostream* os) {
    *os << c.name;
}

class DesfazEtiquetaFlagTest : public DesfazEtiquetaTest, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(DesfazEtiquetaFlagTest, undoes_the_steps_its_flags_switch_and_commits) {
    const UndoCase& c = GetParam();
    State expected = before_;
    if (c.shelfCleared)
        expected.shelfOfGerado = QVariant();
    if (c.boxDeleted) {
        expected.geradoExists = false;
        expected.cancelledLabels = 1;  // kept by the database as cancelled by its own printing
    }
    if (c.boxRestored) {
        expected.anteriorReprocessamento = 0;
        expected.anteriorCancelado = 0;
        expected.accountRows = {100, 102, 103};  // only the newest entry of today goes
    }

    DesfazEtiqueta(database(), c.flags, kMotivo);

    EXPECT_FALSE(session().inTransaction());
    EXPECT_EQ(state(), expected);  // as another terminal sees it: committed
    EXPECT_EQ(session()
                  .packageVariable(QStringLiteral("NORDA_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO"))
                  .toInt(),
              0);
}

INSTANTIATE_TEST_SUITE_P(Flags, DesfazEtiquetaFlagTest,
                         ::testing::Values(UndoCase{"shelf", flags(true, false, 0), true, false, false},
                                           UndoCase{"lot_entry", flags(false, true, 0), false, true, false},
                                           UndoCase{"reprocessing", flags(false, false, 1), false, false,
                                                    true},
                                           UndoCase{"all", flags(true, true, 1), true, true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(DesfazEtiquetaTest, with_nothing_recorded_it_writes_and_commits_nothing) {
    // The caller's open transaction shows whether the undo committed: it would end it.
    db::Transaction caller(database());
    for (int reprocessamento : {0, 2}) {
        SCOPED_TRACE(reprocessamento);
        DesfazEtiqueta(database(), flags(false, false, reprocessamento), kMotivo);
        EXPECT_TRUE(session().inTransaction());
        EXPECT_EQ(state(), before_);
    }
    caller.rollback();
}

TEST_F(DesfazEtiquetaTest, inside_the_callers_transaction_it_leaves_the_commit_to_the_caller) {
    db::Transaction caller(database());
    DesfazEtiqueta(database(), flags(true, true, 1), kMotivo);
    EXPECT_TRUE(session().inTransaction());
    EXPECT_EQ(state(), before_);  // not yet visible to another terminal
    caller.rollback();
    EXPECT_EQ(state(), before_);
}
