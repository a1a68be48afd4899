// The chamber transfer window from F12 of the pallet window: the boxes listed for an origin, a run
// that moves them all, a run that stops at a product the destination may not mix (keeping what it
// moved, committed before the operator reads why), a run that fails and moves nothing, nothing else
// running inside a run's transaction, and the checks before a run.
#include "db/Database.h"
#include "erpdb/ErpDatabase.h"
#include "erpdb/sqlite/SqliteSession.h"
#include "pallets/PalletFixture.h"
#include "pallets/TransferenciaCamara.h"
#include "pallets/U_EnderecamentoCaixaTransferencia.h"
#include "pallets/U_Pallet.h"
#include "ui/NumEdit.h"
#include "ui/U_ImpressaoEtiquetasMensagem.h"

#include "support/Errors.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <optional>

using pallets::TF_EnderecamentoCaixaTransferencia;
using testsupport::PalletWindowFixture;
namespace win = testsupport::win;

class TransferenciaCamaraTest : public PalletWindowFixture {
protected:
    void SetUp() override {
        PalletWindowFixture::SetUp();
        for (
            const char* sql : {
                "insert into norda_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) "
                "values (10, 1, 'Resfriados')",
                "insert into norda_mat.camara (id_camara, codigo_camara, descricao, ativo) values (11, 1, "
                "'Um', 1)",
                "insert into norda_mat.camara (id_camara, codigo_camara, descricao, ativo) values (12, 2, "
                "'Dois', 1)",
                "insert into norda_mat.camara (id_camara, codigo_camara, descricao, ativo) values (13, 3, "
                "'Tres', 0)",
                // 110 in chamber 1; in chamber 2, 120 mixes, 121 does not (holds product 1001), 122 as 120.
                "insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, "
                "id_camara, busca, descricao, tipo_endereco, ativo, permite_misturar_produtos) "
                "values (110, 10, 11, 1, 'Rua Um', 'L', 1, 1)",
                "insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, "
                "id_camara, busca, descricao, tipo_endereco, ativo, permite_misturar_produtos) "
                "values (120, 10, 12, 1, 'Rua Dois', 'L', 1, 1)",
                "insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, "
                "id_camara, busca, descricao, tipo_endereco, ativo, permite_misturar_produtos) "
                "values (121, 10, 12, 2, 'Rua Alcatra', 'L', 1, 0)",
                "insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, "
                "id_camara, busca, descricao, tipo_endereco, ativo, permite_misturar_produtos) "
                "values (122, 10, 12, 3, 'Rua Fechada', 'L', 1, 1)",
            })
            exec(QString::fromUtf8(sql));
        // In chamber 1: boxes 70, 71 of 1001 with a chamber of their own, 72 of 1002 only at address
        // 110; 73 cancelled. At address 121 of chamber 2: box 79 of 1001.
        for (const Box& b : {Box{70, 10, 11, 110, 0}, Box{71, 10, 11, {}, 0}, Box{72, 11, {}, 110, 0},
                             Box{73, 10, 11, {}, 1}, Box{79, 10, 12, 121, 0}})
            stock(b);
        open();
    }

    struct Box {
        int serial, produto;
        QVariant camara, endereco;
        int cancelado;
    };
    // A box of warehouse 10 in a chamber and/or at an address, with its open stay there.
    void stock(const Box& b) {
        addBox(b.serial, b.produto, {}, {}, b.cancelado);
        exec(QStringLiteral("update norda_pcp.lote_entrada set codigo_almoxarifado = 10, id_camara = :c, "
                            "id_endereco_almoxarifado = :e where id_lote_entrada = :id"),
             {{"c", b.camara}, {"e", b.endereco}, {"id", b.serial}});
        exec(QStringLiteral("insert into norda_pcp.enderecamento_caixa (id_enderecamento_caixa, "
                            "id_lote_entrada, id_camara, id_endereco_almoxarifado, data_entrada) values "
                            "(norda_pcp.sq_enderecamento_caixa.nextval, :id, :c, :e, sysdate)"),
             {{"id", b.serial}, {"c", b.camara}, {"e", b.endereco}});
    }

    // A second terminal that gives up on a lock within a moment instead of after a real session's
    // 30 s, so that a lock this terminal holds shows as an error at once.
    std::unique_ptr<erpdb::Session> impatientTerminal() {
        auto other = openSession();
        if (onServer())
            other->queryValue(QStringLiteral("SELECT set_config('lock_timeout', '300', false) FROM DUAL"));
        else
            sqlite3_busy_timeout(erpdb::sqlite::sqliteSession(*other).handle(), 50);
        return other;
    }

    // F12 in the pallet window; `drive` plays the operator.
    void transferir(const std::function<void(TF_EnderecamentoCaixaTransferencia&)>& drive) {
        bool shown = false;
        win::onNextModal<TF_EnderecamentoCaixaTransferencia>([&](TF_EnderecamentoCaixaTransferencia& w) {
            shown = true;
            drive(w);
        });
        QWidget* focused = window().focusWidget();
        win::press(focused ? focused : &window(), Qt::Key_F12);
        ASSERT_TRUE(shown);
    }
    static void set(ui::TNumEdit* edit, double value, QWidget* next) {
        edit->setFocus();
        edit->setValue(value);
        next->setFocus();  // leaving the edit runs its exit
    }
    static QStringList listed(TF_EnderecamentoCaixaTransferencia& w) {
        QStringList boxes;
        for (int row = 0; row < w.cxGridCaixas->model()->rowCount(); ++row)
            boxes << w.cxGridCaixas->model()->index(row, 2).data().toString();
        return boxes;
    }
    QString where(int box) { return where(session(), box); }
    static QString where(erpdb::Session& terminal, int box) {
        return terminal
            .queryValue(QStringLiteral("select id_camara || '/' || id_endereco_almoxarifado from "
                                       "norda_pcp.lote_entrada where id_lote_entrada = :b"),
                        {{QStringLiteral("b"), box}})
            .toString();
    }
};

TEST_F(TransferenciaCamaraTest, the_list_takes_the_chamber_boxes_and_those_at_its_addresses) {
    transferir([&](TF_EnderecamentoCaixaTransferencia& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Transferir de Câmara"));
        set(w.EditOrigem, 1, w.EditDestino);
        EXPECT_EQ(w.Label3->text(), QStringLiteral("Um"));
        win::click(w.btnLocalizar);
        // 72 has no chamber of its own and comes in through address 110, which belongs to chamber
        // 1. Cancelled 73 and box 79 of chamber 2 stay out.
        EXPECT_EQ(listed(w), (QStringList{numeroCaixa(70), numeroCaixa(71), numeroCaixa(72)}));

        set(w.edtEnderecoOrigem, 1, w.EditDestino);
        EXPECT_EQ(w.lblEnderecoOrigem->text(), QStringLiteral("Rua Um"));
        win::click(w.btnLocalizar);
        // With an origin address only the boxes at it count, so 71, which has a chamber but no
        // address, drops out.
        EXPECT_EQ(listed(w), (QStringList{numeroCaixa(70), numeroCaixa(72)}));

        set(w.EditDestino, 3, w.EditOrigem);  // inactive
        // Chamber 3 exists, yet leaving the edit puts it back to 0 and shows a message.
        EXPECT_EQ(w.EditDestino->value(), 0);
        ASSERT_FALSE(win::shownBoxes().isEmpty());
        w.reject();
    });
}

TEST_F(TransferenciaCamaraTest, a_run_moves_every_listed_box_and_lists_again) {
    transferir([&](TF_EnderecamentoCaixaTransferencia& w) {
        set(w.EditOrigem, 1, w.EditDestino);
        set(w.EditDestino, 2, w.edtEnderecoDestino);
        set(w.edtEnderecoDestino, 1, w.EditOrigem);
        win::click(w.btnLocalizar);
        // The answer is queued first, because the question opens inside the click and holds it
        // until it is answered.
        win::answerNextBox(ui::Answer::Yes);
        win::click(w.SpeedButton1);
        EXPECT_EQ(listed(w), QStringList{}) << "listed again: the chamber is empty";
        EXPECT_EQ(w.pgrTranferencia->value(), 0);
        w.reject();
    });
    // Address code 1 of chamber 2 is key 120. Box 72 gains the chamber it lacked and leaves
    // address 110.
    for (int box : {70, 71, 72})
        EXPECT_EQ(where(box), QStringLiteral("12/120")) << box;
    EXPECT_EQ(where(73), QStringLiteral("11/")) << "a cancelled box stays";
}

// The destination's mixing rule, at the address chosen or, when none was, at every address of the
// chamber that mixes nothing.
struct Mistura {
    const char* name;
    double endereco;    // destination address code, 0 = none
    // Box 79 is there from the start. With address 121 chosen, 70 and 71 join it before 72 stops
    // the run, giving 3; with none chosen they enter chamber 2 without an address, so 121 still
    // holds 1.
    int caixas;         // boxes counted at address 121 when the run stops
    const char* moved;  // where boxes 70 and 71 of 1001 went
};
void PrintTo(const Mistura& caso, std::ostream* os) {
    *os << caso.name;
}
// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class TransferenciaMisturaTest : public TransferenciaCamaraTest,
                                 public ::testing::WithParamInterface<Mistura> {};

TEST_P(TransferenciaMisturaTest, a_product_the_destination_may_not_mix_stops_the_run_keeping_what_moved) {
    const Mistura& c = GetParam();
    stock({74, 13, 11, {}, 0});  // 2001, listed after the refused box
    const QString recusa = QStringLiteral(
                               "Já existem %1 Caixas/Peças do Produto 1001 - Picanha Bovina endereçadas "
                               "neste endereço, e não é permitido misturar Produtos! Por favor, "
                               "verifique!")
                               .arg(c.caixas);
    bool refused = false;
    transferir([&](TF_EnderecamentoCaixaTransferencia& w) {
        set(w.EditOrigem, 1, w.EditDestino);
        set(w.EditDestino, 2, w.edtEnderecoDestino);
        set(w.edtEnderecoDestino, c.endereco, w.EditOrigem);
        win::click(w.btnLocalizar);
        ASSERT_EQ(listed(w),
                  (QStringList{numeroCaixa(70), numeroCaixa(71), numeroCaixa(72), numeroCaixa(74)}));
        win::answerNextBox(ui::Answer::Yes);
        // While the operator reads the refusal: the run stands where it stopped, and another
        // terminal already sees the moved boxes and can write.
        win::onNextModal<ui::TF_ImpressaoEtiquetasMensagem>([&](ui::TF_ImpressaoEtiquetasMensagem& m) {
            refused = true;
            EXPECT_EQ(m.Label1->text(), recusa);
            EXPECT_EQ(w.lblCamara->text(), QStringLiteral("Transferindo 3 de 4"));
            EXPECT_EQ(w.pgrTranferencia->value(), 3);
            auto other = impatientTerminal();
            EXPECT_EQ(where(*other, 70), QString::fromLatin1(c.moved));
            EXPECT_EQ(where(*other, 71), QString::fromLatin1(c.moved));
            EXPECT_EQ(testsupport::databaseErrorOf([&] {
                          other->execute(
                              QStringLiteral("update norda_pcp.lote_entrada set id_camara = "
                                             "id_camara where id_lote_entrada = 70"));
                      }),
                      QString());
            m.SpeedButton1->click();
        });
        win::click(w.SpeedButton1);
        EXPECT_EQ(listed(w), (QStringList{numeroCaixa(72), numeroCaixa(74)}))
            << "listed again: what did not move";
        EXPECT_EQ(w.lblCamara->text(), QString());
        EXPECT_EQ(w.pgrTranferencia->value(), 0);
        w.reject();
    });
    ASSERT_TRUE(refused);
    EXPECT_EQ(where(70), QString::fromLatin1(c.moved));
    EXPECT_EQ(where(71), QString::fromLatin1(c.moved));
    EXPECT_EQ(where(72), QStringLiteral("/110")) << "the box of 1002 stays";
    EXPECT_EQ(where(74), QStringLiteral("11/")) << "the run ended at the refusal";
}

INSTANTIATE_TEST_SUITE_P(Destinos, TransferenciaMisturaTest,
                         ::testing::Values(Mistura{"address_121_holding_1001", 2, 3, "12/121"},
                                           Mistura{"no_address_so_121_still_counts", 0, 1, "12/"}),
                         [](const ::testing::TestParamInfo<Mistura>& caso) {
                             return std::string(caso.param.name);
                         });

TEST_F(TransferenciaCamaraTest, a_failing_box_undoes_the_whole_run) {
    transferir([&](TF_EnderecamentoCaixaTransferencia& w) {
        set(w.EditOrigem, 1, w.EditDestino);
        set(w.EditDestino, 2, w.edtEnderecoDestino);
        set(w.edtEnderecoDestino, 3, w.EditOrigem);
        win::click(w.btnLocalizar);
        // The address is switched off by another terminal after it was chosen.
        exec(QStringLiteral(
            "update norda_mat.endereco_almoxarifado set ativo = 0 where id_endereco_almoxarifado = 122"));
        win::answerNextBox(ui::Answer::Yes);
        win::click(w.SpeedButton1);
        const auto boxes = win::shownBoxes();
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_TRUE(boxes.last().text.contains(QStringLiteral("inativo"))) << boxes.last().text.toStdString();
        EXPECT_EQ(listed(w).size(), 3) << "the list is still there";
        w.reject();
    });
    EXPECT_EQ(where(70), QStringLiteral("11/110"));
    EXPECT_EQ(where(71), QStringLiteral("11/"));
    EXPECT_EQ(where(72), QStringLiteral("/110"));
}

// What the event loop would run while a run is under way (a timer here; as much a reading at the
// pallet window's serial reader) runs after the run has committed: whatever it writes or shows is
// never inside the run's transaction.
TEST_F(TransferenciaCamaraTest, nothing_else_runs_inside_the_transaction_of_a_run) {
    std::optional<bool> insideTransaction;
    transferir([&](TF_EnderecamentoCaixaTransferencia& w) {
        set(w.EditOrigem, 1, w.EditDestino);
        set(w.EditDestino, 2, w.edtEnderecoDestino);
        set(w.edtEnderecoDestino, 1, w.EditOrigem);
        win::click(w.btnLocalizar);
        win::answerNextBox(ui::Answer::Yes);
        QTimer::singleShot(0, &w, [&] {
            insideTransaction = db::Database::find(QStringLiteral("Data_Base"))->inTransaction();
        });
        win::click(w.SpeedButton1);
        EXPECT_EQ(listed(w), QStringList{});
        QCoreApplication::processEvents();
        w.reject();
    });
    ASSERT_TRUE(insideTransaction.has_value()) << "the timer ran";
    EXPECT_FALSE(*insideTransaction);
    for (int box : {70, 71, 72})
        EXPECT_EQ(where(box), QStringLiteral("12/120")) << box;
}

TEST_F(TransferenciaCamaraTest, a_run_needs_a_current_list_and_two_different_chambers) {
    transferir([&](TF_EnderecamentoCaixaTransferencia& w) {
        set(w.EditOrigem, 1, w.EditDestino);
        // Nothing has been listed yet, so the run ends at a message before asking anything.
        win::click(w.SpeedButton1);
        EXPECT_EQ(win::shownBoxes().value(0).text,
                  QStringLiteral("Atenção Atualize as caixas, clicando em Localizar!"));

        // The destination changes after the listing and the run still reaches its question: a new
        // destination does not make the list stale.
        win::click(w.btnLocalizar);
        set(w.EditDestino, 1, w.EditOrigem);
        win::answerNextBox(ui::Answer::Yes);
        win::click(w.SpeedButton1);
        const auto boxes = win::shownBoxes();
        // The chambers are compared only after the yes, so the question comes before the refusal.
        // The message of the first attempt is not counted again.
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_EQ(boxes[0].kind, QStringLiteral("question")) << "Sim or Não";
        EXPECT_EQ(boxes[0].text,
                  QStringLiteral("Todas as caixas da Câmara 1 - Um serão transferidas para a Câmara "
                                 "1 - Um! Deseja continuar?"));
        EXPECT_EQ(boxes[1].text, QStringLiteral("A Câmara de Origem não pode ser igual a de Destino! "));
        w.reject();
    });
    EXPECT_EQ(where(70), QStringLiteral("11/110"));
}

TEST_F(TransferenciaCamaraTest, the_operator_types_the_chambers_and_runs_the_transfer) {
    transferir([&](TF_EnderecamentoCaixaTransferencia& w) {
        // The keys below go to whichever widget has the focus, so the whole keyboard path depends
        // on the window opening in the origin chamber.
        EXPECT_EQ(win::focused(), w.EditOrigem);
        win::type(QStringLiteral("1"));
        win::press(Qt::Key_Tab);
        win::press(Qt::Key_Tab);  // no origin address: the whole chamber
        // F3 on the destination chamber looks it up; the choice fills the edit.
        win::onNextModal([](QDialog& lookup) { lookup.reject(); });
        win::press(Qt::Key_F3);
        EXPECT_EQ(w.EditDestino->value(), 0) << "cancelled look-up";
        // Focus is back in the destination edit once the look-up closes, so this digit lands
        // there.
        win::type(QStringLiteral("2"));
        win::press(Qt::Key_Tab);
        win::type(QStringLiteral("1"));
        win::press(Qt::Key_Tab);
        EXPECT_EQ(w.Label4->text(), QStringLiteral("Dois"));
        EXPECT_EQ(w.lblEnderecoDestino->text(), QStringLiteral("Rua Dois"));
        win::click(w.btnLocalizar);
        EXPECT_EQ(listed(w).size(), 3);
        win::answerNextBox(ui::Answer::Yes);
        win::click(w.SpeedButton1);
        EXPECT_EQ(listed(w), QStringList{});
        win::press(Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    for (int box : {70, 71, 72})
        EXPECT_EQ(where(box), QStringLiteral("12/120")) << box;
}

// On the server, where a run is one long transaction: the statistics the server plans with never see
// the stays the run itself adds, so a check that reads the destination's stays before asking whether
// the destination forbids mixing reads one more stay for every box moved.
class TransferenciaMisturaServidorTest : public TransferenciaCamaraTest {
protected:
    void SetUp() override {
        if (!onServer())
            GTEST_SKIP() << "the server's own counts of the rows a statement read";
        TransferenciaCamaraTest::SetUp();
    }
    // The stays (ENDERECAMENTO_CAIXA rows) this session's transaction has read so far, planning
    // included (the planner reads an index's ends to bound a join's estimate).
    qint64 staysRead() {
        return value(QStringLiteral("SELECT SEQ_TUP_READ + COALESCE(IDX_TUP_FETCH, 0) FROM "
                                    "PG_STAT_XACT_USER_TABLES WHERE SCHEMANAME = 'norda_pcp' AND "
                                    "RELNAME = 'enderecamento_caixa'"))
            .toLongLong();
    }
};

TEST_F(TransferenciaMisturaServidorTest, the_check_reads_no_more_as_a_run_fills_an_address_that_mixes) {
    // The server's statistics of the plant before the run; inside the run, address 120 (which takes
    // any product) gets the boxes moved so far, 30 and then 60.
    erpdb::analyzeDatabase(path());
    pallets::TransferenciaCamara transferencia;
    session().begin();
    std::vector<qint64> read;
    for (int serial = 200; serial < 260; ++serial) {
        stock({serial, 11, 12, 120, 0});
        if ((serial - 200) % 30 != 29)
            continue;
        const qint64 before = staysRead();
        EXPECT_EQ(transferencia.recusaMistura(numeroCaixa(70), 120, 12), QString());
        read.push_back(staysRead() - before);
    }
    session().rollback();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1], read[0]) << "stays read with 30 and with 60 boxes at the destination";
}

// A terminal's statements are short and read by key; the server compiled the transfer's mixing check
// at every box (30-50 ms each) once the plan's estimated cost crossed its threshold.
TEST_F(TransferenciaMisturaServidorTest, a_server_session_compiles_no_statement) {
    EXPECT_EQ(value(QStringLiteral("SELECT current_setting('jit') FROM DUAL")).toString(),
              QStringLiteral("off"));
}
