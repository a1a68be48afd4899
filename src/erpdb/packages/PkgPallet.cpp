// NORDA_PCP.PKG_PALLET: putting boxes on pallets, taking them off and closing pallets. The package
// is the last word on a pallet's contents: whatever the windows checked before, it locks the pallet
// and the box and checks them again inside the caller's transaction, so two terminals reading the
// same box at the same moment can never put it on two pallets, and a pallet never takes more boxes
// than its product allows. A box joins or leaves a pallet only under that pallet's lock, so the
// pallet's count and weight stay true too. Every routine locks the pallet before the box, so two
// terminals never wait for each other in a circle.
#include "erpdb/OraError.h"
#include "erpdb/PackageSession.h"
#include "erpdb/Packages.h"

#include "db/Statement.h"

#include <optional>

namespace erpdb {
namespace {

constexpr int kNotFound = 20101;
constexpr int kRefused = 20102;

QString number(double value) {
    return QString::number(value, 'f', 0);
}

// The rows a routine checks and then changes stay as it saw them until the caller commits.
void lockPallet(PackageSession& s, double idPallet) {
    s.lockRows(QStringLiteral("NORDA_PCP.PALLET"), {{QStringLiteral("ID_PALLET"), idPallet}});
}
void lockBox(PackageSession& s, double idLote) {
    s.lockRows(QStringLiteral("NORDA_PCP.LOTE_ENTRADA"), {{QStringLiteral("ID_LOTE_ENTRADA"), idLote}});
}

struct PalletRow {
    QString situacao;
    QString tipo;
    double capacity = 0;  // boxes the pallet may hold; 0 = no limit
};

PalletRow loadPallet(PackageSession& s, double idPallet) {
    const db::ResultSet rows = s.query(
        QStringLiteral("select p.situacao, p.tipo, nvl(decode(p.tipo, 'N', pr.quantidade_caixa_pallet), "
                       "nvl(p.quantidade_minima, 0)) capacidade "
                       "from norda_pcp.pallet p left join norda_ven.produto pr "
                       "on pr.sequencial_produto = p.sequencial_produto where p.id_pallet = :id"),
        {{QStringLiteral("id"), idPallet}});
    if (rows.rowCount == 0)
        throw OraError(kNotFound, QStringLiteral("Pallet %1 não encontrado.").arg(number(idPallet)));
    PalletRow p;
    p.situacao = rows.at(0, 0).toString();
    p.tipo = rows.at(0, 1).toString();
    p.capacity = rows.at(0, 2).toDouble();
    return p;
}

// Boxes that count on a pallet: not cancelled and not shipped.
double activeBoxes(PackageSession& s, double idPallet) {
    return s
        .queryValue(QStringLiteral("select count(*) from norda_pcp.lote_entrada where id_pallet = :id "
                                   "and nvl(cancelado, 0) = 0 and nvl(expedido, 0) = 0 "
                                   "and id_item_pedido_lote is null"),
                    {{QStringLiteral("id"), idPallet}})
        .toDouble();
}

// Keeps the pallet's weight and situation in step with its boxes; a closed pallet stays closed.
void refreshPallet(PackageSession& s, double idPallet, bool complete) {
    s.execute(QStringLiteral("update norda_pcp.pallet set peso = (select nvl(sum(l.peso), 0) from "
                             "norda_pcp.lote_entrada l where l.id_pallet = :id and nvl(l.cancelado, 0) = 0), "
                             "situacao = decode(situacao, 'E', 'E', :situacao) where id_pallet = :id"),
              {{QStringLiteral("id"), idPallet}, {QStringLiteral("situacao"), complete ? "C" : "I"}});
}

void adicionaCaixaPallet(PackageSession& s, std::vector<QVariant>& args) {
    if (argIsNull(args, 0) || argIsNull(args, 2))
        throw OraError(kRefused, QStringLiteral("Pallet e caixa devem ser informados."));
    const double idPallet = argNumber(args, 0, "p_id_pallet");
    const double idLote = argNumber(args, 2, "p_id_lote_entrada");
    lockPallet(s, idPallet);
    lockBox(s, idLote);
    const PalletRow pallet = loadPallet(s, idPallet);
    if (pallet.situacao == u"E")
        throw OraError(kRefused, QStringLiteral("Pallet %1 está encerrado.").arg(number(idPallet)));

    const db::ResultSet box = s.query(
        QStringLiteral(
            "select numero_caixa, id_pallet, nvl(cancelado, 0), nvl(expedido, 0), id_item_pedido_lote "
            "from norda_pcp.lote_entrada where id_lote_entrada = :id"),
        {{QStringLiteral("id"), idLote}});
    if (box.rowCount == 0)
        throw OraError(kNotFound, QStringLiteral("Caixa %1 não encontrada.").arg(number(idLote)));
    const QString caixa = box.at(0, 0).toString();
    if (box.at(0, 2).toDouble() == 1)
        throw OraError(kRefused, QStringLiteral("A caixa %1 está cancelada.").arg(caixa));
    if (box.at(0, 3).toDouble() == 1 || !box.at(0, 4).isNull())
        throw OraError(kRefused, QStringLiteral("A caixa %1 já foi expedida.").arg(caixa));
    if (!box.at(0, 1).isNull())
        throw OraError(
            kRefused,
            QStringLiteral("A caixa %1 já está no pallet %2.").arg(caixa, number(box.at(0, 1).toDouble())));

    const double count = activeBoxes(s, idPallet);
    if (pallet.capacity > 0 && count >= pallet.capacity)
        throw OraError(kRefused, QStringLiteral("O pallet %1 já está completo (%2 caixas).")
                                     .arg(number(idPallet), number(pallet.capacity)));

    const qint64 changed = s.execute(
        QStringLiteral(
            "update norda_pcp.lote_entrada set id_pallet = :pallet, id_camara = nvl(:camara, id_camara) "
            "where id_lote_entrada = :id and id_pallet is null"),
        {{QStringLiteral("pallet"), idPallet},
         {QStringLiteral("camara"), args.size() > 1 ? args[1] : QVariant()},
         {QStringLiteral("id"), idLote}});
    if (changed != 1)
        throw OraError(kRefused, QStringLiteral("A caixa %1 já está em outro pallet.").arg(caixa));
    refreshPallet(s, idPallet, pallet.capacity > 0 && count + 1 >= pallet.capacity);
}

void retiraCaixaPallet(PackageSession& s, std::vector<QVariant>& args) {
    if (argIsNull(args, 0))
        throw OraError(kRefused, QStringLiteral("Caixa não informada."));
    const double idLote = argNumber(args, 0, "p_id_lote_entrada");
    // The box tells which pallet to lock; read again under the locks, it must still be on that pallet.
    std::optional<double> locked;
    for (;;) {
        const db::ResultSet box =
            s.query(QStringLiteral("select numero_caixa, id_pallet from norda_pcp.lote_entrada "
                                   "where id_lote_entrada = :id"),
                    {{QStringLiteral("id"), idLote}});
        if (box.rowCount == 0)
            throw OraError(kNotFound, QStringLiteral("Caixa %1 não encontrada.").arg(number(idLote)));
        const QString caixa = box.at(0, 0).toString();
        if (box.at(0, 1).isNull())
            throw OraError(kRefused, QStringLiteral("A caixa %1 não está em nenhum pallet.").arg(caixa));
        const double onPallet = box.at(0, 1).toDouble();
        if (locked == onPallet)
            break;
        locked = onPallet;
        lockPallet(s, onPallet);
        lockBox(s, idLote);
    }
    const double idPallet = *locked;
    s.execute(
        QStringLiteral(
            "update norda_pcp.lote_entrada set id_pallet = null, id_camara = nvl(:camara, id_camara) "
            "where id_lote_entrada = :id"),
        {{QStringLiteral("camara"), args.size() > 1 ? args[1] : QVariant()}, {QStringLiteral("id"), idLote}});
    const PalletRow pallet = loadPallet(s, idPallet);
    refreshPallet(s, idPallet, pallet.capacity > 0 && activeBoxes(s, idPallet) >= pallet.capacity);
}

void fecharPallet(PackageSession& s, std::vector<QVariant>& args) {
    if (argIsNull(args, 0))
        throw OraError(kRefused, QStringLiteral("Pallet não informado."));
    const double idPallet = argNumber(args, 0, "p_id_pallet");
    lockPallet(s, idPallet);
    const PalletRow pallet = loadPallet(s, idPallet);
    if (pallet.situacao == u"E")
        throw OraError(kRefused, QStringLiteral("Pallet %1 está encerrado.").arg(number(idPallet)));
    refreshPallet(s, idPallet, true);
}

// Takes every box off the pallet and removes the pallet. A stored pallet first leaves its address:
// the boxes' stay there ends, and the address is free again once no pallet stands on it.
void desmontarPallet(PackageSession& s, std::vector<QVariant>& args) {
    if (argIsNull(args, 0))
        throw OraError(kRefused, QStringLiteral("Pallet não informado."));
    const double idPallet = argNumber(args, 0, "p_id_pallet");
    lockPallet(s, idPallet);
    const db::ResultSet pallet =
        s.query(QStringLiteral("select situacao, data_encerramento, id_endereco_almoxarifado "
                               "from norda_pcp.pallet where id_pallet = :id"),
                {{QStringLiteral("id"), idPallet}});
    if (pallet.rowCount == 0)
        throw OraError(kNotFound, QStringLiteral("Pallet %1 não encontrado.").arg(number(idPallet)));
    if (pallet.at(0, 0).toString() == u"E" || !pallet.at(0, 1).isNull())
        throw OraError(kRefused, QStringLiteral("Pallet %1 está encerrado.").arg(number(idPallet)));
    s.lockRows(QStringLiteral("NORDA_PCP.LOTE_ENTRADA"), {{QStringLiteral("ID_PALLET"), idPallet}});
    const PackageSession::Params palletKey{{QStringLiteral("id"), idPallet}};
    const QVariant endereco = pallet.at(0, 2);
    if (!endereco.isNull()) {
        const PackageSession::Params key{{QStringLiteral("id"), idPallet},
                                         {QStringLiteral("endereco"), endereco}};
        s.execute(QStringLiteral("update norda_pcp.enderecamento_caixa set data_saida = sysdate "
                                 "where data_saida is null and id_endereco_almoxarifado = :endereco "
                                 "and id_lote_entrada in (select id_lote_entrada from norda_pcp.lote_entrada "
                                 "where id_pallet = :id)"),
                  key);
        s.execute(QStringLiteral("update norda_pcp.lote_entrada set id_endereco_almoxarifado = null "
                                 "where id_pallet = :id and id_endereco_almoxarifado = :endereco"),
                  key);
        s.execute(QStringLiteral(
                      "update norda_pcp.pallet set id_endereco_almoxarifado = null where id_pallet = :id"),
                  palletKey);
        s.execute(QStringLiteral("update norda_mat.endereco_almoxarifado set alocado = 0 "
                                 "where id_endereco_almoxarifado = :endereco and not exists (select 1 from "
                                 "norda_pcp.pallet p where p.id_endereco_almoxarifado = :endereco)"),
                  {{QStringLiteral("endereco"), endereco}});
    }
    s.execute(QStringLiteral("update norda_pcp.lote_entrada set id_pallet = null where id_pallet = :id"),
              palletKey);
    s.execute(QStringLiteral("delete from norda_pcp.pallet where id_pallet = :id"), palletKey);
}

}  // namespace

void registerPkgPallet(PackageRegistry& registry) {
    registry.addProcedure(QStringLiteral("NORDA_PCP.PKG_PALLET.ADICIONA_CAIXA_PALLET"), 3, 3,
                          adicionaCaixaPallet);
    registry.addProcedure(QStringLiteral("NORDA_PCP.PKG_PALLET.RETIRA_CAIXA_PALLET"), 2, 2,
                          retiraCaixaPallet);
    registry.addProcedure(QStringLiteral("NORDA_PCP.PKG_PALLET.FECHAR_PALLET"), 1, 1, fecharPallet);
    registry.addProcedure(QStringLiteral("NORDA_PCP.PKG_PALLET.DESMONTAR_PALLET"), 2, 2, desmontarPallet);
}

}  // namespace erpdb
