// The demo's graphic packages: every file is a well-formed graphic download (its byte count and
// row width agree with its hexadecimal rows), and the logo package serves two layouts.
#include "demo/Demo.h"
#include "support/ErpDbFixture.h"

#include <QRegularExpression>

// Loads the demo's graphic packages into the test database and checks each stored file against its
// own header. The layouts are inserted first and addGrfPackages runs after them; the files are
// then read back by number, split by one pattern and measured. A last query counts the layouts
// linked to package 1.
class DemoGrfTest : public testsupport::ErpDbTest {};

TEST_F(DemoGrfTest, the_demo_files_are_graphic_downloads_of_their_own_size) {
    using namespace erpdb::demo;
    for (int layout : {kBoxLayout, kExportBoxLayout, kPalletLayout, kExportPalletLayout})
        exec(QStringLiteral("insert into norda_ven.layout_exp (id_layout_exp, descricao) values (:id, 'x')"),
             {{"id", layout}});
    addGrfPackages(session());

    const int files = value(QStringLiteral("select count(*) from norda_pcp.arquivos_grf")).toInt();
    ASSERT_GE(files, 2);
    // The captures are the file name, the total byte count, the bytes per row and the block of
    // rows, each row closed by CR LF.
    static const QRegularExpression download(
        QStringLiteral(R"(^~DGR:([A-Z0-9]+\.GRF),(\d+),(\d+),\r\n((?:[0-9A-F]+\r\n)+)$)"));
    // File numbers are taken to run from 1 to the count without gaps.
    for (int id = 1; id <= files; ++id) {
        const QString nome = value(QStringLiteral("select nome_arquivo from norda_pcp.arquivos_grf "
                                                  "where id_arquivos_grf = :id"),
                                   {{"id", id}})
                                 .toString();
        const QString arquivo = value(QStringLiteral("select arquivo from norda_pcp.arquivos_grf "
                                                     "where id_arquivos_grf = :id"),
                                      {{"id", id}})
                                    .toString();
        const QRegularExpressionMatch m = download.match(arquivo);
        ASSERT_TRUE(m.hasMatch()) << nome.toStdString();
        EXPECT_EQ(m.captured(1), nome);
        const int total = m.captured(2).toInt();
        const int perRow = m.captured(3).toInt();
        const QStringList rows = m.captured(4).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // A byte takes two hexadecimal digits. A header ending in 4,1 would thus need four rows of
        // two digits each.
        for (const QString& row : rows)
            EXPECT_EQ(row.size(), perRow * 2) << nome.toStdString();
        EXPECT_EQ(rows.size() * perRow, total) << nome.toStdString();
    }
    EXPECT_EQ(value(QStringLiteral("select count(distinct id_layout_exp) from norda_ven.layout_exp_grf "
                                   "where id_pacote_grf = 1"))
                  .toInt(),
              2);
}
