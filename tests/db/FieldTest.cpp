// Fields of date columns read the same whether the driver delivered a day number (the SQLite
// stand-in) or a QDateTime (a server back end): as a date-time, a text, a day number and a value.
#include "db/Connection.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "platform/DateTimeFormat.h"
#include "platform/DayNumber.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A driver that answers every statement with the one row it was given.
class OneRowStatement : public db::Statement {
public:
    explicit OneRowStatement(db::ResultSet rows) : rows_(std::move(rows)) {}
    const QStringList& parameterNames() const override { return names_; }
    // The bound values are ignored. `rows` may be null when the caller wants no result set, hence
    // the test before the copy.
    qint64 execute(std::vector<db::BoundValue>&, db::ResultSet* rows) override {
        if (rows)
            *rows = rows_;
        return 0;
    }
    bool returnsRows() const override { return true; }

private:
    QStringList names_;
    db::ResultSet rows_;
};

class OneRowConnection : public db::Connection {
public:
    explicit OneRowConnection(db::ResultSet rows) : rows_(std::move(rows)) {}
    // Runs while rows_ and the base part still exist; both are destroyed only after this body.
    ~OneRowConnection() override { dropStatements(); }
    std::unique_ptr<db::Statement> prepare(const QString&) override {
        // The SQL text is ignored, and each statement gets its own copy of the row.
        return std::make_unique<OneRowStatement>(rows_);
    }
    void begin() override {}
    void commit() override {}
    void rollback() override {}
    bool inTransaction() const override { return false; }
    QString userName() const override { return QStringLiteral("TESTE"); }
    std::unique_ptr<db::Connection> openSibling(const QStringList&) override {
        return std::make_unique<OneRowConnection>(rows_);
    }

private:
    db::ResultSet rows_;
};

// One open query on a database whose driver answers with one row of the given columns.
struct OneRowQuery {
    // The values stand in column order, one for each column, and the final 1 is the number of
    // rows.
    OneRowQuery(std::vector<db::Column> columns, std::vector<QVariant> values)
        : connection(db::ResultSet{std::move(columns), std::move(values), 1}) {
        // The handle has to be bound before the open below, which needs a connection to prepare
        // the statement.
        database.bindHandle(&connection);
        query.setSql(QStringLiteral("select * from dual"));
        query.open();
    }
    // The order of these three members matters. They are built from top to bottom and destroyed in
    // reverse, so the query goes before its database and the database before the connection it
    // borrows.
    OneRowConnection connection;
    db::Database database{QStringLiteral("Field_Base")};
    db::Query query{database};
};

}  // namespace

TEST(Field, a_date_reads_alike_as_a_day_number_or_as_a_date_time) {
    // A time with hours, minutes and seconds shows up any loss in the conversion to and from a day
    // number.
    const QDateTime when(QDate(2026, 12, 15), QTime(8, 5, 9));
    const struct {
        const char* delivered;
        QVariant value;
    } deliveries[] = {
        {"day number", platform::toDayNumber(when)},
        {"date-time", when},
    };
    for (const auto& d : deliveries) {
        SCOPED_TRACE(d.delivered);
        OneRowQuery one(
            {{QStringLiteral("QUANDO"), db::ftDateTime}, {QStringLiteral("NADA"), db::ftDateTime}},
            {d.value, QVariant()});
        db::Query& q = one.query;

        const db::Field f = q.fieldByName(QStringLiteral("QUANDO"));
        EXPECT_EQ(f.asDateTime(), when);
        // value() gives a QDateTime even when the driver delivered a plain number.
        EXPECT_EQ(f.value(), QVariant(when));
        EXPECT_EQ(f.asString(), platform::dateTimeToStr(when));
        EXPECT_DOUBLE_EQ(f.asFloat(), platform::toDayNumber(when));
        // The time of day is cut off: 08:05:09 is 29109 of 86400 seconds, so the day number is
        // about 46371.337 and the integer 46371.
        EXPECT_EQ(f.asInteger(), 46371);
        EXPECT_FALSE(f.isNull());

        // A null date stays distinguishable from a real one: its date-time is invalid and its text
        // empty, with no day zero in its place.
        const db::Field none = q.fieldByName(QStringLiteral("NADA"));
        EXPECT_TRUE(none.isNull());
        EXPECT_FALSE(none.asDateTime().isValid());
        EXPECT_EQ(none.asString(), QString());
    }
}

TEST(Field, a_date_without_time_of_day_reads_as_midnight) {
    // Here the driver delivers a bare QDate, a third form beside the day number and the QDateTime.
    OneRowQuery one({{QStringLiteral("DIA"), db::ftDate}}, {QDate(2026, 12, 15)});
    db::Query& q = one.query;
    const QDateTime midnight(QDate(2026, 12, 15), QTime(0, 0));
    EXPECT_EQ(q.field(0).asDateTime(), midnight);
    EXPECT_EQ(q.field(0).value(), QVariant(midnight));
    // Midnight adds no fraction, so the day number is exactly whole.
    EXPECT_DOUBLE_EQ(q.field(0).asFloat(), 46371);
}

// A text column read as a number or a date that it does not hold: the operator reads why, in
// Portuguese, with the column's name.
TEST(Field, a_text_that_is_no_number_or_date_says_so_with_the_field_name) {
    OneRowQuery one({{QStringLiteral("CODIGO"), db::ftString}}, {QStringLiteral("ABC")});
    const db::Field f = one.query.field(0);
    const struct {
        const char* read;
        std::function<void()> conversion;
        const char* message;
    } cases[] = {
        {"number", [&] { f.asFloat(); }, "'ABC' não é um número válido (campo CODIGO)."},
        {"integer", [&] { f.asInteger(); }, "'ABC' não é um número válido (campo CODIGO)."},
        {"date", [&] { f.asDateTime(); }, "'ABC' não é uma data e hora válida (campo CODIGO)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        try {
            c.conversion();
            ADD_FAILURE() << "no error";
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}
