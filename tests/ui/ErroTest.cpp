// The error window: translating through the database, the technical copy, the untranslated
// fallback, and the accounting branch with its clean-up that always runs.
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "platform/NumberFormat.h"
#include "ui/Exceptions.h"
#include "ui/U_Erro.h"
#include "ui/U_ProcessarContabilizacaoInconsistencia.h"

#include "support/WindowTest.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTableView>

using testsupport::ErpWindowTest;
using testsupport::WindowTest;
namespace win = testsupport::win;

namespace {

// Hands exceptions to the error window and checks what the operator gets: the memo text, the
// technical text kept beside it and its clipboard copy, or the grid of accounting inconsistencies
// in place of the memo. Translate opens its window modally and returns once it closes, so a test
// that expects a window first registers with onNextModal the action that reads and closes it. What
// was read is compared after Translate returns. The accounting tests also check that the recorded
// rows and the pending list are gone, whether the window opened, had nothing to list or failed.
const QString kPendentes = QStringLiteral("NORDA_FIS.PKG_INCONSISTENCIA_CONTABIL.V_PENDENTES");
// Translate answers this text with the inconsistency window, so it reaches the operator itself
// only when that window fails.
const QString kCtbOnline = QStringLiteral("ORA-20100: CTB_ONLINE: lançamento contábil recusado");

QString memoText(QDialog& d) {
    return win::find<QPlainTextEdit>(d, QStringLiteral("Memo1"))->toPlainText();
}

}  // namespace

// Google Test builds a new fixture for each test, so erro starts without a technical text left by
// the test before. As a member it is constructed before SetUp runs.
class ErroTest : public ErpWindowTest {
protected:
    // Goes through the package, as the pending list the accounting branch reads is the package's
    // own. The key is derived from the document, 123 giving CH-123, so two calls with different
    // documents stay two inconsistencies. The description is bound, so a line break in it arrives
    // intact.
    void registra(const QString& documento, const QString& descricao) {
        exec(QStringLiteral(
                 "BEGIN NORDA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA("
                 "1, TO_DATE('14/12/2026', 'DD/MM/YYYY'), :chave, 'NF', :documento, :descricao); END;"),
             {{QStringLiteral("chave"), QStringLiteral("CH-") + documento},
              {QStringLiteral("documento"), documento},
              {QStringLiteral("descricao"), descricao}});
    }
    // Counts the whole table without a filter, so 0 means that no row is left from any document.
    qint64 inconsistencias() {
        return value(QStringLiteral("SELECT COUNT(*) FROM NORDA_FIS.INCONSISTENCIA_CONTABILIZACAO"))
            .toLongLong();
    }
    ui::TF_Erro erro;
};

// The input has two lines, but the operator sees just the message of the first, without its
// ORA-20001 code. The technical text keeps both lines.
TEST_F(ErroTest, translate_shows_the_operator_text_and_copies_both_texts_as_technical_information) {
    const QString technical = QStringLiteral("ORA-20001: Pallet já encerrado.\nORA-06512: at line 1");
    QString shown;
    win::onNextModal([&](QDialog& d) {
        shown = memoText(d);
        // The copy action belongs to the window, so it is triggered before Return closes it; the
        // clipboard is compared afterwards.
        win::find<QAction>(d, QStringLiteral("CopiarInformacoesTecnicas1"))->trigger();
        win::press(Qt::Key_Return);  // "Fechar"
    });
    erro.Translate(db::DatabaseError(technical));
    EXPECT_EQ(shown, QStringLiteral("Pallet já encerrado."));
    EXPECT_EQ(erro.mensagemTecnica(), technical);
    EXPECT_EQ(ui::Dialogs::clipboardText(),
              QStringLiteral("****** Mensagem Exibida ******\nPallet já encerrado.\n\n"
                             "****** Mensagem Técnica ******\n") +
                  technical + u'\n');
    const auto modals = win::shownModals();
    ASSERT_EQ(modals.size(), 1);
    // Return has to end the window as accepted; a rejected result would mean it was closed another
    // way.
    EXPECT_EQ(modals[0].result, QDialog::Accepted);
}

// The addressing window and the box dialog raise a package's refusal again with their own ending,
// as they do after rolling back: the refusal itself comes from the package on this back end.
TEST_F(ErroTest, the_ending_a_window_adds_to_a_package_refusal_reaches_the_operator) {
    // Each shown text is the package's message without its code, followed by the ending exactly as
    // added, line breaks included.
    const struct {
        const char* block;
        const char* ending;
        const char* shown;
    } cases[] = {
        {"begin norda_pcp.pkg_pallet.desalocar_pallet(:id_pallet); end;", "\n\nOperação cancelada!",
         "Pallet 999999 não encontrado.\n\nOperação cancelada!"},
        {"BEGIN norda_pcp.pkg_pallet.retira_caixa_pallet(:id_lote_entrada, :id_camara); END;",
         "\nProblemas na exclusão da Etiqueta.\nProcesso Cancelado!",
         "Caixa 999999 não encontrada.\nProblemas na exclusão da Etiqueta.\nProcesso Cancelado!"},
        {"BEGIN norda_pcp.pkg_pallet.adiciona_caixa_pallet(:id_pallet, :id_camara, :id_lote_entrada); END;",
         "\nProblemas na inserção da Etiqueta.\nProcesso Cancelado!",
         "Pallet 999999 não encontrado.\nProblemas na inserção da Etiqueta.\nProcesso Cancelado!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        db::Query block(QStringLiteral("Data_Base"));
        block.setSql(QString::fromUtf8(c.block));
        for (const char* name : {"id_pallet", "id_lote_entrada", "id_camara"}) {
            // The three names are tried on every block, and those a block does not use are passed
            // over: the first block has only id_pallet.
            db::Param* p = block.findParam(QString::fromLatin1(name));
            if (!p)
                continue;
            // The type is stated because the null given to id_camara carries none. The number
            // 999999 matches no pallet or box in the test data, which is what makes the package
            // refuse.
            p->setDataType(db::ftFloat);
            p->setValue(qstrcmp(name, "id_camara") == 0 ? QVariant() : QVariant(999999.0));
        }
        QString raised;
        try {
            block.execSQL();
        } catch (const db::DatabaseError& e) {
            raised = e.message() + QString::fromUtf8(c.ending);
        }
        // A block that succeeds leaves raised empty and stops the test here. The prefix also tells
        // a refusal raised by the package, numbered from ORA-20000, from an engine error such as
        // ORA-06550.
        ASSERT_TRUE(raised.startsWith(QLatin1String("ORA-2"))) << raised.toStdString();
        QString shown;
        win::onNextModal([&](QDialog& d) {
            shown = memoText(d);
            win::press(Qt::Key_Return);
        });
        erro.Translate(db::DatabaseError(raised));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        EXPECT_EQ(erro.mensagemTecnica(), raised);
    }
}

// A label whose number part is not a number reaches the error window as the conversion's own text.
TEST_F(ErroTest, a_label_that_is_not_numeric_is_told_in_portuguese) {
    ui::setExceptionHandler([this](const std::exception& e) { erro.Translate(e); });
    QString shown;
    win::onNextModal([&](QDialog& d) {
        shown = memoText(d);
        win::press(Qt::Key_Return);
    });
    // guarded catches what strToFloat throws and passes it to the handler set above, which opens
    // the error window.
    ui::guarded([] { platform::strToFloat(QStringLiteral("ABC")); });
    EXPECT_EQ(shown, QStringLiteral("'ABC' não é um número válido."));
}

TEST_F(ErroTest, an_accounting_error_lists_the_inconsistencies_instead_and_then_clears_them) {
    registra(QStringLiteral("123"), QStringLiteral("Conta contábil não informada"));
    registra(QStringLiteral("124"), QStringLiteral("Centro de custo inativo\nna filial"));
    int rows = 0;
    QString report;
    // The typed form hands over the window as its own class, which reportHtml needs. It also ties
    // the expectation to this window instead of the error window.
    win::onNextModal<ui::TF_ProcessarContabilizacaoInconsistencia>(
        [&](ui::TF_ProcessarContabilizacaoInconsistencia& w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Inconsistências Contábeis"));
            auto* grid = win::find<QTableView>(w, QStringLiteral("DBGrid1"));
            rows = grid->model()->rowCount();
            EXPECT_EQ(grid->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
            // Column 4 holds the document, and the first one recorded comes first.
            EXPECT_EQ(grid->model()->index(0, 4).data().toString(), QStringLiteral("123"));
            report = w.reportHtml();
            win::press(Qt::Key_Escape);
        });
    erro.Translate(db::DatabaseError(kCtbOnline));
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(report.contains(QStringLiteral("FRIGORIFICO TESTE")));
    // The line break recorded in the second description must become a br tag, since HTML would
    // otherwise run the two lines together.
    EXPECT_TRUE(report.contains(QStringLiteral("Centro de custo inativo<br>na filial")));
    // The clean-up has two places to empty: the table and the package's pending list.
    EXPECT_EQ(inconsistencias(), 0);
    EXPECT_TRUE(session().packageVariable(kPendentes).isNull());
    EXPECT_TRUE(erro.mensagemTecnica().isEmpty()) << "the error's own message is not shown";
    EXPECT_TRUE(win::shownBoxes().isEmpty());
}

TEST_F(ErroTest, an_accounting_error_with_nothing_recorded_shows_nothing_and_still_cleans_up) {
    // An empty list is not null, so finding null afterwards proves that the clean-up ran even with
    // nothing to show.
    session().setPackageVariable(kPendentes, QVariantList{});
    erro.Translate(db::DatabaseError(kCtbOnline));
    EXPECT_TRUE(win::shownModals().isEmpty());
    EXPECT_TRUE(win::shownBoxes().isEmpty());
    EXPECT_TRUE(session().packageVariable(kPendentes).isNull()) << "zera_inconsistencia ran";
}

TEST_F(ErroTest, when_the_inconsistency_window_fails_the_clean_up_runs_and_the_error_is_shown) {
    registra(QStringLiteral("125"), QStringLiteral("Histórico padrão ausente"));
    // Done after registra, so the inconsistency is already recorded when the window fails to open.
    session().company.reset();  // the window's creation asks for the company and fails
    erro.Translate(db::DatabaseError(kCtbOnline));
    EXPECT_TRUE(win::shownModals().isEmpty());
    EXPECT_EQ(inconsistencias(), 0);
    EXPECT_TRUE(session().packageVariable(kPendentes).isNull());
    // The failure is told in a plain box, not in the error window, hence no modal but one box. Its
    // text opens with the accounting error and also gives the reason the window failed.
    const auto boxes = win::shownBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.startsWith(kCtbOnline));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Empresa não definida")));
}

// Based on the plain window fixture, so there is no database to translate through.
class ErroWithoutDatabaseTest : public WindowTest {};

TEST_F(ErroWithoutDatabaseTest, a_message_the_database_cannot_translate_is_shown_as_it_came) {
    ui::TF_Erro erro;
    QString shown;
    win::onNextModal([&](QDialog& d) {
        shown = memoText(d);
        win::click(d, QStringLiteral("SpeedButton1"));
    });
    erro.Translate(std::runtime_error("Falha de comunicação com a balança"));
    EXPECT_EQ(shown, QStringLiteral("Falha de comunicação com a balança"));
    // With no translation the shown and the technical text are the same.
    EXPECT_EQ(erro.mensagemTecnica(), shown);
}
