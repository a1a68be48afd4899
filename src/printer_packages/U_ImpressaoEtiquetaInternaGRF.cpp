// The graphic package window: packages and the layouts that need them, the preselection, and the
// way to the file window and the port window.
#include "printer_packages/U_ImpressaoEtiquetaInternaGRF.h"

#include "db/QueryModel.h"
#include "printer_packages/U_ImpressaoEtiquetaInternaGRF_Enviar.h"
#include "printer_packages/U_PortaImpressao.h"
#include "session/SharedRoutines.h"
#include "ui/Dialogs.h"
#include "ui/Exceptions.h"
#include "ui/Modal.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace printer_packages {
namespace {

// The layouts in use (key list 99) and the packages chosen for sending (key list 1).
constexpr int kChaveLayouts = 99;
// These numbers are also written out in the SQL set by the constructor (CHAVE = 99 for Q_Layout
// and Q_ExpGRF, CHAVE = 1 for Q_GrfItem), so a number changed here must be changed there too.
constexpr int kChavePacotes = 1;

}  // namespace

// Only the SQL texts are set and the controls built here. No query is opened before FormShow,
// because the layout queries read key list 99 at the moment they run.
TF_ImpressaoEtiquetaInternaGRF::TF_ImpressaoEtiquetaInternaGRF(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ImpressaoEtiquetaInternaGRF"));
    setWindowTitle(QStringLiteral("Selecionar Pacotes GRF"));
    Q_Grf.setSql(QStringList{
        QStringLiteral("SELECT 0 SELECIONADO, P.*"),
        QStringLiteral("  FROM NORDA_PCP.PACOTE_GRF P"),
        QStringLiteral(" ORDER BY P.ID_PACOTE_GRF"),
    });
    Q_Layout.setSql(QStringList{
        QStringLiteral("SELECT L.ID_LAYOUT_EXP, L.DESCRICAO"),
        QStringLiteral("  FROM NORDA_VEN.LAYOUT_EXP L"),
        QStringLiteral(" WHERE L.ID_LAYOUT_EXP IN (SELECT NUMERO FROM NORDA.CLAUSULA_IN WHERE CHAVE = 99)"),
        QStringLiteral(" ORDER BY L.ID_LAYOUT_EXP"),
    });
    Q_ExpGRF.setSql(QStringList{
        QStringLiteral("SELECT G.ID_PACOTE_GRF"),
        QStringLiteral("  FROM NORDA_VEN.LAYOUT_EXP_GRF G"),
        QStringLiteral(" WHERE G.ID_LAYOUT_EXP IN (SELECT NUMERO FROM NORDA.CLAUSULA_IN WHERE CHAVE = 99)"),
        QStringLiteral(" ORDER BY G.ID_PACOTE_GRF"),
    });
    // SELECIONADO is 1, so the files start out marked, unlike the packages. STATUS is 254 blanks,
    // which CheckedRows trims to an empty status. The join takes its rows from the files, so a
    // marked package without files adds nothing to the result.
    Q_GrfItem.setSql(QStringList{
        QStringLiteral("SELECT 1 SELECIONADO, A.ID_ARQUIVOS_GRF, A.NOME_ARQUIVO,"),
        QStringLiteral("       RPAD(' ', 254) STATUS, P.DESCRICAO DESCRICAO_PACOTE"),
        QStringLiteral("  FROM NORDA_PCP.ARQUIVOS_GRF A"),
        QStringLiteral("  JOIN NORDA_PCP.PACOTE_GRF P ON P.ID_PACOTE_GRF = A.ID_PACOTE_GRF"),
        QStringLiteral(" WHERE A.ID_PACOTE_GRF IN (SELECT NUMERO FROM NORDA.CLAUSULA_IN WHERE CHAVE = 1)"),
        QStringLiteral(" ORDER BY A.ID_PACOTE_GRF, A.ID_ARQUIVOS_GRF"),
    });
    buildControls();
}

// The queries are members and are destroyed before the base class deletes the child models that
// refer to them, so CheckedRows must not touch its query while being destroyed.
TF_ImpressaoEtiquetaInternaGRF::~TF_ImpressaoEtiquetaInternaGRF() = default;

void TF_ImpressaoEtiquetaInternaGRF::buildControls() {
    btnConfirmar = addToolButton(QStringLiteral("btnConfirmar"), QStringLiteral("&Arquivos"),
                                 QStringLiteral("Envia .GRF para a Impressora"));
    btnPorta = addToolButton(QStringLiteral("btnPorta"), QStringLiteral("&Porta"),
                             QStringLiteral("Porta Impressora"));
    // The base window put "&Sair" first; it goes after the two buttons of this window.
    if (auto* bar = qobject_cast<QBoxLayout*>(B_Sair->parentWidget()->layout())) {
        // B_Sair has to leave the layout before the index of btnPorta is taken. With just these
        // three buttons the bar goes from Sair, Arquivos, Porta to Arquivos, Porta; btnPorta is
        // then at 1 and B_Sair goes in at 2.
        bar->removeWidget(B_Sair);
        bar->insertWidget(bar->indexOf(btnPorta) + 1, B_Sair, 0, Qt::AlignVCenter);
    }
    connect(btnConfirmar, &QToolButton::clicked, this, ui::guard([this] { btnConfirmarClick(); }));
    connect(btnPorta, &QToolButton::clicked, this, ui::guard([this] { btnPortaClick(); }));

    auto* column = new QVBoxLayout(clientArea());
    column->setContentsMargins(6, 6, 6, 6);
    PageControl1 = new QTabWidget(clientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto* pacotesPage = new QWidget;
    pacotesPage->setObjectName(QStringLiteral("TabSheet1"));
    auto* pacotesColumn = new QVBoxLayout(pacotesPage);
    auto* selecao = new QHBoxLayout;
    // Builds one button of the selection row and wires it. The handlers capture `this` and read
    // pacotes_ at the click, which is why they can be set up before the model exists a few lines
    // below. The texts go through fromUtf8 because some hold accented letters.
    const auto selectionButton = [&](const char* name, const char* caption, const char* hint, auto handler) {
        auto* button =
            ui::makeSpeedButton(QString::fromLatin1(name), QString::fromUtf8(caption), pacotesPage);
        button->setToolTip(QString::fromUtf8(hint));
        connect(button, &QToolButton::clicked, this, ui::guard(handler));
        selecao->addWidget(button);
        return button;
    };
    btnSelecionarTodos = selectionButton("btnSelecionarTodos", "Todos", "Selecionar Todos",
                                         [this] { pacotes_->selectAll(true); });
    btnDesmarcarTodos = selectionButton("btnDesmarcarTodos", "Nenhum", "Desmarcar Todos",
                                        [this] { pacotes_->selectAll(false); });
    btnInverterSelecao = selectionButton("btnInverterSelecao", "Inverter", "Inverter Seleção",
                                         [this] { pacotes_->invertSelection(); });
    selecao->addStretch(1);
    pacotesColumn->addLayout(selecao);
    // The column names must be fields that Q_Grf returns. The check column is not listed, as
    // CheckedRows puts it in front by itself.
    pacotes_ = new CheckedRows(Q_Grf,
                               {{QStringLiteral("ID_PACOTE_GRF"), QStringLiteral("Código Pacote")},
                                {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição Pacote")}},
                               this);
    DBGrid1 = checkedGrid(pacotesPage, *pacotes_, QStringLiteral("DBGrid1"));
    pacotesColumn->addWidget(DBGrid1, 1);
    PageControl1->addTab(pacotesPage, QStringLiteral("Pacotes"));

    auto* layoutsPage = new QWidget;
    layoutsPage->setObjectName(QStringLiteral("TabSheet2"));
    auto* layoutsColumn = new QVBoxLayout(layoutsPage);
    layouts_ = new db::QueryModel(&Q_Layout, this);
    layouts_->setColumns({{QStringLiteral("ID_LAYOUT_EXP"), QStringLiteral("Código"), QStringLiteral("0")},
                          {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}});
    DBGrid2 = new QTableView(layoutsPage);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->setVisible(false);
    DBGrid2->setModel(layouts_);
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    layoutsColumn->addWidget(DBGrid2, 1);
    PageControl1->addTab(layoutsPage, QStringLiteral("Layouts Utilizados"));
    column->addWidget(PageControl1, 1);

    // This model has no grid in this window. It is filled by btnConfirmarClick and shown by the
    // file window, and being owned here it outlives each of those windows.
    arquivos_ = new CheckedRows(Q_GrfItem,
                                {{QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Arquivo GRF")},
                                 {QStringLiteral("ID_ARQUIVOS_GRF"), QStringLiteral("ID")},
                                 {QStringLiteral("DESCRICAO_PACOTE"), QStringLiteral("Pacote")},
                                 {QStringLiteral("STATUS"), QStringLiteral("Status")}},
                                this);
    resize(560, 420);
}

// Reopens the queries at each showing, so changes to the packages or to key list 99 since the last
// time are picked up.
void TF_ImpressaoEtiquetaInternaGRF::FormShow() {
    TF_Single_Form5::FormShow();
    Q_Grf.close();
    Q_Grf.open();
    Q_Layout.close();
    Q_Layout.open();
    layouts_->refresh();
    // Must come after Q_Grf is opened and before preselecionaPacotes: it takes the marks from
    // SELECIONADO, which is 0 in each row, and would wipe out marks made earlier.
    pacotes_->refresh();
    btnConfirmar->setEnabled(!Q_Grf.isEmpty());
    preselecionaPacotes();
    PageControl1->setCurrentIndex(0);
    if (pacotes_->size() > 0)
        DBGrid1->setCurrentIndex(pacotes_->index(0, 0));
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

// Looks up each package of the grid in the result of Q_ExpGRF and marks those found. It only adds
// marks and never removes one. A package needed by two layouts comes twice from the query but is
// marked once: with packages 1, 2, 3 in the grid and 2, 2 from the query, only the second row is
// marked.
void TF_ImpressaoEtiquetaInternaGRF::preselecionaPacotes() {
    Q_ExpGRF.close();
    Q_ExpGRF.open();
    for (int row = 0; row < pacotes_->size(); ++row) {
        const double pacote = pacotes_->value(row, QStringLiteral("ID_PACOTE_GRF")).toDouble();
        if (Q_ExpGRF.locate(QStringLiteral("ID_PACOTE_GRF"), pacote))
            pacotes_->setSelected(row, true);
    }
    Q_ExpGRF.close();
}

// The base window gets the key first. The space bar is taken only while the grid has the focus, so
// on a button it still presses that button. It counts as handled even when there is no current
// row.
bool TF_ImpressaoEtiquetaInternaGRF::FormKeyDown(QKeyEvent& event) {
    if (TF_Single_Form5::FormKeyDown(event))
        return true;
    // The space bar marks or unmarks the current package, whichever column is current.
    if (event.key() != Qt::Key_Space || event.modifiers() != Qt::NoModifier || focusWidget() != DBGrid1)
        return false;
    const int row = DBGrid1->currentIndex().row();
    if (row >= 0)
        pacotes_->setSelected(row, !pacotes_->isSelected(row));
    return true;
}

// Only the layout list is emptied on leaving; the package list is emptied at the start of each
// btnConfirmarClick.
void TF_ImpressaoEtiquetaInternaGRF::B_SairClick() {
    session::LimpaClausulaIn(kChaveLayouts);
    TF_Single_Form5::B_SairClick();
}

// Nothing is passed back from the port window: it writes the port file, and btnConfirmarClick
// reads that file again at each click, so a new port counts at once.
void TF_ImpressaoEtiquetaInternaGRF::btnPortaClick() {
    TF_PortaImpressao porta(this);
    ui::execModal(porta);
}

void TF_ImpressaoEtiquetaInternaGRF::btnConfirmarClick() {
    // Without this the packages chosen at an earlier click would still be in the list and their
    // files would be shown again.
    session::LimpaClausulaIn(kChavePacotes);
    const std::optional<QString> porta = LePortaImpressao();
    if (!porta) {
        ui::Dialogs::error(QStringLiteral("A porta de impressão não foi selecionada!"), {}, this);
        return;
    }
    // Q_GrfItem sees the marks only through the key list, as they exist in memory alone. With
    // packages 4, 7 and 9 and the first and last marked, 4 and 9 are inserted.
    for (int row = 0; row < pacotes_->size(); ++row)
        if (pacotes_->isSelected(row))
            session::InsereClausulaIn(kChavePacotes,
                                      pacotes_->value(row, QStringLiteral("ID_PACOTE_GRF")).toDouble());
    // The query must be closed and opened again to read the new key list, and the model refreshed
    // after it, so that its marks and statuses match the new rows. Results of an earlier sending
    // are dropped by this.
    Q_GrfItem.close();
    Q_GrfItem.open();
    arquivos_->refresh();
    // Covers two cases with one message: no package marked, and marked packages that have no
    // files.
    if (Q_GrfItem.isEmpty()) {
        ui::Dialogs::warning(QStringLiteral("É Necessário selecionar ao menos um pacote com arquivo!"), {},
                             this);
        return;
    }
    // The file window works directly on arquivos_, and it needs sPorta before it is run, since
    // sending reads the port from there.
    TF_ImpressaoEtiquetaInternaGRF_Enviar enviar(*arquivos_, this);
    enviar.sPorta = *porta;
    ui::execModal(enviar);
}

}  // namespace printer_packages
