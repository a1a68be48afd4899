// The item model that shows a query's rows in the grids: texts, masks, dates and headers.
#include "db/Query.h"
#include "db/QueryModel.h"
#include "support/ErpDbFixture.h"

using testsupport::ErpDbTest;

// Opens a query on the fixture's database, puts a db::QueryModel over it and reads back what a
// grid would show. One test leaves the model with the query's own columns, the other gives it a
// column list. Both change the query afterwards and call refresh(), which is what brings the model
// up to date.
class QueryModelTest : public ErpDbTest {};

TEST_F(QueryModelTest, shows_fields_as_text_with_masks_dates_and_right_aligned_numbers) {
    db::Query q(database());
    q.setSql(
        QStringLiteral("select 'Caixa' texto, 1234.5 peso, to_date('01/02/2026', 'DD/MM/YYYY') dia, "
                       "cast(null as number) nada from dual"));
    q.open();
    db::QueryModel model(&q);
    // The mask is set under a lower-case name, while the field is called PESO.
    model.setDisplayFormat(QStringLiteral("peso"), QStringLiteral("##,###,##0.000"));
    ASSERT_EQ(model.rowCount(), 1);
    ASSERT_EQ(model.columnCount(), 4);
    // Without a column list the header is the field name in upper case.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("PESO"));
    EXPECT_EQ(model.displayText(0, 0), QStringLiteral("Caixa"));
    // In the mask the comma stands for grouping and the dot for decimals; the text uses the
    // process separators, so 1234.5 reads "1.234,500".
    EXPECT_EQ(model.displayText(0, 1), QStringLiteral("1.234,500"));
    EXPECT_EQ(model.displayText(0, 2), QStringLiteral("01/02/2026"));
    EXPECT_EQ(model.displayText(0, 3), QString());
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);

    q.close();
    model.refresh();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(QueryModelTest, grid_columns_pick_fields_by_name_with_captions_masks_and_colours) {
    db::Query q(database());
    q.setSql(QStringLiteral("select 'Caixa' texto, 1234.5 peso, 2 linha from dual"));
    q.open();
    db::QueryModel model(&q);
    // The list sets the grid's own order: PESO is the query's second field but the first column
    // here. SUMIU matches no field.
    model.setColumns({{QStringLiteral("Peso"), QStringLiteral("Peso Total"), QStringLiteral("##,###,##0.000"),
                       QColor(Qt::yellow)},
                      {QStringLiteral("TEXTO"), QStringLiteral("Texto")},
                      {QStringLiteral("SUMIU"), QStringLiteral("Campo que a consulta não tem")}});
    // An invalid QVariant leaves the row in its normal colour.
    model.rowForeground = [](int row) { return row == 0 ? QVariant(QColor(Qt::red)) : QVariant(); };
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Peso Total"));
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("1.234,500"));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Caixa"));
    EXPECT_FALSE(model.index(0, 2).data().isValid()) << "a missing field shows nothing";
    // -1 marks a column without a field; it keeps its place, so columnCount() is still 3.
    EXPECT_EQ(model.sourceColumn(2), -1);
    EXPECT_EQ(model.index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(model.index(0, 1).data(Qt::BackgroundRole).isValid());
    // The row colour also reaches a column that has no colour of its own.
    EXPECT_EQ(model.index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    // Reopened with other fields: the columns find theirs again.
    q.setSql(QStringLiteral("select 'Outra' texto, 7 peso from dual"));
    q.open();
    model.refresh();
    // The mask belongs to the column and survives the new statement, so 7 reads "7,000".
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("7,000"));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Outra"));
}
