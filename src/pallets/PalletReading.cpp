// Reading barcodes into pallets.
#include "pallets/PalletReading.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Transaction.h"
#include "pallets/PalletQueries.h"
#include "platform/NumberFormat.h"
#include "session/BarcodeLayouts.h"
#include "session/SharedRoutines.h"

#include <optional>

namespace pallets {
namespace {

// Upper and lower case both count, and an empty text is not a pallet label. This test alone
// decides whether a reading goes to LePallet or LeCaixa.
bool startsWithP(const QString& text) {
    return text.left(1).toUpper() == u"P";
}

// The pallet of the list's current row, which need not be the pallet being filled: the operator
// can move through the list. Null when the list is closed or empty, so callers test for null
// before comparing.
QVariant currentListPallet(const db::Query& list) {
    if (!list.active() || list.isEmpty())
        return {};
    return list.fieldByName(QStringLiteral("ID_PALLET")).value();
}

// Clears a text when the scope ends, also when the reading it belongs to fails.
class ClearOnExit {
public:
    // Keeps references, so both texts must outlive the object. keyboardWedge passes members, which
    // do.
    explicit ClearOnExit(QString& a, QString& b) : a_(a), b_(b) {}
    ~ClearOnExit() {
        a_.clear();
        b_.clear();
    }

private:
    QString& a_;
    QString& b_;
};

// Shared by the two refusals in boxChecksPass: no pallet was read, or the one read no longer
// exists.
const QString kNoPallet =
    QStringLiteral("Nenhum pallet em montagem!\nLeia a etiqueta do pallet antes das caixas.");

}  // namespace

QString PalletReading::numero_pallet() const {
    return pallet ? platform::floatToStr(*pallet) : QString();
}

// Returns the query bound but not opened, so that buscaPallet can open it alone and LeCaixa can
// open it together with the box's. Any row read before is gone after this call.
db::Query& PalletReading::palletQuery(double idPallet) {
    db::Query& q = q_.Q_BuscaPallet;
    q.close();
    q.paramByName(QStringLiteral("id_pallet")).setAsFloat(idPallet);
    return q;
}

// Leaves Q_BuscaPallet open on the pallet, or open without a row when there is no such pallet.
// Callers read the result from the query.
void PalletReading::buscaPallet(double idPallet) {
    palletQuery(idPallet).open();
}

// The choices belong to one pallet only; for another id the result is null. The pointer leads into
// the assembly member, so do not keep it past a change of assembly.
const AssemblyLabels* PalletReading::assemblyLabels(double idPallet) const {
    return assembly && assembly->idPallet == idPallet ? &*assembly : nullptr;
}

// Switches off the box labels only. The remembered pallet and its pallet label choice stay, so
// that label can still be printed later.
void PalletReading::leaveAssembly() {
    if (assembly) {
        assembly->imprimeEtiquetaCaixaMontagem = false;
        assembly->layoutCaixaMontagem = 0;
    }
}

// The pallet is cleared before the refresh, so the list is reloaded with none being filled. When
// none was, there is nothing to show anew and the reload is spared.
void PalletReading::stopFilling() {
    const bool wasFilling = pallet.has_value();
    pallet.reset();
    if (wasFilling)
        host_.refreshPallets();
}

// Checks the pallet being filled against the database and forgets it when its row is gone. Unlike
// stopFilling it does not refresh the list.
void PalletReading::stopFillingIfRemoved() {
    if (!pallet)
        return;
    buscaPallet(*pallet);
    if (q_.Q_BuscaPallet.isEmpty())
        pallet.reset();
}

// The block commits by itself, so it runs outside db::Transaction, unlike the one in addBox. Do
// not call it inside a unit of work that may still have to be rolled back.
void PalletReading::fecharPallet(const QVariant& idPallet) {
    db::Query block(database_);
    block.setSql(QStringList{QStringLiteral(" begin /*PRG# 6312*/ "),
                             QStringLiteral(" norda_pcp.pkg_pallet.fechar_pallet(:id_pallet); "),
                             QStringLiteral(" commit; "), QStringLiteral(" end; ")});
    db::Param& p = block.paramByName(QStringLiteral("id_pallet"));
    p.setDataType(db::ftFloat);
    p.setValue(idPallet);
    block.execSQL();
}

// Entry for a whole barcode from the reader. A text starting with P goes to LePallet whatever its
// length; anything else needs a layout for its exact length before LeCaixa sees it. The previous
// box is closed first, so nothing from it remains for this reading.
void PalletReading::ComDataPacketLeitorPacket(const QString& text) {
    q_.Q_LoteEntrada.close();
    DadosEntrada = text.trimmed();
    host_.audit(QStringLiteral("ComPacket:") + DadosEntrada);
    const bool parametrizado = layouts_.hasLayout(static_cast<int>(DadosEntrada.size()));
    // The reader is given back also when the reading fails, so it never stays suspended.
    struct Restart {
        PalletReadingHost& host;
        bool armed = false;
        ~Restart() {
            if (armed)
                host.restartReader();
        }
    } restart{host_};
    if (!startsWithP(DadosEntrada)) {
        if (!parametrizado) {
            host_.message(QStringLiteral("Código de Barras não parametrizado!"));
            return;
        }
        host_.prepareMessage();
        // Armed only around the reading. On success it is disarmed before the direct call, so the
        // reader is restarted once and not again at the end of the scope; when LeCaixa throws, the
        // destructor does the restart.
        restart.armed = true;
        LeCaixa();
        restart.armed = false;
        host_.restartReader();
        host_.updateEncerrar();
    } else {
        host_.prepareMessage();
        restart.armed = true;
        LePallet();
        restart.armed = false;
        host_.restartReader();
    }
    DadosEntrada.clear();
    // The totals follow the list's current row, not the pallet being filled, and are refreshed
    // after a refused reading too.
    host_.refreshTotals(currentListPallet(q_.Q_Pallet));
}

// Makes the pallet on the label the one being filled. The label may come from the reader, from the
// keyboard or from LeCaixa, which builds one when the operator agrees to open a box's pallet.
void PalletReading::LePallet() {
    host_.audit(QStringLiteral("Ler Etiq:") + DadosEntrada);
    if (DadosEntrada.isEmpty())
        return;
    const QString label = DadosEntrada.trimmed();
    if (!startsWithP(label)) {
        host_.message(QStringLiteral("Pallet Inválido!"));
        return;
    }
    // Converted before it becomes the pallet being filled, so that a label that is not a number
    // cannot leave the window unable to refresh its list.
    const QString numero = label.mid(1, 14);
    // The number is what follows the P, at most 14 characters. "P000000001234" gives
    // "000000001234" and so the id 1234; "P1234" gives the same pallet.
    const double id = platform::strToFloat(numero);
    host_.audit(QStringLiteral("No Pallet:") + numero);

    // Looked up with a query of its own, so Q_BuscaPallet is replaced only once the label has been
    // accepted.
    db::Query found(database_);
    found.setSql(QStringLiteral("select * from norda_pcp.pallet where id_pallet = :id_pallet"));
    found.paramByName(QStringLiteral("id_pallet")).setAsFloat(id);
    found.open();
    // A label that names no pallet, or a closed one, leaves none being filled: the boxes read next
    // must go neither to the pallet filled before it nor to a pallet that takes no more.
    if (found.isEmpty()) {
        stopFilling();
        host_.message(QStringLiteral("Pallet inválido !"));
        return;
    }
    if (found.fieldByName(QStringLiteral("SITUACAO")).asString() == u"E") {
        stopFilling();
        host_.message(QStringLiteral("Pallet encerrado! "));
        return;
    }
    // The order matters: the id goes into key list 0, from which the list takes its pallets,
    // before the list is refreshed. The other way round, a pallet new to this session would not
    // appear.
    pallet = id;
    session::InsereClausulaIn(0, id);
    host_.refreshPallets();
    buscaPallet(id);
    const db::Query& b = q_.Q_BuscaPallet;
    const double minima = b.fieldByName(QStringLiteral("QUANTIDADE_MINIMA")).asFloat();
    const double caixas = b.fieldByName(QStringLiteral("QUANTIDADE_CAIXAS")).asFloat();
    const double restante = b.fieldByName(QStringLiteral("RESTANTE")).asFloat();
    // Complete means the minimum is reached exactly and nothing is missing: 40 of 40 with 0 left
    // is closed at once, 39 of 40 is not. The test for more than 0 boxes keeps an empty pallet
    // with a minimum of 0 open.
    if (minima == caixas && caixas > 0 && restante == 0) {
        fecharPallet(b.fieldByName(QStringLiteral("ID_PALLET")).value());
        host_.refreshPallets();  // the list shows the pallet complete at once
        host_.message(QStringLiteral("Pallet concluido! "));
    } else {
        host_.playOk();
    }
}

// Takes a box from barcode to pallet: cut out the number, find the box, compare origins, see
// whether it is already on a pallet, run boxChecksPass, then addBox. The first test that fails
// reports and ends the reading, so the order decides which message the operator sees.
void PalletReading::LeCaixa() {
    host_.audit(QStringLiteral("LerDispos:") + DadosEntrada);
    if (DadosEntrada.isEmpty())
        return;
    const session::BoxNumberCut cut = layouts_.numeroCaixa(DadosEntrada);
    if (cut.status == session::BoxNumberCut::Status::TooShort) {
        // The layout of this length places the box number past the barcode's end.
        host_.message(QStringLiteral("Código de Barras não parametrizado!"));
        return;
    }

    db::Query& box = q_.Q_LoteEntrada;
    box.close();
    box.paramByName(QStringLiteral("numero_caixa")).setAsString(cut.numero);
    if (pallet) {
        // The pallet's row is read with the box, in the same round trip to a server: the checks
        // below need it once the box passes the others.
        db::Query::openTogether({&box, &palletQuery(*pallet)});
    } else {
        // Q_BuscaPallet is not read here. boxChecksPass refuses a box without a pallet being
        // filled before it looks at that query.
        box.open();
    }
    if (box.isEmpty()) {
        host_.message(QStringLiteral("Etiqueta não localizada!"));
        return;
    }

    // A row here is a conflict: the pallet already holds an active box from a line of another
    // origin. The pallet compared is the one of the list's current row.
    db::Query& origem = q_.Q_ValidaOrigemLinha;
    origem.close();
    db::Param& listPallet = origem.paramByName(QStringLiteral("id_pallet"));
    listPallet.setDataType(db::ftFloat);
    listPallet.setValue(currentListPallet(q_.Q_Pallet));
    origem.paramByName(QStringLiteral("origem"))
        .setAsString(box.fieldByName(QStringLiteral("ORIGEM")).asString());
    origem.open();
    if (!origem.isEmpty()) {
        host_.message(QStringLiteral(
            "Atenção! Tipo de Linha do Produto,  diferente das Outras Etiquetas deste Pallet."));
        return;
    }

    // A box that already has a pallet is never added here; each branch ends the reading. If its
    // pallet is the list's current one the operator is only told so, otherwise the pallet can be
    // opened.
    if (!box.fieldByName(QStringLiteral("ID_PALLET")).isNull()) {
        const QVariant boxPallet = box.fieldByName(QStringLiteral("ID_PALLET")).value();
        const QString number = platform::floatToStr(boxPallet.toDouble());
        const QVariant current = currentListPallet(q_.Q_Pallet);
        if (current.isNull() || current.toDouble() != boxPallet.toDouble()) {
            if (host_.question(QStringLiteral("Esta Etiqueta pertence ao Pallet \"") + number +
                               QStringLiteral("\" que não está em montagem neste momento.\n"
                                              "Deseja abrir o pallet para montagem?"))) {
                // The pallet is opened as if its label had been read: for pallet 1234 the text
                // becomes "P1234". LePallet applies its usual checks, so a closed pallet is still
                // refused. The box needs no adding, as it is on that pallet already.
                DadosEntrada = QStringLiteral("P") + number;
                LePallet();
            }
        } else {
            host_.message(QStringLiteral("Esta Etiqueta já pertence ao Pallet ") + number + u'!');
        }
        return;
    }
    if (!boxChecksPass())
        return;
    addBox();
}

// Expects Q_LoteEntrada on the box and, when a pallet is being filled, Q_BuscaPallet opened for
// it. Each refusal shows a message, except for a full pallet, which is closed. After true, a
// pallet is set and its row is present, which addBox relies on.
bool PalletReading::boxChecksPass() {
    const db::Query& box = q_.Q_LoteEntrada;
    if (box.fieldByName(QStringLiteral("EXPEDIDO")).asFloat() == 1) {
        host_.message(QStringLiteral("Esta etiqueta está expedida no sistema !"));
        return false;
    }
    if (box.fieldByName(QStringLiteral("CANCELADO")).asFloat() == 1) {
        host_.message(QStringLiteral("Esta etiqueta está cancelada no sistema !"));
        return false;
    }
    // Destinations are compared only when the list's current pallet has one and the company's
    // parameter is 1. Pallet 0 with box 5 passes; pallet 3 with box 5 is refused; pallet 3 with
    // box 0 is refused as well.
    const double boxDestination = box.fieldByName(QStringLiteral("ID_DESTINO_ABATE")).asFloat();
    const db::Query& list = q_.Q_Pallet;
    const double palletDestination =
        list.active() && !list.isEmpty() ? list.fieldByName(QStringLiteral("ID_DESTINO_ABATE")).asFloat() : 0;
    const db::Query& parametros = q_.Q_Parametros;
    // Without a parameters row the destination does not block.
    const bool blocksDestination =
        parametros.active() && !parametros.isEmpty() &&
        parametros.fieldByName(QStringLiteral("UTILIZA_BLOQ_DESTINO_PALLET_OV")).asFloat() == 1;
    if (boxDestination != palletDestination && palletDestination != 0 && blocksDestination) {
        host_.message(QStringLiteral(
            "Esta etiqueta pertence a uma Ordem Venda com o Destino Abate Diferente do Pallet!"));
        return false;
    }

    // Comes after the tests on the box itself, so a shipped or cancelled box is reported as such
    // even when no pallet is being filled.
    if (!pallet) {
        host_.message(kNoPallet);
        return false;
    }
    const db::Query& filling = q_.Q_BuscaPallet;  // read with the box
    if (filling.isEmpty()) {
        // Dismantled since its label was read, here or on another terminal.
        stopFilling();
        host_.message(kNoPallet);
        return false;
    }
    // The product matters only on a pallet of type N; other types take boxes of any product as far
    // as this test goes.
    const QString boxProduct = box.fieldByName(QStringLiteral("COD_PRODUTO")).asString();
    const QString palletProduct = filling.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString();
    if (filling.fieldByName(QStringLiteral("TIPO_PALLET")).asString() == u"N" &&
        palletProduct != boxProduct) {
        // The search starts from the box's product, and the direction counts. If A2 has A1 as a
        // parent, a box of A2 may go on a pallet of A1, but a box of A1 goes on a pallet of A2
        // only if A2 is listed for A1.
        db::Query& similar = q_.Q_Similar;
        similar.close();
        similar.paramByName(QStringLiteral("codigo_produto")).setAsString(boxProduct);
        similar.open();
        // The box's product may stand in for the pallet's when the pallet's is among its parents.
        bool listed = false;
        for (similar.first(); !similar.eof() && !listed; similar.next())
            listed = similar.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString() == palletProduct;
        if (!listed) {
            host_.message(
                QStringLiteral("Não é possível inserir este produto neste pallet!\nProduto inválido!"));
            return false;
        }
    }

    // A pallet without a sales order takes boxes of any order. One with an order takes only boxes
    // of that same order.
    if (!filling.fieldByName(QStringLiteral("ID_ORDEM_VENDA")).isNull()) {
        const double palletOrder = filling.fieldByName(QStringLiteral("ID_ORDEM_VENDA")).asFloat();
        if (box.fieldByName(QStringLiteral("ID_ORDEM_VENDA")).asFloat() != palletOrder) {
            host_.message(QStringLiteral("Esta caixa não pertence ao contrato (Ordem Venda) nº ") +
                          platform::floatToStr(palletOrder));
            return false;
        }
    }

    // The counts were read before this box is added. At 39 of 40 the box passes and becomes the
    // fortieth; at 40 of 40 with nothing left the next box is turned away and the pallet is
    // closed. LePallet uses the same condition.
    const double minima = filling.fieldByName(QStringLiteral("QUANTIDADE_MINIMA")).asFloat();
    const double caixas = filling.fieldByName(QStringLiteral("QUANTIDADE_CAIXAS")).asFloat();
    const double restante = filling.fieldByName(QStringLiteral("RESTANTE")).asFloat();
    if (minima == caixas && caixas > 0 && restante == 0) {
        host_.closePallet();  // a full pallet is closed instead of taking the box
        return false;
    }
    return true;
}

// Call only after boxChecksPass returned true: the pallet is dereferenced and both query rows are
// used without further tests.
void PalletReading::addBox() {
    db::Database* database = db::Database::find(database_);
    if (!database)
        throw db::DatabaseError(QStringLiteral("Database '%1' not found").arg(database_));
    // Taken before the list is refreshed, so the label at the end does not depend on Q_LoteEntrada
    // still standing on this box.
    const QString numero = q_.Q_LoteEntrada.fieldByName(QStringLiteral("NUMERO_CAIXA")).asString();
    // A database error is held here instead of leaving at once, so that the list is refreshed
    // before the caller hears of it. Other exceptions pass straight through.
    std::optional<db::DatabaseError> failure;
    try {
        // Whatever ends the unit of work early (a database error or any other) rolls the box
        // back and frees the write lock for the other terminals.
        db::Transaction::run(*database, [&] {
            // Runs on the database object the transaction was opened for. The block contains no
            // commit of its own, which leaves commit and rollback to db::Transaction.
            db::Query block(*database);
            block.setSql(
                QStringList{QStringLiteral("BEGIN "),
                            QStringLiteral("   norda_pcp.pkg_pallet.adiciona_caixa_pallet(:id_pallet, "
                                           ":id_camara, :id_lote_entrada); "),
                            QStringLiteral("END;")});
            const auto bindFloat = [&block](const char* name, const QVariant& value) {
                db::Param& p = block.paramByName(QString::fromLatin1(name));
                p.setDataType(db::ftFloat);
                p.setValue(value);
            };
            // Pallet and chamber come from the same Q_BuscaPallet row, so the two belong together.
            bindFloat("id_pallet", q_.Q_BuscaPallet.value(QStringLiteral("ID_PALLET")));
            bindFloat("id_camara", q_.Q_BuscaPallet.value(QStringLiteral("ID_CAMARA")));
            bindFloat("id_lote_entrada", q_.Q_LoteEntrada.value(QStringLiteral("ID_LOTE_ENTRADA")));
            block.execSQL();
        });
    } catch (const db::DatabaseError& e) {
        // The hint for the operator is added to the message; code and statement are carried over,
        // so a caller can still tell which error it was.
        failure.emplace(
            e.message() + QStringLiteral("\nProblemas na inserção da Etiqueta.\nProcesso Cancelado!"),
            e.code(), e.statement());
    }
    if (!failure)
        host_.playOk();
    // Done after a failure too, so the list shows what the database holds now.
    host_.refreshPallets();
    // A box label only for a box the assembly that asked for it added to its own pallet; a box
    // that was not added gets none.
    const AssemblyLabels* choices = assemblyLabels(*pallet);
    if (choices && choices->imprimeEtiquetaCaixaMontagem && !failure)
        host_.printBoxLabel(numero);
    // Thrown last, when the list is up to date. The sound and the box label have been skipped by
    // then.
    if (failure)
        throw *failure;
}

// Collects a barcode typed key by key and starts the reading once the length is right; no closing
// key is needed. The result says whether the character was taken, so it is true for each accepted
// key and not just for the one that completes a code.
bool PalletReading::keyboardWedge(QChar character) {
    if (vScannerRecepcao != 0)
        return false;
    const bool digit = character >= u'0' && character <= u'9';
    if (!digit && character != u'P' && character != u'p')
        return false;
    const qsizetype previous = DadosEntrada.size();
    bufferTeclado += character;
    host_.audit(QStringLiteral("KeyP:") + bufferTeclado + QString::number(previous));
    // DadosEntrada is rebuilt from bufferTeclado at each key. That is why both are cleared after a
    // reading: with the buffer left full, the next key would bring the old text back.
    DadosEntrada = bufferTeclado.trimmed();
    const bool palletLabel = startsWithP(DadosEntrada);
    // A box code is complete at exactly 40 characters and a pallet label at 13, the P and 12
    // digits. "P00000000123" is still waiting; one more digit starts LePallet.
    if (!palletLabel && DadosEntrada.size() == 40) {
        // The buffer starts over after the reading, also when it fails.
        ClearOnExit clear(DadosEntrada, bufferTeclado);
        if (!layouts_.hasLayout(40)) {
            host_.message(QStringLiteral("Código de Barras não parametrizado!"));
            return true;
        }
        host_.prepareMessage();
        LeCaixa();
        host_.restartReader();
        host_.updateEncerrar();
    } else if (palletLabel && DadosEntrada.size() == 13) {
        ClearOnExit clear(DadosEntrada, bufferTeclado);
        host_.prepareMessage();
        host_.restartReader();
        LePallet();
    }
    return true;
}

}  // namespace pallets
