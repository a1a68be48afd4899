// The pallet package: it re-checks every box and pallet itself, keeps the pallet's situation and
// weight in step, and never lets two terminals put one box on two pallets.
#include "db/DatabaseError.h"
#include "erpdb/PackageSession.h"
#include "erpdb/Packages.h"
#include "support/ErpDbFixture.h"

#include <QRegularExpression>

#include <atomic>
#include <thread>

using testsupport::ErpDbTest;

namespace {

// Drives the pallet procedures as SQL blocks and checks the boxes, pallets, addresses and stays
// they leave behind. The base fixture builds pallets and boxes in the states the rules tell apart,
// and a derived one adds addresses and complete pallets for storing. Helpers such as add and store
// return the database's message, empty on success, and can run on a session of the caller's
// choice, which the tests with two threads need. One test calls the procedures directly on a
// session that records the order of locks, reads and writes.
const QString kAdd = QStringLiteral(
    "BEGIN \n   norda_pcp.pkg_pallet.adiciona_caixa_pallet(:id_pallet, :id_camara, :id_lote_entrada); "
    "\nEND;");
// The box comes before the chamber here, while the block for adding takes the chamber before the
// box; the binds are named, so callers need not follow either order.
const QString kRemove = QStringLiteral(
    "BEGIN \n   norda_pcp.pkg_pallet.retira_caixa_pallet(:id_lote_entrada, :id_camara); \nEND;");
// The commit is part of the block, so a successful close is final at once and a rollback by the
// caller afterwards cannot take it back.
const QString kClose = QStringLiteral(
    " begin /*PRG# 6312*/ \n norda_pcp.pkg_pallet.fechar_pallet(:id_pallet); \n commit; \n end; ");

}  // namespace

class PkgPalletTest : public ErpDbTest {
protected:
    void SetUp() override {
        ErpDbTest::SetUp();
        // Product 10 goes three boxes to a pallet; pallet 1 holds it, pallet 2 is closed, 3 is mixed.
        exec(
            QStringLiteral("insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao, "
                           "quantidade_caixa_pallet) values (10, '1001', 'Picanha', 3)"));
        // The values are the key, situation, type, product, origin and opening date. Situation 'I'
        // accepts boxes and 'E' is refused as closed; type 'M' carries no product, and so no
        // quantity to fill up to.
        const char* pallets[] = {"(1, 'I', 'N', 10, 'E', sysdate)", "(2, 'E', 'N', 10, 'E', sysdate)",
                                 "(3, 'I', 'M', null, 'E', sysdate)"};
        for (const char* p : pallets)
            exec(
                QStringLiteral("insert into norda_pcp.pallet (id_pallet, situacao, tipo, sequencial_produto, "
                               "origem, data_abertura) values ") +
                QLatin1String(p));
        // Boxes 1..6 free; 7 cancelled; 8 shipped; 9 sold on an order; 10 on pallet 3.
        for (int id = 1; id <= 10; ++id)
            exec(QStringLiteral(
                     "insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                     "sequencial_produto, peso, cancelado, expedido, id_item_pedido_lote, id_pallet) "
                     "values (:id, :n, 10, 12.5, :c, :e, :i, :p)"),
                 {{"id", id},
                  {"n", QStringLiteral("CX%1").arg(id)},
                  {"c", id == 7 ? 1 : 0},
                  {"e", id == 8 ? 1 : 0},
                  {"i", id == 9 ? QVariant(55) : QVariant()},
                  {"p", id == 10 ? QVariant(3) : QVariant()}});
    }
    // Without a session in on, the call runs on the fixture's own. A thread has to pass the one it
    // opened, since two threads sharing a session would also share its transaction. The chamber is
    // bound as null.
    QString add(double pallet, double box, erpdb::Session* on = nullptr) {
        try {
            (on ? *on : session())
                .execute(kAdd, {{"id_pallet", pallet}, {"id_camara", QVariant()}, {"id_lote_entrada", box}});
        } catch (const db::DatabaseError& e) {
            return e.message();
        }
        return {};
    }
    QString situation(int pallet) {
        return value(QStringLiteral("select situacao from norda_pcp.pallet where id_pallet = :p"),
                     {{"p", pallet}})
            .toString();
    }
    // A null result means that the box is on no pallet.
    QVariant palletOf(int box) {
        return value(
            QStringLiteral("select id_pallet from norda_pcp.lote_entrada where id_lote_entrada = :b"),
            {{"b", box}});
    }
};

TEST_F(PkgPalletTest, refuses_every_box_it_must_not_take_and_changes_nothing) {
    // Box 9 is not marked as shipped; its order item alone gets it the same message as box 8. In
    // the first four cases the pallet is a good one, and in the next two the box is, so a single
    // rule decides each refusal.
    const struct {
        double pallet;
        double box;
        const char* error;
    } cases[] = {
        {1, 7, "ORA-20102: A caixa CX7 está cancelada."},
        {1, 8, "ORA-20102: A caixa CX8 já foi expedida."},
        {1, 9, "ORA-20102: A caixa CX9 já foi expedida."},
        {1, 10, "ORA-20102: A caixa CX10 já está no pallet 3."},
        {2, 1, "ORA-20102: Pallet 2 está encerrado."},
        {99, 1, "ORA-20101: Pallet 99 não encontrado."},
        {1, 99, "ORA-20101: Caixa 99 não encontrada."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(add(c.pallet, c.box), QString::fromUtf8(c.error));
    }
    // Pallet 1 was the target of most refusals and started empty, so one box on it would mean that
    // a refused call had written.
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_pallet = 1")).toInt(), 0);
    // Box 10 was asked onto pallet 1 while on pallet 3; the refusal must not move it.
    EXPECT_EQ(palletOf(10).toInt(), 3);
}

TEST_F(PkgPalletTest, a_pallet_fills_up_to_its_product_quantity_and_then_is_complete) {
    EXPECT_EQ(add(1, 1), QString());
    EXPECT_EQ(add(1, 2), QString());
    // Two of the three places are taken, so the pallet is still open; the third box is what turns
    // the situation to 'C'.
    EXPECT_EQ(situation(1), QStringLiteral("I"));
    EXPECT_EQ(add(1, 3), QString());
    EXPECT_EQ(situation(1), QStringLiteral("C"));
    // The weight follows the boxes: 3 x 12.5 = 37.5.
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("select peso from norda_pcp.pallet where id_pallet = 1")).toDouble(), 37.5);
    EXPECT_EQ(add(1, 4), QStringLiteral("ORA-20102: O pallet 1 já está completo (3 caixas)."));
    // The refused fourth box has to stay free, because the loop below puts it on the mixed pallet.
    EXPECT_TRUE(palletOf(4).isNull());

    // A mixed pallet has no product limit.
    for (int box = 4; box <= 6; ++box)
        EXPECT_EQ(add(3, box), QString());
    // With box 10 there from the start, the mixed pallet now holds four boxes, one more than the
    // product's quantity of 3, and is still open.
    EXPECT_EQ(situation(3), QStringLiteral("I"));
}

TEST_F(PkgPalletTest, cancelled_shipped_and_sold_boxes_on_a_pallet_take_no_place_on_it) {
    // The boxes are put on the pallet by a plain update, since the package itself refuses all
    // three. If they counted, the pallet would be full already and the first add below would fail.
    exec(
        QStringLiteral("update norda_pcp.lote_entrada set id_pallet = 1 where id_lote_entrada in (7, 8, 9)"));
    EXPECT_EQ(add(1, 1), QString());
    EXPECT_EQ(add(1, 2), QString());
    EXPECT_EQ(situation(1), QStringLiteral("I"));
    EXPECT_EQ(add(1, 3), QString());
    // Six boxes now point to the pallet, but only 1, 2 and 3 count towards the quantity. The
    // refusal that follows names 3 boxes for the same reason.
    EXPECT_EQ(situation(1), QStringLiteral("C"));
    EXPECT_EQ(add(1, 4), QStringLiteral("ORA-20102: O pallet 1 já está completo (3 caixas)."));
}

TEST_F(PkgPalletTest, taking_a_box_off_reopens_the_pallet_and_closing_completes_it) {
    // Three boxes complete the pallet, so that the removal below has a situation 'C' to turn back.
    for (int box = 1; box <= 3; ++box)
        ASSERT_EQ(add(1, box), QString());
    session().execute(kRemove, {{"id_lote_entrada", 2.0}, {"id_camara", QVariant()}});
    EXPECT_TRUE(palletOf(2).isNull());
    EXPECT_EQ(situation(1), QStringLiteral("I"));
    // Two boxes are left: 2 x 12.5 = 25.
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("select peso from norda_pcp.pallet where id_pallet = 1")).toDouble(), 25);
    // Box 2 is on no pallet any more, so a second removal is an error and not a silent success.
    EXPECT_THROW(session().execute(kRemove, {{"id_lote_entrada", 2.0}, {"id_camara", QVariant()}}),
                 db::DatabaseError);

    // The pallet holds two of its three boxes; closing sets 'C' without waiting for the quantity.
    session().execute(kClose, {{"id_pallet", 1.0}});
    EXPECT_EQ(situation(1), QStringLiteral("C"));
    // Pallet 2 is in situation 'E' from SetUp and cannot be closed again.
    EXPECT_THROW(session().execute(kClose, {{"id_pallet", 2.0}}), db::DatabaseError);
}

TEST_F(PkgPalletTest, two_terminals_adding_the_same_box_at_once_put_it_on_one_pallet_only) {
    // Pallet 2 becomes an open, mixed pallet like pallet 3, so either could take the box and only
    // the race decides who is refused.
    exec(QStringLiteral("update norda_pcp.pallet set tipo = 'M', situacao = 'I' where id_pallet = 2"));
    for (int round = 0; round < 20; ++round) {
        // Cycles through the free boxes 1 to 6: round 0 takes box 1, round 5 box 6 and round 6 box
        // 1 again.
        const int box = round % 6 + 1;
        // The winner of the previous round committed, so the boxes have to be freed or a later
        // round would find its box taken before the race starts.
        exec(QStringLiteral("update norda_pcp.lote_entrada set id_pallet = null"));
        // Start gate for the two threads: each raises it once its session is open and spins until
        // it reads 2. Opening a session could otherwise take long enough for one thread to finish
        // before the other begins.
        std::atomic<int> ready{0};
        QString errors[2];
        auto terminal = [&](int index, double pallet) {
            auto s = openSession();
            ++ready;
            while (ready < 2) {
            }
            s->begin();  // as the pallet window does before the call; the other terminal waits here
            // Each thread writes only its own slot, and the slots are read after both joins, so
            // the array needs no lock.
            errors[index] = add(pallet, box, s.get());
            if (errors[index].isEmpty())
                s->commit();
            else
                s->rollback();
        };
        std::thread a(terminal, 0, 3.0), b(terminal, 1, 2.0);
        a.join();
        b.join();
        // One text empty and the other not means exactly one success; two successes or two
        // refusals both fail here.
        EXPECT_NE(errors[0].isEmpty(), errors[1].isEmpty())
            << errors[0].toStdString() << errors[1].toStdString();
        // A box has one row and that row names one pallet, so this checks that the winner's
        // booking was really committed and that the loser's rollback did not undo it.
        EXPECT_EQ(
            value(QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_lote_entrada = :b "
                                 "and id_pallet is not null"),
                  {{"b", box}})
                .toInt(),
            1);
    }
}

namespace {

// A package session that runs every statement on a real session and writes down, in order, the
// locks the package asked for and the tables it read and wrote.
class RecordingSession : public erpdb::PackageSession {
public:
    // Keeps a reference only, so the real session must outlive the recorder.
    explicit RecordingSession(erpdb::Session& real) : real_(real) {}

    // The entry is written before the call is passed on, so a statement that fails is still in the
    // log.
    qint64 execute(const QString& sql, const Params& params) override {
        log << QStringLiteral("write ") + firstTable(sql);
        return real_.execute(sql, params);
    }
    db::ResultSet query(const QString& sql, const Params& params) override {
        log << QStringLiteral("read ") + firstTable(sql);
        return real_.query(sql, params);
    }
    // Only records the request and does not pass it to the real session, so no row is locked while
    // recording. That is enough for a test of the order on one thread; the tests with two
    // terminals cover the locking itself.
    void lockRows(const QString& table, const Params& key) override {
        QStringList columns;
        // Each key column becomes name=value, joined by commas, giving entries such as "lock
        // NORDA_PCP.PALLET ID_PALLET=1".
        for (const auto& [column, value] : key)
            columns << QStringLiteral("%1=%2").arg(column, value.toString());
        log << QStringLiteral("lock %1 %2").arg(table, columns.join(u','));
    }
    QString userName() const override { return real_.userName(); }
    std::optional<double> currentCompany() const override { return real_.currentCompany(); }
    void setCurrentCompany(double code) override { real_.setCurrentCompany(code); }
    erpdb::NlsSettings& nls() override { return real_.nls(); }
    QVariant packageVariable(const QString& name) const override { return real_.packageVariable(name); }
    void setPackageVariable(const QString& name, const QVariant& value) override {
        real_.setPackageVariable(name, value);
    }

    QStringList log;

private:
    // The first table the statement itself reads or writes, not one of its subqueries.
    static QString firstTable(QString sql) {
        // Matches a pair of parentheses with none inside. Each pass of the loop removes the
        // deepest pairs, so nesting unwinds from the inside: in "update norda_pcp.pallet set peso
        // = (select sum(peso) from norda_pcp.lote_entrada)" first "(peso)" goes, then the whole
        // subquery, and only the pallet table is left to find. It ends because every pass takes
        // out at least one pair.
        static const QRegularExpression innermost(QStringLiteral("\\([^()]*\\)"));
        while (sql.contains(innermost))
            sql.replace(innermost, QStringLiteral(" "));
        // Takes the first norda_ table after "from" or "update", which covers queries, updates and
        // "delete from". A statement with neither gives an empty name. Upper case makes the result
        // match the expected entries however the SQL is written.
        static const QRegularExpression table(QStringLiteral("(?:from|update)\\s+(norda_\\w+\\.\\w+)"),
                                              QRegularExpression::CaseInsensitiveOption);
        return table.match(sql).captured(1).toUpper();
    }

    erpdb::Session& real_;
};

}  // namespace

// Whichever back end runs it, the package locks the rows it is about to check before it reads them
// (the box of a removal is read once more under its locks), the pallet before the box.
TEST_F(PkgPalletTest, locks_the_pallet_and_the_box_before_checking_them) {
    // The removal case needs a box that is already on pallet 1; it is added through the normal
    // call, outside the recording.
    ASSERT_EQ(add(1, 2), QString());
    const QString pallet = QStringLiteral("lock NORDA_PCP.PALLET ID_PALLET=1");
    const QString box = QStringLiteral("lock NORDA_PCP.LOTE_ENTRADA ID_LOTE_ENTRADA=%1");
    // The cases build on each other: box 1 joins box 2, box 2 leaves, then the pallet is closed
    // with box 1 on it. The removal gets only the box, so it must read the box to learn which
    // pallet to lock. That first read is made without a lock and may be out of date, hence the
    // second read once pallet and box are locked.
    const struct {
        const char* procedure;
        // These are positional, in the order of the procedure's parameters, so the removal starts
        // with the box and the other two with the pallet.
        std::vector<QVariant> args;
        QStringList log;
    } cases[] = {
        {"ADICIONA_CAIXA_PALLET",
         {1.0, QVariant(), 1.0},
         {pallet, box.arg(1), "read NORDA_PCP.PALLET", "write NORDA_PCP.LOTE_ENTRADA",
          "write NORDA_PCP.PALLET"}},
        {"RETIRA_CAIXA_PALLET",
         {2.0, QVariant()},
         {"read NORDA_PCP.LOTE_ENTRADA", pallet, box.arg(2), "read NORDA_PCP.LOTE_ENTRADA",
          "write NORDA_PCP.LOTE_ENTRADA", "read NORDA_PCP.PALLET", "write NORDA_PCP.PALLET"}},
        {"FECHAR_PALLET", {1.0}, {pallet, "read NORDA_PCP.PALLET", "write NORDA_PCP.PALLET"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.procedure);
        // The procedure is fetched from the registry by its full upper-case name and its body is
        // called directly, which is what allows a recorder to stand in for the session.
        const erpdb::Procedure* procedure = erpdb::PackageRegistry::instance().procedure(
            QStringLiteral("NORDA_PCP.PKG_PALLET.") + QLatin1String(c.procedure));
        // Stops the test before the pointer is used if the name is not registered.
        ASSERT_NE(procedure, nullptr);
        // A new recorder for each case starts with an empty log, while the real session behind it
        // keeps the data of the cases before.
        RecordingSession recording(session());
        // The cases are const, so the body gets a vector of its own.
        std::vector<QVariant> args = c.args;
        procedure->body(recording, args);
        EXPECT_EQ(recording.log, c.log);
    }
    // The recorder passed the statements on, so the three steps took real effect: box 1 on the
    // pallet, box 2 off, the pallet complete.
    EXPECT_EQ(palletOf(1).toInt(), 1);
    EXPECT_TRUE(palletOf(2).isNull());
    EXPECT_EQ(situation(1), QStringLiteral("C"));
}

TEST_F(PkgPalletTest, dismantling_frees_the_boxes_and_a_stored_pallet_leaves_its_address) {
    exec(QStringLiteral(
        "insert into norda_mat.camara (id_camara, codigo_camara, descricao, ativo) values (5, 5, "
        "'Camara', 1)"));
    exec(
        QStringLiteral("insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, id_camara, "
                       "descricao, tipo_endereco, alocado, ativo) values (50, 5, 'Rua A', 'U', 1, 1)"));
    // Pallet 3 and its box 10 are placed at address 50 by hand, with the address marked as taken
    // and an open stay for the box, which is the state a stored pallet leaves behind.
    exec(QStringLiteral(
        "update norda_pcp.pallet set id_camara = 5, id_endereco_almoxarifado = 50 where id_pallet = 3"));
    exec(
        QStringLiteral("update norda_pcp.lote_entrada set id_camara = 5, id_endereco_almoxarifado = 50 "
                       "where id_lote_entrada = 10"));
    exec(QStringLiteral(
        "insert into norda_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, "
        "id_camara, id_endereco_almoxarifado, data_entrada) values (1, 10, 5, 50, sysdate - 1)"));
    // This block commits as well, so each successful dismantling is final.
    const QString dismantle = QStringLiteral(
        " begin \n    norda_pcp.pkg_pallet.desmontar_pallet(:id_pallet, 0); \n    commit; \n end; ");
    session().execute(dismantle, {{"id_pallet", 3}});

    EXPECT_TRUE(value(QStringLiteral("select count(*) from norda_pcp.pallet where id_pallet = 3")).toInt() ==
                0);
    EXPECT_TRUE(palletOf(10).isNull());
    EXPECT_EQ(
        value(QStringLiteral("select id_camara from norda_pcp.lote_entrada where id_lote_entrada = 10")), 5)
        << "the box stays in its chamber";
    // Chamber and address part ways here: the box keeps chamber 5 but loses address 50, and its
    // stay gets an end date.
    EXPECT_TRUE(
        value(QStringLiteral(
                  "select id_endereco_almoxarifado from norda_pcp.lote_entrada where id_lote_entrada = 10"))
            .isNull());
    EXPECT_FALSE(
        value(QStringLiteral(
                  "select data_saida from norda_pcp.enderecamento_caixa where id_enderecamento_caixa = 1"))
            .isNull());
    // The table holds only address 50, so the query needs no key; 0 means that the place is free
    // again.
    EXPECT_EQ(value(QStringLiteral("select alocado from norda_mat.endereco_almoxarifado")), 0);

    // Another pallet, a closed one and one that is gone: refused, nothing changes.
    ASSERT_EQ(add(1, 1), QString());
    // Pallet 3 was dismantled above, so it is now refused as not found. Box 1 on pallet 1 is there
    // to show that a refusal leaves other pallets alone.
    const struct {
        int pallet;
        const char* error;
    } refused[] = {{2, "Pallet 2 está encerrado."}, {3, "Pallet 3 não encontrado."}};
    for (const auto& r : refused) {
        // The message has to be checked too, so the exception is caught here, and a call that does
        // not throw is reported as a failure by hand.
        try {
            session().execute(dismantle, {{"id_pallet", r.pallet}});
            ADD_FAILURE() << r.pallet;
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(r.error))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(palletOf(1), 1);
    // Pallet 1 was never stored at an address, and dismantling it still works and frees its box.
    session().execute(dismantle, {{"id_pallet", 1}});
    EXPECT_TRUE(palletOf(1).isNull());
}

// Adds one chamber, an address of each kind and complete pallets to the pallet fixture, for the
// tests that store pallets. Only pallet 4 among the new ones carries boxes, so stays and box
// addresses can be counted on it, while pallets 5 to 7 serve to occupy places.
class PkgPalletStorageTest : public PkgPalletTest {
protected:
    void SetUp() override {
        PkgPalletTest::SetUp();
        exec(
            QStringLiteral("insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao) "
                           "values (11, '1002', 'Alcatra')"));
        exec(
            QStringLiteral("insert into norda_mat.camara (id_camara, codigo_camara, descricao, ativo) "
                           "values (5, 5, 'Camara', 1)"));
        // 50 single, 51 two positions, 52 unlimited, 53 unlimited of one product, 54 inactive,
        // 55 blocked, 56 a place that stores no pallets.
        const char* addresses[] = {"(50, 'U', null, 1, 'A', 1)", "(51, 'C', 2, 1, 'A', 1)",
                                   "(52, 'L', null, 1, 'A', 1)", "(53, 'L', null, 1, 'A', 0)",
                                   "(54, 'L', null, 0, 'A', 1)", "(55, 'L', null, 1, 'B', 1)",
                                   "(56, 'X', null, 1, 'A', 1)"};
        for (const char* a : addresses)
            exec(QStringLiteral("insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, "
                                "tipo_endereco, numero_posicoes, ativo, situacao, permite_misturar_produtos) "
                                "values ") +
                 QLatin1String(a));
        // The inserts leave out the chamber and the taken mark; this sets both for all the
        // addresses at once, so each starts free in chamber 5.
        exec(QStringLiteral("update norda_mat.endereco_almoxarifado set id_camara = 5, alocado = 0"));
        // Pallets 4..6 of product 10 complete, 7 of product 11; boxes 1..3 on pallet 4.
        for (int id = 4; id <= 7; ++id)
            exec(
                QStringLiteral("insert into norda_pcp.pallet (id_pallet, situacao, tipo, sequencial_produto, "
                               "origem, data_abertura) values (:id, 'C', 'N', :p, 'E', sysdate)"),
                {{"id", id}, {"p", id == 7 ? 11 : 10}});
        // The boxes are attached by an update because the pallet is already complete; weight and
        // situation are not recalculated by it.
        exec(QStringLiteral("update norda_pcp.lote_entrada set id_pallet = 4 where id_lote_entrada <= 3"));
    }
    // The chamber is passed as 0, yet the boxes end up in chamber 5, so it is the address that
    // decides the chamber.
    QString store(double pallet, double address, erpdb::Session* on = nullptr) {
        try {
            (on ? *on : session())
                .execute(
                    QStringLiteral("begin    norda_pcp.pkg_pallet.alocar_pallet(:p_id_pallet, "
                                   ":p_id_endereco_almoxarifado, :p_id_camara);   end;"),
                    {{"p_id_pallet", pallet}, {"p_id_endereco_almoxarifado", address}, {"p_id_camara", 0.0}});
        } catch (const db::DatabaseError& e) {
            return e.message();
        }
        return {};
    }
    // Does not catch anything, so a refused release fails the calling test.
    void release(double pallet) {
        session().execute(
            QStringLiteral(" begin   norda_pcp.pkg_pallet.desalocar_pallet(:p_id_pallet);   end;"),
            {{"p_id_pallet", pallet}});
    }
    QVariant addressOf(int pallet) {
        return value(
            QStringLiteral("select id_endereco_almoxarifado from norda_pcp.pallet where id_pallet = :p"),
            {{"p", pallet}});
    }
    // Stays belong to boxes and not to pallets: pallet 4 with its three boxes adds three, and an
    // empty pallet would add none.
    int openStays(int address) {
        return value(QStringLiteral("select count(*) from norda_pcp.enderecamento_caixa "
                                    "where id_endereco_almoxarifado = :a and data_saida is null"),
                     {{"a", address}})
            .toInt();
    }
};

TEST_F(PkgPalletStorageTest, each_kind_of_address_takes_what_it_may_and_refuses_the_rest) {
    // Positions count pallets, not boxes: address 51 has two, so pallet 4 with three boxes still
    // fits beside pallet 5 but is refused after 5 and 6. At address 53, product 10 follows product
    // 10 but not product 11, and a mixed pallet is refused even when the address is empty.
    const struct {
        const char* caso;
        std::vector<std::pair<int, int>> before;  // pallets stored first (pallet, address)
        int pallet;
        int address;
        const char* error;  // nullptr: stored
    } cases[] = {
        {"single, free", {}, 4, 50, nullptr},
        {"single, taken", {{5, 50}}, 4, 50, "Endereço 50 já está ocupado."},
        {"the same pallet again changes nothing", {{4, 50}}, 4, 50, nullptr},
        {"collective below its positions", {{5, 51}}, 4, 51, nullptr},
        {"collective at its positions", {{5, 51}, {6, 51}}, 4, 51, "Endereço 51 está completo (2 posições)."},
        {"unlimited", {{5, 52}, {6, 52}, {7, 52}}, 4, 52, nullptr},
        {"one product: the same product", {{5, 53}}, 4, 53, nullptr},
        {"one product: another product", {{7, 53}}, 4, 53, "Endereço 53 não permite misturar produtos."},
        {"one product: a mixed pallet", {}, 3, 53, "Endereço 53 não aceita pallets mistos."},
        {"inactive", {}, 4, 54, "Endereço 54 está inativo."},
        {"blocked", {}, 4, 55, "Endereço 55 está bloqueado."},
        {"a place for no pallets", {}, 4, 56, "Endereço 56 não recebe pallets."},
        {"unknown address", {}, 4, 99, "Endereço 99 não encontrado."},
        {"closed pallet", {}, 2, 52, "Pallet 2 não pode ser endereçado (situação E)."},
        {"unknown pallet", {}, 98, 52, "Pallet 98 não encontrado."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caso);
        // Each case runs in a transaction that is rolled back at the end, so the next one finds
        // the addresses free again and the cases do not depend on their order.
        session().begin();
        for (const auto& [pallet, address] : c.before)
            ASSERT_EQ(store(pallet, address), QString());
        // Read after the preparing moves, because a case may have stored this very pallet already.
        // For the unknown pallet 98 it is null before and after.
        const QVariant was = addressOf(c.pallet);
        const QString error = store(c.pallet, c.address);
        if (c.error) {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
            EXPECT_EQ(addressOf(c.pallet), was) << "refused: the pallet stays where it was";
        } else {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(addressOf(c.pallet), c.address);
        }
        session().rollback();
    }
}

TEST_F(PkgPalletStorageTest, boxes_follow_their_pallet_in_and_out_and_between_addresses) {
    ASSERT_EQ(store(4, 50), QString());
    EXPECT_EQ(openStays(50), 3);
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_endereco_almoxarifado = "
                             "50 and id_camara = 5")),
        3);
    // The address carries its own taken mark, which has to follow the pallet; it is checked again
    // after the move, when it must be 0.
    EXPECT_EQ(value(QStringLiteral("select alocado from norda_mat.endereco_almoxarifado where "
                                   "id_endereco_almoxarifado = 50")),
              1);

    ASSERT_EQ(store(4, 52), QString()) << "moved";
    EXPECT_EQ(openStays(50), 0);
    EXPECT_EQ(openStays(52), 3);
    // Three stays closed at address 50 plus three opened at 52 make 6; a move that rewrote the old
    // stays would leave 3.
    EXPECT_EQ(value(QStringLiteral("select count(*) from norda_pcp.enderecamento_caixa")), 6)
        << "the first stay is kept, closed";
    EXPECT_EQ(value(QStringLiteral("select alocado from norda_mat.endereco_almoxarifado where "
                                   "id_endereco_almoxarifado = 50")),
              0);

    release(4);
    release(4);  // a pallet stored nowhere is left as it is
    EXPECT_TRUE(addressOf(4).isNull());
    EXPECT_EQ(openStays(52), 0);
    // No other box of the fixture has an address, so the count over the whole table can be 0.
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_endereco_almoxarifado "
                             "is not null")),
        0);
    EXPECT_EQ(value(QStringLiteral("select id_camara from norda_pcp.lote_entrada where id_lote_entrada = 1")),
              5)
        << "the boxes stay in the chamber";
}

TEST_F(PkgPalletStorageTest, two_terminals_storing_on_one_single_address_at_once_store_one_pallet) {
    for (int round = 0; round < 10; ++round) {
        // The winner of the round before committed, so the pallets' addresses and the taken marks
        // are both cleared; leaving either would make address 50 look occupied to both terminals.
        exec(QStringLiteral("update norda_pcp.pallet set id_endereco_almoxarifado = null"));
        exec(QStringLiteral("update norda_mat.endereco_almoxarifado set alocado = 0"));
        std::atomic<int> ready{0};
        QString errors[2];
        // Uses the same start gate as the race for a box, but here two different pallets compete
        // for the one place at address 50.
        auto terminal = [&](int index, double pallet) {
            auto s = openSession();
            ++ready;
            while (ready < 2) {
            }
            s->begin();
            errors[index] = store(pallet, 50, s.get());
            if (errors[index].isEmpty())
                s->commit();
            else
                s->rollback();
        };
        std::thread a(terminal, 0, 5.0), b(terminal, 1, 6.0);
        a.join();
        b.join();
        EXPECT_NE(errors[0].isEmpty(), errors[1].isEmpty())
            << errors[0].toStdString() << errors[1].toStdString();
        // The two pallets have separate rows, so a double booking would show up as 2 here even if
        // one call had reported an error.
        EXPECT_EQ(
            value(QStringLiteral("select count(*) from norda_pcp.pallet where id_endereco_almoxarifado = 50"))
                .toInt(),
            1);
    }
}
