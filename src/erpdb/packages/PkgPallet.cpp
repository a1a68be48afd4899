// NORDA_PCP.PKG_PALLET: putting boxes on pallets, taking them off, closing pallets and storing them
// at chamber addresses. The package is the last word on a pallet's contents: whatever the windows
// checked before, it locks the pallet and the box and checks them again inside the caller's
// transaction, so two terminals reading the same box at the same moment can never put it on two
// pallets, and a pallet never takes more boxes than its product allows. A box joins or leaves a
// pallet only under that pallet's lock, so the pallet's count and weight stay true too. Every
// routine locks the pallet before the box (and before the address), so two terminals never wait for
// each other in a circle.
#include "erpdb/OraError.h"
#include "erpdb/PackageSession.h"
#include "erpdb/Packages.h"

#include "db/Statement.h"

#include <optional>

namespace erpdb {
namespace {

// The rows a routine checks and then changes stay as it saw them until the caller commits.
void lockPallet(PackageSession& s, double idPallet) {
    s.lockRows(QStringLiteral("NORDA_PCP.PALLET"), {{QStringLiteral("ID_PALLET"), idPallet}});
}
void lockBox(PackageSession& s, double idLote) {
    s.lockRows(QStringLiteral("NORDA_PCP.LOTE_ENTRADA"), {{QStringLiteral("ID_LOTE_ENTRADA"), idLote}});
}

struct BoxRow {
    QString caixa;
    QVariant idPallet;
    bool cancelled = false;
    bool shipped = false;  // shipped, or picked for an order
};

struct PalletRow {
    QString situacao;
    QString tipo;
    double capacity = 0;  // boxes the pallet may hold; 0 = no limit
    double boxes = 0;     // boxes that count on it: not cancelled and not shipped
    // The box asked for with the pallet, when one was and it exists.
    std::optional<BoxRow> box;
};

// The pallet's row, the count of its boxes and the box a routine is about to check, in one
// statement: under the pallet's lock none of them changes behind the routine's back, and each
// statement costs a terminal on a database server a round trip.
PalletRow loadPallet(PackageSession& s, double idPallet, const std::optional<double>& idLote = {}) {
    const db::ResultSet rows = s.query(
        QStringLiteral("select p.situacao, p.tipo, nvl(decode(p.tipo, 'N', pr.quantidade_caixa_pallet), "
                       "nvl(p.quantidade_minima, 0)) capacidade, "
                       "(select count(*) from norda_pcp.lote_entrada v where v.id_pallet = p.id_pallet "
                       "and nvl(v.cancelado, 0) = 0 and nvl(v.expedido, 0) = 0 "
                       "and v.id_item_pedido_lote is null) caixas, "
                       "l.id_lote_entrada, l.numero_caixa, l.id_pallet, nvl(l.cancelado, 0), "
                       "nvl(l.expedido, 0), l.id_item_pedido_lote "
                       "from norda_pcp.pallet p left join norda_ven.produto pr "
                       "on pr.sequencial_produto = p.sequencial_produto "
                       "left join norda_pcp.lote_entrada l on l.id_lote_entrada = :lote "
                       "where p.id_pallet = :id"),
        {{QStringLiteral("id"), idPallet},
         {QStringLiteral("lote"), idLote ? QVariant(*idLote) : QVariant()}});
    if (rows.rowCount == 0)
        throw OraError(kNotFound, QStringLiteral("Pallet %1 não encontrado.").arg(number(idPallet)));
    PalletRow p;
    p.situacao = rows.at(0, 0).toString();
    p.tipo = rows.at(0, 1).toString();
    p.capacity = rows.at(0, 2).toDouble();
    p.boxes = rows.at(0, 3).toDouble();
    if (!rows.at(0, 4).isNull())
        p.box = BoxRow{rows.at(0, 5).toString(), rows.at(0, 6), rows.at(0, 7).toDouble() == 1,
                       rows.at(0, 8).toDouble() == 1 || !rows.at(0, 9).isNull()};
    return p;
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
    const PalletRow pallet = loadPallet(s, idPallet, idLote);
    if (pallet.situacao == u"E")
        throw OraError(kRefused, QStringLiteral("Pallet %1 está encerrado.").arg(number(idPallet)));

    if (!pallet.box)
        throw OraError(kNotFound, QStringLiteral("Caixa %1 não encontrada.").arg(number(idLote)));
    const BoxRow& box = *pallet.box;
    const QString& caixa = box.caixa;
    if (box.cancelled)
        throw OraError(kRefused, QStringLiteral("A caixa %1 está cancelada.").arg(caixa));
    if (box.shipped)
        throw OraError(kRefused, QStringLiteral("A caixa %1 já foi expedida.").arg(caixa));
    if (!box.idPallet.isNull())
        throw OraError(
            kRefused,
            QStringLiteral("A caixa %1 já está no pallet %2.").arg(caixa, number(box.idPallet.toDouble())));

    const double count = pallet.boxes;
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
    refreshPallet(s, idPallet, pallet.capacity > 0 && pallet.boxes >= pallet.capacity);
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

void leaveAddress(PackageSession& s, double idPallet, const QVariant& endereco);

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
    if (!endereco.isNull())
        leaveAddress(s, idPallet, endereco);
    s.execute(QStringLiteral("update norda_pcp.lote_entrada set id_pallet = null where id_pallet = :id"),
              palletKey);
    s.execute(QStringLiteral("delete from norda_pcp.pallet where id_pallet = :id"), palletKey);
}

// ---- storing pallets at addresses ------------------------------------------------------------

void lockAddress(PackageSession& s, const QVariant& idEndereco) {
    s.lockRows(QStringLiteral("NORDA_MAT.ENDERECO_ALMOXARIFADO"),
               {{QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), idEndereco}});
}

// The pallet's boxes leave the address they were stored at: their stay there ends, and the
// address is free again once no pallet stands on it.
void leaveAddress(PackageSession& s, double idPallet, const QVariant& endereco) {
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
    s.execute(
        QStringLiteral("update norda_pcp.pallet set id_endereco_almoxarifado = null where id_pallet = :id"),
        {{QStringLiteral("id"), idPallet}});
    s.execute(QStringLiteral("update norda_mat.endereco_almoxarifado set alocado = 0 "
                             "where id_endereco_almoxarifado = :endereco and not exists (select 1 from "
                             "norda_pcp.pallet p where p.id_endereco_almoxarifado = :endereco)"),
              {{QStringLiteral("endereco"), endereco}});
}

// Stores a pallet at an address (moving it when it stood elsewhere). The address's kind decides how
// many pallets it takes: 'U' one, 'C' its positions, 'L' any; an address that does not mix products
// takes neither a mixed pallet nor a pallet of another product than those already there. Storing a
// pallet again where it stands changes nothing.
void alocarPallet(PackageSession& s, std::vector<QVariant>& args) {
    if (argIsNull(args, 0))
        throw OraError(kRefused, QStringLiteral("Pallet não informado."));
    if (argIsNull(args, 1))
        throw OraError(kRefused, QStringLiteral("Endereço não informado."));
    const double idPallet = argNumber(args, 0, "p_id_pallet");
    const double idEndereco = argNumber(args, 1, "p_id_endereco_almoxarifado");
    lockPallet(s, idPallet);
    const db::ResultSet pallet =
        s.query(QStringLiteral("select situacao, tipo, sequencial_produto, id_endereco_almoxarifado "
                               "from norda_pcp.pallet where id_pallet = :id"),
                {{QStringLiteral("id"), idPallet}});
    if (pallet.rowCount == 0)
        throw OraError(kNotFound, QStringLiteral("Pallet %1 não encontrado.").arg(number(idPallet)));
    const QString situacao = pallet.at(0, 0).toString();
    if (situacao != u"C" && situacao != u"I")
        throw OraError(kRefused, QStringLiteral("Pallet %1 não pode ser endereçado (situação %2).")
                                     .arg(number(idPallet), situacao));
    const QVariant onde = pallet.at(0, 3);
    if (!onde.isNull() && onde.toDouble() == idEndereco)
        return;
    // Both addresses of a move, in one order for every terminal.
    if (!onde.isNull() && onde.toDouble() < idEndereco)
        lockAddress(s, onde);
    lockAddress(s, idEndereco);
    if (!onde.isNull() && onde.toDouble() > idEndereco)
        lockAddress(s, onde);
    const db::ResultSet address = s.query(
        QStringLiteral("select tipo_endereco, nvl(numero_posicoes, 0), nvl(ativo, 0), nvl(situacao, 'A'), "
                       "nvl(permite_misturar_produtos, 1), id_camara "
                       "from norda_mat.endereco_almoxarifado where id_endereco_almoxarifado = :id"),
        {{QStringLiteral("id"), idEndereco}});
    if (address.rowCount == 0)
        throw OraError(kNotFound, QStringLiteral("Endereço %1 não encontrado.").arg(number(idEndereco)));
    const QString tipo = address.at(0, 0).toString();
    if (address.at(0, 2).toDouble() != 1)
        throw OraError(kRefused, QStringLiteral("Endereço %1 está inativo.").arg(number(idEndereco)));
    if (address.at(0, 3).toString() == u"B")
        throw OraError(kRefused, QStringLiteral("Endereço %1 está bloqueado.").arg(number(idEndereco)));
    const PackageSession::Params addressKey{{QStringLiteral("endereco"), idEndereco}};
    const double stored =
        s.queryValue(QStringLiteral("select count(*) from norda_pcp.pallet where id_endereco_almoxarifado = "
                                    ":endereco"),
                     addressKey)
            .toDouble();
    if (tipo == u"U" && stored > 0)
        throw OraError(kRefused, QStringLiteral("Endereço %1 já está ocupado.").arg(number(idEndereco)));
    if (tipo == u"C" && stored >= address.at(0, 1).toDouble())
        throw OraError(kRefused, QStringLiteral("Endereço %1 está completo (%2 posições).")
                                     .arg(number(idEndereco), number(address.at(0, 1).toDouble())));
    if (tipo != u"U" && tipo != u"C" && tipo != u"L")
        throw OraError(kRefused, QStringLiteral("Endereço %1 não recebe pallets.").arg(number(idEndereco)));
    if (address.at(0, 4).toDouble() == 0) {
        const QVariant produto = pallet.at(0, 1).toString() == u"M" ? QVariant() : pallet.at(0, 2);
        if (produto.isNull())
            throw OraError(kRefused,
                           QStringLiteral("Endereço %1 não aceita pallets mistos.").arg(number(idEndereco)));
        const double outros =
            s.queryValue(
                 QStringLiteral("select count(*) from norda_pcp.pallet where id_endereco_almoxarifado = "
                                ":endereco and tipo <> 'M' and sequencial_produto <> :produto"),
                 {{QStringLiteral("endereco"), idEndereco}, {QStringLiteral("produto"), produto}})
                .toDouble();
        if (outros > 0)
            throw OraError(
                kRefused,
                QStringLiteral("Endereço %1 não permite misturar produtos.").arg(number(idEndereco)));
    }
    if (!onde.isNull())
        leaveAddress(s, idPallet, onde);
    const QVariant camara = !argIsNull(args, 2) && argNumber(args, 2, "p_id_camara") != 0
                                ? QVariant(argNumber(args, 2, "p_id_camara"))
                                : address.at(0, 5);
    s.lockRows(QStringLiteral("NORDA_PCP.LOTE_ENTRADA"), {{QStringLiteral("ID_PALLET"), idPallet}});
    const PackageSession::Params key{{QStringLiteral("id"), idPallet},
                                     {QStringLiteral("endereco"), idEndereco},
                                     {QStringLiteral("camara"), camara}};
    // A box keeps one open stay: wherever it was before ends now.
    s.execute(QStringLiteral("update norda_pcp.enderecamento_caixa set data_saida = sysdate "
                             "where data_saida is null and id_lote_entrada in (select id_lote_entrada "
                             "from norda_pcp.lote_entrada where id_pallet = :id)"),
              {{QStringLiteral("id"), idPallet}});
    s.execute(QStringLiteral("insert into norda_pcp.enderecamento_caixa (id_enderecamento_caixa, "
                             "id_lote_entrada, id_camara, id_endereco_almoxarifado, data_entrada, usuario) "
                             "select norda_pcp.sq_enderecamento_caixa.nextval, id_lote_entrada, :camara, "
                             ":endereco, sysdate, user from norda_pcp.lote_entrada where id_pallet = :id"),
              key);
    s.execute(QStringLiteral("update norda_pcp.lote_entrada set id_endereco_almoxarifado = :endereco, "
                             "id_camara = :camara where id_pallet = :id"),
              key);
    s.execute(QStringLiteral("update norda_pcp.pallet set id_endereco_almoxarifado = :endereco, "
                             "id_camara = :camara where id_pallet = :id"),
              key);
    s.execute(QStringLiteral("update norda_mat.endereco_almoxarifado set alocado = 1 "
                             "where id_endereco_almoxarifado = :endereco"),
              addressKey);
}

// Takes a pallet out of its address; a pallet stored nowhere is left as it is.
void desalocarPallet(PackageSession& s, std::vector<QVariant>& args) {
    if (argIsNull(args, 0))
        throw OraError(kRefused, QStringLiteral("Pallet não informado."));
    const double idPallet = argNumber(args, 0, "p_id_pallet");
    lockPallet(s, idPallet);
    const db::ResultSet pallet =
        s.query(QStringLiteral("select id_endereco_almoxarifado from norda_pcp.pallet where id_pallet = :id"),
                {{QStringLiteral("id"), idPallet}});
    if (pallet.rowCount == 0)
        throw OraError(kNotFound, QStringLiteral("Pallet %1 não encontrado.").arg(number(idPallet)));
    const QVariant endereco = pallet.at(0, 0);
    if (endereco.isNull())
        return;
    lockAddress(s, endereco);
    s.lockRows(QStringLiteral("NORDA_PCP.LOTE_ENTRADA"), {{QStringLiteral("ID_PALLET"), idPallet}});
    leaveAddress(s, idPallet, endereco);
}

}  // namespace

void registerPkgPallet(PackageRegistry& registry) {
    registry.addProcedure(QStringLiteral("NORDA_PCP.PKG_PALLET.ADICIONA_CAIXA_PALLET"), 3, 3,
                          adicionaCaixaPallet);
    registry.addProcedure(QStringLiteral("NORDA_PCP.PKG_PALLET.RETIRA_CAIXA_PALLET"), 2, 2,
                          retiraCaixaPallet);
    registry.addProcedure(QStringLiteral("NORDA_PCP.PKG_PALLET.FECHAR_PALLET"), 1, 1, fecharPallet);
    registry.addProcedure(QStringLiteral("NORDA_PCP.PKG_PALLET.DESMONTAR_PALLET"), 2, 2, desmontarPallet);
    registry.addProcedure(QStringLiteral("NORDA_PCP.PKG_PALLET.ALOCAR_PALLET"), 3, 3, alocarPallet);
    registry.addProcedure(QStringLiteral("NORDA_PCP.PKG_PALLET.DESALOCAR_PALLET"), 1, 1, desalocarPallet);
}

}  // namespace erpdb
