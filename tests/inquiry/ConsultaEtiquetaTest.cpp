// The label inquiry on a small plant: the box as it is now (or as it was when reversed), its
// history newest first with the status of the latest operation, the box-number cut of typed and
// scanned labels and their refusals, and the box's storage movements.
#include "inquiry/U_ConsultaEtiqueta.h"
#include "inquiry/U_ConsultaEtiquetaDetalhe.h"
#include "inquiry/U_ConsultaEtiquetaEnderecamento.h"

#include "db/QueryModel.h"
#include "ui/Dialogs.h"
#include "ui/U_ImpressaoEtiquetasMensagem.h"

#include "support/WindowTest.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

using inquiry::TF_ConsultaEtiqueta;
using testsupport::ErpWindowTest;
namespace win = testsupport::win;

namespace {

// Box 1 was produced, blocked, released, shipped and invoiced; box 2 was received with a
// registered supplier invoice; box 3 was produced and reversed; box 4 was produced and nothing else
// (its order is not in the plant).
const char* const kPlant[] = {
    "insert into norda_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa) values (1, 1)",
    "insert into norda_ven.linha (id_linha, descricao, origem) values (1, 'Desossa', 'D')",
    "insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha) "
    "values (10, '1001', 'Picanha Bovina', 1)",
    "insert into norda_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao) values (5, 77, 'Lote "
    "77')",
    "insert into norda_pcp.familia (id_familia, descricao) values (2, 'Cortes Nobres')",
    "insert into norda_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao) values (4, 1, "
    "'Desossa 1')",
    "insert into norda_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, id_linha_producao, "
    "id_familia) "
    "values (20, 1, 'Desossa Dianteiro', 4, 2)",
    "insert into norda_pec.destino_abate (id_destino_abate, descricao, sigla) values (1, 'União Europeia', "
    "'UE')",
    "insert into norda_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) "
    "values (10, 1, 'Resfriados')",
    "insert into norda_mat.camara (id_camara, descricao) values (101, 'Câmara 01')",
    "insert into norda_mat.camara (id_camara, descricao) values (102, 'Câmara 02')",
    "insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, id_camara, descricao) "
    "values (1001, 101, 'A-01-01')",
    "insert into norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, id_camara, descricao) "
    "values (1002, 102, 'B-02-03')",
    "insert into norda_pcp.pallet (id_pallet, situacao, tipo, origem, data_abertura, id_camara, "
    "id_endereco_almoxarifado) values (6, 'C', 'N', 'E', sysdate, 102, 1002)",
    "insert into norda_rh.setor (codigo_setor, descricao) values (1, 'Qualidade')",
    "insert into norda_pcp.motivo_bloqueio_lote (id_motivo_bloqueio_lote, descricao) values (1, 'Análise')",
    "insert into norda_pcp.motivo_bloqueio_lote (id_motivo_bloqueio_lote, descricao) values (2, 'Aprovada')",
    "insert into norda_fin.cliente (codigo_cliente, razao_social) values (1001, 'Açougue Central')",
    "insert into norda_ven.pedido (id_pedido, codigo_empresa, codigo_cliente, categoria, data_faturamento) "
    "values (9001, 1, 1001, 'Venda', to_date('12/12/2026', 'dd/mm/yyyy'))",
    "insert into norda_ven.item_pedido_lote (id_item_pedido_lote, id_pedido, id_lote_entrada, "
    "data_movimentacao, "
    "usuario_criacao) values (80001, 9001, 1, to_date('12/12/2026 14:00', 'dd/mm/yyyy hh24:mi'), "
    "'CONFERENTE')",
    "insert into norda_nfe.nota_saida (id_nota_saida, codigo_empresa, numero_nota, serie, especie, "
    "categoria, "
    "codigo_cliente, id_pedido, data_criacao_nfe) values (1, 1, 104233, '1', 'NFe', 'Venda', 1001, 9001, "
    "to_date('12/12/2026 16:00', 'dd/mm/yyyy hh24:mi'))",
    "insert into norda_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, id_lote_entrada, "
    "bloqueado, data_operacao, usuario, codigo_setor, id_motivo_bloqueio_lote) "
    "values (1, 1, 1, to_date('10/12/2026 10:00', 'dd/mm/yyyy hh24:mi'), 'SUPERVISOR', 1, 1)",
    "insert into norda_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, id_lote_entrada, "
    "bloqueado, data_operacao, usuario, codigo_setor, id_motivo_bloqueio_lote) "
    "values (2, 1, 0, to_date('11/12/2026 09:00', 'dd/mm/yyyy hh24:mi'), 'SUPERVISOR', 1, 2)",
    "insert into norda_fin.entidade (codigo_entidade, razao_social) values (2001, 'Frigorífico Sul')",
    "insert into norda_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, codigo_entidade, "
    "numero_nota, "
    "serie) values (7, 1, 2001, 55231, '3')",
    "insert into norda_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto) values (70, "
    "7)",
    "insert into norda_nfe.nota_entrada (id_nota_entrada, numero_nota, serie, especie, categoria) "
    "values (1, 55231, '3', 'NFe', 'Compra')",
    "insert into norda_pcp.motivo_estorno_producao (id_motivo_estorno_producao, descricao) "
    "values (3, 'Peso divergente')",
    // Box 1's stays: the first booked without its address, the second still open.
    "insert into norda_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, id_camara, "
    "id_endereco_almoxarifado, data_entrada, data_saida, usuario) values (1, 1, 101, 1001, "
    "to_date('10/12/2026 12:00', 'dd/mm/yyyy hh24:mi'), to_date('11/12/2026', 'dd/mm/yyyy'), 'MONTADOR')",
    "insert into norda_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, id_camara, "
    "id_endereco_almoxarifado, data_entrada, data_saida, usuario) values (2, 1, null, null, "
    "to_date('11/12/2026', 'dd/mm/yyyy'), to_date('12/12/2026', 'dd/mm/yyyy'), 'CONFERENTE')",
};

// Pads the serial to ten digits and appends the factory code, so serial 1 gives 00000000010001.
// The boxes are stored under this 14-digit form, which is why the first ten digits alone find
// nothing.
QString numeroCaixa(int serial) {
    return QStringLiteral("%1").arg(serial, 10, 10, QLatin1Char('0')) + QStringLiteral("0001");
}
// Product (8), production date (6), weight (6), box number (10), factory (4), filler (6).
QString barcode(int serial) {
    // The fixed head is 20 characters long, so the box number starts at character 21 and the
    // factory code at character 31, counted from one. The layout rows in SetUp use the same
    // positions; changing a part's length here means changing them too. The whole label has 40
    // characters, the length that selects that layout.
    return QStringLiteral("00001001261215012500") + numeroCaixa(serial) + QStringLiteral("000000");
}

// One history row as the operator reads it.
struct Linha {
    // Numbering runs from the oldest operation, which is 1, while the list is ordered newest
    // first. The first row's number therefore equals the row count.
    int sequencia;
    QString operacao;
    QString data;  // dd/MM/yyyy hh:mm
    // Holds six entries, with empty strings kept for unused lines, so the position of a text is
    // compared along with its content.
    QStringList linhas;
    QString status;
    // Colour code of the status: 0 is shown as green, 1 as red and 2 as gray on the status panel.
    int cor;
};

}  // namespace

class ConsultaEtiquetaTest : public ErpWindowTest {
protected:
    void SetUp() override {
        ErpWindowTest::SetUp();
        // Kept so that TearDown can put it back; the variable belongs to the process and would
        // otherwise carry over into other tests.
        previousCache_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(userFolder_.path()));  // PORT.INI of this test
        for (const char* sql : kPlant)
            exec(QString::fromUtf8(sql));
        // Box labels of 40 characters carry the number and the factory; the 20-character layout
        // places the number past its end.
        exec(
            QStringLiteral("insert into norda_pcp.parametro_codigo_barras (id_parametro_codigo_barras, "
                           "campo_chave) values (1, 40)"));
        exec(
            QStringLiteral("insert into norda_pcp.parametro_codigo_barras (id_parametro_codigo_barras, "
                           "campo_chave) values (2, 20)"));
        // Positions count from one. In layout 1 the box number takes characters 21 to 30 and the
        // factory code 31 to 34. In layout 2 the number would need characters 15 to 24 of a
        // 20-character label, so a reading of that length can't be cut and must be refused.
        const struct {
            int id, layout;
            const char* coluna;
            int posicao, digitos;
        } items[] = {
            {1, 1, "NUMERO_CAIXA", 21, 10}, {2, 1, "CODIGO_FABRICA", 31, 4}, {3, 2, "NUMERO_CAIXA", 15, 10}};
        for (const auto& i : items)
            exec(QStringLiteral(
                     "insert into norda_pcp.item_parametro_codigo_barras (id_item_param_codigo_barras, "
                     "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) "
                     "values (:id, :l, :c, :p, :d)"),
                 {{"id", i.id},
                  {"l", i.layout},
                  {"c", QString::fromLatin1(i.coluna)},
                  {"p", i.posicao},
                  {"d", i.digitos}});
        // The last argument supplies two column values in order, reception item and destination.
        // Box 1 has no reception item and goes to destination 1, whose abbreviation UE appears in
        // the window; box 2 has reception item 70 and no destination, and box 4 has neither.
        addBox(1, 10, "to_date('10/12/2026 08:00', 'dd/mm/yyyy hh24:mi')", QStringLiteral("null, 1"));
        addBox(2, 10, "to_date('09/12/2026 07:30', 'dd/mm/yyyy hh24:mi')", QStringLiteral("70, null"));
        addBox(4, 10, "to_date('08/12/2026 07:00', 'dd/mm/yyyy hh24:mi')", QStringLiteral("null, null"));
        // Gives box 1 its pallet, its present address and its shipment. The address matters beyond
        // the main window: the second storage stay has none of its own and is expected to show
        // this one.
        exec(
            QStringLiteral("update norda_pcp.lote_entrada set id_pallet = 6, id_camara = 102, "
                           "id_endereco_almoxarifado = 1002, expedido = 1, id_item_pedido_lote = 80001 "
                           "where id_lote_entrada = 1"));
        // addBox ties its boxes to order 20. Pointing box 4 at 999, which the plant doesn't hold,
        // takes away its production row and leaves a history that is empty until a test adds
        // operations.
        exec(QStringLiteral(
            "update norda_pcp.lote_entrada set id_tabela_pcp = 999 where id_lote_entrada = 4"));
        // Box 3 exists in the reversal table alone and has no row among the current boxes. The
        // inquiry must therefore find it by another way, and the details statement, which looks at
        // current boxes, returns nothing for it.
        exec(QStringLiteral(
                 "insert into norda_pcp.lote_entrada_estorno (id_lote_entrada, numero_caixa, "
                 "sequencial_produto, "
                 "peso, quantidade, tara_total, id_tabela_pcp, codigo_almoxarifado, data_criacao, "
                 "data_estorno, "
                 "usuario_estorno, id_motivo_estorno_producao) values (3, :n, 10, 11.2, 2, 0.5, 20, 10, "
                 "to_date('07/12/2026 08:00', 'dd/mm/yyyy hh24:mi'), to_date('07/12/2026 11:00', 'dd/mm/yyyy "
                 "hh24:mi'), "
                 "'SUPERVISOR', 3)"),
             {{"n", numeroCaixa(3)}});

        // The message form is shared through a global pointer, so it is registered before a test
        // opens the inquiry window and stays owned by the fixture.
        mensagens_ = std::make_unique<ui::TF_ImpressaoEtiquetasMensagem>();
        ui::setF_ImpressaoEtiquetasMensagem(mensagens_.get());
        // Answers modal windows for which a test has set no action of its own. The cast picks out
        // the message form, whose text is recorded before its button is pressed; other dialogs
        // pass through without being touched.
        ui::Modal::setDefaultAction([this](QDialog& dialog) {
            if (auto* m = qobject_cast<ui::TF_ImpressaoEtiquetasMensagem*>(&dialog)) {
                messages << m->Panel1->text();
                m->SpeedButton1->click();
            }
        });
    }

    void TearDown() override {
        // The inquiry window is destroyed first, while the message form and the redirected cache
        // folder are still in place. The environment is restored after both are gone and before
        // the base class finishes.
        window_.reset();
        mensagens_.reset();
        qputenv("XDG_CACHE_HOME", previousCache_);
        ErpWindowTest::TearDown();
    }

    // A box of product `produto` labelled at `criacao`; `origem` gives its reception item and
    // destination.
    void addBox(int serial, int produto, const char* criacao, const QString& origem) {
        // The origin and creation time are pasted into the statement because they are SQL
        // expressions, such as null or a to_date call, which a bound value can't carry. Pass
        // literals written in the tests, not input from elsewhere. The net weight is 12.5 and the
        // tare 0.75, from which the expected gross weight of 13.250 follows. Production day is the
        // same for these boxes, so the time in the history comes from the creation date.
        exec(QStringLiteral(
                 "insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
                 "peso, tara_total, quantidade, data_producao, data_validade, id_parametro_lote, "
                 "id_tabela_pcp, codigo_almoxarifado, codigo_sif, id_item_recepcao_produto, procedencia, "
                 "data_criacao) values (:id, :n, :p, 12.5, 0.75, 2, to_date('08/12/2026', 'dd/mm/yyyy'), "
                 "to_date('08/02/2027', 'dd/mm/yyyy'), 5, 20, 10, '2911', ") +
                 origem + QStringLiteral(", ") + QString::fromLatin1(criacao) + QStringLiteral(")"),
             {{"id", serial}, {"n", numeroCaixa(serial)}, {"p", produto}});
    }

    TF_ConsultaEtiqueta& open() {
        // A second call replaces the window: the new one is built before the old one is destroyed,
        // and a reference returned earlier is no longer valid afterwards.
        window_ = std::make_unique<TF_ConsultaEtiqueta>();
        win::show(*window_);
        return *window_;
    }

    // Types a label (or a number) and leaves the edit with Enter.
    void type(const QString& text) {
        // Goes through the keyboard and leaves the edit with Enter, a different way in from the F9
        // lookup of localiza. Both act on the window made by open(), which must have been called
        // first.
        win::typeInto(window_->edtCodBar, text);
        win::press(Qt::Key_Return);
    }

    // Types a box number and looks it up with F9 (decimal commas: the process's number format).
    void localiza(const QString& numero) {
        // The text is replaced as a whole, so what an earlier lookup left in the edit doesn't mix
        // with the new number.
        window_->edtCodBar->setText(numero);
        win::press(window_->edtCodBar, Qt::Key_F9);
    }

    QString field(const char* name) const {
        // Labels are found by object name, which lets a test list its expectations as pairs of
        // name and text.
        return win::find<QLabel>(*window_, QString::fromLatin1(name))->text();
    }

    // Turns the window's operations into plain rows that can be written out in a test. The time is
    // formatted to the minute, so a difference in seconds alone goes unnoticed by the comparison.
    std::vector<Linha> historico() {
        std::vector<Linha> rows;
        for (const inquiry::OperacaoCaixa& op : window_->operacoes())
            rows.push_back({op.sequencia, op.operacao, op.data.toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                            op.linhas, op.status, op.cor});
        return rows;
    }

    // Texts of the message form in the order shown. They pile up over a whole test, so a test that
    // checks single steps clears the list between them.
    QStringList messages;

private:
    // A folder of its own for each test, deleted with the fixture object. That happens after
    // TearDown, when the windows are already gone.
    QTemporaryDir userFolder_;
    QByteArray previousCache_;
    std::unique_ptr<ui::TF_ImpressaoEtiquetasMensagem> mensagens_;
    std::unique_ptr<TF_ConsultaEtiqueta> window_;
};

void expectHistory(const std::vector<Linha>& actual, const std::vector<Linha>& expected) {
    // ASSERT leaves this helper but not the test that called it. It stands before the loop so that
    // lists of different length are reported without reading past the end of the shorter one.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Adds the operation's name to a failure, since the compared values alone would not tell
        // which row was wrong.
        SCOPED_TRACE(expected[i].operacao.toStdString());
        EXPECT_EQ(actual[i].sequencia, expected[i].sequencia);
        EXPECT_EQ(actual[i].operacao, expected[i].operacao);
        EXPECT_EQ(actual[i].data, expected[i].data);
        EXPECT_EQ(actual[i].linhas, expected[i].linhas);
        EXPECT_EQ(actual[i].status, expected[i].status);
        EXPECT_EQ(actual[i].cor, expected[i].cor);
    }
}

TEST_F(ConsultaEtiquetaTest, a_box_shows_its_data_and_its_history_newest_first_with_the_latest_status) {
    TF_ConsultaEtiqueta& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Consulta Etiqueta"));
    EXPECT_TRUE(w.cbCodBarManual->isChecked()) << "no serial reader: the edit is the way in";
    EXPECT_FALSE(w.cbCodBarManual->isEnabled());
    EXPECT_FALSE(w.B_Detalhes->isEnabled());
    EXPECT_FALSE(w.pnlStatus->isVisible());

    // The full 40-character label is typed, yet the edit ends up with the 14-digit number cut from
    // it. The empty message list is checked first, so that a box that wasn't found shows up as
    // such and not as a row of wrong fields.
    type(barcode(1));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(w.edtCodBar->text(), numeroCaixa(1));
    EXPECT_TRUE(w.B_Detalhes->isEnabled());
    // Several of these are derived and not stored: the gross weight is 12.5 + 0.75 = 13.250,
    // pallet state C reads COMPLETO, and product, lot and warehouse join a code with its
    // description. Weights are shown with three decimals and a decimal comma.
    const std::pair<const char*, QString> fields[] = {
        {"txtDESCRICAO", QStringLiteral("1001 - Picanha Bovina")},
        {"txtNUMERO_LOTE", QStringLiteral("77 - Lote 77")},
        {"txtQUANTIDADE", QStringLiteral("2")},
        {"txtPESO_BRUTO", QStringLiteral("13,250")},
        {"txtTARA_TOTAL", QStringLiteral("0,750")},
        {"txtPESO_LIQUIDO", QStringLiteral("12,500")},
        {"txtCAMARA", QStringLiteral("Câmara 02")},
        {"lblEndereco", QStringLiteral("B-02-03")},
        {"txtID_PALLET", QStringLiteral("6")},
        {"txtSITUACAO_PALLET", QStringLiteral("COMPLETO")},
        {"txtID_TABELA_PCP", QStringLiteral("20")},
        {"txtCODIGO_SIF", QStringLiteral("2911")},
        {"txtALMOXARIFADO", QStringLiteral("10 - Resfriados")},
        {"txtDATA_ETIQUETA", QStringLiteral("10/12/2026 08:00:00")},
        {"txtSIGLA", QStringLiteral("UE")},
    };
    for (const auto& [name, text] : fields)
        EXPECT_EQ(field(name), text) << name;

    // Brings the four-line operations up to the six lines that a row has.
    const QStringList vazias{QString(), QString()};
    // Each operation takes its time from its own table. Invoicing is dated 16:00 by the creation
    // of the electronic invoice, not by the order's invoicing date, which has no time; shipping
    // takes 14:00 from the order item. The block history gives two rows, where flag 1 reads as
    // blocked and flag 0 as released, each with its own reason label.
    expectHistory(
        historico(),
        {
            {5, QStringLiteral("Faturamento"), QStringLiteral("12/12/2026 16:00"),
             QStringList{
                 QStringLiteral("Nota Fiscal: NFe - 104233 - Série: 1"), QStringLiteral("Categoria: Venda"),
                 QStringLiteral("Cliente: 1001 - Açougue Central"), QStringLiteral("Pedido Nro: 9001")} +
                 vazias,
             QStringLiteral("Vendida"), 2},
            {4,
             QStringLiteral("Expedição"),
             QStringLiteral("12/12/2026 14:00"),
             {QStringLiteral("Pedido Nro: 9001"), QStringLiteral("Categoria: Venda"),
              QStringLiteral("Cliente: 1001 - Açougue Central"), QString(),
              QStringLiteral("Usuário: CONFERENTE"), QString()},
             QStringLiteral("Expedida"),
             0},
            {3,
             QStringLiteral("Produção Desbloqueada"),
             QStringLiteral("11/12/2026 09:00"),
             {QString(), QString(), QStringLiteral("Usuário: SUPERVISOR"), QString(),
              QStringLiteral("Setor Responsável: 1 - Qualidade"),
              QStringLiteral("Motivo Desbloqueio: 2 - Aprovada")},
             QStringLiteral("Desbloqueada"),
             0},
            {2,
             QStringLiteral("Produção Bloqueada"),
             QStringLiteral("10/12/2026 10:00"),
             {QString(), QString(), QStringLiteral("Usuário: SUPERVISOR"), QString(),
              QStringLiteral("Setor Responsável: 1 - Qualidade"),
              QStringLiteral("Motivo Bloqueio: 1 - Análise")},
             QStringLiteral("Bloqueada"),
             1},
            {1, QStringLiteral("Produção"), QStringLiteral("10/12/2026 08:00"),
             QStringList{QStringLiteral("O.P.: 20"), QStringLiteral("Linha de Produção: 4 - Desossa 1"),
                         QStringLiteral("Descrição: Desossa Dianteiro"),
                         QStringLiteral("Família: 2 - Cortes Nobres")} +
                 vazias,
             QStringLiteral("Produzida"), 0},
        });
    // The panel was hidden before the lookup. It now repeats the status of the newest row, and
    // that row's colour code 2 shows as gray.
    EXPECT_TRUE(w.pnlStatus->isVisible());
    EXPECT_EQ(w.pnlStatus->text(), QStringLiteral("Vendida"));
    EXPECT_EQ(w.pnlStatus->palette().color(QPalette::Window), QColor(Qt::gray));
    // One panel per operation, the newest on top.
    const QList<QFrame*> panels = w.sbHistorico->widget()->findChildren<QFrame*>(
        QRegularExpression(QStringLiteral("^pnlOperacao")), Qt::FindDirectChildrenOnly);
    // The search covers direct children whose names start with pnlOperacao, so frames nested
    // inside a panel would not be counted. The count is asserted because the next line takes the
    // first element.
    ASSERT_EQ(panels.size(), 5);
    EXPECT_EQ(panels.first()->size(), QSize(556, 185));
    // The panel's name ends in the operation's number, so number 5 is the newest one, the
    // invoicing.
    EXPECT_EQ(win::find<QFrame>(*w.sbHistorico->widget(), QStringLiteral("pnlOperacao5"))
                  ->findChild<QLabel*>(QStringLiteral("lblLinha1"))
                  ->text(),
              QStringLiteral("Nota Fiscal: NFe - 104233 - Série: 1"));
}

TEST_F(ConsultaEtiquetaTest, received_reversed_and_bare_boxes_show_their_own_operations) {
    TF_ConsultaEtiqueta& w = open();
    // A received box has no production row of its own.
    localiza(numeroCaixa(2));
    // The invoice's kind and category come from the incoming invoice, which the plant relates to
    // the reception by number 55231 and series 3 and not by an id. A reception without that match
    // would have neither to show.
    expectHistory(historico(), {{1,
                                 QStringLiteral("Recepção"),
                                 QStringLiteral("09/12/2026 07:30"),
                                 {QStringLiteral("Nota Fiscal: NFe - 55231 - Série: 3"),
                                  QStringLiteral("Categoria: Compra"),
                                  QStringLiteral("Fornecedor: 2001 - Frigorífico Sul"),
                                  QStringLiteral("Recepção Nro: 7"), QString(), QString()},
                                 QStringLiteral("Recepcionada"),
                                 0}});
    EXPECT_EQ(w.pnlStatus->palette().color(QPalette::Window), QColor(Qt::green));

    // A reversed box: its reversal, red, and no destination.
    localiza(numeroCaixa(3));
    EXPECT_EQ(field("txtSIGLA"), QString());
    EXPECT_EQ(field("txtDESCRICAO"), QStringLiteral("1001 - Picanha Bovina"));
    // The weight is the one stored with the reversal, 11.2, and differs from the 12.5 of the other
    // boxes, so a value left from the previous lookup would be caught.
    EXPECT_EQ(field("txtPESO_LIQUIDO"), QStringLiteral("11,200"));
    const std::vector<Linha> reversed = historico();
    // Stops the test here if the count is wrong, since front() on an empty vector is undefined.
    // The reversal carries number 2; the older row beneath it is counted but not compared.
    ASSERT_EQ(reversed.size(), 2u);
    expectHistory({reversed.front()},
                  {{2,
                    QStringLiteral("Estorno Produção"),
                    QStringLiteral("07/12/2026 11:00"),
                    {QStringLiteral("Usuário: SUPERVISOR"), QStringLiteral("Motivo: 3 - Peso divergente"),
                     QStringLiteral("Almoxarifado: 10 - Resfriados"), QString(),
                     QStringLiteral("OP: 20 - Desossa Dianteiro"), QString()},
                    QStringLiteral("Estornada"),
                    1}});
    EXPECT_EQ(w.pnlStatus->text(), QStringLiteral("Estornada"));
    EXPECT_EQ(w.pnlStatus->palette().color(QPalette::Window), QColor(Qt::red));

    // A box with no operation at all still shows its status panel, green and empty.
    localiza(numeroCaixa(4));
    // The enabled button shows that the box was found. The empty history that follows is therefore
    // a real result and not the outcome of a failed lookup.
    EXPECT_TRUE(w.B_Detalhes->isEnabled());
    EXPECT_TRUE(historico().empty());
    EXPECT_TRUE(w.pnlStatus->isVisible());
    EXPECT_EQ(w.pnlStatus->text(), QString());
    EXPECT_EQ(w.pnlStatus->palette().color(QPalette::Window), QColor(Qt::green));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(ConsultaEtiquetaTest, the_box_number_of_a_label_grows_by_the_factory_code_when_the_company_prints_it) {
    // The same label gives two numbers: with the company setting at 1 the result is
    // 00000000010001, and with 0 it stops after the ten digits 0000000001.
    const struct {
        int imprimeEmpresa;
        QString numero;
    } cases[] = {{1, numeroCaixa(1)}, {0, numeroCaixa(1).left(10)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.imprimeEmpresa);
        // The setting is changed before a new window is opened, so the case holds whether the
        // window reads it on opening or with each label.
        exec(QStringLiteral("update norda_pcp.parametro_numero_etiqueta set imprime_empresa = :i"),
             {{"i", c.imprimeEmpresa}});
        TF_ConsultaEtiqueta& w = open();
        // The reading goes straight to the reader's handler, with the line ending a scanner sends.
        // That ending must not count towards the label's length, or 40 characters would become 42
        // and match no layout.
        w.ComDataPacket2Packet(barcode(1) + QStringLiteral("\r\n"));
        EXPECT_EQ(w.numero_caixa, c.numero);
        // Confirms that the number kept by the window is also the one the box query was run with.
        EXPECT_EQ(w.Q_LoteEntrada.paramByName(QStringLiteral("numero_caixa")).asString(), c.numero);
        EXPECT_TRUE(w.DadosEntrada.isEmpty()) << "emptied after each reading";
    }
    // Without the factory code the number names no box of this plant.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Caixa não localizada !")});
}

TEST_F(ConsultaEtiquetaTest, unknown_and_uncuttable_labels_end_with_their_messages) {
    // Has 25 characters, while the plant knows layouts for 40 and 20.
    const QString semLayout = QStringLiteral("1234567890123456789012345");
    // The same text ends differently by its way in. Scanned, it must have a layout, and without
    // one a plain dialog box appears; typed, it is taken as a box number and the lookup fails with
    // the message form. The two kinds of message are therefore expected in separate lists.
    const struct {
        const char* what;
        bool scanner;
        QString reading;
        QStringList messages;
        QStringList boxes;  // plain dialog boxes
    } cases[] = {
        {"a length without a layout, scanned",
         true,
         semLayout,
         {},
         {QStringLiteral("Códio de Barras não parametrizado!")}},
        {"a length without a layout, typed",
         false,
         semLayout,
         {QStringLiteral("Caixa não localizada !")},
         {}},
        {"a layout placing the number past the end",
         true,
         QStringLiteral("12345678901234567890"),
         {QStringLiteral("Código de barra inválido !")},
         {}},
        {"a label of a box that does not exist",
         true,
         barcode(99),
         {QStringLiteral("Caixa não localizada !")},
         {}},
        {"a typed number of no box", false, numeroCaixa(99), {QStringLiteral("Caixa não localizada !")}, {}},
    };
    TF_ConsultaEtiqueta& w = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a box that was found, with the details button enabled. Without
        // this, the button could be disabled from the previous case and the check below would
        // prove nothing.
        localiza(numeroCaixa(1));
        ASSERT_TRUE(w.B_Detalhes->isEnabled());
        // Drops what the preparing lookup may have left, so that both lists hold the outcome of
        // this reading alone.
        messages.clear();
        ui::Dialogs::takeShown();
        if (c.scanner)
            w.ComDataPacket2Packet(c.reading);
        else
            type(c.reading);
        EXPECT_EQ(messages, c.messages);
        QStringList boxes;
        for (const ui::Dialogs::Shown& s : ui::Dialogs::takeShown())
            boxes << s.text;
        EXPECT_EQ(boxes, c.boxes);
        // Applies to readings that got as far as a failed lookup. For those refused because of
        // their layout, the state of the button and of the edit is not checked here.
        if (!c.messages.isEmpty() && c.messages.first().startsWith(u"Caixa")) {
            EXPECT_FALSE(w.B_Detalhes->isEnabled());
            EXPECT_EQ(w.edtCodBar->text(), QString()) << "cleared for the next reading";
        }
    }
}

TEST_F(ConsultaEtiquetaTest, a_stay_booked_without_its_address_shows_the_box_address_of_today) {
    inquiry::TF_ConsultaEtiquetaEnderecamento w;
    // Takes the id of the box row, not the 14-digit box number, and returns whether there are
    // stays to show. The grid is read below only if this succeeded.
    ASSERT_TRUE(w.abre(1));
    // The cast is unchecked and relies on the grid being bound directly to the query model. With a
    // proxy model in between, it would still compile but the calls below would be undefined.
    const auto* model = static_cast<const db::QueryModel*>(w.DBGrid1->model());
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers,
              (QStringList{QStringLiteral("Data Entrada"), QStringLiteral("Data Saída"),
                           QStringLiteral("Câmara"), QStringLiteral("Endereço"), QStringLiteral("Usuário")}));
    ASSERT_EQ(model->rowCount(), 2);
    // Stays are listed oldest first, the reverse of the operation history. The first has its own
    // address and keeps it, although the box has moved since. The second was booked with neither
    // chamber nor address, so both are filled from where the box is now.
    const QStringList rows[] = {
        {QStringLiteral("Câmara 01"), QStringLiteral("A-01-01"), QStringLiteral("MONTADOR")},
        {QStringLiteral("Câmara 02"), QStringLiteral("B-02-03"), QStringLiteral("CONFERENTE")},
    };
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ((QStringList{model->displayText(r, 2), model->displayText(r, 3), model->displayText(r, 4)}),
                  rows[r]);
    EXPECT_FALSE(w.abre(2)) << "a box never addressed";
}

TEST_F(ConsultaEtiquetaTest, the_address_link_opens_the_movements_or_says_there_are_none) {
    TF_ConsultaEtiqueta& w = open();
    localiza(numeroCaixa(1));
    bool shown = false;
    // Must be set before the click, because the window opens and closes inside it. Two records are
    // box 1's two stays, and the flag also fails the test if no such window opens.
    win::onNextModal<inquiry::TF_ConsultaEtiquetaEnderecamento>(
        [&](inquiry::TF_ConsultaEtiquetaEnderecamento& m) { shown = m.Q_Enderecamento.recordCount() == 2; });
    win::mouseClick(w.lblEndereco);
    EXPECT_TRUE(shown);

    // A box at an address but never booked there.
    exec(QStringLiteral("update norda_pcp.lote_entrada set id_pallet = 6 where id_lote_entrada = 2"));
    // The lookup is repeated because the change was made in the database. The box row has no
    // chamber or address of its own, so B-02-03 must come from pallet 6, which stands there.
    localiza(numeroCaixa(2));
    ASSERT_EQ(w.lblEndereco->text(), QStringLiteral("B-02-03"));
    win::mouseClick(w.lblEndereco);
    // The exact comparison also shows that the first part of the test, where box 1 had movements,
    // left no message.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Etiqueta sem Histórico de Endereçamento!")});

    // Details of a box without origin rows: a warning.
    ui::Dialogs::takeShown();
    // Box 2 is still the current box. It was received and has nothing weighed into an order for
    // it, so the details end in a warning, which comes as a plain dialog box and not through the
    // message form.
    win::click(w.B_Detalhes);
    const QList<ui::Dialogs::Shown> boxes = ui::Dialogs::takeShown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().kind, QStringLiteral("warning"));
    EXPECT_EQ(boxes.first().text, QStringLiteral("Etiqueta informada não possui detalhes!"));
}

TEST_F(ConsultaEtiquetaTest, downgrades_consumption_reclassification_and_inventory_each_add_their_row) {
    // The list is executed in order, with parent rows ahead of the rows that refer to them. All of
    // it leads to box 4, whose history is empty in the plant, so the four expected operations come
    // from here.
    const char* const rows[] = {
        "insert into norda_pcp.quarteio (id_quarteio, id_lote_entrada) values (40, 4)",
        "insert into norda_pec.motivo_desclassificacao (sigla, descricao) values ('HM', 'Hematoma')",
        "insert into norda_pec.motivo_desclassificacao (sigla, descricao) values ('CT', 'Contusão')",
        "insert into norda_pec.historico_anomalia_quarteio (id_historico_anomalia_quarteio, id_quarteio, "
        "data_desclassificacao, sigla) values (1, 40, to_date('05/12/2026 09:10', 'dd/mm/yyyy hh24:mi'), "
        "'HM')",
        "insert into norda_pec.historico_anomalia_quarteio (id_historico_anomalia_quarteio, id_quarteio, "
        "data_desclassificacao, sigla) values (2, 40, to_date('05/12/2026 15:20', 'dd/mm/yyyy hh24:mi'), "
        "'CT')",
        "insert into norda_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_linha_producao) values "
        "(60, 20, 4)",
        "insert into norda_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, id_lote_entrada, "
        "data_movimentacao, data_movimentacao_saida, usuario) values (1, 60, 4, "
        "to_date('13/12/2026 10:00', 'dd/mm/yyyy hh24:mi'), to_date('13/12/2026 10:30', 'dd/mm/yyyy "
        "hh24:mi'), "
        "'PRODUCAO')",
        "insert into norda_mat.transformacao_loja (id_transformacao_loja, data_transformacao, "
        "data_fechamento, "
        "codigo_almoxarifado_destino, produto_origem) values (5, to_date('14/12/2026', 'dd/mm/yyyy'), "
        "to_date('14/12/2026 18:00', 'dd/mm/yyyy hh24:mi'), 10, 10)",
        "insert into norda_mat.item_transformacao_loja (id_item_transformacao_loja, id_transformacao_loja, "
        "id_lote_entrada, quantidade_conferida) values (1, 5, 4, 3)",
        "insert into norda_mat.inventario (id_inventario, codigo_almoxarifado, data_fim_contagem) "
        "values (8, 10, to_date('15/12/2026 09:00', 'dd/mm/yyyy hh24:mi'))",
        "insert into norda_mat.inventario_canceladas (id_inventario_canceladas, id_inventario, "
        "id_lote_entrada) "
        "values (1, 8, 4)",
    };
    for (const char* sql : rows)
        exec(QString::fromUtf8(sql));
    open();
    localiza(numeroCaixa(4));
    // The dates show which column counts. Reclassification uses the closing time 18:00 and not the
    // transformation day; consumption is placed at its entry, 10:00, and gives the exit, 10:30, as
    // text. The downgrades at 09:10 and 15:20 are grouped by day, so their row stands at 00:00.
    // The order shown for consumption is 20, the planning row, and not the production order 60
    // that links to it.
    expectHistory(
        historico(),
        {
            {4,
             QStringLiteral("Cancelada em Inventário"),
             QStringLiteral("15/12/2026 09:00"),
             {QStringLiteral("Nro Inventário: 8"), QStringLiteral("Almoxarifado: 10 - Resfriados"), QString(),
              QString(), QString(), QString()},
             QStringLiteral("Cancelada"),
             1},
            {3,
             QStringLiteral("Reclassificação"),
             QStringLiteral("14/12/2026 18:00"),
             {QStringLiteral("Transformação Loja: 5"),
              QStringLiteral("Almoxarifado Destino: 10 - Resfriados"),
              QStringLiteral("Produto Destino: 1001 - Picanha Bovina"), QString(),
              QStringLiteral("Quantidade de Peças: 3"), QString()},
             QStringLiteral("Reclassificado"),
             0},
            {2,
             QStringLiteral("Consumo em O.P."),
             QStringLiteral("13/12/2026 10:00"),
             {QStringLiteral("O.P.: 20"), QStringLiteral("Linha de Produção: 4 - Desossa 1"),
              QStringLiteral("Descrição: Desossa Dianteiro"), QStringLiteral("Família: 2 - Cortes Nobres"),
              QStringLiteral("Usuário: PRODUCAO"), QStringLiteral("Data Movimentação: 13/12/2026 10:30:00")},
             QStringLiteral("Consumida Produção"),
             2},
            // Both reasons of the day in one row, one per line.
            {1,
             QStringLiteral("Desclassificação Quartos"),
             QStringLiteral("05/12/2026 00:00"),
             {QStringLiteral("Motivo - Contusão"), QStringLiteral("Motivo - Hematoma"), QString(), QString(),
              QString(), QString()},
             QStringLiteral("Quarto Desclassificado"),
             2},
        });
}

TEST_F(ConsultaEtiquetaTest, details_sum_the_weights_of_each_origin_by_day_lot_and_origin) {
    // Adds one slaughter lot and ties boxes to it in different ways: through a quarter boned in
    // the box's order, through quarters held in the box itself, and through an order planned for
    // the slaughter day. The box ids in the statements are what counts: the bone-in box is the
    // plant's box 4, turned into product 11 under order 21.
    const char* const rows[] = {
        "insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha, "
        "tipo_classificacao) values (11, '2101', 'Costela Bovina', 1, 'CCO')",
        "insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha, "
        "tipo_classificacao) values (12, '4101', 'Fígado Bovino', 1, 'MIU')",
        "insert into norda_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, data_programacao) "
        "values (21, 1, to_date('02/12/2026', 'dd/mm/yyyy'))",
        "insert into norda_fin.entidade (codigo_entidade, razao_social) values (2101, 'Fazenda Santa Rita')",
        "insert into norda_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, codigo_entidade) "
        "values (1, 1, 2101)",
        "insert into norda_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, data_abate, "
        "sequencia) values (1, 1, 1, to_date('02/12/2026', 'dd/mm/yyyy'), 12)",
        "insert into norda_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, peso) values (1, 1, 250)",
        // Box 1's order boned the received box 2 (traced to its supplier's SIF) and a quarter of lot 1.
        "insert into norda_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, codigo_sif) values (1, "
        "'4567')",
        "update norda_pcp.lote_entrada set data_abate = to_date('01/12/2026', 'dd/mm/yyyy'), "
        "id_rastreio_origem = 1 where id_lote_entrada = 2",
        "update norda_pcp.lote_entrada set data_impressa = to_date('08/12/2026', 'dd/mm/yyyy') "
        "where id_lote_entrada = 1",
        "insert into norda_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp) values (60, 20)",
        "insert into norda_pcp.quarteio (id_quarteio, id_lote_abate, id_tabela_pcp, peso) values (41, 1, 20, "
        "55)",
        "insert into norda_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, id_lote_entrada, "
        "peso) "
        "values (1, 60, 2, 30)",
        "insert into norda_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, id_quarteio, peso) "
        "values (2, 60, 41, 50)",
        // Box 5, bone-in, holds two quarters of lot 1, one weighed at the boning; box 6 is offal.
        "update norda_pcp.lote_entrada set sequencial_produto = 11, id_tabela_pcp = 21 where id_lote_entrada "
        "= 4",
        "insert into norda_pcp.quarteio (id_quarteio, id_lote_abate, id_lote_entrada, id_tabela_pcp, peso) "
        "values (42, 1, 4, 21, 61.4)",
        "insert into norda_pcp.quarteio (id_quarteio, id_lote_abate, id_lote_entrada, id_tabela_pcp, peso) "
        "values (43, 1, 4, 21, 58.9)",
        "insert into norda_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, id_quarteio, peso) "
        "values (3, null, 42, 61.2)",
    };
    for (const char* sql : rows)
        exec(QString::fromUtf8(sql));
    // addBox assigns order 20, so the statement after it moves the box to order 21.
    addBox(6, 12, "sysdate", QStringLiteral("null, null"));
    exec(QStringLiteral("update norda_pcp.lote_entrada set id_tabela_pcp = 21 where id_lote_entrada = 6"));

    // The weight at boning is preferred to the quarter's own. Box 1 gets 30 from the received box
    // and 50 from a quarter that itself says 55. Box 4 adds 61.2, weighed at the boning, to 58.9,
    // the own weight of the quarter that wasn't weighed there: 120.1. Box 6 holds no quarters and
    // counts with its net weight, 12.5.
    const struct {
        int box;
        QStringList rows;  // day, lot or reception, origin, weight
    } cases[] = {
        {1,
         {QStringLiteral("01/12/2026|7|2001 - Frigorífico Sul - SIF: 4567|30"),
          QStringLiteral("02/12/2026|12|2101 - Fazenda Santa Rita|50")}},
        {4, {QStringLiteral("02/12/2026|12|2101 - Fazenda Santa Rita|120.1")}},
        {6, {QStringLiteral("02/12/2026|12|2101 - Fazenda Santa Rita|12.5")}},
        {3, {}},  // reversed: it left the boxes the statement looks at
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // A new window for each case, so rows from the previous box can't be mistaken for a
        // result.
        inquiry::TF_ConsultaEtiquetaDetalhe w;
        // The return value says whether there is something to show, so it must agree with the
        // expected list being empty or not. The date passed is the production day that addBox
        // gives its boxes.
        EXPECT_EQ(w.abre(c.box, QDateTime(QDate(2026, 12, 8), QTime(0, 0))), !c.rows.isEmpty());
        QStringList found;
        db::Query& q = w.Q_LoteEntradaDetalhe;
        // Starts with first() because opening the window may have moved the cursor. Fields are
        // joined with a bar to compare a row as one text. The weight is printed with six
        // significant digits, so the sum 61.2 + 58.9 reads 120.1 in spite of binary rounding.
        for (q.first(); !q.eof(); q.next())
            found << q.fieldByName(QStringLiteral("DATA_ABATE"))
                             .asDateTime()
                             .toString(QStringLiteral("dd/MM/yyyy")) +
                         u'|' + q.fieldByName(QStringLiteral("LOTE_RECEPCAO")).asString() + u'|' +
                         q.fieldByName(QStringLiteral("PROCEDENCIA")).asString() + u'|' +
                         QString::number(q.fieldByName(QStringLiteral("PESO")).asFloat());
        // Compares the order as well: for box 1 the origin of 01/12 must come before that of
        // 02/12.
        EXPECT_EQ(found, c.rows);
    }
}
