// The label checks as a label run meets them: each refusal with its message, each bound that
// passes, the rules for which checks run, the pieces and weights held against the raw material,
// the generic order that closes its item, and what a refusal does to the run. Labels go to a TCP
// listener standing for a network printer; nothing is recorded.
#include "erpdb/sqlite/SqliteSession.h"
#include "labels/U_GeraEtiquetaProducao.h"

#include "support/ErpDbFixture.h"
#include "ui/Modal.h"
#include "ui/U_MensagemPadrao.h"

#include "support/Receivers.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using labels::TEtiqueta;
using labels::TGeraEtiquetaTesteira;

// Runs labels through CriarEtq on a seeded database and compares the dialog messages, the validada
// and impressa flags, the jobs at the listener and, for generic orders, the item's state
// afterwards. SetUp seeds the order, item, lot and layout that etiqueta() refers to, so a test
// takes that passing label and changes just what its case is about. The modal action fills
// messages while a run is going, so a test waits for the run to end before it reads them.
constexpr double kLayout = 20;

// Same day format as the label messages, so expected texts can be built from dates relative to
// today.
QString dia(const QDate& data) {
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

class ValidaEtiquetaTest : public testsupport::ErpDbTest {
protected:
    void SetUp() override {
        ErpDbTest::SetUp();
        database();
        ui::Modal::setTestMode(true);
        // Stands in for the operator: it keeps the text and presses OK, so a refusal does not
        // leave the run waiting on a dialog. It holds a pointer to this fixture, so TearDown must
        // remove it before the fixture is gone.
        ui::Modal::setDefaultAction([this](QDialog& dialog) {
            if (auto* m = qobject_cast<ui::TF_MensagemPadrao*>(&dialog)) {
                messages << m->lblMsg->text();
                m->btnOk->click();
            }
        });
        exec(QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, "
                            "sql, layout_etiqueta) values (:id, 'Caixa', 1, 1, "
                            "'select :numero_caixa numero from dual', '^XA<<NUMERO>>^XZ')"),
             {{QStringLiteral("id"), kLayout}});
        // Product P1 (kilograms) of order 10, item 100, lot 5; order 10 is running, order 11 paused.
        exec(QStringLiteral(
            "insert into norda_mat.almoxarifado (codigo_almoxarifado, codigo_empresa) values (1, 1)"));
        // Two future days of stock: the latest production date accepted is today plus 2, which the
        // date cases test on both sides.
        exec(
            QStringLiteral("insert into norda_mat.parametro_materiais (codigo_empresa, dias_futuros_estoque) "
                           "values (1, 2)"));
        exec(QStringLiteral(
            "insert into norda_ven.produto (sequencial_produto, codigo_produto, unidade_medida, "
            "codigo_almoxarifado) values (1, 'P1', 'KG', 1)"));
        // The scheduled day of order 10 matters to the pieces test, where carcasses slaughtered on
        // 10/12/2026 count for the order and those of the next day do not.
        exec(QStringLiteral(
            "insert into norda_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, data_programacao) "
            "values (10, 1, to_date('10/12/2026', 'DD/MM/YYYY')), "
            "(11, 1, to_date('10/12/2026', 'DD/MM/YYYY'))"));
        // The produced quantity must be 0, since an item with manual production booked refuses the
        // label. The factor 2 is the number of pieces each head allows.
        exec(QStringLiteral(
            "insert into norda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
            "sequencial_produto, situacao, quantidade_produzida, fator_rastreabilidade_desossa) "
            "values (100, 10, 1, 'A', 0, 2)"));
        // Labels name the lot by numero_lote, 5, and not by its id, 1.
        exec(QStringLiteral(
            "insert into norda_pcp.parametro_lote (id_parametro_lote, numero_lote) values (1, 5)"));
        // The latest event decides: order 10 has just its start, while order 11 was started a day
        // ago and paused half a day ago, so it counts as not running.
        exec(
            QStringLiteral("insert into norda_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, "
                           "id_tabela_pcp, evento, data_hora) values (1, 10, 'I', sysdate - 1), "
                           "(2, 11, 'I', sysdate - 1), (3, 11, 'P', sysdate - 0.5)"));
    }
    void TearDown() override {
        // Waits first, because a label still running would use the modal action and the database
        // that the next lines take away.
        labels::AguardaEtiquetas();
        ui::Modal::resetTestState();
        ui::Modal::setTestMode(false);
        ErpDbTest::TearDown();
    }

    // A label that passes every check that is switched on.
    TEtiqueta etiqueta() const {
        TEtiqueta e;
        e.dataBaseName = QStringLiteral("Test_Base");
        e.validaTesteira = true;
        e.imprimeTesteira = true;
        // The listener takes the place of a network printer, so a printed label shows up as a job
        // there.
        e.portaImpressora = printer.portName();
        e.idLayoutImpressao = kLayout;
        e.numeroCaixa = QStringLiteral("ISENTO");
        e.qtdEtiquetas = 1;
        // Order, item, lot and product repeat the ids seeded in SetUp; changing one side alone
        // makes every case fail on the wrong check.
        e.idTabelaPcp = 10;
        e.idItemTabelaPcp = 100;
        e.numeroLote = 5;
        e.codigoProduto = QStringLiteral("P1");
        e.sequencialProduto = 1;
        e.unidadeMedidaProduto = QStringLiteral("KG");
        e.qtdPC = 1;
        e.pesoLiquido = 10;
        e.dataProducao = QDateTime::currentDateTime();
        e.dataValidade = QDateTime::currentDateTime().addDays(30);
        return e;
    }

    // A raw-material return that the order's boning entries cover: pieces of type DIANT weighed into
    // order 10 (300 kg), which the company returns as P1.
    void retornoCoberto() {
        // The rows form one chain: product 1 is returned from pieces of type DIANT, product 8 has
        // that type, production order 90 of order 10 is for product 8, and its weighing brings 300
        // kg. If one link is missing, a return finds no balance and adds a message of its own.
        exec(QStringLiteral("insert into norda_pcp.parametros (codigo_empresa) values (1)"));
        exec(
            QStringLiteral("insert into norda_pcp.parametros_produto_retorno (id_parametros_produto_retorno, "
                           "codigo_empresa, sequencial_produto, tipo_peca) values (1, 1, 1, 'DIANT')"));
        exec(
            QStringLiteral("insert into norda_ven.produto (sequencial_produto, codigo_produto, tipo_peca) "
                           "values (8, 'DIANTEIRO', 'DIANT')"));
        // No production line is given, so the weighing of this order adds weight for returns but
        // no head in the pieces test, which counts weighings on a boning line.
        exec(
            QStringLiteral("insert into norda_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, "
                           "sequencial_produto) values (90, 10, 8)"));
        exec(QStringLiteral(
            "insert into norda_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, peso) "
            "values (90, 90, 300)"));
    }

    // Both flags stay false when the run gives no result, so a missing result reads as a refusal.
    struct Desfecho {
        QStringList messages;
        bool validada = false;
        bool impressa = false;
    };

    // Runs one label and tells what became of it.
    Desfecho roda(const TEtiqueta& e) {
        // Cleared here so that the messages compared afterwards belong to this run alone.
        messages.clear();
        const auto run = TGeraEtiquetaTesteira::CriarEtq(e);
        EXPECT_TRUE(run.WaitFor(10000));
        const auto results = run.Resultados();
        Desfecho d;
        d.messages = messages;
        // Looks at the first result only; tests with several labels to a run read the results
        // themselves.
        if (!results.isEmpty()) {
            d.validada = results.first().validada;
            d.impressa = results.first().impressa;
        }
        // Waits for the job before the next case starts, which keeps the running total in step. It
        // counts one job to a call, so a run that prints more labels must not come through here.
        if (d.impressa)
            jobs = printer.waitForJobs(jobs + 1).size();
        return d;
    }

    QString situacaoItem(int item) {
        return value(QStringLiteral(
                         "select situacao from norda_pcp.item_tabela_pcp where id_item_tabela_pcp = :i"),
                     {{QStringLiteral("i"), item}})
            .toString();
    }

    // Filled by the modal action set in SetUp and emptied before each run that is compared.
    QStringList messages;
    testsupport::TcpReceiver printer;
    // Total of jobs seen at the listener since the test began, not those of the last run.
    std::size_t jobs = 0;
};

// One row of a table: muda changes a fresh passing label, and message says how the run must end.
struct Caso {
    const char* name;
    std::function<void(TEtiqueta&)> muda;
    QString message;  // empty: the label passes and is printed
};

// A passing label must be silent, validated and printed; a refused one must give exactly one
// message and be neither. A case that gives two messages does not fit here and has to compare its
// own list.
void confere(const Caso& c, const QStringList& messages, bool validada, bool impressa) {
    if (c.message.isEmpty()) {
        EXPECT_TRUE(messages.isEmpty()) << c.name << ": " << messages.join('|').toStdString();
        EXPECT_TRUE(validada) << c.name;
        EXPECT_TRUE(impressa) << c.name;
    } else {
        EXPECT_EQ(messages, QStringList{c.message}) << c.name;
        EXPECT_FALSE(validada) << c.name;
        EXPECT_FALSE(impressa) << c.name;
    }
}

TEST_F(ValidaEtiquetaTest, each_check_refuses_with_its_message_and_passes_at_its_bound) {
    // One item for each state that refuses: 101 paused, 102 concluded, and 103 active but with 5
    // already booked by hand.
    exec(
        QStringLiteral("insert into norda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                       "sequencial_produto, situacao, quantidade_produzida) values "
                       "(101, 10, 1, 'P', 0), (102, 10, 1, 'C', 0), (103, 10, 1, 'A', 5)"));
    // P1 is described in language 1 alone, so language 2 is the missing one in the cases below.
    exec(
        QStringLiteral("insert into norda_ven.produto_pcp (sequencial_produto, id_idioma, descricao) values "
                       "(1, 1, 'Peito')"));
    // P2 reaches the raw material MP through its group G1 and family F1; P1 has no group.
    exec(QStringLiteral("insert into norda_pcp.familia (id_familia) values (1)"));
    exec(QStringLiteral("insert into norda_pcp.grupo (id_grupo, id_familia) values (1, 1)"));
    exec(QStringLiteral("insert into norda_mat.material (codigo_material) values (30)"));
    exec(
        QStringLiteral("insert into norda_pcp.familia_materia_prima (id_familia_materia_prima, id_familia, "
                       "codigo_material) values (1, 1, 30)"));
    // Material 30 ties MP to the family's raw material. P2 leaves its own material null, so it can
    // be linked to MP only through its group.
    exec(
        QStringLiteral("insert into norda_ven.produto (sequencial_produto, codigo_produto, id_grupo, "
                       "codigo_material) values (2, 'P2', 1, null), (3, 'MP', null, 30)"));
    // Traced reception 60 item 50 (kilograms): 100 kg received, 30 kg produced, 20 kg returned to a
    // client (not production): 70 kg left. Item 51 is counted in units.
    exec(
        QStringLiteral("insert into norda_ven.produto (sequencial_produto, codigo_produto, unidade_medida) "
                       "values (4, 'UN', 'U')"));
    // The refusal for a traced item quotes this reception's number and date, so both are part of
    // the expected text.
    exec(
        QStringLiteral("insert into norda_ven.recepcao_produto (id_recepcao_produto, data_recebimento) "
                       "values (60, to_date('01/12/2026', 'DD/MM/YYYY'))"));
    exec(
        QStringLiteral("insert into norda_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, "
                       "id_recepcao_produto, sequencial_produto) values (50, 60, 1), (51, 60, 4)"));
    // The columns tell the rows apart: those with a reception item and no order are receipts,
    // those with an order are production, and the one with id_item_lote_devolucao is left out. For
    // item 50 that gives 100 - 30 = 70; counting the return as well would give 50. Item 51 has 5
    // received and 5 produced, so nothing is left of it.
    exec(QStringLiteral(
        "insert into norda_pcp.lote_entrada (id_lote_entrada, sequencial_produto, peso, "
        "id_item_recepcao_produto, "
        "id_tabela_pcp, id_item_lote_devolucao, id_rastreio_origem) values "
        "(1, 1, 100, 1, null, null, 50), (2, 1, 30, null, 11, null, 50), (3, 1, 20, null, 11, 7, 50), "
        "(4, 4, 5, 1, null, null, 51), (5, 4, 5, null, 11, null, 51)"));

    // Read once, so the dates put in the labels and those in the expected messages come from the
    // same day.
    const QDate hoje = QDate::currentDate();
    const Caso casos[] = {
        {"a label with every value in order", [](TEtiqueta&) {}, {}},
        // The order, the lot, the product and the pieces must be given.
        {"unknown order", [](TEtiqueta& e) { e.idTabelaPcp = 99; },
         QStringLiteral("Ordem de Produção não informada!\nÉ necessário Informar!")},
        {"no order", [](TEtiqueta& e) { e.idTabelaPcp = QVariant(); },
         QStringLiteral("Ordem de Produção não informada!\nÉ necessário Informar!")},
        {"unknown lot", [](TEtiqueta& e) { e.numeroLote = 6; }, QStringLiteral("Informe o Lote!")},
        {"blank product", [](TEtiqueta& e) { e.codigoProduto = QStringLiteral("  "); },
         QStringLiteral("Informe o Produto!")},
        {"no pieces", [](TEtiqueta& e) { e.qtdPC = 0; }, QStringLiteral("Informe a Quantidade de Peças!")},
        // Tare and weight.
        {"negative tare",
         [](TEtiqueta& e) {
             // The switch is needed: a later case gives a tare of -1 without it and passes.
             e.validaTara = true;
             e.tara = -0.001;
         },
         QStringLiteral("Tara inválida, não pode ser negativa!")},
        {"zero tare",
         [](TEtiqueta& e) {
             e.validaTara = true;
             e.tara = 0;
         },
         {}},
        {"negative tare unchecked", [](TEtiqueta& e) { e.tara = -1; }, {}},
        {"zero weight",
         [](TEtiqueta& e) {
             e.validaPeso = true;
             e.pesoLiquido = 0;
         },
         QStringLiteral("Peso inválido!\nPeso 0(zerado)!")},
        {"negative weight is not zero",
         [](TEtiqueta& e) {
             // The weight check refuses exactly zero, so a negative weight gets through it when no
             // range is checked.
             e.validaPeso = true;
             e.pesoLiquido = -1;
         },
         {}},
        {"negative weight out of the range",
         [](TEtiqueta& e) {
             e.validaPeso = true;
             e.pesoLiquido = -1;
             // With the range on, the same -1 is refused, now by the lower end of 0. The message
             // shows both ends with three decimals and a comma.
             e.validaPesoMinimoMaximo = true;
             e.pesoMinimo = 0;
             e.pesoMaximo = 12.5;
         },
         QStringLiteral("Peso inválido!\nDeve estar entre 0,000 Kg e 12,500 Kg")},
        // Pieces per box.
        {"below the minimum",
         [](TEtiqueta& e) {
             e.validaQtdMinima = true;
             e.qtdPcMinima = 3;
             e.qtdPC = 2;
         },
         QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada caixa!\n( Mínimo: 3 )")},
        {"at the minimum",
         [](TEtiqueta& e) {
             e.validaQtdMinima = true;
             // The bound itself is allowed: 3 pieces pass with a minimum of 3, as they do further
             // down with a maximum of 3.
             e.qtdPcMinima = 3;
             e.qtdPC = 3;
         },
         {}},
        {"above the maximum",
         [](TEtiqueta& e) {
             e.validaQtdMaxima = true;
             e.qtdPcMaxima = 3;
             e.qtdPC = 4;
         },
         QStringLiteral("Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: 3 )")},
        {"at the maximum",
         [](TEtiqueta& e) {
             e.validaQtdMaxima = true;
             e.qtdPcMaxima = 3;
             e.qtdPC = 3;
         },
         {}},
        // The order item's state; an item that is not found passes.
        {"paused item", [](TEtiqueta& e) { e.idItemTabelaPcp = 101; }, QStringLiteral("Item em Pausa!")},
        {"concluded item", [](TEtiqueta& e) { e.idItemTabelaPcp = 102; },
         QStringLiteral("Item já concluído!")},
        {"manual production booked", [](TEtiqueta& e) { e.idItemTabelaPcp = 103; },
         QStringLiteral(
             "Operação não permitida! Já existe lançamento de produção manual para este produto P1 e "
             "OP 10 !")},
        {"item without a row", [](TEtiqueta& e) { e.idItemTabelaPcp = 999; }, {}},
        // Label language.
        {"language without description",
         [](TEtiqueta& e) {
             e.validaIdiomaProduto = true;
             e.idIdioma = 2;
         },
         QStringLiteral("Idioma não cadastrado para o produto selecionado!")},
        {"language with description",
         [](TEtiqueta& e) {
             e.validaIdiomaProduto = true;
             e.idIdioma = 1;
         },
         {}},
        // Weight range, both ends included.
        {"weight at the top of the range",
         [](TEtiqueta& e) {
             e.validaPesoMinimoMaximo = true;
             e.pesoMinimo = 9.5;
             e.pesoMaximo = 10;
         },
         {}},
        {"weight above the range",
         [](TEtiqueta& e) {
             e.validaPesoMinimoMaximo = true;
             e.pesoMinimo = 9.5;
             e.pesoMaximo = 10;
             // One gram over the top, the smallest step the message can show.
             e.pesoLiquido = 10.001;
         },
         QStringLiteral("Peso inválido!\nDeve estar entre 9,500 Kg e 10,000 Kg")},
        // Lines of process "T": only the factory code of all the order checks.
        {"T line without factory code",
         [](TEtiqueta& e) {
             e.origemProcessoLinha = QStringLiteral("T");
             e.imprimeCodigoFabricaCodBar = true;
             e.idLinhaProducao = 7;
         },
         QStringLiteral(
             "É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha "
             "código => 7")},
        {"T line skips the order checks",
         [](TEtiqueta& e) {
             e.origemProcessoLinha = QStringLiteral("T");
             e.imprimeCodigoFabricaCodBar = true;
             e.codigoFabricaCodBar = QStringLiteral("3");
             // On another line the unknown order and the zero pieces would each be refused. Both
             // are set so that the pass proves the two checks are skipped.
             e.idTabelaPcp = 99;
             e.qtdPC = 0;
         },
         {}},
        {"T line still checks the expiry",
         [hoje](TEtiqueta& e) {
             e.origemProcessoLinha = QStringLiteral("T");
             // Process T drops the order checks but not the expiry one, so yesterday at 23:00 is
             // still refused.
             e.dataValidade = QDateTime(hoje.addDays(-1), QTime(23, 0));
         },
         QStringLiteral("Data de Validade(") + dia(hoje.addDays(-1)) + QStringLiteral(") inválida!!")},
        {"reprocessing screen skips the order checks",
         [](TEtiqueta& e) {
             e.operacaoProcessoTela = QStringLiteral("RP");
             // Order 99 does not exist and would be refused from another screen.
             e.idTabelaPcp = 99;
         },
         {}},
        // Dates.
        {"production date at the stock horizon",
         [hoje](TEtiqueta& e) {
             e.validarDataValidade = true;
             // The horizon is a whole day: 23:59 of today plus 2 still passes, and the next case
             // is refused at 00:00 of today plus 3.
             e.dataProducao = QDateTime(hoje.addDays(2), QTime(23, 59));
         },
         {}},
        {"production date past the stock horizon",
         [hoje](TEtiqueta& e) {
             e.validarDataValidade = true;
             e.dataProducao = QDateTime(hoje.addDays(3), QTime(0, 0));
         },
         QStringLiteral("Data de Produção(") + dia(hoje.addDays(3)) +
             QStringLiteral(
                 ") inválida!!\nA maior data possível setada nos parâmetros de Materiais (parâmetro "
                 "\"Dias Futuro Estoque\") é ") +
             dia(hoje.addDays(2)) +
             QStringLiteral(".\nAltere o parâmetro ou modifique a data de produção na Ordem de Produção.")},
        {"expiry today at midnight", [hoje](TEtiqueta& e) { e.dataValidade = QDateTime(hoje, QTime(0, 0)); },
         QStringLiteral("Data de Validade(") + dia(hoje) + QStringLiteral(") inválida!!")},
        {"expiry later today",
         [](TEtiqueta& e) { e.dataValidade = QDateTime::currentDateTime().addSecs(3600); },
         {}},
        {"expiry never given", [](TEtiqueta& e) { e.dataValidade = QDateTime(); },
         QStringLiteral("Data de Validade(30/12/1899) inválida!!")},
        // Boning with yield control: the order must run and the product have a yield parameter.
        {"boning order not started",
         [](TEtiqueta& e) {
             e.utilizaRendimento = true;
             e.origemProcessoLinha = QStringLiteral("D");
             // Order 11 exists, so it passes the order check, but its latest event is a pause and
             // the boning rule refuses it.
             e.idTabelaPcp = 11;
         },
         QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!")},
        {"boning order started, product without yield parameter",
         [](TEtiqueta& e) {
             e.utilizaRendimento = true;
             e.origemProcessoLinha = QStringLiteral("D");
             // Turns on the question about the yield parameter; the next case leaves it at its
             // default and P1 passes.
             e.producao = 1;
             // The trailing blank checks that the code is trimmed, as the message names P1
             // followed by a single space.
             e.codigoProduto = QStringLiteral("P1 ");
         },
         QStringLiteral(
             "Rendimento ativado!!!\nProduto P1 não possui \"parâmetro de rendimento\" cadastrado.\n"
             "Processo abortado!")},
        {"yield parameter not asked when not production",
         [](TEtiqueta& e) {
             e.utilizaRendimento = true;
             e.origemProcessoLinha = QStringLiteral("D");
         },
         {}},
        {"product with yield parameter",
         [](TEtiqueta& e) {
             e.utilizaRendimento = true;
             e.origemProcessoLinha = QStringLiteral("D");
             e.producao = 1;
             // P2 passes where P1 does not because its group and family lead to a raw material.
             e.codigoProduto = QStringLiteral("P2");
         },
         {}},
        // Traced reception items.
        {"traced weight up to the balance",
         [](TEtiqueta& e) {
             e.idRastreioOrigem = 50;
             // Exactly the balance of item 50, 100 - 30 = 70, is allowed; 70.01 in the next case
             // is not.
             e.pesoLiquido = 70;
         },
         {}},
        {"traced weight above the balance",
         [](TEtiqueta& e) {
             e.idRastreioOrigem = 50;
             e.pesoLiquido = 70.01;
         },
         QStringLiteral(
             "Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: 100,00 Kg, Quantidade "
             "Produzida 30,00 Kg. Ordem de Recebimento 60 de 01/12/2026 ID. Rastreio: 50")},
        {"traced item counted in units never fails",
         [](TEtiqueta& e) {
             e.idRastreioOrigem = 51;
             // Far over what is left of item 51, which is nothing; it passes because the product
             // is counted in units.
             e.pesoLiquido = 1000;
         },
         {}},
    };
    for (const Caso& c : casos) {
        // Each case starts from a new label, so a switch set by one does not carry over to the
        // next.
        TEtiqueta e = etiqueta();
        c.muda(e);
        const Desfecho d = roda(e);
        confere(c, d.messages, d.validada, d.impressa);
    }
}

// The limit is heads times the item's factor, less the pieces already produced, and each item is
// tried at its limit and one piece above it. For item 100 that is 7 x 2 - 8 = 6, for item 105 it
// is 6 x 2 - 8 = 4, and for item 106 it is 5 x 2 - 8 = 2.
TEST_F(ValidaEtiquetaTest, pieces_are_held_to_what_entered_the_order) {
    // Heads of order 10: three boning weighings on a boning line (one more on a slaughter line does
    // not count), plus the carcasses classified on its day: EX, EX, NR and XX (one more on another
    // day does not count). Each head gives the item's factor of 2 pieces.
    exec(
        QStringLiteral("insert into norda_pcp.linha_producao (id_linha_producao, tipo_processo) "
                       "values (1, 'D'), (2, 'M')"));
    exec(
        QStringLiteral("insert into norda_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, "
                       "id_linha_producao) values (1, 10, 1), (2, 10, 2)"));
    // Weighings 1 to 3 belong to the production order on the D line and give three heads; the
    // fourth belongs to the one on the M line and gives none.
    exec(
        QStringLiteral("insert into norda_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao) "
                       "values (1, 1), (2, 1), (3, 1), (4, 2)"));
    exec(QStringLiteral(
        "insert into norda_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa) values (1, 1)"));
    // Slaughter lot 1 has the scheduled day of order 10. Lot 2 is one day later, which is what
    // keeps carcass 5 out of the count.
    exec(
        QStringLiteral("insert into norda_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data_abate) "
                       "values (1, 1, to_date('10/12/2026', 'DD/MM/YYYY')), "
                       "(2, 1, to_date('11/12/2026', 'DD/MM/YYYY'))"));
    exec(
        QStringLiteral("insert into norda_pec.registro_abate (id_registro_abate, id_lote_abate) "
                       "values (1, 1), (2, 2)"));
    // The four carcasses of the right day carry different classes, so each way of counting gives
    // its own total: 4 without a sales order, 3 (EX, EX, NR) under model N, and 2 (EX, EX) under
    // model S.
    exec(
        QStringLiteral("insert into norda_pec.carcaca_pesagem (id_carcaca_pesagem, id_registro_abate, "
                       "id_lote_abate, id_linha_producao, resultado_classificacao) values "
                       "(1, 1, 1, 2, 'EX'), (2, 1, 1, 2, 'EX'), (3, 1, 1, 2, 'NR'), (4, 1, 1, 2, 'XX'), "
                       "(5, 2, 2, 2, 'EX')"));
    // Two home-market destinations: a carcass still counts once.
    exec(QStringLiteral(
        "insert into norda_pec.destino_abate (id_destino_abate, tipo_destino, mercado_interno, "
        "modelo_rastreabilidade) values (1, 'D', 1, null), (2, 'D', 1, null), "
        "(3, 'E', 0, 'N'), (4, 'E', 0, 'S')"));
    // Sales order 1 leads to the destination with model N and sales order 2 to the one with model
    // S; items 105 and 106 are tied to them in that order.
    exec(QStringLiteral(
        "insert into norda_ven.ordem_venda (id_ordem_venda, id_destino_abate) values (1, 3), (2, 4)"));
    exec(
        QStringLiteral("insert into norda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                       "sequencial_produto, id_ordem_venda, situacao, fator_rastreabilidade_desossa) values "
                       "(105, 10, 1, 1, 'A', 2), (106, 10, 1, 2, 'A', 2), (104, 10, 4, null, 'A', 4)"));
    // Already produced: 3 pieces of P1; 4 pieces of P4, of P1's group, at 4 a head (2 pieces of P1);
    // of the composition, P5 (1) and P6 (2) of the group P1 lists (the larger: 2) and P7, which
    // lists P1's group (1). 8 pieces in all.
    exec(QStringLiteral("update norda_ven.produto set id_grupo = 1 where sequencial_produto = 1"));
    exec(
        QStringLiteral("insert into norda_ven.produto (sequencial_produto, codigo_produto, id_grupo) values "
                       "(4, 'P4', 1), (5, 'P5', 2), (6, 'P6', 2), (7, 'P7', 3)"));
    // The composition is followed both ways: P1 lists group 2, that of P5 and P6, while P7 lists
    // group 1, that of P1.
    exec(
        QStringLiteral("insert into norda_pcp.familia_composicao_produto (id_familia_composicao_produto, "
                       "sequencial_produto, id_grupo) values (1, 1, 2), (2, 7, 1)"));
    // The total of 8 comes out as follows: 3 of P1; 4 of P4 at 4 a head, which is one head or 2
    // pieces of P1; the larger of 1 for P5 and 1 + 1 for P6, which is 2; and 1 of P7. The runs
    // record nothing, so this total is the same for every case and their order does not matter.
    exec(QStringLiteral(
        "insert into norda_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_tabela_pcp, "
        "id_item_tabela_pcp, quantidade) values (1, 1, 10, 100, 3), (2, 4, 10, 104, 4), "
        "(3, 5, 10, null, 1), (4, 6, 10, null, 1), (5, 6, 10, null, 1), (6, 7, 10, null, 1)"));
    // Gives the return cases enough weight entered, so that the piece count is the only thing that
    // can refuse them.
    retornoCoberto();

    // The first number is what the label asks for, pieces or, for a return, possibly labels; the
    // second is what the limit leaves.
    const auto excedeu = [](int informada, int restante) {
        return QStringLiteral(
                   "Rastreabilidade Ativada para esta OP!\n\nQuantidade de Peças informada (%1) "
                   "ultrapassou a quantidade restante possível(%2) em Relação a Matéria Prima que "
                   "Entrou na Produção!")
            .arg(informada)
            .arg(restante);
    };
    // Labels and pieces are separate fields because a return is compared on both: with 2 left, 3
    // labels of 1 piece fail on the labels, and 2 labels of 4 pieces pass that and fail on the
    // pieces.
    struct CasoPecas {
        const char* name;
        int item;
        bool retorno;
        int etiquetas;
        int pecas;
        QString message;
    };
    // Without a sales order every carcass of the day counts (7 heads, 14 - 8 = 6 left); with one whose
    // destination follows model N, EX and NR count (6 heads, 4 left); with model S, only EX (5, 2).
    const CasoPecas casos[] = {
        {"no sales order, at the bound", 100, false, 1, 6, {}},
        {"no sales order, one more", 100, false, 1, 7, excedeu(7, 6)},
        {"model N, at the bound", 105, false, 1, 4, {}},
        {"model N, one more", 105, false, 1, 5, excedeu(5, 4)},
        {"model S, at the bound", 106, false, 1, 2, {}},
        {"model S, one more", 106, false, 1, 3, excedeu(3, 2)},
        // A return is held to its label count first, then to its pieces.
        {"return within both", 106, true, 2, 2, {}},
        {"return with too many labels", 106, true, 3, 1, excedeu(3, 2)},
        {"return with too many pieces", 106, true, 2, 4, excedeu(4, 2)},
    };
    for (const CasoPecas& c : casos) {
        TEtiqueta e = etiqueta();
        e.validaPcPrdRastreabilidade = true;
        e.idItemTabelaPcp = c.item;
        e.etiquetaRetornoMateriaPrima = c.retorno;
        // 10 kg is well inside the 300 kg entered, so the weight rule for returns stays quiet.
        e.pesoRetornoMateriaPrima = c.retorno ? 10 : 0;
        e.qtdEtiquetas = c.etiquetas;
        e.qtdPC = c.pecas;
        // The run is done here and not through roda() because the passing return prints two labels
        // and roda() waits for one job.
        messages.clear();
        const auto run = TGeraEtiquetaTesteira::CriarEtq(e);
        ASSERT_TRUE(run.WaitFor(10000)) << c.name;
        const auto results = run.Resultados();
        ASSERT_FALSE(results.isEmpty()) << c.name;
        confere({c.name, {}, c.message}, messages, results.first().validada, results.first().impressa);
        // A passing case waits for one job to each result, and a refused one adds nothing to the
        // total, so the wait ends at once.
        jobs = printer.waitForJobs(jobs + (c.message.isEmpty() ? results.size() : 0)).size();
    }
}

TEST_F(ValidaEtiquetaTest, a_failing_piece_count_statement_refuses_the_label_without_a_message) {
    // The piece count reads this table, so without it the statement fails and no limit can be
    // worked out.
    exec(QStringLiteral("DROP TABLE NORDA_PCP.FAMILIA_COMPOSICAO_PRODUTO"));
    TEtiqueta e = etiqueta();
    e.validaPcPrdRastreabilidade = true;
    const Desfecho d = roda(e);
    // With no message shown, the two flags are all that tells the caller the label was refused.
    EXPECT_TRUE(d.messages.isEmpty()) << d.messages.join('|').toStdString();
    EXPECT_FALSE(d.validada);
    EXPECT_FALSE(d.impressa);
}

// Going past the plan closes the item in either case, but an ordinary label is still printed while
// a return is refused. A label that lands exactly on the limit leaves the item open.
TEST_F(ValidaEtiquetaTest, a_generic_order_closes_its_item_past_the_planned_quantity) {
    retornoCoberto();
    // Item 100 (kilograms): 100 kg planned with 10% tolerance, 100 kg in boxes. Item 107 (units): 2
    // boxes planned, 2 in boxes. Item 108: 5 kg planned, no box yet.
    exec(
        QStringLiteral("update norda_pcp.item_tabela_pcp set quantidade_produzir = 100, tolerancia = 10 "
                       "where id_item_tabela_pcp = 100"));
    exec(
        QStringLiteral("insert into norda_ven.produto (sequencial_produto, codigo_produto, unidade_medida) "
                       "values (2, 'P2', 'U'), (3, 'P3', 'KG')"));
    // No tolerance is given for these two, so the limit is the plan itself: 2 boxes for item 107
    // and 5 kg for item 108.
    exec(
        QStringLiteral("insert into norda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                       "sequencial_produto, situacao, quantidade_produzir) values "
                       "(107, 10, 2, 'A', 2), (108, 10, 3, 'A', 5)"));
    // The boxes carry no item, so they are found by order and product. Item 100 has 60 + 40 = 100
    // kg against a limit of 110: 10 kg more is accepted and 10.5 is past it. The 500 kg belong to
    // order 11; if they counted, the first case would already close the item.
    exec(QStringLiteral(
        "insert into norda_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_tabela_pcp, "
        "peso) values (1, 1, 10, 60), (2, 1, 10, 40), (3, 2, 10, 1), (4, 2, 10, 1), "
        "(5, 1, 11, 500)"));
    const QString ultrapassou =
        QStringLiteral("Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!");
    struct CasoGenerica {
        const char* name;
        int item;
        const char* produto;
        const char* unidade;
        bool retorno;
        double peso;
        int etiquetas;
        const char* situacao;  // the item's afterwards
        QString message;
    };
    // Item 107 counts boxes and not weight: 2 are there, so one more label makes 3 against a plan
    // of 2, although it weighs 0.5. Item 108 starts from no boxes at all, and its first 6 kg are
    // already over 5.
    const CasoGenerica casos[] = {
        {"weight up to the tolerance", 100, "P1", "KG", false, 10, 1, "A", {}},
        {"weight past the tolerance closes, the label passes", 100, "P1", "KG", false, 10.5, 1, "C", {}},
        {"a return within the plan", 100, "P1", "KG", true, 10, 1, "A", {}},
        {"a return past the plan closes and is refused", 100, "P1", "KG", true, 10.5, 1, "C", ultrapassou},
        {"one more box than planned closes", 107, "P2", "U", false, 0.5, 1, "C", {}},
        {"returns counted by their labels", 107, "P2", "U", true, 0.5, 1, "C", ultrapassou},
        // The first box of an item can already take it past its plan.
        {"an item without boxes", 108, "P3", "KG", false, 6, 1, "C", {}},
    };
    for (const CasoGenerica& c : casos) {
        // Puts back what the case before may have closed; a concluded item would refuse the next
        // label with another message.
        exec(QStringLiteral("update norda_pcp.item_tabela_pcp set situacao = 'A'"));
        TEtiqueta e = etiqueta();
        e.OrdemProducaoGenerica = true;
        e.idItemTabelaPcp = c.item;
        e.codigoProduto = QString::fromUtf8(c.produto);
        e.unidadeMedidaProduto = QString::fromUtf8(c.unidade);
        e.etiquetaRetornoMateriaPrima = c.retorno;
        // The weight goes into one field or the other, so a return has no net weight and an
        // ordinary label no return weight.
        e.pesoLiquido = c.retorno ? 0 : c.peso;
        e.pesoRetornoMateriaPrima = c.retorno ? c.peso : 0;
        e.qtdEtiquetas = c.etiquetas;
        const Desfecho d = roda(e);
        confere({c.name, {}, c.message}, d.messages, d.validada, d.impressa);
        // The item is read after roda() has waited for the run, so the closing has already been
        // written.
        EXPECT_EQ(situacaoItem(c.item), QString::fromUtf8(c.situacao)) << c.name;
    }
}

TEST_F(ValidaEtiquetaTest, a_return_needs_the_order_running_and_enough_weight_entered) {
    retornoCoberto();
    // Order 10's boning orders of return pieces: 300 kg entered, 250 kg returned (50 left), and one
    // with 40 kg; the 1000 kg of a piece type that is not returned as P1 do not count.
    exec(
        QStringLiteral("insert into norda_ven.produto (sequencial_produto, codigo_produto, tipo_peca) "
                       "values (9, 'TRASEIRO', 'TRAS')"));
    // Production order 2 is for the same returnable product as order 90. Order 3 is for a piece
    // type that no return parameter names, so its weight must not help.
    exec(
        QStringLiteral("insert into norda_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, "
                       "sequencial_produto) values (2, 10, 8), (3, 10, 9)"));
    exec(
        QStringLiteral("insert into norda_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, peso) "
                       "values (2, 2, 40), (3, 3, 1000)"));
    // Leaves 300 - 200 - 50 = 50 kg on production order 90, beside the 40 kg of production order
    // 2.
    exec(
        QStringLiteral("insert into norda_pec.entrada_desossa_retorno (id_entrada_desossa_retorno, "
                       "id_ordem_producao, peso) values (1, 90, 200), (2, 90, 50)"));
    const QString naoIniciada = QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!");
    // The argument is the weight still lacking, not the weight asked for: 50.5 kg against a
    // balance of 50 gives 0,500.
    const auto semSaldo = [](const char* falta) {
        return QStringLiteral(
                   "Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é "
                   "necessário que exista ao menos ") +
               QString::fromUtf8(falta) + QStringLiteral("Kg lançados na Entrada da Produção !");
    };
    struct CasoRetorno {
        const char* name;
        int ordem;
        double peso;
        // A list, because one return can be refused twice: the paused order does not stop the
        // balance check, which then finds nothing and asks for the whole 1,000. An empty list
        // means the return passes.
        QStringList messages;
    };
    // Balances are not added up. Orders 90 and 2 have 90 kg between them, yet 50.5 kg is refused
    // because neither has that much alone.
    const CasoRetorno casos[] = {
        {"up to the largest balance", 10, 50, {}},
        {"past the largest balance", 10, 50.5, {semSaldo("0,500")}},
        // Any line: the order must be running.
        {"order paused", 11, 1, {naoIniciada, semSaldo("1,000")}},
    };
    for (const CasoRetorno& c : casos) {
        TEtiqueta e = etiqueta();
        e.etiquetaRetornoMateriaPrima = true;
        e.idTabelaPcp = c.ordem;
        e.pesoRetornoMateriaPrima = c.peso;
        const Desfecho d = roda(e);
        EXPECT_EQ(d.messages, c.messages) << c.name;
        EXPECT_EQ(d.validada, c.messages.isEmpty()) << c.name;
    }
}

// An ordinary run goes on after a refusal, so 3 labels give 3 results and the message 3 times. A
// return stops at its first label and gives 1 result, though that label can still collect more
// than one message.
TEST_F(ValidaEtiquetaTest, a_refused_label_is_skipped_but_a_refused_return_ends_the_run) {
    TEtiqueta ordinaria = etiqueta();
    ordinaria.qtdEtiquetas = 3;
    // Expired by a full day, so the refusal does not depend on the hour at which the test runs.
    ordinaria.dataValidade = QDateTime::currentDateTime().addDays(-1);
    const QString vencida = QStringLiteral("Data de Validade(") + dia(QDate::currentDate().addDays(-1)) +
                            QStringLiteral(") inválida!!");
    auto run = TGeraEtiquetaTesteira::CriarEtq(ordinaria);
    ASSERT_TRUE(run.WaitFor(10000));
    EXPECT_EQ(run.Resultados().size(), 3);
    for (const auto& r : run.Resultados()) {
        EXPECT_FALSE(r.validada);
        EXPECT_FALSE(r.impressa);
    }
    EXPECT_EQ(messages, (QStringList{vencida, vencida, vencida}));

    // A return refused by its date also learns that the order has nothing to return.
    messages.clear();
    // Copies the 3 labels and the expired date, so the return flag and its weight make the
    // difference between the two runs.
    TEtiqueta retorno = ordinaria;
    retorno.etiquetaRetornoMateriaPrima = true;
    // retornoCoberto() is not called in this test, so the balance is zero and the message asks for
    // all 10,000 kg.
    retorno.pesoRetornoMateriaPrima = 10;
    run = TGeraEtiquetaTesteira::CriarEtq(retorno);
    ASSERT_TRUE(run.WaitFor(10000));
    EXPECT_EQ(run.Resultados().size(), 1);
    EXPECT_EQ(messages,
              (QStringList{vencida, QStringLiteral("Atenção! Não há saldo para realizar o Retorno de "
                                                   "Estoque. Para esta operação é necessário que "
                                                   "exista ao menos 10,000Kg lançados na Entrada da "
                                                   "Produção !")}));

    // The printer saw only the one good label that followed.
    TEtiqueta boa = etiqueta();
    ASSERT_TRUE(TGeraEtiquetaTesteira::CriarEtq(boa).WaitFor(10000));
    EXPECT_EQ(printer.waitForJobs(1).size(), 1u);
}

}  // namespace
