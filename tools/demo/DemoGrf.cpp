// The demo's printer graphic packages: the plant's logo, which the home-market box and pallet
// labels both need, and the export seals of the export labels. Each file is a real graphic download
// (~DGR) of a few rows, small enough to read in the printer's job file.
#include "demo/Demo.h"

#include "erpdb/Session.h"

namespace erpdb::demo {
namespace {

// A 16 x 8 dot frame with a bar: 2 bytes a row.
const char* const kLogo =
    "~DGR:LOGO.GRF,16,2,\r\n"
    "FFFF\r\n8001\r\nBFFD\r\nA005\r\nA005\r\nBFFD\r\n8001\r\nFFFF\r\n";
// A 16 x 6 dot seal and an 8 x 4 dot mark.
const char* const kSif =
    "~DGR:SIF.GRF,12,2,\r\n"
    "3FFC\r\n4002\r\n8E71\r\n8E71\r\n4002\r\n3FFC\r\n";
const char* const kSeloUe =
    "~DGR:SELOUE.GRF,4,1,\r\n"
    "7E\r\n81\r\n81\r\n7E\r\n";

}  // namespace

void addGrfPackages(Session& s) {
    const struct {
        int id;
        const char* descricao;
    } pacotes[] = {{1, "Logotipos Norda"}, {2, "Selos Exportação"}};
    for (const auto& p : pacotes)
        s.execute(
            QStringLiteral("insert into norda_pcp.pacote_grf (id_pacote_grf, descricao) "
                           "values (:id, :descricao)"),
            {{QStringLiteral("id"), p.id}, {QStringLiteral("descricao"), QString::fromUtf8(p.descricao)}});
    const struct {
        int id;
        int pacote;
        const char* nome;
        const char* arquivo;
    } arquivos[] = {{1, 1, "LOGO.GRF", kLogo}, {2, 2, "SIF.GRF", kSif}, {3, 2, "SELOUE.GRF", kSeloUe}};
    for (const auto& a : arquivos)
        s.execute(QStringLiteral("insert into norda_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, "
                                 "nome_arquivo, arquivo) values (:id, :pacote, :nome, :arquivo)"),
                  {{QStringLiteral("id"), a.id},
                   {QStringLiteral("pacote"), a.pacote},
                   {QStringLiteral("nome"), QString::fromLatin1(a.nome)},
                   {QStringLiteral("arquivo"), QString::fromLatin1(a.arquivo)}});
    // The logo package is shared by the box and the pallet labels of the home market.
    const struct {
        int layout;
        int pacote;
    } usos[] = {{kBoxLayout, 1}, {kPalletLayout, 1}, {kExportBoxLayout, 2}, {kExportPalletLayout, 2}};
    for (const auto& u : usos)
        s.execute(QStringLiteral("insert into norda_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) "
                                 "values (:layout, :pacote)"),
                  {{QStringLiteral("layout"), u.layout}, {QStringLiteral("pacote"), u.pacote}});
}

}  // namespace erpdb::demo
