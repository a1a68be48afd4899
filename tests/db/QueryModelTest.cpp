// The item model that shows a query's rows in the grids: texts, masks, dates and headers.
#include "db/Query.h"
#include "db/QueryModel.h"
#include "support/ErpDbFixture.h"

using testsupport::ErpDbTest;

class QueryModelTest : public ErpDbTest {};

TEST_F(QueryModelTest, shows_fields_as_text_with_masks_dates_and_right_aligned_numbers) {
    db::Query q(database());
    q.setSql(QStringLiteral("select 'Caixa' texto, 1234.5 peso, to_date('01/02/2026', 'DD/MM/YYYY') dia, "
                            "cast(null as number) nada from dual"));
    q.open();
    db::QueryModel model(&q);
    model.setDisplayFormat(QStringLiteral("peso"), QStringLiteral("##,###,##0.000"));
    ASSERT_EQ(model.rowCount(), 1);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("PESO"));
    EXPECT_EQ(model.displayText(0, 0), QStringLiteral("Caixa"));
    EXPECT_EQ(model.displayText(0, 1), QStringLiteral("1.234,500"));
    EXPECT_EQ(model.displayText(0, 2), QStringLiteral("01/02/2026"));
    EXPECT_EQ(model.displayText(0, 3), QString());
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);

    q.close();
    model.refresh();
    EXPECT_EQ(model.rowCount(), 0);
}
