// The pallet test plant.
#include "pallets/PalletFixture.h"

#include "pallets/U_Pallet.h"
#include "pallets/U_PalletMontar.h"
#include "ui/U_ImpressaoEtiquetasMensagem.h"
#include "ui/U_MensagemPadrao.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace testsupport {
namespace {

// The window with the one seam the label engine will fill: the labels it prints are recorded.
class RecordingPallet : public pallets::TF_Pallet {
public:
    // Keeps a reference to the caller's list, so the recorded labels can still be read after the
    // window is gone. The list must outlive the window.
    explicit RecordingPallet(QStringList& labels) : labels_(labels) {}

private:
    // Replaces printing: the box number is noted in the order the window asks for labels.
    void printBoxLabel(const QString& numeroCaixa) override { labels_ << numeroCaixa; }
    QStringList& labels_;
};

}  // namespace

// Ten digits of serial, padded with zeros, then the factory code 0001: serial 41 gives
// "00000000410001".
QString PalletFixture::numeroCaixa(int serial) {
    return QStringLiteral("%1").arg(serial, 10, 10, QLatin1Char('0')) + QStringLiteral("0001");
}

// The fields before the box number take 8 + 6 + 6 = 20 digits, so it starts at position 21 and the
// factory at 31, the positions that SetUp stores in `item_parametro_codigo_barras`. Change one and
// the other must follow. Date and weight are fixed. A product code that is not a number becomes 0
// and gives eight zeros.
QString PalletFixture::barcode(int serial, const QString& codigoProduto) {
    // Product (8), production date (6), weight (6), box number (10), factory (4), filler (6).
    return QStringLiteral("%1").arg(codigoProduto.toInt(), 8, 10, QLatin1Char('0')) +
           QStringLiteral("261215") + QStringLiteral("012500") + numeroCaixa(serial) +
           QStringLiteral("000000");
}

// Fills the plant that the pallet tests count on: products, sales orders, barcode layout, five
// pallets and their boxes. Tests name these rows by number, so changing one here can change what
// they expect.
void PalletFixture::SetUp() {
    ErpWindowTest::SetUp();
    // Rows that others refer to come first, such as a line before its products and a destination
    // before its orders. Product 10 takes 3 boxes to a pallet and has product 12 as its similar
    // one; product 13 belongs to the other line. Orders 100 and 200 go to different destinations.
    const char* rows[] = {
        "insert into norda_pcp.parametros (codigo_empresa, mensagem_automatica, "
        "imp_etiqueta_montagem_pallet, "
        "utiliza_bloq_destino_pallet_ov) values (1, 1, 0, 1)",
        "insert into norda_ven.parametros (codigo_empresa, scanner_recepcao) values (1, 1)",
        "insert into norda_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa) values (1, 1)",
        "insert into norda_ven.linha (id_linha, descricao, origem) values (1, 'Desossa', 'D')",
        "insert into norda_ven.linha (id_linha, descricao, origem) values (2, 'Aves', 'A')",
        "insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha, "
        "quantidade_caixa_pallet) values (10, '1001', 'Picanha Bovina', 1, 3)",
        "insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha) "
        "values (11, '1002', 'Contra Filé', 1)",
        "insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha) "
        "values (12, '1003', 'Maminha', 1)",
        "insert into norda_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha) "
        "values (13, '2001', 'Coxa de Frango', 2)",
        "insert into norda_ven.produto_similar_pallet (sequencial_produto, sequencial_produto_filho) values "
        "(10, 12)",
        "insert into norda_pec.destino_abate (id_destino_abate, descricao, tipo_destino, ativo) "
        "values (1, 'Mercado Interno', 'D', 1)",
        "insert into norda_pec.destino_abate (id_destino_abate, descricao, tipo_destino, ativo) "
        "values (2, 'União Europeia', 'D', 1)",
        "insert into norda_ven.ordem_venda (id_ordem_venda, descricao, id_destino_abate) values (100, 'OV "
        "100', 1)",
        "insert into norda_ven.ordem_venda (id_ordem_venda, descricao, id_destino_abate) values (200, 'OV "
        "200', 2)",
        "insert into norda_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) "
        "values (1, 40, 'Etiqueta de caixa')",
        "insert into norda_pcp.item_parametro_codigo_barras (id_item_param_codigo_barras, "
        "id_parametro_codigo_barras, "
        "coluna_relacionada, posicao, qtd_digitos) values (1, 1, 'NUMERO_CAIXA', 21, 10)",
        "insert into norda_pcp.item_parametro_codigo_barras (id_item_param_codigo_barras, "
        "id_parametro_codigo_barras, "
        "coluna_relacionada, posicao, qtd_digitos) values (2, 1, 'CODIGO_FABRICA', 31, 4)",
    };
    // The literals hold accented text such as "Contra Filé", so they are read as UTF-8.
    for (const char* sql : rows)
        exec(QString::fromUtf8(sql));
    // Pallet 2 belongs to order 100 and its destination, pallet 3 has situation E, and pallet 5 is
    // of type M with no product of its own. The empty variants are stored as null.
    const struct {
        int id;
        const char* situacao;
        const char* tipo;
        QVariant produto;
        QVariant ordem;
        QVariant destino;
    } pallets[] = {{1, "I", "N", 10, {}, {}},
                   {2, "I", "N", 10, 100, 1},
                   {3, "E", "N", 10, {}, {}},
                   {4, "I", "N", 10, {}, {}},
                   {5, "I", "M", {}, {}, {}}};
    for (const auto& p : pallets)
        exec(QStringLiteral("insert into norda_pcp.pallet (id_pallet, situacao, tipo, origem, data_abertura, "
                            "sequencial_produto, id_ordem_venda, id_destino_abate) "
                            "values (:id, :s, :t, 'E', sysdate, :p, :o, :d)"),
             {{"id", p.id},
              {"s", p.situacao},
              {"t", p.tipo},
              {"p", p.produto},
              {"o", p.ordem},
              {"d", p.destino}});
    // Recreated so that the next pallet number is known: the first one drawn is 50, well clear of
    // pallets 1 to 5.
    exec(QStringLiteral("drop sequence norda_pcp.sq_pallet"));
    exec(QStringLiteral("create sequence norda_pcp.sq_pallet start with 50"));
    // Pallet 4 gets three boxes, as many as product 10 allows on a pallet; pallet 1 gets one of
    // the same product, and pallet 5 one of product 11.
    addBox(1, 10, 1);
    for (int serial = 41; serial <= 43; ++serial)
        addBox(serial, 10, 4);
    addBox(5, 11, 5);
}

// The serial is both the row's id and the base of its box number, so a test can use 41 for either;
// it must not repeat an existing box. The weight is fixed at 12.5. A null `pallet` leaves the box
// loose.
int PalletFixture::addBox(int serial, int sequencialProduto, QVariant pallet, QVariant ordemVenda,
                          int cancelado, int expedido) {
    exec(QStringLiteral(
             "insert into norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, "
             "id_pallet, id_ordem_venda, cancelado, expedido) values (:id, :n, :p, 12.5, :pl, :o, :c, :e)"),
         {{"id", serial},
          {"n", numeroCaixa(serial)},
          {"p", sequencialProduto},
          {"pl", pallet},
          {"o", ordemVenda},
          {"c", cancelado},
          {"e", expedido}});
    return serial;
}

// Null when the box is on no pallet. The argument is the serial given to `addBox`.
QVariant PalletFixture::palletOf(int box) {
    return value(QStringLiteral("select id_pallet from norda_pcp.lote_entrada where id_lote_entrada = :b"),
                 {{"b", box}});
}

QString PalletFixture::situation(int pallet) {
    return value(QStringLiteral("select situacao from norda_pcp.pallet where id_pallet = :p"),
                 {{"p", pallet}})
        .toString();
}

// Counts by the number stored in the boxes, so it also works after the pallet row is gone.
// Cancelled and shipped boxes are included.
int PalletFixture::boxesOn(int pallet) {
    return value(QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_pallet = :p"),
                 {{"p", pallet}})
        .toInt();
}

PalletWindowFixture::PalletWindowFixture() = default;
PalletWindowFixture::~PalletWindowFixture() = default;

// Redirects the cache and temporary folders to the test's own user folder and names the station,
// before a test can open the window. Then it installs the operator who answers windows a test has
// not claimed with `onNextModal`.
void PalletWindowFixture::SetUp() {
    PalletFixture::SetUp();
    // Kept for TearDown to put back.
    runCache_ = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(userFolder.path()));
    qputenv("TMPDIR", QFile::encodeName(userFolder.path()));
    qputenv("ClientName", "BALANCA01");
    ui::Modal::setDefaultAction([this](QDialog& dialog) {
        if (auto* standard = qobject_cast<ui::TF_MensagemPadrao*>(&dialog)) {
            engineMessages << standard->lblMsg->text();
            return;
        }
        // Filled in only when `answerAssembly` has been called; otherwise the dialog falls through
        // to the casts below and closes as cancelled.
        if (auto* montar = qobject_cast<pallets::TF_PalletMontar*>(&dialog); montar && assembly_) {
            assemble(*montar);
            return;
        }
        auto* m = qobject_cast<ui::TF_ImpressaoEtiquetasMensagem*>(&dialog);
        if (!m)
            return;  // other windows close as cancelled
        // A message in the small text alone (the chamber transfer's) is recorded by that text.
        messages << (m->Panel1->text().isEmpty() ? m->Label1->text() : m->Panel1->text());
        // Gets one entry for each entry of `messages`, so the same index tells whether the timer
        // ran during that message. A message that comes before `window_` is set counts as not
        // running.
        timerRunning << (window_ && window_->Timer2->isActive());
        // A visible SpeedButton1 marks a plain notice: it is acknowledged without using up an
        // answer.
        if (m->SpeedButton1->isVisible()) {
            m->SpeedButton1->click();
            return;
        }
        // With no answer left the reply is no. With `answers = {true}` the first question gets yes
        // and the second gets no.
        const bool yes = !answers.empty() && answers.front();
        // Removed before the button is clicked, so a question opened by that click would take the
        // next answer.
        if (!answers.empty())
            answers.pop_front();
        (yes ? m->SpeedButton2 : m->SpeedButton3)->click();
    });
}

// The window goes first, while the labels list, the environment and the base fixture it was opened
// with are still there.
void PalletWindowFixture::TearDown() {
    window_.reset();
    qputenv("XDG_CACHE_HOME", runCache_);
    qunsetenv("TMPDIR");
    qunsetenv("ClientName");
    PalletFixture::TearDown();
}

// The window is registered with `setF_Pallet` before it is shown. The reference returned lasts
// until the next `open` or TearDown, which destroy the window.
pallets::TF_Pallet& PalletWindowFixture::open() {
    window_ = std::make_unique<RecordingPallet>(labels);
    pallets::setF_Pallet(window_.get());
    win::show(*window_);
    return *window_;
}

// Hands the text straight to the window's packet method, with no device or keyboard in between.
// Needs `open` first.
void PalletWindowFixture::read(const QString& barcode) {
    window_->ComDataPacketLeitorPacket(barcode);
}

// Prepares the answer for one assembly dialog. An empty layout number means that its box stays
// unticked.
void PalletWindowFixture::answerAssembly(const QString& layoutCaixa, const QString& layoutPallet) {
    assembly_ = std::make_pair(layoutCaixa, layoutPallet);
}

void PalletWindowFixture::assemble(pallets::TF_PalletMontar& d) {
    // A copy, since the reset on the next line destroys the stored pair. Resetting makes the
    // answer good for one dialog; a second one is cancelled unless the test prepares it again.
    const auto [layoutCaixa, layoutPallet] = *assembly_;
    assembly_.reset();
    // Product code 1001 is product 10 of the plant, the one with 3 boxes to a pallet.
    win::typeInto(win::find<QLineEdit>(d, QStringLiteral("nedtProduto")), QStringLiteral("1001"));
    const auto layout = [](QCheckBox* box, QLineEdit* edit, const QString& numero) {
        if (numero.isEmpty())
            return;
        win::click(box);
        win::typeInto(edit, numero);
    };
    layout(d.cb_Layout_Caixa, d.Edit_LayOut_Caixa, layoutCaixa);
    layout(d.cb_Layout_Pallet, d.Edit_LayOut_Pallet, layoutPallet);
    win::click(d, QStringLiteral("SpeedButton2"));  // "&OK"
}

}  // namespace testsupport
