// The graphic package windows: the packages that the caller's layouts need come marked, the port
// file of the current directory decides where the files go, each file sent reaches the printer
// unchanged and is logged once, and a file that fails leaves the others going and is the only one
// sent again.
#include "db/Query.h"
#include "printer_packages/CheckedRows.h"
#include "printer_packages/U_ImpressaoEtiquetaInternaGRF.h"
#include "printer_packages/U_ImpressaoEtiquetaInternaGRF_Enviar.h"
#include "printer_packages/U_PortaImpressao.h"
#include "session/SharedRoutines.h"
#include "support/Receivers.h"
#include "support/WindowTest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

using printer_packages::CheckedRows;
using printer_packages::TF_ImpressaoEtiquetaInternaGRF;
using printer_packages::TF_ImpressaoEtiquetaInternaGRF_Enviar;
using printer_packages::TF_PortaImpressao;
namespace win = testsupport::win;

namespace {

// Drives the package, file and port windows against a test database, with a TCP receiver playing
// the printer. SetUp moves into a temporary directory and stores four packages, their files and
// the links to layouts. A typical test fills key list 99, opens the package window and lets
// enviar() take it to the modal file window. Results are read from the grid rows, the memo, the
// recorded message boxes, the received jobs and the table of logged sendings. Handlers for modal
// windows must be registered before the click that opens them.
const QString kPortaNaoSelecionada = QStringLiteral("A porta de impressão não foi selecionada!");
const QString kEnviado = QStringLiteral("Enviado com sucesso!");
const QString kComFalhas =
    QStringLiteral("Procedimento de Envio concluído com falhas, verifique e tente novamente!");

// The files of the test packages, as stored and as the printer must receive them.
const QByteArray kLogo = "~DGR:LOGO.GRF,4,1,\r\nFF\r\n81\r\n81\r\nFF\r\n";
// The test files differ in their line breaks: one after every row, one after the header only, or
// none at all. A sending that added, dropped or normalized line ends would alter at least one of
// them.
const QByteArray kSif = "~DGR:SIF.GRF,2,1,3C42";
const QByteArray kSelo = "~DGR:SELO.GRF,2,2,\r\nA5A5";
const QByteArray kFonte = "~DGR:FONTE.GRF,1,1,00";

}  // namespace

class ImpressaoGrfTest : public testsupport::ErpWindowTest {
protected:
    void SetUp() override {
        ErpWindowTest::SetUp();
        // The port file lives in the current directory: a folder of this test's own.
        ASSERT_TRUE(workDir_.isValid());
        // Saved before the directory changes, since TearDown needs it to go back.
        previousDir_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(workDir_.path()));
        // Layout 40 gets no package below, so it covers a layout in use that needs no graphics.
        for (int layout : {10, 20, 30, 40})
            exec(QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo) "
                                "values (:id, :d, 1)"),
                 {{"id", layout}, {"d", QStringLiteral("Layout %1").arg(layout)}});
        // Package 1 is needed by layouts 10 and 20, package 2 by 30; 3 by none; 4 has no file.
        const std::pair<int, const char*> pacotes[] = {
            {1, "Logos"}, {2, "Selos"}, {3, "Fontes"}, {4, "Vazio"}};
        for (const auto& [id, descricao] : pacotes)
            exec(QStringLiteral(
                     "insert into norda_pcp.pacote_grf (id_pacote_grf, descricao) values (:id, :d)"),
                 {{"id", id}, {"d", QString::fromLatin1(descricao)}});
        // The tens digit of a file number repeats its package number, so 21 and 22 belong to
        // package 2. This makes the expected lists readable and gives files the same order by
        // number as by package.
        const std::tuple<int, int, const char*, QByteArray> arquivos[] = {{11, 1, "LOGO.GRF", kLogo},
                                                                          {21, 2, "SIF.GRF", kSif},
                                                                          {22, 2, "SELO.GRF", kSelo},
                                                                          {31, 3, "FONTE.GRF", kFonte}};
        for (const auto& [id, pacote, nome, conteudo] : arquivos)
            exec(QStringLiteral("insert into norda_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, "
                                "nome_arquivo, arquivo) values (:id, :p, :n, :a)"),
                 {{"id", id},
                  {"p", pacote},
                  {"n", QString::fromLatin1(nome)},
                  {"a", QString::fromLatin1(conteudo)}});
        for (const auto& [layout, pacote] : {std::pair{10, 1}, {20, 1}, {30, 2}})
            exec(QStringLiteral("insert into norda_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) "
                                "values (:l, :p)"),
                 {{"l", layout}, {"p", pacote}});
    }

    // The directory is left before workDir_ is destroyed and deletes it, so later tests don't run
    // in a folder that is gone.
    void TearDown() override {
        QDir::setCurrent(previousDir_);
        ErpWindowTest::TearDown();
    }

    // Key list 99 as the caller fills it.
    void layoutsEmUso(const QList<int>& layouts) {
        // The list is emptied first because the loops below call this once per case; without it
        // the layouts of earlier cases would add up.
        session::LimpaClausulaIn(99);
        for (int layout : layouts)
            session::InsereClausulaIn(99, layout);
    }
    // Reads the table directly instead of asking the windows, so it shows what they really left
    // behind. The ordering makes the result independent of the order of insertion.
    QList<int> chave(int key) {
        QList<int> values;
        db::Query q(database());
        q.setSql(QStringLiteral("select numero from norda.clausula_in where chave = :k order by numero"));
        q.paramByName(QStringLiteral("k")).setAsInteger(key);
        q.open();
        for (; !q.eof(); q.next())
            values << static_cast<int>(q.fieldByName(QStringLiteral("numero")).asFloat());
        return values;
    }
    // Ids are collected in row order, so comparing with a fixed list checks the order of the grid
    // as well as the marks.
    static QList<int> marcados(CheckedRows& rows, const QString& idField) {
        QList<int> ids;
        for (int row = 0; row < rows.size(); ++row)
            if (rows.isSelected(row))
                ids << rows.value(row, idField).toInt();
        return ids;
    }
    static QStringList statuses(CheckedRows& rows) {
        QStringList all;
        for (int row = 0; row < rows.size(); ++row)
            all << rows.status(row);
        return all;
    }
    // Empty parts are skipped, so a line break at the end of the memo doesn't count as a line.
    static QStringList log(TF_ImpressaoEtiquetaInternaGRF_Enviar& w) {
        return w.Memo1->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    }
    void portFile(const QString& porta) {
        QFile file(QDir(workDir_.path()).filePath(QStringLiteral("PORT.INI")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The tag takes seven characters and a blank follows, so the port is whatever remains
        // after them once trimmed. Opening with WriteOnly truncates the file, so each call
        // replaces the former port.
        file.write("[PORTA] " + porta.toUtf8() + "\r\n");
    }
    // The logged sendings: file, package, file name, user, workstation, port.
    QStringList enviosRegistrados() {
        QStringList rows;
        db::Query q(database());
        // Ordering by the log's own id returns the sendings in the order they were recorded, not
        // in the order of the files.
        q.setSql(
            QStringLiteral("select id_arquivos_grf, descricao_pacote, nome_arquivo, usuario_impressao, "
                           "estacao_trabalho, porta_impressao, data_impressao "
                           "from norda_pcp.arquivos_grf_impressao order by id_arquivos_grf_impressao"));
        q.open();
        for (; !q.eof(); q.next()) {
            QStringList row;
            for (int i = 0; i < 6; ++i)
                row << q.field(i).asString();
            // The time of printing changes from run to run, so only its presence is compared.
            row << (q.field(6).isNull() ? QStringLiteral("sem data") : QStringLiteral("data"));
            rows << row.join(u'|');
        }
        return rows;
    }
    // Builds a line in the form enviosRegistrados() returns. The number fills %1 first, and the
    // four strings then fill %2 to %5 in a single pass.
    QString registro(int arquivo, const char* pacote, const char* nome, const QString& porta) {
        return QStringLiteral("%1|%2|%3|NORDA|%4|%5|data")
            .arg(arquivo)
            .arg(QString::fromLatin1(pacote), QString::fromLatin1(nome), session::NomeTerminal(), porta);
    }

    // The package window with `pacotes` marked, its "&Arquivos" clicked and the file window driven.
    void enviar(TF_ImpressaoEtiquetaInternaGRF& w,
                const std::function<void(TF_ImpressaoEtiquetaInternaGRF_Enviar&)>& drive) {
        // Without this flag a file window that never opened would skip every check inside drive
        // and the test would still pass.
        bool shown = false;
        win::onNextModal<TF_ImpressaoEtiquetaInternaGRF_Enviar>(
            [&](TF_ImpressaoEtiquetaInternaGRF_Enviar& e) {
                shown = true;
                EXPECT_EQ(e.windowTitle(), QStringLiteral("Selecionar Arquivos"));
                drive(e);
            });
        // The handler runs inside this click, so whatever drive captures by reference is still
        // alive, and the flag can be checked right afterwards.
        win::click(w.btnConfirmar);
        EXPECT_TRUE(shown);
    }

    QTemporaryDir workDir_;
    QString previousDir_;
};

TEST_F(ImpressaoGrfTest, packages_of_the_layouts_in_use_come_marked) {
    const struct {
        QList<int> layouts;
        QList<int> marcados;
        QList<int> layoutsMostrados;
    } cases[] = {
        // Two layouts sharing package 1 and one needing package 2: both marked, once each.
        {{10, 20, 30}, {1, 2}, {10, 20, 30}},
        {{20, 40}, {1}, {20, 40}},
        {{40}, {}, {40}},
        {{}, {}, {}},
    };
    // Layouts 10 and 20 both lead to package 1 and layout 30 to package 2, so the first case
    // expects 1 and 2 without a repeat. Layout 40 marks nothing but still appears in the second
    // tab, and an empty list leaves both empty of marks and layouts.
    for (const auto& c : cases) {
        layoutsEmUso(c.layouts);
        TF_ImpressaoEtiquetaInternaGRF w;
        win::show(w);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Selecionar Pacotes GRF"));
        EXPECT_EQ(marcados(w.pacotes(), QStringLiteral("ID_PACOTE_GRF")), c.marcados);
        EXPECT_EQ(w.pacotes().size(), 4) << "every package is listed";
        QList<int> layouts;
        for (int row = 0; row < w.DBGrid2->model()->rowCount(); ++row)
            layouts << w.DBGrid2->model()->index(row, 0).data().toInt();
        EXPECT_EQ(layouts, c.layoutsMostrados);
        EXPECT_EQ(w.PageControl1->currentIndex(), 0);
        EXPECT_EQ(w.PageControl1->tabText(0), QStringLiteral("Pacotes"));
        EXPECT_EQ(w.PageControl1->tabText(1), QStringLiteral("Layouts Utilizados"));
        EXPECT_TRUE(w.btnConfirmar->isEnabled());
        // "&Arquivos", "&Porta" and "&Sair" from the left.
        const auto* sair = win::find<QToolButton>(w, QStringLiteral("B_Sair"));
        // Positions are compared after the window was shown, when its layout has placed the
        // buttons.
        EXPECT_LT(w.btnConfirmar->x(), w.btnPorta->x());
        EXPECT_LT(w.btnPorta->x(), sair->x());
        w.close();
    }
}

TEST_F(ImpressaoGrfTest, without_packages_there_are_no_files_to_choose) {
    // Links and files name a package, so they are deleted before the packages themselves.
    exec(QStringLiteral("delete from norda_ven.layout_exp_grf"));
    exec(QStringLiteral("delete from norda_pcp.arquivos_grf"));
    exec(QStringLiteral("delete from norda_pcp.pacote_grf"));
    TF_ImpressaoEtiquetaInternaGRF w;
    win::show(w);
    EXPECT_FALSE(w.btnConfirmar->isEnabled());
}

TEST_F(ImpressaoGrfTest, selection_buttons_mark_unmark_and_invert_every_package) {
    layoutsEmUso({30});
    TF_ImpressaoEtiquetaInternaGRF w;
    win::show(w);
    win::click(w.btnInverterSelecao);
    // Only package 2 starts marked, for layout 30, so inverting must give the other three.
    // Starting from a mixed selection tells inverting apart from marking or unmarking everything.
    EXPECT_EQ(marcados(w.pacotes(), QStringLiteral("ID_PACOTE_GRF")), (QList<int>{1, 3, 4}));
    win::click(w.btnSelecionarTodos);
    EXPECT_EQ(marcados(w.pacotes(), QStringLiteral("ID_PACOTE_GRF")), (QList<int>{1, 2, 3, 4}));
    win::click(w.btnDesmarcarTodos);
    EXPECT_TRUE(marcados(w.pacotes(), QStringLiteral("ID_PACOTE_GRF")).isEmpty());
    EXPECT_EQ(w.btnSelecionarTodos->toolTip(), QStringLiteral("Selecionar Todos"));
    EXPECT_EQ(w.btnDesmarcarTodos->toolTip(), QStringLiteral("Desmarcar Todos"));
    EXPECT_EQ(w.btnInverterSelecao->toolTip(), QStringLiteral("Inverter Seleção"));
}

TEST_F(ImpressaoGrfTest, arquivos_refuses_without_a_port_file_and_without_files) {
    layoutsEmUso({10});
    TF_ImpressaoEtiquetaInternaGRF w;
    win::show(w);
    session::InsereClausulaIn(1, 3);  // left by an earlier sending: cleared all the same
    win::click(w.btnConfirmar);
    // Reading the boxes also empties the record, which is why the second read further down again
    // expects exactly one.
    const auto refused = win::shownBoxes();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0].kind, QStringLiteral("error"));
    EXPECT_EQ(refused[0].text, kPortaNaoSelecionada);
    EXPECT_TRUE(win::shownModals().isEmpty());
    EXPECT_TRUE(chave(1).isEmpty());

    // Only the package without files marked.
    portFile(QStringLiteral("LPT1"));
    win::click(w.btnDesmarcarTodos);
    // Rows follow the package number, so row 3 is package 4, the one without files.
    w.pacotes().setSelected(3, true);
    win::click(w.btnConfirmar);
    const auto boxes = win::shownBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("É Necessário selecionar ao menos um pacote com arquivo!"));
    EXPECT_TRUE(win::shownModals().isEmpty());
    // The chosen package is written to key list 1 before its files are looked up, and it stays
    // there after the refusal.
    EXPECT_EQ(chave(1), QList<int>{4});
}

TEST_F(ImpressaoGrfTest, closing_clears_the_layouts_in_use) {
    // Escape and the exit button must have the same effect on the list, so both go through the
    // same checks.
    for (const bool byKey : {true, false}) {
        layoutsEmUso({10, 30});
        session::InsereClausulaIn(33, 10);  // another user's list stays
        TF_ImpressaoEtiquetaInternaGRF w;
        win::show(w);
        if (byKey)
            win::press(Qt::Key_Escape);
        else
            win::click(w, QStringLiteral("B_Sair"));
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(chave(99).isEmpty());
        EXPECT_EQ(chave(33), QList<int>{10});
        // The second pass inserts 10 again; without this the list would still hold the entry of
        // the first pass.
        session::LimpaClausulaIn(33);
    }
}

TEST_F(ImpressaoGrfTest, the_port_window_keeps_one_line_in_the_current_directory) {
    const QString path = QDir(workDir_.path()).filePath(QStringLiteral("PORT.INI"));
    {
        TF_PortaImpressao w;
        win::show(w);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Porta Impressão"));
        EXPECT_EQ(w.ComboBox1->currentText(), QString()) << "no port file yet";
        win::click(w.b_OK);
        // value(0) returns an empty box when none was shown, so a missing message fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(win::shownBoxes().value(0).text, kPortaNaoSelecionada);
        EXPECT_TRUE(w.isVisible());
        // A refused port must leave no file behind, since the package window takes its port from
        // there.
        EXPECT_FALSE(QFile::exists(path));
        w.ComboBox1->setCurrentText(QStringLiteral("LPT2"));
        win::click(w.b_OK);
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The window ends the line with a bare line feed, while portFile() writes CR LF; reading has
    // to cope with both.
    EXPECT_EQ(file.readAll(), QByteArray("[PORTA] LPT2\n"));
    file.close();
    // Read back from the eighth character, blanks trimmed: the same port shows again.
    portFile(QStringLiteral("  127.0.0.1:9100  "));
    // A new window is needed because the first one was filled before the file changed.
    TF_PortaImpressao again;
    win::show(again);
    EXPECT_EQ(again.ComboBox1->currentText(), QStringLiteral("127.0.0.1:9100"));
    EXPECT_EQ(printer_packages::LePortaImpressao().value_or(QString()), QStringLiteral("127.0.0.1:9100"));
}

TEST_F(ImpressaoGrfTest, files_reach_the_printer_unchanged_and_each_is_logged) {
    testsupport::TcpReceiver printer;
    portFile(printer.portName());
    layoutsEmUso({10, 30});
    TF_ImpressaoEtiquetaInternaGRF w;
    win::show(w);
    enviar(w, [&](TF_ImpressaoEtiquetaInternaGRF_Enviar& e) {
        EXPECT_EQ(e.sPorta, printer.portName());
        EXPECT_EQ(statuses(w.arquivos()), (QStringList{"", "", ""})) << "blank statuses";
        // Package 1 brings file 11 and package 2 brings 21 and 22, and all files arrive already
        // marked.
        EXPECT_EQ(marcados(w.arquivos(), QStringLiteral("ID_ARQUIVOS_GRF")), (QList<int>{11, 21, 22}));
        win::click(e.btnConfirmar);
        // Each file arrives as a job of its own, so three files give three jobs, in the order of
        // the grid.
        const std::vector<QByteArray> jobs = printer.waitForJobs(3);
        EXPECT_EQ(jobs, (std::vector<QByteArray>{kLogo, kSif, kSelo}));
        EXPECT_EQ(log(e), (QStringList{"SUCESSO: Arquivo LOGO.GRF OK!", "SUCESSO: Arquivo SIF.GRF OK!",
                                       "SUCESSO: Arquivo SELO.GRF OK!"}));
        EXPECT_EQ(statuses(w.arquivos()), (QStringList{kEnviado, kEnviado, kEnviado}));
        // A successful sending removes the mark, and this is what keeps a second click from
        // printing the file again.
        EXPECT_TRUE(marcados(w.arquivos(), QStringLiteral("ID_ARQUIVOS_GRF")).isEmpty());
        EXPECT_EQ(e.DBGrid1->currentIndex().row(), 0);
        const auto boxes = win::shownBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].kind, QStringLiteral("information"));
        EXPECT_EQ(boxes[0].text, QStringLiteral("Procedimento de Envio concluído!"));

        // Nothing left marked: nothing is sent again.
        win::click(e.btnConfirmar);
        EXPECT_EQ(win::shownBoxes().value(0).text,
                  QStringLiteral("É Necessário selecionar ao menos um arquivo!"));
        // The click clears the log of the previous sending even when it then refuses to send.
        EXPECT_TRUE(e.Memo1->toPlainText().isEmpty());
    });
    // Key list 1 still holds the two chosen packages after the file window is done.
    EXPECT_EQ(chave(1), (QList<int>{1, 2}));
    const QString porta = printer.portName();
    EXPECT_EQ(enviosRegistrados(),
              (QStringList{registro(11, "Logos", "LOGO.GRF", porta), registro(21, "Selos", "SIF.GRF", porta),
                           registro(22, "Selos", "SELO.GRF", porta)}));
}

TEST_F(ImpressaoGrfTest, a_refused_connection_fails_its_files_and_only_they_go_again) {
    testsupport::TcpReceiver printer;
    const QString recusada = QStringLiteral("127.0.0.1:%1").arg(testsupport::refusedPort());
    portFile(printer.portName());
    layoutsEmUso({10, 30});
    TF_ImpressaoEtiquetaInternaGRF w;
    win::show(w);
    enviar(w, [&](TF_ImpressaoEtiquetaInternaGRF_Enviar& e) {
        CheckedRows& arquivos = w.arquivos();
        // The logo alone first.
        arquivos.setSelected(1, false);
        arquivos.setSelected(2, false);
        win::click(e.btnConfirmar);
        ASSERT_EQ(printer.waitForJobs(1).size(), 1u);
        // Takes away the box of the first sending, so the count below covers the second one alone.
        win::shownBoxes();

        // The seals to a printer that refuses the connection: the logo is not sent again.
        arquivos.setSelected(1, true);
        arquivos.setSelected(2, true);
        // The window uses its sPorta field at each sending, so changing it here redirects the next
        // click without touching the port file.
        e.sPorta = recusada;
        win::click(e.btnConfirmar);
        EXPECT_EQ(log(e), (QStringList{"FALHA: Acesso Negado. Arquivo SIF.GRF",
                                       "FALHA: Acesso Negado. Arquivo SELO.GRF"}));
        EXPECT_EQ(statuses(arquivos), (QStringList{kEnviado, "Falhou", "Falhou"}));
        // Failed files keep their marks, so clicking again without any new selection retries
        // exactly these two.
        EXPECT_EQ(marcados(arquivos, QStringLiteral("ID_ARQUIVOS_GRF")), (QList<int>{21, 22}));
        auto boxes = win::shownBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].kind, QStringLiteral("warning"));
        EXPECT_EQ(boxes[0].text, kComFalhas);
        EXPECT_EQ(enviosRegistrados().size(), 1) << "a failed file is not logged";

        // The printer answers again: only the failed files go.
        e.sPorta = printer.portName();
        win::click(e.btnConfirmar);
        // The receiver returns the jobs since it was created, so the logo of the first sending
        // still leads the list. Had it been sent again, it would stand where SIF.GRF is expected.
        EXPECT_EQ(printer.waitForJobs(3), (std::vector<QByteArray>{kLogo, kSif, kSelo}));
        // The memo holds the last run only; the two failure lines are gone.
        EXPECT_EQ(log(e), (QStringList{"SUCESSO: Arquivo SIF.GRF OK!", "SUCESSO: Arquivo SELO.GRF OK!"}));
        EXPECT_EQ(statuses(arquivos), (QStringList{kEnviado, kEnviado, kEnviado}));
        EXPECT_EQ(win::shownBoxes().value(0).text, QStringLiteral("Procedimento de Envio concluído!"));
    });
    const QString porta = printer.portName();
    // Each file has one row despite the failed attempt, and the rows name the working port, not
    // the refused one.
    EXPECT_EQ(enviosRegistrados(),
              (QStringList{registro(11, "Logos", "LOGO.GRF", porta), registro(21, "Selos", "SIF.GRF", porta),
                           registro(22, "Selos", "SELO.GRF", porta)}));
}

TEST_F(ImpressaoGrfTest, generic_and_unreachable_ports_fail_every_file) {
    const struct {
        QString porta;
        QStringList log;
        // Counts the error boxes expected before the closing warning. An invalid port name shows
        // one for each file, while a device that can't be opened shows none and appears only in
        // the log.
        int invalidPortBoxes;
    } cases[] = {
        {QStringLiteral("GENERIC"),
         {"FALHA: Porta inválida! (GENERIC). Arquivo SIF.GRF",
          "FALHA: Porta inválida! (GENERIC). Arquivo SELO.GRF"},
         2},
        // A device that does not exist cannot be opened.
        {QStringLiteral("/dev/norda-no-such-printer"),
         {"FALHA: Acesso Negado. Arquivo SIF.GRF", "FALHA: Acesso Negado. Arquivo SELO.GRF"},
         0},
    };
    for (const auto& c : cases) {
        portFile(c.porta);
        layoutsEmUso({30});
        TF_ImpressaoEtiquetaInternaGRF w;
        win::show(w);
        enviar(w, [&](TF_ImpressaoEtiquetaInternaGRF_Enviar& e) {
            win::click(e.btnConfirmar);
            EXPECT_EQ(log(e), c.log);
            EXPECT_EQ(statuses(w.arquivos()), (QStringList{"Falhou", "Falhou"}));
            EXPECT_EQ(marcados(w.arquivos(), QStringLiteral("ID_ARQUIVOS_GRF")), (QList<int>{21, 22}));
            // The list starts with that many copies of the same error. For GENERIC this gives two
            // errors and then the warning, three boxes in all; for the missing device the warning
            // stands alone.
            QStringList expected(c.invalidPortBoxes,
                                 QStringLiteral("error:Porta inválida! (") + c.porta + u')');
            expected << QStringLiteral("warning:") + kComFalhas;
            QStringList shown;
            for (const auto& box : win::shownBoxes())
                shown << box.kind + u':' + box.text;
            EXPECT_EQ(shown, expected);
        });
        // Checked after each case, so neither kind of failure may leave a row in the log table.
        EXPECT_TRUE(enviosRegistrados().isEmpty());
    }
}

TEST_F(ImpressaoGrfTest, the_windows_are_driven_by_keys) {
    testsupport::TcpReceiver printer;
    layoutsEmUso({30});
    TF_ImpressaoEtiquetaInternaGRF w;
    win::show(w);
    // Package 2 comes marked; the space bar marks package 1 and unmarks package 2.
    EXPECT_EQ(win::focused(), w.DBGrid1);
    win::press(Qt::Key_Space);
    // The space bar doesn't move the current row, so the arrow is needed to get from package 1 to
    // package 2.
    win::press(Qt::Key_Down);
    win::press(Qt::Key_Space);
    EXPECT_EQ(marcados(w.pacotes(), QStringLiteral("ID_PACOTE_GRF")), QList<int>{1});

    bool portShown = false;
    win::onNextModal<TF_PortaImpressao>([&](TF_PortaImpressao& p) {
        portShown = true;
        // The port is typed into the editable part of the box, since the receiver's address is not
        // a fixed entry of the list.
        win::typeInto(p.ComboBox1->lineEdit(), printer.portName());
        win::press(Qt::Key_Return);
        EXPECT_EQ(p.result(), QDialog::Accepted) << "Enter confirms the port";
    });
    win::click(w.btnPorta);
    EXPECT_TRUE(portShown);

    bool filesShown = false;
    win::onNextModal<TF_ImpressaoEtiquetaInternaGRF_Enviar>([&](TF_ImpressaoEtiquetaInternaGRF_Enviar& e) {
        filesShown = true;
        // The package window was already open when the port was saved, so the port must be read at
        // the time of the click and not once at startup.
        EXPECT_EQ(e.sPorta, printer.portName());
        // The space bar unmarks the first file and marks it again; only the package's file goes.
        EXPECT_EQ(win::focused(), e.DBGrid1);
        // Two presses bring the file back to marked; the check between them proves that the first
        // one had an effect.
        win::press(Qt::Key_Space);
        EXPECT_FALSE(w.arquivos().isSelected(0));
        win::press(Qt::Key_Space);
        win::click(e.btnConfirmar);
        // Only the logo arrives although layout 30 needs package 2: the user's marks decide, and
        // the layouts merely propose.
        EXPECT_EQ(printer.waitForJobs(1), std::vector<QByteArray>{kLogo});
        EXPECT_EQ(log(e), QStringList{"SUCESSO: Arquivo LOGO.GRF OK!"});
        win::press(Qt::Key_Escape);
        EXPECT_FALSE(e.isVisible());
    });
    win::click(w.btnConfirmar);
    EXPECT_TRUE(filesShown);
    EXPECT_EQ(enviosRegistrados().size(), 1);

    win::press(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    // Closing by key at the end of a full run clears the layouts in use just as closing without
    // sending does.
    EXPECT_TRUE(chave(99).isEmpty());
}
