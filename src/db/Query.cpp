// The query component: text, parameters, execution through a leased prepared statement, and
// the cursor over the materialised rows.
#include "db/Query.h"

#include "db/Connection.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/SqlLexer.h"

#include <QHash>

#include <mutex>

namespace db {

// Runs SQL through a prepared statement leased from a connection and walks the fetched rows with a
// cursor. A change of text renews the parameters at once, while the database is looked up and the
// statement prepared when the query runs. bind() closes, prepares if needed and converts the
// values; the statement then executes, and ran() copies outputs back and opens the rows. close()
// drops the rows but keeps the lease, so running the same text again on the same live connection
// skips the preparation.
Query::Query(QString databaseName) : databaseName_(std::move(databaseName)) {}

Query::Query(Database& database) : databaseName_(database.databaseName()), fixedDatabase_(&database) {}

Query::~Query() {
    close();
    releaseStatement();
}

void Query::setDatabaseName(const QString& name) {
    close();
    releaseStatement();
    databaseName_ = name;
    fixedDatabase_ = nullptr;
}

void Query::setSql(const QStringList& lines) {
    sql_ = lines;
    textChanged();
}

void Query::setSql(const QString& text) {
    setSql(QStringList{text});
}

void Query::addSql(const QString& line) {
    sql_.push_back(line);
    textChanged();
}

// An empty text has no names, so this forgets every parameter: after clearSql() and addSql() the
// values start unset, where setSql() alone keeps those of unchanged names.
void Query::clearSql() {
    sql_.clear();
    textChanged();
}

namespace {

// The parameter names of a statement's text, read once per text: windows and the label thread
// build the same statements again and again, and reading each text anew was a fifth of a label's
// cost. Shared by every thread; a bounded cache, emptied when full.
QStringList parameterNamesOf(const QString& text) {
    constexpr qsizetype kMaxTexts = 1024;
    static std::mutex mutex;
    static QHash<QString, QStringList> names;
    {
        std::lock_guard lock(mutex);
        const auto found = names.constFind(text);
        if (found != names.constEnd())
            return *found;
    }
    // The lock is not held while the text is read, so two threads may both read the same new text;
    // the second insert just replaces an equal list.
    QStringList read = sql::parameterNames(text);
    std::lock_guard lock(mutex);
    if (names.size() >= kMaxTexts)
        names.clear();
    names.insert(text, read);
    return read;
}

}  // namespace

void Query::textChanged() {
    close();
    // Must come before text_ changes, because the statement is handed back under the text it was
    // acquired with.
    releaseStatement();
    text_ = sql_.join(u'\n');
    // Built apart from params_, since findParam() still searches the old list here. References
    // from paramByName() must not be used after the move below.
    std::vector<Param> renewed;
    for (const QString& name : parameterNamesOf(text_)) {
        if (Param* old = findParam(name))
            renewed.push_back(*old);
        else
            renewed.emplace_back(name);
    }
    params_ = std::move(renewed);
}

Param* Query::findParam(const QString& name) {
    // The length first: folding every name's case is what made a statement of forty parameters
    // slow to fill.
    for (Param& p : params_)
        if (sameParamName(p.name(), name))
            return &p;
    return nullptr;
}

Param& Query::paramByName(const QString& name) {
    if (Param* p = findParam(name))
        return *p;
    throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

Database& Query::database() {
    if (fixedDatabase_)
        return *fixedDatabase_;
    Database* db = Database::find(databaseName_);
    if (!db)
        throw DatabaseError(QStringLiteral("Database '%1' not found").arg(databaseName_));
    return *db;
}

void Query::releaseStatement() {
    // A connection that is gone cannot take its statement back; the reset() below then destroys
    // the statement instead.
    if (statement_ && !connectionAlive_.expired())
        connection_->release(text_, std::move(statement_));
    statement_.reset();
    connection_ = nullptr;
    connectionAlive_.reset();
    paramIndex_.clear();
}

void Query::prepare(Connection& connection) {
    releaseStatement();
    if (text_.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("The query has no SQL text."));
    statement_ = connection.acquire(text_);
    connection_ = &connection;
    connectionAlive_ = connection.aliveToken();
    const QStringList& names = statement_->parameterNames();
    // Maps each statement parameter to its place in params_: statement names A, B against params_
    // B, A give 1, 0. The -1 marks a name not found yet.
    paramIndex_.assign(static_cast<size_t>(names.size()), -1);
    for (qsizetype i = 0; i < names.size(); ++i) {
        for (size_t j = 0; j < params_.size(); ++j) {
            if (sameParamName(params_[j].name(), names[i])) {
                paramIndex_[static_cast<size_t>(i)] = static_cast<int>(j);
                break;
            }
        }
        if (paramIndex_[static_cast<size_t>(i)] < 0) {
            // Copied before the statement is let go, because names may refer into it.
            const QString missing = names[i];
            releaseStatement();
            throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(missing));
        }
    }
    bound_.resize(paramIndex_.size());
}

Database& Query::bind() {
    close();
    Database& db = database();
    Connection& connection = db.connection();
    // Comparing addresses is not enough: a new connection may sit where a destroyed one was, and
    // then the expired token shows that the lease is stale.
    if (!statement_ || connection_ != &connection || connectionAlive_.expired())
        prepare(connection);
    for (size_t i = 0; i < paramIndex_.size(); ++i) {
        const Param& p = params_[static_cast<size_t>(paramIndex_[i])];
        if (!p.isBound())
            throw DatabaseError(QStringLiteral("No value for parameter '%1'").arg(p.name()));
        bound_[i].type = p.dataType();
        bound_[i].value = coerceToType(p.value(), p.dataType(), p.name());
        bound_[i].written = false;
    }
    return db;
}

void Query::ran(Database& db, bool wantRows) {
    // A block may have written output parameters back.
    for (size_t i = 0; i < paramIndex_.size(); ++i) {
        if (bound_[i].written)
            params_[static_cast<size_t>(paramIndex_[i])].setValue(bound_[i].value);
    }
    if (wantRows) {
        // The cursor state is complete before the callbacks run, as they may read fields or move.
        // With no rows both bof_ and eof_ start true; with one row bof_ is true and eof_ false.
        active_ = true;
        openedOn_ = &db;
        db.queryOpened(this);
        row_ = 0;
        bof_ = true;
        eof_ = rows_.rowCount == 0;
        if (afterOpen)
            afterOpen(*this);
        scrolled();
    }
}

void Query::run(bool wantRows) {
    Database& db = bind();
    if (!wantRows)
        ++db.executions_;
    rowsAffected_ = statement_->execute(bound_, wantRows ? &rows_ : nullptr);
    ran(db, wantRows);
}

void Query::openTogether(std::initializer_list<Query*> queries) {
    std::vector<Connection::Read> reads;
    Database* db = nullptr;
    for (Query* q : queries) {
        Database& own = q->bind();
        if (db && &own != db) {
            for (Query* each : queries)
                each->open();
            return;
        }
        db = &own;
        // The read points into the query's own members, so a query listed twice would have both
        // reads fill the same rows_.
        reads.push_back({q->statement_.get(), &q->bound_, &q->rows_});
    }
    if (!db)
        return;
    try {
        db->connection().executeReads(reads);
    } catch (...) {
        // Rows of the reads that ran before the failure must not show through closed queries.
        for (Query* q : queries)
            q->close();
        throw;
    }
    // The rows of all queries are loaded by now, but ran() activates one query at a time: a
    // handler of the first query still finds the later ones inactive.
    for (Query* q : queries) {
        q->rowsAffected_ = 0;
        q->ran(*db, true);
    }
}

void Query::open() {
    run(true);
}

void Query::execSQL() {
    run(false);
}

void Query::close() {
    if (active_ && openedOn_)
        openedOn_->queryClosed(this);
    active_ = false;
    openedOn_ = nullptr;
    // The columns stay, so fieldCount() and fieldNames() still answer after a close; ask active()
    // to know whether the query is open.
    rows_.values.clear();
    rows_.rowCount = 0;
    row_ = 0;
    eof_ = bof_ = true;
}

void Query::scrolled() {
    if (afterScroll && rows_.rowCount > 0)
        afterScroll(*this);
}

void Query::first() {
    moveTo(0);
}

void Query::last() {
    moveTo(rows_.rowCount - 1);
}

void Query::next() {
    // The cursor stays on the last row and eof_ alone changes: with 3 rows, the third next() from
    // the first row sets eof_ and leaves row_ at 2.
    if (rows_.rowCount == 0 || row_ >= rows_.rowCount - 1) {
        eof_ = true;
        return;
    }
    ++row_;
    bof_ = false;
    scrolled();
}

void Query::prior() {
    if (row_ <= 0) {
        bof_ = true;
        return;
    }
    --row_;
    eof_ = false;
    scrolled();
}

void Query::moveTo(int row) {
    if (rows_.rowCount == 0) {
        eof_ = bof_ = true;
        return;
    }
    // Rows out of range are pulled in: of 5 rows, 9 becomes 4 and -2 becomes 0. eof_ is cleared
    // even on the last row; a further next() sets it.
    row_ = std::clamp(row, 0, rows_.rowCount - 1);
    bof_ = row_ == 0;
    eof_ = false;
    scrolled();
}

bool Query::locate(const QString& fieldName, const QVariant& value, bool caseInsensitive) {
    const Field f = fieldByName(fieldName);
    const int column = f.index();
    for (int r = 0; r < rows_.rowCount; ++r) {
        const QVariant& v = rows_.at(r, column);
        bool match = false;
        // Null equals only null. If either side is text, both compare as text, so the number 5
        // matches "5" but not "5.0"; otherwise both compare as numbers.
        if (v.isNull() || value.isNull()) {
            match = v.isNull() && value.isNull();
        } else if (v.typeId() == QMetaType::QString || value.typeId() == QMetaType::QString) {
            match = v.toString().compare(value.toString(),
                                         caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
        } else {
            match = v.toDouble() == value.toDouble();
        }
        if (match) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

std::optional<Field> Query::findField(const QString& name) const {
    for (size_t i = 0; i < rows_.columns.size(); ++i)
        if (rows_.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return Field(this, static_cast<int>(i));
    return std::nullopt;
}

Field Query::fieldByName(const QString& name) const {
    if (auto f = findField(name))
        return *f;
    throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

bool Query::isOn(const QString& fieldName) const {
    const Field f = fieldByName(fieldName);
    return !f.isNull() && f.asFloat() == 1;
}

QVariant selectValue(Database& database, const QString& sql, const Binds& binds) {
    Query q(database);
    q.setSql(sql);
    // A name the statement lacks throws here; a parameter left without a value throws later, in
    // open().
    for (const auto& [name, value] : binds)
        q.paramByName(name).setValue(value);
    q.open();
    if (q.isEmpty() || q.fieldCount() == 0)
        return {};
    return q.field(0).value();
}

QStringList Query::fieldNames() const {
    QStringList names;
    for (const Column& c : rows_.columns)
        names.push_back(c.name);
    return names;
}

}  // namespace db
