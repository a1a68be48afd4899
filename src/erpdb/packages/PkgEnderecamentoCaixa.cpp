// NORDA_PCP.PKG_ENDERECAMENTO_CAIXA: moving a box to another chamber, and to an address in it. Each
// move ends the box's open stay and opens the new one in the caller's transaction, so a run that is
// rolled back (or killed) leaves every box where it was, never without a chamber.
#include "erpdb/OraError.h"
#include "erpdb/PackageSession.h"
#include "erpdb/Packages.h"

#include "db/Statement.h"

namespace erpdb {
namespace {

// Checks everything before the first write: the arguments, then the box under its row lock, then
// the destination chamber, then the address if one was given. A refusal is thrown as an OraError
// while no row has changed yet. After the checks, three statements close the old stay, insert the
// new one and copy the new place onto the box's own row. The stay history and the box's row both
// say where the box is, so they have to change together.
void transferirCaixaCamaraEnd(PackageSession& s, std::vector<QVariant>& args) {
    if (argIsNull(args, 0))
        throw OraError(kRefused, QStringLiteral("Câmara de destino não informada."));
    if (argIsNull(args, 1))
        throw OraError(kRefused, QStringLiteral("Caixa não informada."));
    const double idCamara = argNumber(args, 0, "p_id_camara_destino");
    const double idLote = argNumber(args, 1, "p_id_lote_entrada");
    // A null address is valid: the box goes to the chamber without a fixed place. The null is
    // carried into the insert and the last update, so an address left on the box's row from before
    // is cleared.
    const QVariant idEndereco =
        argIsNull(args, 2) ? QVariant() : QVariant(argNumber(args, 2, "p_id_endereco"));

    // The lock comes before the read, so the cancelled and shipped flags tested below still hold
    // when the box is written.
    s.lockRows(QStringLiteral("NORDA_PCP.LOTE_ENTRADA"), {{QStringLiteral("ID_LOTE_ENTRADA"), idLote}});
    const db::ResultSet box =
        s.query(QStringLiteral("select numero_caixa, nvl(cancelado, 0), nvl(expedido, 0), "
                               "sequencial_produto from norda_pcp.lote_entrada "
                               "where id_lote_entrada = :id"),
                {{QStringLiteral("id"), idLote}});
    if (box.rowCount == 0)
        throw OraError(kNotFound, QStringLiteral("Caixa %1 não encontrada.").arg(number(idLote)));
    const QString caixa = box.at(0, 0).toString();
    if (box.at(0, 1).toDouble() == 1)
        throw OraError(kRefused, QStringLiteral("A caixa %1 está cancelada.").arg(caixa));
    if (box.at(0, 2).toDouble() == 1)
        throw OraError(kRefused, QStringLiteral("A caixa %1 já foi expedida.").arg(caixa));
    // An unknown chamber and an inactive one both count 0, hence the one message for both.
    if (s.queryValue(
             QStringLiteral("select count(*) from norda_mat.camara where id_camara = :id and ativo = 1"),
             {{QStringLiteral("id"), idCamara}})
            .toDouble() == 0)
        throw OraError(kNotFound,
                       QStringLiteral("Câmara %1 não encontrada ou inativa.").arg(number(idCamara)));
    // On an address that does not mix products, only open stays of uncancelled boxes with a
    // different product count. With two boxes of product 7 stored there, another 7 counts 0 and
    // passes, while a 9 counts 2 and is refused.
    if (!idEndereco.isNull()) {
        // The null defaults differ: a null ATIVO reads as inactive and is refused, but a null
        // SITUACAO reads as not blocked and a null mixing flag as mixing allowed.
        const db::ResultSet address =
            s.query(QStringLiteral("select id_camara, nvl(ativo, 0), nvl(situacao, 'A'), "
                                   "nvl(permite_misturar_produtos, 1) from norda_mat.endereco_almoxarifado "
                                   "where id_endereco_almoxarifado = :id"),
                    {{QStringLiteral("id"), idEndereco}});
        const QString endereco = number(idEndereco.toDouble());
        // The row count is tested first, since without a row there is no chamber to compare. An
        // existing address of chamber 3 is refused too when the destination is chamber 4.
        if (address.rowCount == 0 || address.at(0, 0).toDouble() != idCamara)
            throw OraError(
                kNotFound,
                QStringLiteral("Endereço %1 não pertence à câmara %2.").arg(endereco, number(idCamara)));
        if (address.at(0, 1).toDouble() != 1)
            throw OraError(kRefused, QStringLiteral("Endereço %1 está inativo.").arg(endereco));
        if (address.at(0, 2).toString() == u"B")
            throw OraError(kRefused, QStringLiteral("Endereço %1 está bloqueado.").arg(endereco));
        // The window checks the mix before each box; this is the last word when another terminal
        // stored a product there meanwhile.
        if (address.at(0, 3).toDouble() == 0 &&
            s.queryValue(
                 QStringLiteral("select count(*) from norda_pcp.enderecamento_caixa ec "
                                "join norda_pcp.lote_entrada l on l.id_lote_entrada = ec.id_lote_entrada "
                                "where ec.id_endereco_almoxarifado = :endereco and ec.data_saida is null "
                                "and nvl(l.cancelado, 0) = 0 and l.sequencial_produto <> :produto"),
                 {{QStringLiteral("endereco"), idEndereco}, {QStringLiteral("produto"), box.at(0, 3)}})
                    .toDouble() > 0)
            throw OraError(kRefused,
                           QStringLiteral("Endereço %1 não permite misturar produtos.").arg(endereco));
    }
    const PackageSession::Params key{{QStringLiteral("id"), idLote},
                                     {QStringLiteral("camara"), idCamara},
                                     {QStringLiteral("endereco"), idEndereco}};
    // This must run before the insert: it closes every stay of the box without an exit date, and
    // would close the new one as well. A box with no open stay simply matches no row.
    s.execute(QStringLiteral("update norda_pcp.enderecamento_caixa set data_saida = sysdate "
                             "where id_lote_entrada = :id and data_saida is null"),
              {{QStringLiteral("id"), idLote}});
    s.execute(QStringLiteral("insert into norda_pcp.enderecamento_caixa (id_enderecamento_caixa, "
                             "id_lote_entrada, id_camara, id_endereco_almoxarifado, data_entrada, usuario) "
                             "values (norda_pcp.sq_enderecamento_caixa.nextval, :id, :camara, :endereco, "
                             "sysdate, user)"),
              key);
    s.execute(QStringLiteral("update norda_pcp.lote_entrada set id_camara = :camara, "
                             "id_endereco_almoxarifado = :endereco where id_lote_entrada = :id"),
              key);
}

}  // namespace

void registerPkgEnderecamentoCaixa(PackageRegistry& registry) {
    // Minimum and maximum are both 3, so a caller without an address still passes the third
    // argument, as null.
    registry.addProcedure(QStringLiteral("NORDA_PCP.PKG_ENDERECAMENTO_CAIXA.TRANSFERIR_CAIXA_CAMARA_END"), 3,
                          3, transferirCaixaCamaraEnd);
}

}  // namespace erpdb
