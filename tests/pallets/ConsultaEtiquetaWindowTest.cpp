// The label inquiry from F7 of the pallet window: the pallet window gives its reader port up, the
// inquiry reads a box label from the serial scanner and shows the box with its history, and F10
// gives the port back.
#include "inquiry/U_ConsultaEtiqueta.h"
#include "pallets/PalletFixture.h"
#include "pallets/U_Pallet.h"
#include "platform/ComPort.h"
#include "support/PtyScanner.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using inquiry::TF_ConsultaEtiqueta;
using testsupport::PalletWindowFixture;
namespace win = testsupport::win;

// Adds nothing to the pallet window fixture; the separate type only gives these tests a suite name
// of their own.
class ConsultaEtiquetaWindowTest : public PalletWindowFixture {};

TEST_F(ConsultaEtiquetaWindowTest, f7_reads_a_box_label_from_the_scanner_and_f10_gives_the_port_back) {
    open();
    // The history row below refers to the box by id, while the label and the window show its
    // number, so the id is looked up first.
    const QVariant box = value(QStringLiteral("select id_lote_entrada from norda_pcp.lote_entrada "
                                              "where numero_caixa = :n"),
                               {{"n", numeroCaixa(1)}});
    exec(QStringLiteral(
             "insert into norda_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, "
             "id_lote_entrada, bloqueado, data_operacao, usuario) values (1, :id, 1, sysdate, 'QA')"),
         {{"id", box}});
    // The scanner has to exist before the reader's row is written, because its device path goes
    // into porta_leitor.
    testsupport::PtyScanner scanner;
    exec(QStringLiteral(
             "insert into norda_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, "
             "tipo_leitor, porta_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, "
             "paridade_leitor, controle_fluxo_leitor) "
             "values (1, 1, 'BALANCA01', 'S', :p, 9600, 8, 1, 'Nenhum', 'Nenhum')"),
         {{"p", scanner.device()}});

    // The checks inside the handler run only if the inquiry opens. Both flags start false, so an
    // F7 that opens nothing still fails the test.
    bool opened = false;
    bool closedAfter = false;
    win::onNextModal<TF_ConsultaEtiqueta>([&](TF_ConsultaEtiqueta& w) {
        opened = true;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Consulta Etiqueta"));
        ASSERT_TRUE(w.ComPort2->isOpen());
        EXPECT_FALSE(w.cbCodBarManual->isChecked()) << "the scanner reads; typing waits for the tick";
        EXPECT_FALSE(w.edtCodBar->isEnabled());
        scanner.sendLine(barcode(1));
        // The reading arrives through the port, so the test waits for it. The full barcode is
        // sent, but the field must end up holding only the box number.
        ASSERT_TRUE(testsupport::waitFor([&] { return w.edtCodBar->text() == numeroCaixa(1); }));
        EXPECT_TRUE(w.B_Detalhes->isEnabled());
        EXPECT_EQ(w.pnlStatus->text(), QStringLiteral("Bloqueada"));
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("txtID_PALLET"))->text(), QStringLiteral("1"));

        // Ticking manual entry opens the edit; F10 leaves.
        win::click(w.cbCodBarManual);
        EXPECT_TRUE(w.edtCodBar->isEnabled());
        win::press(Qt::Key_F10);
        // Taken inside the handler, right after F10, while the window can still be asked about its
        // port.
        closedAfter = !w.isVisible() && !w.ComPort2->isOpen();
    });
    // The handler above must be in place before this key, since it has run by the time the press
    // returns.
    win::press(Qt::Key_F7);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closedAfter);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}
