// Renders one window of each type to a PNG for a person to look at (layout and captions). Runs
// only when NORDA_UI_SHOTS names the folder to write to; the images are never committed.
#include "db/DatabaseError.h"
#include "ui/C_Filter5.h"
#include "ui/C_Form5.h"
#include "ui/C_Login.h"
#include "ui/C_Pesquisa5.h"
#include "ui/C_PesquisaGlobal5.h"
#include "ui/Label3D.h"
#include "ui/NumEdit.h"
#include "ui/U_Erro.h"
#include "ui/U_ImpressaoEtiquetasMensagem.h"
#include "ui/U_MensagemPadrao.h"
#include "ui/U_Preview.h"
#include "ui/U_ProcessarContabilizacaoInconsistencia.h"

#include "support/WindowTest.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QToolButton>

using testsupport::ErpWindowTest;
namespace win = testsupport::win;

namespace {

// An unset variable and an empty one both come back as an empty string, which SetUp takes as the
// signal to skip.
QString shotsFolder() {
    return qEnvironmentVariable("NORDA_UI_SHOTS");
}

// The format follows from the .png suffix, and an existing image of the same name is overwritten.
// EXPECT rather than ASSERT lets the remaining windows render after one failed write, with the
// name telling which one it was.
void save(QWidget& window, const QString& name) {
    EXPECT_TRUE(window.grab().save(QDir(shotsFolder()).filePath(name + QStringLiteral(".png"))))
        << name.toStdString();
}

// For windows that are not run as modal dialogs; the modal ones call save() from a hook. Hiding at
// the end lets the same window be changed and shot again.
void shoot(QWidget& window, const QString& name) {
    win::show(window);
    save(window, name);
    window.hide();
}

// A few controls in a window's client area, with the shared labels and numeric edit.
void fillSample(QWidget* area) {
    // Building the grid on the area installs it as the area's layout, so each widget added becomes
    // a child of the area and is deleted with it.
    auto* grid = new QGridLayout(area);
    auto* title = new ui::TLabel3D(QStringLiteral("Título em relevo"));
    // Starts from the label's own font, so only size and weight change. A pixel size keeps the
    // title the same height whatever the screen's DPI.
    QFont font = title->font();
    font.setPixelSize(20);
    font.setBold(true);
    title->setFont(font);
    grid->addWidget(title, 0, 0, 1, 2);
    auto* lowered = new ui::TLabel3D(QStringLiteral("Rebaixado"));
    lowered->setStyle3D(ui::TLabel3D::lsLowered);
    grid->addWidget(lowered, 1, 0);
    auto* floating = new ui::TLabel3D(QStringLiteral("Flutuante"));
    floating->setStyle3D(ui::TLabel3D::lsFloating);
    grid->addWidget(floating, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Peso")), 2, 0);
    // The value has one decimal digit and the edit is set to three, so the image shows how the
    // edit formats it.
    auto* peso = new ui::TNumEdit;
    peso->setDecimals(3);
    peso->setValue(1234.5);
    grid->addWidget(peso, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Observação")), 3, 0);
    grid->addWidget(new QLineEdit, 3, 1);
}

// The base window with two tool buttons and a single label, without the fillSample() controls, so
// its frame can be judged alone.
class GlobalSample : public ui::TF_Global_Form5 {
public:
    GlobalSample() {
        addToolButton(QStringLiteral("B_Um"), QStringLiteral("&Confirmar"));
        addToolButton(QStringLiteral("B_Dois"), QStringLiteral("&Imprime"));
        auto* layout = new QGridLayout(clientArea());
        layout->addWidget(new QLabel(QStringLiteral("Área do cliente")), 0, 0);
        resize(420, 200);
    }
};

// Takes the same sample controls as FilterSample, so the two window types can be compared on equal
// content.
class SingleSample : public ui::TF_Single_Form5 {
public:
    SingleSample() {
        setWindowTitle(QStringLiteral("Manutenção de Exemplo"));
        addToolButton(QStringLiteral("B_Detalhes"), QStringLiteral("<&F11> Detalhes"));
        fillSample(clientArea());
        resize(480, 240);
    }
};

class FilterSample : public ui::TFilter5 {
public:
    FilterSample() {
        setWindowTitle(QStringLiteral("Filtro"));
        fillSample(clientArea());
        resize(360, 220);
    }
};

}  // namespace

class RenderShotsTest : public ErpWindowTest {
protected:
    // GTEST_SKIP returns from SetUp, so without the folder neither the base SetUp nor the test
    // body runs. TearDown still does.
    void SetUp() override {
        if (shotsFolder().isEmpty())
            GTEST_SKIP() << "set NORDA_UI_SHOTS to a folder to render the windows";
        ErpWindowTest::SetUp();
        // Creates missing parent folders too and accepts an existing one. A failure here goes
        // unreported until save() cannot write.
        QDir().mkpath(shotsFolder());
    }
};

// Plain windows go through shoot(). Where a call opens a modal dialog and blocks until it closes,
// the hook that saves the image has to be registered before that call.
TEST_F(RenderShotsTest, each_window_type_renders_to_a_png) {
    GlobalSample global;
    shoot(global, QStringLiteral("TF_Global_Form5"));
    SingleSample single;
    shoot(single, QStringLiteral("TF_Single_Form5"));
    FilterSample filter;
    shoot(filter, QStringLiteral("TFilter5"));
    ui::TCF_Login login;
    shoot(login, QStringLiteral("TCF_Login"));
    ui::TF_Pesquisa5 tool;
    tool.resize(300, 120);
    shoot(tool, QStringLiteral("TF_Pesquisa5"));

    // Gives the company lookups below a row to find.
    exec(QStringLiteral(
        "INSERT INTO NORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Carnes do Sul')"));
    ui::TF_PesquisaGlobal5 lookup;
    win::onNextModal([](QDialog& d) { save(d, QStringLiteral("TF_PesquisaGlobal5_busca")); });
    lookup.Open(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM NORDA_FIS.EMPRESA"), 1, 2, 3,
                ui::pgWordSearch);
    // A second hook for the second Open: each one is registered for the next dialog only.
    win::onNextModal([](QDialog& d) { save(d, QStringLiteral("TF_PesquisaGlobal5_simples")); });
    lookup.Open(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM NORDA_FIS.EMPRESA"), 1, 1, 1,
                ui::pgSingle);

    ui::TF_Erro erro;
    win::onNextModal([](QDialog& d) { save(d, QStringLiteral("TF_Erro")); });
    erro.Translate(db::DatabaseError(QStringLiteral("ORA-20001: O pallet 1234 já está encerrado.")));

    // The inconsistency is recorded before the ORA-20100 error is translated, so the window which
    // that error brings up has data behind it.
    exec(QStringLiteral(
        "BEGIN NORDA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, SYSDATE, 'CH-1', "
        "'NF', '000123', 'Conta contábil não informada para o produto'); END;"));
    win::onNextModal([](QDialog& d) { save(d, QStringLiteral("TF_ProcessarContabilizacaoInconsistencia")); });
    erro.Translate(db::DatabaseError(QStringLiteral("ORA-20100: CTB_ONLINE")));

    win::onNextModal([](QDialog& d) { save(d, QStringLiteral("TF_MensagemPadrao")); });
    // The text has spaces on both sides, so the image also shows what becomes of them.
    ui::ExibeMensagemPadrao(QStringLiteral("  Caixa não encontrada no pallet  "), 15, false);

    ui::TF_ImpressaoEtiquetasMensagem mensagem;
    mensagem.Label1->setText(QStringLiteral("Pallet 1234 - Produto 00001234 - CARNE BOVINA"));
    mensagem.Panel1->setText(QStringLiteral("Pallet completo! Deseja encerrar?"));
    // One window is shot twice; the panel text and the button set change together between the two
    // images.
    mensagem.mostraSimNao();
    shoot(mensagem, QStringLiteral("TF_ImpressaoEtiquetasMensagem_simnao"));
    mensagem.Panel1->setText(QStringLiteral("Caixa adicionada"));
    mensagem.mostraSomenteOk();
    shoot(mensagem, QStringLiteral("TF_ImpressaoEtiquetasMensagem_ok"));

    // Declared before the preview, so it is destroyed after it and the document outlives the
    // window that shows it.
    QTextDocument report;
    report.setHtml(QStringLiteral("<h2>Relatório de exemplo</h2><p>Linha 1</p><p>Linha 2</p>"));
    ui::TF_Preview preview;
    win::onNextModal([](QDialog& d) { save(d, QStringLiteral("TF_Preview")); });
    preview.Execute(report);
}
