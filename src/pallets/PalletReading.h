#pragma once
// Filling pallets by barcode: the routing of each reading (pallet label or box label), the pallet
// label, the box label with its checks in order, and the keyboard wedge that collects a scanner's
// keystrokes typed into the window. The pallet window owns it and answers its questions through
// PalletReadingHost, so the checks can be driven without widgets.

#include <QString>
#include <QVariant>

#include <optional>

namespace db {
class Query;
}

namespace session {
class BarcodeLayouts;
}

namespace pallets {

struct PalletQueries;

// The label choices an assembly made for the pallet it opened, its layouts checked: a box label
// at each reading of the assembly, and the pallet label with a layout of its own.
struct AssemblyLabels {
    double idPallet = 0;
    bool imprimeEtiquetaCaixaMontagem = false;
    double layoutCaixaMontagem = 0;
    bool imprimeEtiquetaPalletMontagem = false;
    double layoutPalletMontagem = 0;
};

// What the reading needs from the pallet window.
class PalletReadingHost {
public:
    virtual ~PalletReadingHost() = default;
    virtual void audit(const QString& line) = 0;
    // A message with only "&OK", through the window's message convention.
    virtual void message(const QString& text) = 0;
    // A question with "&Sim" and "&Não"; true for "&Sim".
    virtual bool question(const QString& text) = 0;
    virtual void prepareMessage() = 0;  // PreparaMensagem
    virtual void restartReader() = 0;   // ReiniciaLeituraPorta
    virtual void playOk() = 0;          // SomOk
    // AtualizaPallets: reopens the list (the pallet being filled first) and moves to that pallet.
    virtual void refreshPallets() = 0;
    virtual void refreshTotals(const QVariant& idPallet) = 0;  // AtualizaTotais
    // Enables "Encerrar" by the list's current pallet.
    virtual void updateEncerrar() = 0;
    // Closes the pallet being filled as "Encerrar" does (message, label question, next assembly),
    // whether or not the button is enabled at that moment.
    virtual void closePallet() = 0;
    // Prints the box label chosen at assembly for a box the assembly just added to its pallet.
    virtual void printBoxLabel(const QString& numeroCaixa) = 0;
};

class PalletReading {
public:
    // Runs its statements on `database` (the window's queries' database).
    PalletReading(PalletQueries& queries, session::BarcodeLayouts& layouts, PalletReadingHost& host,
                  const QString& database = QStringLiteral("Data_Base"))
        : q_(queries), layouts_(layouts), host_(host), database_(database) {}

    // The barcode being processed.
    QString DadosEntrada;
    // The pallet being filled: none, or its number.
    std::optional<double> pallet;
    // The pallet being filled as text ("" when none).
    QString numero_pallet() const;
    // Characters of a keyboard scanner typed into the window.
    QString bufferTeclado;
    // The company's scanner_recepcao: 0 turns the keyboard wedge on.
    int vScannerRecepcao = 1;
    // The label choices of the last assembly. They belong to the pallet it opened: boxes read
    // outside the assembly print nothing, and no other pallet gets its pallet layout.
    std::optional<AssemblyLabels> assembly;
    // The choices of the assembly that opened the pallet; null for any other pallet.
    const AssemblyLabels* assemblyLabels(double idPallet) const;
    // The assembly was left ("Suspender", a cancelled dialog): boxes read from now on print no
    // label. Its pallet keeps its pallet layout.
    void leaveAssembly();

    // The single entry point of one barcode, whatever channel it came from.
    void ComDataPacketLeitorPacket(const QString& text);
    // Processes the pallet label / box label in DadosEntrada.
    void LePallet();
    void LeCaixa();
    // One character that reached the window's key handler (the keyboard wedge). False when the
    // wedge is off or the character is not collected.
    bool keyboardWedge(QChar character);
    // Runs the pallet package's closing block for a pallet.
    void fecharPallet(const QVariant& idPallet);
    // Opens Q_BuscaPallet for a pallet.
    void buscaPallet(double idPallet);
    // After a window that may have removed pallets: a pallet being filled that no longer exists
    // (dismantled) is no longer being filled. The caller refreshes the list.
    void stopFillingIfRemoved();

private:
    // Q_BuscaPallet closed, with the pallet's number as its value.
    db::Query& palletQuery(double idPallet);
    // No pallet is being filled any more; the list follows when one was.
    void stopFilling();
    bool boxChecksPass();
    void addBox();

    PalletQueries& q_;
    session::BarcodeLayouts& layouts_;
    PalletReadingHost& host_;
    QString database_;
};

}  // namespace pallets
