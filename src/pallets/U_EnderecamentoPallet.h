#pragma once
// TF_EnderecamentoPallet ("Endereçamento Pallets"): pallets read by their labels are stored at an
// address of a cold chamber ("Entrada") or taken out of theirs ("Saída"). Every accepted reading
// joins the list and the whole list is confirmed at once, in one transaction; the pallet package
// keeps the capacity and product rules of the address. A list belongs to the address it was read
// for: any change of address starts a new one.

#include "pallets/AddressingList.h"
#include "peripherals/U_RotinaBalanca.h"
#include "ui/C_Form5.h"
#include "ui/Form.h"

#include "db/Query.h"

#include <QVariant>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;
class QToolButton;

namespace db {
class QueryModel;
}
namespace peripherals {
class MessageConvention;
class ReaderPort;
}  // namespace peripherals
namespace platform {
class ComDataPacket;
class ComPort;
}  // namespace platform
namespace ui {
class TNumEdit;
}

namespace pallets {

class SatelliteReader;

class TF_EnderecamentoPallet : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_EnderecamentoPallet(QWidget* parent = nullptr);
    ~TF_EnderecamentoPallet() override;

    QString DadosEntrada;
    // The list statement as designed; each refresh starts again from it.
    QStringList sqlEnderecamentoPallet;
    // The pallets read since the list was last emptied, joined by ", " (a pallet may repeat).
    QString clausula_in;
    QString ultimo_pallet_lido;
    TParametrizacaoPeriferico parametroPeriferico;
    QVariant V_ID_CAMARA;
    // The address in use; set only through usaEndereco, which keeps the list to that address.
    double V_ID_ENDERECO = 0;
    // The market the address is reserved for; 0 when it takes any.
    double V_ID_DESTINO_ABATE_ENDERECO = 0;
    bool montando_pallet = false;
    double v_old_camara = 0;
    double v_new_camara = 0;
    double v_old_endereco = 0;
    double v_new_endereco = 0;

    // "E" (Entrada) or "S" (Saída).
    QString operacao() const;
    void setOperacao(const QString& valor);

    // A reading from any source: the serial reader, the barcode edit or the manual entries.
    void ComDataPacketLeitorPacket(const QString& text);
    // Runs after each accepted pallet: the list is stored at the address its pallets were read for
    // (never at another), or taken out of theirs.
    void b_confirmaClick();
    void AtualizaGrade();
    void LimpaLeituras();

    void done(int result) override;

    // ---- controls, named as the operator's documentation names them --------------------------
    QGroupBox* rgOperacao = nullptr;  // "Operação - F7"
    QRadioButton* rbEntrada = nullptr;
    QRadioButton* rbSaida = nullptr;
    QWidget* pnlCamara = nullptr;
    ui::TNumEdit* nEdtCamara = nullptr;
    QToolButton* b_Camara = nullptr;
    QLabel* lblCamara = nullptr;
    QWidget* pnlEndereco = nullptr;
    ui::TNumEdit* nEdtEndereco = nullptr;
    QToolButton* b_endereco = nullptr;
    QLabel* lblEndereco = nullptr;
    QWidget* pnlCodBar = nullptr;
    QLineEdit* EdtCodBar = nullptr;
    QToolButton* B_CodBarManual = nullptr;  // "CodBar &Manual"
    QToolButton* SpeedButton3 = nullptr;    // "<F8> Configurar"
    QToolButton* b_consulta = nullptr;      // hidden: "<F2> &Consulta"
    QToolButton* b_confirma = nullptr;      // hidden: "Confirma"
    QTableView* grdEndPallet = nullptr;
    platform::ComPort* ComPort3 = nullptr;
    platform::ComDataPacket* ComDataPacketLeitor = nullptr;

    // The read pallets (the list); its text carries the "/*CLAUSULA IN*/" placeholder.
    db::Query Q_EnderecamentoPallet;
    db::Query Q_Parametros;
    db::Query Q_BuscaPallet;
    // The available addresses of a chamber (parameters codigo_camara, codigo_empresa).
    db::Query Q_Endereco;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent& event) override;

private:
    void buildControls();
    int informaCamara() const;
    void rgOperacaoClick();
    void ProcessaLeituraPallet();
    // Why a pallet of that product (null: a mixed pallet) may not go to the address (or, with
    // address 0, to the chamber) for the products stored there; empty when it may. The caller has
    // the product from the pallet it read.
    QString ValidaMisturaProdutos(const QVariant& produtoPallet, double idEndereco, const QVariant& idCamara);
    // Whether a pallet for that market (0: none) may be stored at the address in use.
    bool destinoAceito(double destinoPallet) const;
    void carregaDestinoEndereco();
    // The address in use becomes `id` (0: none); another address than the list's starts a new list.
    void usaEndereco(double id);
    void camaraEnter();
    void camaraExit();
    void enderecoEnter();
    void enderecoExit();
    void b_CamaraClick();
    void b_enderecoClick();
    void RecusaEndereco(ui::TNumEdit* edit, const QString& mensagem);
    void ValidaEnderecoBloqueado(double idEndereco);
    void leCamara(const QString& numero);
    void leEndereco(const QString& numero);
    void EdtCodBarExit();
    // "CodBar Manual" and Ctrl+Shift+E: a non-blank answer is a reading.
    void leituraManual(const QString& titulo, const QString& rotulo);
    void SpeedButton3Click();
    void b_consultaClick();
    // The keyboard to the barcode field when it takes readings (a keyboard scanner types the next
    // label wherever the focus is); false when it does not.
    bool focaLeitura();
    // The focus to `control`. From an exit handler the focus is on its way to another control that
    // has not entered it yet: taking it back does not run that control's exit handler.
    void devolveFoco(QWidget* control);
    // `handler` runs when `edit` is left, unless the edit only had the focus on its way elsewhere;
    // a message it shows gives the keyboard back to the barcode field.
    void aoSair(QWidget* edit, void (TF_EnderecamentoPallet::*handler)());
    void mensagem(const QString& text);
    void erro(const QString& text);

    class FocoAposAviso;

    std::unique_ptr<SatelliteReader> leitor_;
    peripherals::ReaderPort* reader_ = nullptr;
    peripherals::MessageConvention* messages_ = nullptr;
    db::QueryModel* listaModel_ = nullptr;
    // The pallets of the list as the window parsed them (the only text the list statement takes),
    // with the address they were read for.
    AddressingList lista_;
    // Messages and error boxes shown so far: a handler that added one gives the keyboard back.
    int avisos_ = 0;
    // Whether an exit handler is running, and the control whose exit is skipped while the focus is
    // taken back from it (see devolveFoco).
    bool emSaida_ = false;
    QWidget* semSaida_ = nullptr;
    ui::ExitWatchers exits_;
};

}  // namespace pallets
