// The station login window as the holder of the line and process of a second copy.
#include "station/U_ImpressaoEtiquetasLogin.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace station {
namespace {

// Keeps a production line and its process in step for a window that serves as a data holder. Each
// move of Q_Linha runs AjustaProcessosLinha, which reloads Q_Processo and the combo box for a line
// with steps and then calls the function the station registered. Choosing a combo item moves
// Q_Processo to the same process, so readers can take the choice from the query's current row. The
// reference here is a plain pointer, which the destructor has to clear.
TF_ImpressaoEtiquetasLogin* g_login = nullptr;

// A local static is built on first use, so the slot exists whenever a caller first sets or reads
// it.
AjusteEstacao& ajusteEstacao() {
    static AjusteEstacao ajuste;
    return ajuste;
}

// DECODE shows any value other than 'A', null included, as 'Manual'. Sorting by SEQUENCIA makes
// the first combo item the line's earliest process with manual exit weighing.
const QStringList kProcessoSql{
    QStringLiteral("SELECT LPP.ID_LINHA_PRODUCAO_PROCESSO, LPP.ID_LINHA_PRODUCAO, LPP.ID_PROCESSO,"),
    QStringLiteral("       P.DESCRICAO DESCRICAO_PROCESSO, LPP.SEQUENCIA,"),
    QStringLiteral("       LPP.PESAGEM_ENTRADA,"),
    QStringLiteral("       DECODE(LPP.PESAGEM_ENTRADA, 'A', 'Automática', 'Manual') DESCRICAO_ENTRADA,"),
    QStringLiteral("       LPP.PESAGEM_SAIDA,"),
    QStringLiteral("       DECODE(LPP.PESAGEM_SAIDA, 'A', 'Automática', 'Manual') DESCRICAO_SAIDA,"),
    QStringLiteral("       LPP.AGRUPAR, LPP.IMPRIMIR_ETIQUETA, LPP.CODIGO_ALMOXARIFADO"),
    QStringLiteral("  FROM NORDA_PCP.PROCESSO P"),
    QStringLiteral("  JOIN NORDA_PCP.LINHA_PRODUCAO_PROCESSO LPP ON LPP.ID_PROCESSO = P.ID_PROCESSO"),
    QStringLiteral(" WHERE LPP.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO"),
    QStringLiteral("   AND LPP.PESAGEM_SAIDA = 'M'"),
    QStringLiteral(" ORDER BY LPP.SEQUENCIA"),
};

}  // namespace

TF_ImpressaoEtiquetasLogin* F_ImpressaoEtiquetasLogin() {
    return g_login;
}

void setF_ImpressaoEtiquetasLogin(TF_ImpressaoEtiquetasLogin* window) {
    g_login = window;
}

// There is one slot: a new function replaces the previous one, and an empty one switches the
// notice off.
void setAjusteProcessosEstacao(AjusteEstacao ajuste) {
    ajusteEstacao() = std::move(ajuste);
}

TF_ImpressaoEtiquetasLogin::TF_ImpressaoEtiquetasLogin(QWidget* parent) : TCF_Login(parent) {
    setObjectName(QStringLiteral("F_ImpressaoEtiquetasLogin"));
    setWindowTitle(QStringLiteral("Login"));

    Q_Processo.setSql(kProcessoSql);
    Q_Processo.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setDataType(db::ftFloat);
    // Attached before the creator opens Q_Linha, so the arrival on the first row is already heard.
    Q_Linha.afterScroll = [this](db::Query&) { AjustaProcessosLinha(); };

    auto* grid = qobject_cast<QGridLayout*>(clientArea()->layout());
    lblProcessos = new QLabel(QStringLiteral("Processo"), clientArea());
    lblProcessos->setObjectName(QStringLiteral("lblProcessos"));
    cmbProcessos = new QComboBox(clientArea());
    cmbProcessos->setObjectName(QStringLiteral("cmbProcessos"));
    lblProcessos->setBuddy(cmbProcessos);
    ComboBox1 = new QComboBox(clientArea());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->addItems({QStringLiteral("TSPRN"), QStringLiteral("GENERIC"), QStringLiteral("PRN"),
                         QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"),
                         QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3")});
    // If the inherited layout is not a grid, the controls still exist as children and keep their
    // data; they are merely not placed.
    if (grid) {
        grid->addWidget(lblProcessos, 3, 1);
        grid->addWidget(cmbProcessos, 3, 2);
        grid->addWidget(ComboBox1, 4, 2);
    }
    connect(cmbProcessos, &QComboBox::currentIndexChanged, this,
            [this](int index) { cmbProcessosChange(index); });
}

TF_ImpressaoEtiquetasLogin::~TF_ImpressaoEtiquetasLogin() {
    // The handler captures this and uses the widgets, so it is detached before the members are
    // destroyed.
    Q_Linha.afterScroll = nullptr;
    if (g_login == this)
        g_login = nullptr;
}

void TF_ImpressaoEtiquetasLogin::AjustaProcessosLinha() {
    const bool possuiEtapas = Q_Linha.fieldByName(QStringLiteral("POSSUI_ETAPAS_PRODUCAO")).asFloat() == 1;
    // Q_Processo is not closed in this branch and may keep an earlier line's rows.
    // ImprimirEtiqueta does not look at them, because the callback below hides the station's
    // panel.
    if (!possuiEtapas) {
        lblProcessos->setVisible(false);
        cmbProcessos->setVisible(false);
    } else {
        lblProcessos->setVisible(true);
        cmbProcessos->setVisible(true);
        Q_Processo.close();
        Q_Processo.paramByName(QStringLiteral("ID_LINHA_PRODUCAO"))
            .setAsFloat(Q_Linha.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat());
        Q_Processo.open();
        preencheProcessos();
    }
    // Called last, so the station hears of the line once its processes are loaded; if opening them
    // throws, the station is not told.
    if (const AjusteEstacao& ajuste = ajusteEstacao())
        ajuste(possuiEtapas);
}

void TF_ImpressaoEtiquetasLogin::preencheProcessos() {
    {
        // Clearing the list and adding the first item both change the current index; unblocked,
        // they would move Q_Processo while the list is still being filled.
        const QSignalBlocker quiet(cmbProcessos);
        cmbProcessos->clear();
        const int id = Q_Processo.fieldByName(QStringLiteral("ID_PROCESSO")).index();
        const int descricao = Q_Processo.fieldByName(QStringLiteral("DESCRICAO_PROCESSO")).index();
        // Rows are read by number, so filling the list does not depend on the query's current row.
        for (int row = 0; row < Q_Processo.recordCount(); ++row)
            cmbProcessos->addItem(Q_Processo.rawValue(row, descricao).toString(),
                                  Q_Processo.rawValue(row, id));
        // Adding the first item had silently selected index 0. Going back to -1 makes the later
        // choice of 0 a real change, so the signal fires and cmbProcessosChange runs.
        cmbProcessos->setCurrentIndex(-1);
    }
    // Choosing the first process keeps Q_Processo on it; an empty list leaves nothing chosen.
    if (cmbProcessos->count() > 0)
        cmbProcessos->setCurrentIndex(0);
}

void TF_ImpressaoEtiquetasLogin::cmbProcessosChange(int index) {
    // Index -1 means nothing is chosen; the query then stays where it is.
    if (index < 0 || !Q_Processo.active())
        return;
    // Searches by the id stored in the item, not by the item's position in the list.
    Q_Processo.locate(QStringLiteral("ID_PROCESSO"), cmbProcessos->itemData(index));
}

}  // namespace station
