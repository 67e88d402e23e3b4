/*
 * Runs Oracle SQL on a SQLite connection. run() has the text translated, lets admit() decide
 * whether it goes ahead, and executes the resulting SQLite statements directly, under a savepoint
 * or in a transaction of their own; runStatement() binds, steps and converts through a cache of
 * prepared statements. The history database is attached as "his", or is the main database of a
 * connection made by openHistoryWriter(). inTransaction_ mirrors SQLite's own transaction state
 * and is corrected after a failed step. Failures are recorded with a busy flag that tells lock
 * contention from other errors.
 */
#include "SqliteEngine.h"

#include "OracleValues.h"
#include "sql/OracleTranslator.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <sqlite3.h>
#include <utility>

namespace {

// When this many prepared statements are held, prepare() drops them all instead of choosing one to
// evict.
constexpr int kCacheLimit = 256;

// Binds by the variant's type; an invalid or null variant becomes NULL. Text and blobs are passed
// as SQLITE_TRANSIENT, so SQLite copies them before the local byte arrays go out of scope.
bool bindValue(sqlite3_stmt* stmt, int index, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, index, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob64(stmt, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
    }
    // Dates are stored as a number of days, which columnValue() turns back with dateFromDays().
    case QMetaType::QDateTime:
        return sqlite3_bind_double(stmt, index, oravalue::daysFromDate(v.toDateTime())) == SQLITE_OK;
    default: {
        const QByteArray text = v.toString().toUtf8();
        return sqlite3_bind_text64(stmt, index, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
    }
    }
}

// Goes by the storage class of the value in this row, not by the column's declared type. A date
// may arrive as an integer or as a float, so both cases convert it; text in a date column stays
// text, and NULL gives an invalid variant.
QVariant columnValue(sqlite3_stmt* stmt, int i, bool isDate) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: {
        const qint64 n = sqlite3_column_int64(stmt, i);
        return isDate ? QVariant(oravalue::dateFromDays(static_cast<double>(n))) : QVariant(n);
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(stmt, i);
        return isDate ? QVariant(oravalue::dateFromDays(d)) : QVariant(d);
    }
    case SQLITE_TEXT: {
        // The text is fetched before its length, because the fetch may convert the value and so
        // change the byte count.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return QString::fromUtf8(p, sqlite3_column_bytes(stmt, i));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        return QByteArray(p, sqlite3_column_bytes(stmt, i));
    }
    default:
        return QVariant();
    }
}

QString valueText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return oravalue::numberText(sqlite3_value_double(v));
    case SQLITE_NULL:
        return QString();
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                 sqlite3_value_bytes(v));
    }
}

// Doubles inner quotes, so a"b becomes "a""b" and cannot end the identifier early.
QString quoteIdentifier(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// GETPAGEROWIDS(query, page size, page number, id column): the ids of one page of an Oracle query,
// in the query's order, as a comma-separated text ("-12,-13,7"); empty for page 0, an empty
// page or a page past the end.
void getPageRowIds(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 4) {
        sqlite3_result_error(ctx, "GETPAGEROWIDS takes four arguments", -1);
        return;
    }
    const QString query = valueText(argv[0]);
    const qint64 pageSize = sqlite3_value_int64(argv[1]);
    const qint64 page = sqlite3_value_int64(argv[2]);
    const QString idColumn = valueText(argv[3]).trimmed();
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    if (!identifier.match(idColumn).hasMatch()) {
        sqlite3_result_error(ctx, "GETPAGEROWIDS: the id column is not a column name", -1);
        return;
    }
    // Page 3 of size 20 reads LIMIT 20 OFFSET 40. Page 0 must leave here: SQLite takes a negative
    // offset as 0 and would deliver the first page. A negative size would likewise lift the limit
    // altogether.
    if (pageSize <= 0 || page <= 0) {
        sqlite3_result_text(ctx, "", 0, SQLITE_TRANSIENT);
        return;
    }
    sqlite3* db = sqlite3_context_db_handle(ctx);
    oraql::Options options;
    options.database = db; // the columns' types decide which ORDER BY terms need the text order
    const oraql::Translation t = oraql::translateToSqlite(query, options);
    // The translation is embedded as a subquery below, so it has to be one statement that reads
    // and writes nothing.
    if (!t.ok || t.kind != oraql::StatementKind::Select || t.writes || t.statements.size() != 1) {
        const QByteArray why = ("GETPAGEROWIDS: the query is not a plain select: " + t.error).toUtf8();
        sqlite3_result_error(ctx, why.constData(), static_cast<int>(why.size()));
        return;
    }
    // One pass of arg(): the query's own text ("like '%02%'") must not be taken for markers.
    const QString sql = QStringLiteral("SELECT %1 FROM (%2) LIMIT %3 OFFSET %4")
                            .arg(quoteIdentifier(idColumn), t.statements.first(), QString::number(pageSize),
                                 QString::number((page - 1) * pageSize));
    // Prepared directly instead of through the engine's cache: this function runs while an outer
    // statement is being stepped, and a full cache would finalize that statement under it.
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        const QByteArray why = QByteArray("GETPAGEROWIDS: ") + sqlite3_errmsg(db);
        sqlite3_result_error(ctx, why.constData(), static_cast<int>(why.size()));
        sqlite3_finalize(stmt);
        return;
    }
    QStringList ids;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        ids.append(valueText(sqlite3_column_value(stmt, 0)));
    if (rc != SQLITE_DONE) {
        // The message is copied before the finalize, since later calls on the connection may
        // replace it.
        const QByteArray why = QByteArray("GETPAGEROWIDS: ") + sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        sqlite3_result_error(ctx, why.constData(), static_cast<int>(why.size()));
        return;
    }
    sqlite3_finalize(stmt);
    const QByteArray out = ids.join(QLatin1Char(',')).toUtf8();
    sqlite3_result_text(ctx, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// Maps a declared SQLite type to the Oracle type name reported to callers. NUMBER(10,2) gives
// length 10 and scale 2, NUMBER(10) gives scale 0, and a plain NUMBER gives length 0 and scale -1,
// meaning none was declared. A column without a declared type, such as an expression in a view,
// gives an empty name; whatever matches no test counts as NUMBER.
QString mapType(const QString& declared, int* length, int* scale) {
    const QString d = declared.trimmed().toUpper();
    *length = 0;
    *scale = -1;
    static const QRegularExpression len(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(-?\\d+)\\s*)?\\)"));
    const QRegularExpressionMatch m = len.match(d);
    if (d.contains(QLatin1String("CLOB")))
        return QStringLiteral("CLOB");
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT"))) {
        if (m.hasMatch())
            *length = m.captured(1).toInt();
        return QStringLiteral("VARCHAR2");
    }
    if (d.startsWith(QLatin1String("DATE")) || d.startsWith(QLatin1String("TIMESTAMP")))
        return QStringLiteral("DATE");
    if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("RAW")))
        return QStringLiteral("BLOB");
    if (d.isEmpty())
        return QString();
    if (m.hasMatch()) {
        *length = m.captured(1).toInt();
        *scale = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    }
    return QStringLiteral("NUMBER");
}

// The shared cache lets openHistoryWriter() reach the same memory database from a second
// connection by this name. The process id and the counter keep the engines of one process, and of
// several, apart. openConnection() recognises the name by its "file:" prefix.
QString memoryHistoryName() {
    static QAtomicInteger<int> counter;
    return QStringLiteral("file:quorlith-his-%1-%2?mode=memory&cache=shared")
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

SqliteEngine::SqliteEngine(const Options& options) : options_(options) {}

// The cached statements are finalized first; sqlite3_close_v2 would otherwise keep the connection
// alive until the last of them is gone.
SqliteEngine::~SqliteEngine() {
    dropCache();
    if (db_)
        sqlite3_close_v2(db_);
}

std::unique_ptr<SqliteEngine> SqliteEngine::open(const Options& options, QString* error) {
    std::unique_ptr<SqliteEngine> engine(new SqliteEngine(options));
    if (!engine->openConnection(error))
        return nullptr;
    return engine;
}

// Opens the main database, installs the SQL functions and then attaches the history database. With
// historyIsMain_ set, the history database itself is opened as main and nothing is attached. A
// failure closes the handle again, leaving db_ null.
bool SqliteEngine::openConnection(QString* error) {
    // Hides the member fail() within this method: the reason goes to the caller's pointer. The
    // callers build their message, including SQLite's error text, before the handle is closed
    // here.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        if (db_) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
        }
        return false;
    };
    const bool inMemory = options_.path.isEmpty() || options_.path == QLatin1String(":memory:");
    if (historyIsMain_) {
        historyLocation_ = options_.historyPath;
    } else if (!options_.historyPath.isEmpty()) {
        historyLocation_ = options_.historyPath;
    } else if (inMemory) {
        historyLocation_ = memoryHistoryName();
    } else {
        // For data/plant.v2.db the history file is data/plant.v2-his.db; a path without a suffix,
        // data/plant, gives data/plant-his.db.
        const QFileInfo info(options_.path);
        historyLocation_ =
            info.dir().filePath(info.completeBaseName() + QStringLiteral("-his.") +
                                (info.suffix().isEmpty() ? QStringLiteral("db") : info.suffix()));
    }
    // A name starting with "file:" is passed to SQLite as it stands: no file is created for it,
    // and it gets neither the encoding nor the read-only mode added below.
    const bool historyInMemory = historyLocation_.startsWith(QLatin1String("file:"));

    QByteArray location;
    if (historyIsMain_)
        location = historyLocation_.toUtf8();
    else
        location = inMemory ? QByteArray(":memory:") : options_.path.toUtf8();
    // SQLITE_OPEN_URI is what makes the "file:" names work, here and in the ATTACH.
    // SQLITE_OPEN_NOMUTEX turns off SQLite's locking of the connection, so two threads must not
    // use one engine at the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(location.constData(), &db_, flags, nullptr) != SQLITE_OK)
        return fail(QStringLiteral("cannot open the database %1: %2")
                        .arg(QString::fromUtf8(location),
                             db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory")));
    // From here on result codes carry extra detail in their upper bits, which is why the busy
    // tests mask them with 0xff.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
    // WAL lets other connections read while one writes; a memory database cannot use it.
    if (!historyIsMain_ && !inMemory) {
        if (!nativeStep("PRAGMA journal_mode=WAL"))
            return fail(QStringLiteral("cannot switch %1 to WAL: %2").arg(options_.path, lastError()));
    }
    QString why;
    if (!oraql::registerSqliteFunctions(db_, &why))
        return fail(QStringLiteral("cannot install the SQL functions: %1").arg(why));
    // SQL functions belong to one connection, so a history writer has to install them again for
    // itself.
    if (sqlite3_create_function_v2(db_, "GETPAGEROWIDS", 4, SQLITE_UTF8, this, getPageRowIds, nullptr,
                                   nullptr, nullptr) != SQLITE_OK)
        return fail(QStringLiteral("cannot install GETPAGEROWIDS: %1").arg(sqliteError()));
    if (historyIsMain_)
        return true;

    // The history database: created when missing, then attached (read only for files).
    QString attachName = historyLocation_;
    if (!historyInMemory) {
        if (!QFileInfo::exists(historyLocation_)) {
            sqlite3* h = nullptr;
            const QByteArray path = historyLocation_.toUtf8();
            const int rc =
                sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            if (rc == SQLITE_OK)
                sqlite3_exec(h, "PRAGMA user_version=0", nullptr, nullptr, nullptr);
            // SQLite usually hands out a handle even when the open fails, so it is closed in both
            // cases.
            sqlite3_close_v2(h);
            if (rc != SQLITE_OK)
                return fail(QStringLiteral("cannot create the history database %1").arg(historyLocation_));
        }
        // The path is encoded as a URL so that a '?', '#' or '%' in a folder name is not read as
        // part of the URI syntax.
        attachName =
            QUrl::fromLocalFile(QFileInfo(historyLocation_).absoluteFilePath()).toString(QUrl::FullyEncoded);
        if (options_.historyReadOnly)
            attachName += QStringLiteral("?mode=ro");
    }
    // The name is bound as a parameter, so a quote in the path needs no escaping.
    sqlite3_stmt* attach = nullptr;
    sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS his", -1, &attach, nullptr);
    const QByteArray name = attachName.toUtf8();
    sqlite3_bind_text(attach, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(attach);
    sqlite3_finalize(attach);
    if (rc != SQLITE_DONE)
        return fail(
            QStringLiteral("cannot attach the history database %1: %2").arg(historyLocation_, sqliteError()));
    return true;
}

// Opens a second connection with the history database as its main one, so history can be written
// even where this engine attached it read only. The resolved location is handed on, because a
// memory history would otherwise get a fresh name and be a different database. historyIsMain_ must
// be set before openConnection(), which branches on it.
std::unique_ptr<DbEngine> SqliteEngine::openHistoryWriter(QString* error) const {
    Options o = options_;
    o.historyPath = historyLocation_;
    std::unique_ptr<SqliteEngine> engine(new SqliteEngine(o));
    engine->historyIsMain_ = true;
    if (!engine->openConnection(error))
        return nullptr;
    return engine;
}

QString SqliteEngine::sqliteError() const {
    return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("no database");
}

// Finalizes the statements the cache owns. Pointers obtained from prepare() are invalid
// afterwards, so this must not run while one of them is being stepped.
void SqliteEngine::dropCache() {
    for (sqlite3_stmt* s : std::as_const(cache_))
        sqlite3_finalize(s);
    cache_.clear();
}

// Runs SQLite's own SQL without clearing an earlier error. SQLite allocates the message, so it is
// copied and then freed; the busy flag is set for lock conflicts.
bool SqliteEngine::nativeStep(const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString why = message ? QString::fromUtf8(message) : sqliteError();
        sqlite3_free(message);
        return fail(why, (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED);
    }
    return true;
}

// Bypasses the translator and admit(), so the text must already be SQLite's dialect. It may hold
// several statements, which sqlite3_exec runs in turn.
bool SqliteEngine::executeNative(const QString& sql) {
    clearError();
    return nativeStep(sql.toUtf8().constData());
}

// Looks the statement up by its exact SQL text and compiles it on a miss. The cache keeps
// ownership: callers reset the statement after use and must not finalize it.
sqlite3_stmt* SqliteEngine::prepare(const QString& sql, QString* error) {
    if (sqlite3_stmt* cached = cache_.value(sql))
        return cached;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt, nullptr) != SQLITE_OK) {
        *error = sqliteError();
        sqlite3_finalize(stmt);
        return nullptr;
    }
    if (!stmt) { // only a comment or blanks
        *error = QStringLiteral("empty statement");
        return nullptr;
    }
    // Done after compiling and before inserting, so the new statement survives the clearing.
    if (cache_.size() >= kCacheLimit)
        dropCache();
    cache_.insert(sql, stmt);
    return stmt;
}

// Called after a failed step, once fail() has recorded the reason, because the note is appended to
// that message. SQLite being back in autocommit mode while inTransaction_ is set shows that the
// transaction has gone.
void SqliteEngine::noteLostTransaction() {
    // Some errors (disk full, I/O) make SQLite roll the whole transaction back by itself.
    if (inTransaction_ && sqlite3_get_autocommit(db_)) {
        inTransaction_ = false;
        const QString why = lastError();
        fail(why + QStringLiteral(" (the transaction was rolled back)"));
    }
}

// Binds, steps to the end and resets one statement. A placeholder without a matching parameter is
// bound as NULL. Columns and rows are filled in when keepRows is set and a result is given; a
// negative maxRows means no limit.
bool SqliteEngine::runStatement(const QString& sql, const QVector<QVariant>& parameters,
                                const QVector<bool>& dateColumns, QueryResult* result, int maxRows,
                                bool keepRows, const QStringList& dateNames) {
    QString why;
    sqlite3_stmt* stmt = prepare(sql, &why);
    if (!stmt)
        return fail(why);
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        if (!bindValue(stmt, i, i <= parameters.size() ? parameters.at(i - 1) : QVariant())) {
            // The error text is read before the reset. Statements go back to the cache reset and
            // without bindings on this path as on the others.
            why = sqliteError();
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            return fail(why);
        }
    }
    const int columns = sqlite3_column_count(stmt);
    QVector<bool> isDate(columns, false);
    if (keepRows && result) {
        result->columns.clear();
        result->rows.clear();
        for (int i = 0; i < columns; ++i) {
            ResultColumn c;
            c.name = QString::fromUtf8(sqlite3_column_name(stmt, i));
            const char* decl = sqlite3_column_decltype(stmt, i);
            c.declaredType = decl ? QString::fromUtf8(decl) : QString();
            // An expression such as max(d) has no declared type, so the translation's flags by
            // position are consulted too. Its list of date names counts when it gave no flags at
            // all.
            c.isDate = c.declaredType.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0 ||
                       (i < dateColumns.size() && dateColumns.at(i)) ||
                       (dateColumns.isEmpty() && dateNames.contains(c.name, Qt::CaseInsensitive));
            isDate[i] = c.isDate;
            result->columns.append(c);
        }
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!keepRows || !result || columns == 0)
            continue;
        // Rows beyond the limit are still stepped over, since the loop has to reach SQLITE_DONE
        // for the statement to count as successful.
        if (maxRows >= 0 && result->rows.size() >= maxRows)
            continue;
        QVector<QVariant> row(columns);
        for (int i = 0; i < columns; ++i)
            row[i] = columnValue(stmt, i, isDate.at(i));
        result->rows.append(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        why = sqliteError();
        // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5,
        // SQLITE_BUSY. It is read before the reset, like the message.
        const int code = sqlite3_extended_errcode(db_) & 0xff;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        fail(why, code == SQLITE_BUSY || code == SQLITE_LOCKED);
        noteLostTransaction();
        return false;
    }
    // An unreset statement would keep its read lock, and its bindings would hold on to large blobs
    // while it sits in the cache.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return true;
}

// Runs the statements in order with the same parameters and keeps the rows of the last one. It
// stops at the first failure and leaves undoing the earlier statements to the caller.
bool SqliteEngine::runTranslated(const oraql::Translation& t, QueryResult* result, int maxRows) {
    // The statement's own rows: not those that drawing a sequence value writes, nor the copies of
    // a table that an ALTER TABLE moves.
    const bool countsRows = t.kind == oraql::StatementKind::Insert ||
                            t.kind == oraql::StatementKind::Update ||
                            t.kind == oraql::StatementKind::Delete || t.kind == oraql::StatementKind::Merge;
    // A MERGE carried out as two statements changing 3 and 2 rows reports 5; kinds not listed
    // above report 0.
    qint64 changed = 0;
    for (qsizetype i = 0; i < t.statements.size(); ++i) {
        const bool last = i == t.statements.size() - 1;
        if (!runStatement(t.statements.at(i), t.parameters, t.dateColumns, result, maxRows, last,
                          t.dateColumnNames))
            return false;
        if (countsRows)
            changed += sqlite3_changes64(db_);
    }
    if (result)
        result->rowsAffected = changed;
    return true;
}

bool SqliteEngine::execute(const QString& oracleSql, QueryResult* result, int maxRows) {
    return run(oracleSql, result, maxRows, false);
}

bool SqliteEngine::query(const QString& oracleSql, QueryResult* result, int maxRows) {
    return run(oracleSql, result, maxRows, true);
}

// Common path of execute() and query(), which differ in the readOnly flag given to admit(). That
// decision falls before anything is run: a refusal returns false, and Done returns true with no
// statement left to execute here.
bool SqliteEngine::run(const QString& oracleSql, QueryResult* result, int maxRows, bool readOnly) {
    clearError();
    if (result)
        result->clear();
    oraql::Options options;
    options.parameterise = true;
    options.database = db_;
    const oraql::Translation t = oraql::translateToSqlite(oracleSql, options);
    switch (admit(t, oracleSql, readOnly, inTransaction_, statementNo_)) {
    case Admission::Refused:
        return false;
    case Admission::Done:
        return true;
    case Admission::Run:
        break;
    }

    // Adds the shortened Oracle text to the recorded error while keeping its busy flag, which a
    // plain fail() call would not carry over.
    const auto explain = [&]() {
        return fail(QStringLiteral("%1 in: %2").arg(lastError(), shortened(oracleSql)), lastErrorIsBusy());
    };
    // One statement needs no savepoint: SQLite undoes the partial work of a failing statement by
    // itself.
    if (t.statements.size() == 1 && (inTransaction_ || !t.writes)) {
        if (!runTranslated(t, result, maxRows))
            return explain();
        return true;
    }
    if (inTransaction_) {
        // Several engine statements for one Oracle statement: all or none of them.
        if (!nativeStep("SAVEPOINT oracle_statement"))
            return explain();
        if (!runTranslated(t, result, maxRows)) {
            const QString why = lastError();
            const bool busy = lastErrorIsBusy();
            // If SQLite has rolled the whole transaction back, noteLostTransaction() has cleared
            // the flag and the savepoint is gone with it. Otherwise ROLLBACK TO undoes the work
            // but leaves the savepoint on the stack, so it must be released as well.
            if (inTransaction_) {
                sqlite3_exec(db_, "ROLLBACK TO oracle_statement", nullptr, nullptr, nullptr);
                sqlite3_exec(db_, "RELEASE oracle_statement", nullptr, nullptr, nullptr);
            }
            fail(why, busy);
            return explain();
        }
        return nativeStep("RELEASE oracle_statement") || explain();
    }
    // A write outside a transaction runs in a transaction of its own.
    return runInOwnTransaction([&] { return runTranslated(t, result, maxRows); }, explain);
}

// BEGIN IMMEDIATE takes the write lock at once, so a conflict shows here, after the busy timeout,
// and not at the first write. A transaction already open on this connection is also reported as
// busy. The statement count that admit() receives starts again at 0.
bool SqliteEngine::beginTransaction() {
    clearError();
    if (inTransaction_)
        return fail(QStringLiteral("a transaction is already open on this connection"), true);
    if (faults_.busy)
        return fail(QStringLiteral("injected fault: the database is busy"), true);
    const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const int code = rc & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            return fail(QStringLiteral("the database is locked by another connection (waited %1 ms)")
                            .arg(options_.busyTimeoutMs),
                        true);
        return fail(QStringLiteral("cannot begin a transaction: %1").arg(sqliteError()));
    }
    inTransaction_ = true;
    statementNo_ = 0;
    return true;
}

// A failed commit also ends the transaction. SQLite leaves it open when COMMIT meets a lock, so
// without the rollback the write lock would stay held.
bool SqliteEngine::commit() {
    clearError();
    if (!inTransaction_)
        return fail(QStringLiteral("no transaction is open"));
    if (faults_.failCommit) {
        ++faults_.failedCommits;
        rollback();
        return fail(QStringLiteral("injected fault: the commit failed (the transaction was rolled back)"));
    }
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Copied first, because the rollback replaces the connection's error text.
        const QString why = sqliteError();
        rollback();
        return fail(QStringLiteral("cannot commit: %1").arg(why), (rc & 0xff) == SQLITE_BUSY);
    }
    inTransaction_ = false;
    return true;
}

// Asks SQLite, not inTransaction_, whether there is something to roll back, so it also copes with
// a transaction SQLite has already ended. The flag is cleared either way.
void SqliteEngine::rollback() {
    if (!sqlite3_get_autocommit(db_)) {
        // Statements still being read would keep the transaction open.
        for (sqlite3_stmt* s : std::as_const(cache_))
            sqlite3_reset(s);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    inTransaction_ = false;
}

// Stores the data in the rows whose key column equals the key and returns how many changed: 0 when
// no row has that key, -1 on failure. Views and schemas other than PLRM are refused before any SQL
// is built.
qint64 SqliteEngine::writeBlob(const SchemaObject& table, const QString& column, const QString& keyColumn,
                               const QString& key, const QByteArray& data) {
    clearError();
    if (table.isView || table.schema.compare(QLatin1String("PLRM"), Qt::CaseInsensitive) != 0) {
        fail(QStringLiteral("%1.%2 cannot be written").arg(table.schema, table.name));
        return -1;
    }
    const QString sql =
        QStringLiteral("UPDATE main.%1 SET %2 = ?1 WHERE %3 = ?2")
            .arg(quoteIdentifier(table.name), quoteIdentifier(column), quoteIdentifier(keyColumn));
    if (faults_.failUpload) {
        fail(QStringLiteral("injected fault: the upload failed"));
        return -1;
    }
    qint64 changed = 0;
    const auto write = [&] {
        // The connection's running total is compared: 1041 before and 1042 after means one row
        // changed. The total includes changes made by triggers.
        const qint64 before = sqlite3_total_changes64(db_);
        const bool written = runStatement(sql, {QVariant(data), QVariant(key)}, {}, nullptr, -1, false);
        changed = sqlite3_total_changes64(db_) - before;
        return written;
    };
    // The second callback returns false and adds nothing, so the error already recorded stands.
    const bool ok = inTransaction_ ? write() : runInOwnTransaction(write, [] { return false; });
    return ok ? changed : -1;
}

// Lists the tables and views of both databases under their Oracle schema names, with upper-case
// names. A schema or object that cannot be read is left out and the rest is still returned.
QVector<SchemaObject> SqliteEngine::schemaObjects() {
    clearError();
    QVector<SchemaObject> objects;
    const QList<QPair<QString, QString>> schemas{{QStringLiteral("main"), QStringLiteral("PLRM")},
                                                 {QStringLiteral("his"), QStringLiteral("HIS")}};
    for (const auto& [sqliteName, oracleName] : schemas) {
        // A history writer has no attached "his"; its main database is listed as HIS instead.
        if (historyIsMain_ && sqliteName == QLatin1String("his"))
            continue;
        // In LIKE an underscore matches any character, hence the escape: an unescaped ORA_% would
        // also drop a table named ORACLES.
        const QString list =
            QStringLiteral("SELECT name, type FROM %1.sqlite_schema WHERE type IN ('table','view') "
                           "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                           "AND name NOT LIKE 'ORA\\_%' ESCAPE '\\' ORDER BY name")
                .arg(sqliteName);
        QueryResult names;
        if (!runStatement(list, {}, {}, &names, -1, true))
            continue;
        for (const auto& row : std::as_const(names.rows)) {
            SchemaObject object;
            object.schema = historyIsMain_ ? QStringLiteral("HIS") : oracleName;
            object.name = row.at(0).toString().toUpper();
            object.isView = row.at(1).toString() == QLatin1String("view");
            QueryResult info;
            const QString pragma = QStringLiteral("PRAGMA %1.table_xinfo(%2)")
                                       .arg(sqliteName, quoteIdentifier(row.at(0).toString()));
            if (!runStatement(pragma, {}, {}, &info, -1, true))
                continue;
            for (const auto& c : std::as_const(info.rows)) {
                SchemaColumn column;
                column.name = c.at(1).toString().toUpper();
                column.type = mapType(c.at(2).toString(), &column.length, &column.scale);
                object.columns.append(column);
            }
            objects.append(object);
        }
    }
    return objects;
}

// Overwrites both databases of this engine with those of the source. Each engine needs an attached
// "his", so a history writer cannot take part, and this engine's history must be writable. The
// databases are copied one after the other: if the second fails, main has already been replaced.
bool SqliteEngine::copyFrom(SqliteEngine& source) {
    clearError();
    if (inTransaction_ || source.inTransaction_)
        return fail(QStringLiteral("cannot copy a database inside a transaction"));
    // Cached statements are dropped on both sides so that none of them holds a lock or an outdated
    // plan across the copy.
    dropCache();
    source.dropCache();
    for (const char* schema : {"main", "his"}) {
        sqlite3_backup* backup = sqlite3_backup_init(db_, schema, source.db_, schema);
        if (!backup)
            return fail(
                QStringLiteral("cannot copy the %1 database: %2").arg(QLatin1String(schema), sqliteError()));
        // A page count of -1 copies the whole database in one step.
        const int rc = sqlite3_backup_step(backup, -1);
        // The finish is needed after a failed step too, to release the backup; SQLite leaves the
        // error on the destination connection, where sqliteError() reads it.
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            return fail(
                QStringLiteral("cannot copy the %1 database: %2").arg(QLatin1String(schema), sqliteError()));
    }
    return true;
}
