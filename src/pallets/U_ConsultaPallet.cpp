// The stored pallet look-up: two numeric filters with their lookups, and the addresses found.
#include "pallets/U_ConsultaPallet.h"

#include "db/QueryModel.h"
#include "pallets/PalletContext.h"
#include "pallets/PalletSatellites.h"
#include "platform/NumberFormat.h"
#include "session/SharedRoutines.h"
#include "ui/C_PesquisaGlobal5.h"
#include "ui/Exceptions.h"
#include "ui/NumEdit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace pallets {
namespace {

// Each filter switches itself off on a zero: with pallet 120 and product 0, the product condition
// holds for every row and just pallet 120 is left; with both at 0 all stored pallets come. The
// zero for the product is text, the one for the pallet a number, so the parameter types set in the
// constructor must stay in step with this. The inner joins leave out a pallet without an address,
// and an address holding two matching pallets is listed twice.
const QStringList kPalletSql{
    QStringLiteral("SELECT E.DESCRICAO ENDERECO"),
    QStringLiteral("  FROM NORDA_PCP.PALLET PA"),
    QStringLiteral("  JOIN NORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = PA.SEQUENCIAL_PRODUTO"),
    QStringLiteral("  JOIN NORDA_MAT.ENDERECO_ALMOXARIFADO E"),
    QStringLiteral("    ON E.ID_ENDERECO_ALMOXARIFADO = PA.ID_ENDERECO_ALMOXARIFADO"),
    QStringLiteral(" WHERE E.ALOCADO = 1"),
    QStringLiteral("   AND PA.SITUACAO IN ('C', 'I')"),
    QStringLiteral("   AND (:codigo_produto = '0' OR P.CODIGO_PRODUTO = :codigo_produto)"),
    QStringLiteral("   AND (:id_pallet = 0 OR PA.ID_PALLET = :id_pallet)"),
    QStringLiteral(" ORDER BY E.DESCRICAO"),
};

const QString kPesquisaPalletSql = QStringLiteral(
    "SELECT ID_PALLET \"Pallet\", SITUACAO \"Situação\" FROM NORDA_PCP.PALLET WHERE SITUACAO IN ('C','I')");
const QString kPesquisaProdutoSql =
    QStringLiteral("SELECT CODIGO_PRODUTO \"Produto\", DESCRICAO \"descrição\" FROM NORDA_VEN.PRODUTO");

// Numbers as the database keeps codes: no separators, no decimals.
QString codigo(const ui::TNumEdit& edit) {
    // An empty filter has to come out as exactly "0", because the statement compares it with '0'
    // as text.
    return platform::floatToStr(edit.value());
}

}  // namespace

// F3 acts when it is released, not when it goes down: the lookup opens once the key is up, so its
// own window never sees the release. A child of the edit: it goes with it.
class TF_ConsultaPallet::LookupKey : public QObject {
public:
    // The parent only settles who deletes the object; the filter has to be installed as well, or
    // eventFilter is never called.
    LookupKey(TF_ConsultaPallet& window, ui::TNumEdit* edit) : QObject(edit), window_(window), edit_(edit) {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ && event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A held key sends releases marked as auto-repeat; skipping them opens one lookup per
            // press, on the real release.
            if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()) {
                // Guarded because Qt does not support exceptions that travel through its event
                // delivery.
                ui::guarded([this] { window_.pesquisa(edit_); });
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TF_ConsultaPallet& window_;
    ui::TNumEdit* edit_;
};

TF_ConsultaPallet::TF_ConsultaPallet(QWidget* parent)
    : TF_Single_Form5(parent)
    , Q_Pallet(palletContext() ? palletContext()->database() : QStringLiteral("Data_Base")) {
    setObjectName(QStringLiteral("F_ConsultaPallet"));
    setWindowTitle(QStringLiteral("Consulta Pallet"));
    Q_Pallet.setSql(kPalletSql);
    Q_Pallet.paramByName(QStringLiteral("codigo_produto")).setDataType(db::ftString);
    Q_Pallet.paramByName(QStringLiteral("id_pallet")).setDataType(db::ftFloat);
    buildControls();
}

TF_ConsultaPallet::~TF_ConsultaPallet() = default;

void TF_ConsultaPallet::buildControls() {
    B_Sair->setText(QStringLiteral("F2-&Sair"));

    auto* column = new QVBoxLayout(clientArea());
    column->setContentsMargins(8, 8, 8, 8);
    auto* filtros = new QGridLayout;
    const auto numEdit = [this](const char* name) {
        auto* e = new ui::TNumEdit(clientArea());
        e->setObjectName(QString::fromLatin1(name));
        e->setDecimals(0);
        e->setShowSeparator(true);
        // Not a leak: the edit owns it.
        new LookupKey(*this, e);
        return e;
    };
    filtros->addWidget(new QLabel(QStringLiteral("Pallet"), clientArea()), 0, 0);
    NumEdit1 = numEdit("NumEdit1");
    filtros->addWidget(NumEdit1, 0, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Produto"), clientArea()), 1, 0);
    NumEdit2 = numEdit("NumEdit2");
    filtros->addWidget(NumEdit2, 1, 1);
    Label3 = new QLabel(QStringLiteral("<Todos>"), clientArea());
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText);
    filtros->addWidget(Label3, 1, 2);
    filtros->setColumnStretch(2, 1);
    column->addLayout(filtros);
    // Leaving the pallet edit only lists again; leaving the product edit also renews the
    // description beside it.
    exits_.onExit(NumEdit1, [this] { abrePallets(); });
    exits_.onExit(NumEdit2, [this] { NumEdit2Exit(); });

    model_ = new db::QueryModel(&Q_Pallet, this);
    model_->setColumns({{QStringLiteral("ENDERECO"), QStringLiteral("Endereço")}});
    DBGrid1 = gradeCaixas(clientArea(), *model_);
    column->addWidget(DBGrid1, 1);
    resize(520, 420);
}

void TF_ConsultaPallet::FormShow() {
    TF_Single_Form5::FormShow();
    // Lists at once with whatever the edits hold, so with both at 0 the window starts with all
    // stored pallets.
    abrePallets();
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

bool TF_ConsultaPallet::FormKeyDown(QKeyEvent& event) {
    // The base form goes first, and a key it has used is not handled twice.
    if (TF_Single_Form5::FormKeyDown(event))
        return true;
    if (event.key() != Qt::Key_F2)
        return false;
    B_Sair->click();
    return true;
}

void TF_ConsultaPallet::pesquisa(ui::TNumEdit* edit) {
    const bool pallet = edit == NumEdit1;
    // "Iniciado" on the second column (the situation or the description).
    const QVariant escolha = ui::F_PesquisaGlobal5()->Open(pallet ? kPesquisaPalletSql : kPesquisaProdutoSql,
                                                           1, 2, 1, ui::pgWordSearch);
    // A null choice leaves the edit as it was. A real one does not query here: the list follows
    // when the edit is left.
    if (!escolha.isNull())
        edit->setValue(escolha.toDouble());
}

void TF_ConsultaPallet::NumEdit2Exit() {
    if (NumEdit2->value() == 0)
        Label3->setText(QStringLiteral("<Todos>"));
    else
        Label3->setText(session::BuscaValorCampo(QStringLiteral("NORDA_VEN.PRODUTO"),
                                                 QStringLiteral("DESCRICAO"),
                                                 QStringLiteral("CODIGO_PRODUTO"), {}, codigo(*NumEdit2))
                            .toString());
    abrePallets();
}

void TF_ConsultaPallet::abrePallets() {
    // Closed first so that the new values take effect on the next open; the model is then told to
    // read the new rows.
    Q_Pallet.close();
    Q_Pallet.paramByName(QStringLiteral("codigo_produto")).setAsString(codigo(*NumEdit2));
    Q_Pallet.paramByName(QStringLiteral("id_pallet")).setAsFloat(NumEdit1->value());
    Q_Pallet.open();
    model_->refresh();
}

}  // namespace pallets
