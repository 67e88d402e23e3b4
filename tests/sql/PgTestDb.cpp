/*
 * Runs Oracle statements against a temporary PostgreSQL database and gives back the rows as text
 * that can be compared with the SQLite runner's. A statement is translated with the column classes
 * of the current schema, each resulting statement is executed, and the cells are rewritten into
 * the common notation. The constructor creates the database and installs the helper functions;
 * then the fixture is loaded and a transaction opened, within which savepoints separate the cases.
 * Two flags shared by the run and exec paths tell when the column classes must be read again.
 */
#include "PgTestDb.h"

#include "sql/SqlScript.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <libpq-fe.h>

namespace {

// These are the fixed object ids of PostgreSQL's built-in types, as PQftype reports them for a
// result column.
constexpr Oid kBool = 16;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kNumeric = 1700;
constexpr Oid kBytea = 17;
constexpr Oid kTimestamp = 1114;

QString serverMessage(const PGconn* conn) {
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

QString connectionString() {
    return QString::fromLocal8Bit(qgetenv("QUORLITH_TEST_PG"));
}

QString withDatabase(const QString& conninfo, const QString& name) {
    return conninfo + QStringLiteral(" dbname=") + name; // a later keyword wins
}

// A number as the SQLite runner shows it: integers in full, else 15 significant digits.
QString numberText(const QString& text) {
    // Text without a point or exponent is returned untouched, so a long integer never passes
    // through a double and keeps all its digits.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'E'))
        return text;
    QString t = text;
    if (!t.contains(u'e') && !t.contains(u'E')) {
        // A numeric keeps the zeros of its scale: "12.500" becomes "12.5", and "3.00" becomes "3."
        // and then "3". The loop stops at the point, so the zeros of "100.00" before it survive.
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.')) {
            t.chop(1);
            return t == u"-0" ? QStringLiteral("0") : t;
        }
    }
    return QString::number(t.toDouble(), 'g', 15);
}

// A timestamp as a day number since 1899-12-30, as the SQLite engine stores DATE.
QString dayNumberText(const QString& text) {
    QDateTime at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Fractional seconds do not fit the format, so the text is cut to its first 19 characters, the
    // length of a date and time in whole seconds.
    if (!at.isValid())
        at = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The parsed value counts as local time. Relabelling it as UTC keeps the clock reading, so the
    // machine's time zone and summer time cannot shift the day number.
    at.setTimeSpec(Qt::UTC);
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    // Noon on 1899-12-31 is 129600 seconds after the epoch, which gives 1.5.
    const double days = double(epoch.secsTo(at)) / 86400.0;
    return QString::number(days, 'g', 15);
}

QString valueText(const PGresult* res, int row, int column) {
    if (PQgetisnull(res, row, column))
        return QStringLiteral("NULL");
    const QString text = QString::fromUtf8(PQgetvalue(res, row, column), PQgetlength(res, row, column));
    switch (PQftype(res, column)) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kNumeric:
    case kFloat4:
    case kFloat8:
        return numberText(text);
    case kBool:
        return text == u"t" ? QStringLiteral("1") : QStringLiteral("0");
    case kBytea:
        // In hex format a bytea value is "\x" followed by two digits per byte, so 8 characters
        // mean 3 bytes. Only the length is shown.
        return QStringLiteral("<blob %1>").arg((text.size() - 2) / 2);
    case kTimestamp:
        return dayNumberText(text);
    default:
        return text;
    }
}

} // namespace

// The classes of the installed schema's columns, read once.
class PgTestDb::Types : public oraql::SchemaTypes {
public:
    // Takes a snapshot of the columns on the given connection; later schema changes do not reach
    // it. If the query fails, the table stays empty and every lookup answers Unknown.
    explicit Types(PGconn* conn) {
        PGresult* res =
            PQexec(conn, "SELECT upper(table_schema), upper(table_name), upper(column_name), data_type "
                         "FROM information_schema.columns WHERE table_schema IN ('plrm', 'his')");
        for (int i = 0; PQresultStatus(res) == PGRES_TUPLES_OK && i < PQntuples(res); ++i) {
            const QString type = QString::fromUtf8(PQgetvalue(res, i, 3));
            oraql::ColumnClass c = oraql::ColumnClass::Unknown;
            // These are the type names as information_schema spells them, for example "character
            // varying" or "timestamp without time zone", hence the prefix and substring tests
            // below.
            if (type == u"numeric" || type == u"integer" || type == u"bigint" || type == u"smallint" ||
                type == u"double precision" || type == u"real")
                c = oraql::ColumnClass::Number;
            else if (type.startsWith(u"timestamp") || type == u"date")
                c = oraql::ColumnClass::Date;
            else if (type == u"bytea")
                c = oraql::ColumnClass::Blob;
            else if (type.contains(u"char") || type == u"text")
                c = oraql::ColumnClass::Text;
            // Keys have the form SCHEMA.TABLE.COLUMN in upper case, as the query returns them.
            // columnClass builds the same form without changing case, so callers must pass
            // upper-case names.
            classes_.insert(QString::fromUtf8(PQgetvalue(res, i, 0)) + u'.' +
                                QString::fromUtf8(PQgetvalue(res, i, 1)) + u'.' +
                                QString::fromUtf8(PQgetvalue(res, i, 2)),
                            c);
        }
        PQclear(res);
    }

    oraql::ColumnClass columnClass(QStringView schema, QStringView table, QStringView column) const override {
        QString key;
        key.reserve(schema.size() + table.size() + column.size() + 2);
        key.append(schema).append(u'.').append(table).append(u'.').append(column);
        return classes_.value(key, oraql::ColumnClass::Unknown);
    }

private:
    QHash<QString, oraql::ColumnClass> classes_;
};

QString PgTestDb::unavailableReason() {
    if (connectionString().isEmpty())
        return QStringLiteral("QUORLITH_TEST_PG names no PostgreSQL server (scripts/test starts one)");
    return {};
}

bool PgTestDb::required() {
    return qgetenv("QUORLITH_TEST_PG_REQUIRED") == "1";
}

PgTestDb::PgTestDb() {
    const QString conninfo = connectionString();
    if (conninfo.isEmpty()) {
        error_ = unavailableReason();
        return;
    }
    // The process id keeps test processes running at the same time on one machine out of each
    // other's databases. A leftover with the same name is dropped before the new one is created.
    name_ = QStringLiteral("quorlith_sql_%1").arg(QCoreApplication::applicationPid());
    PGconn* admin = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(admin) != CONNECTION_OK) {
        error_ = QStringLiteral("cannot connect to %1: %2").arg(conninfo, serverMessage(admin));
        PQfinish(admin);
        return;
    }
    PQclear(PQexec(admin, "SET client_min_messages = warning"));
    const QByteArray drop = "DROP DATABASE IF EXISTS " + name_.toUtf8();
    PQclear(PQexec(admin, drop.constData()));
    // template0 can be copied with an encoding other than its own, which PostgreSQL refuses for
    // template1.
    const QByteArray create = "CREATE DATABASE " + name_.toUtf8() + " TEMPLATE template0 ENCODING 'UTF8'";
    PGresult* res = PQexec(admin, create.constData());
    // The error text belongs to the connection, so it is copied before PQfinish frees it.
    if (PQresultStatus(res) != PGRES_COMMAND_OK)
        error_ = QStringLiteral("cannot create the database %1: %2").arg(name_, serverMessage(admin));
    PQclear(res);
    PQfinish(admin);
    if (!error_.isEmpty()) {
        // An empty name tells the destructor that there is no database to drop. The failures
        // further down keep the name, so the new database is still removed.
        name_.clear();
        return;
    }
    conn_ = PQconnectdb(withDatabase(conninfo, name_).toUtf8().constData());
    if (PQstatus(conn_) != CONNECTION_OK) {
        error_ = QStringLiteral("cannot connect to %1: %2").arg(name_, serverMessage(conn_));
        return;
    }
    PQclear(PQexec(conn_, "SET client_min_messages = warning"));
    for (const QString& statement : oraql::postgresRuntimeStatements()) {
        QString why;
        if (!exec(statement, &why)) {
            error_ = QStringLiteral("cannot install the helper functions: %1\n%2").arg(why, statement);
            return;
        }
    }
}

// PostgreSQL does not drop a database that has open sessions, so the test connection is closed
// first and the drop goes through a second connection to the server's own database. Closing also
// discards the transaction still open.
PgTestDb::~PgTestDb() {
    if (conn_)
        PQfinish(conn_);
    if (name_.isEmpty())
        return;
    PGconn* admin = PQconnectdb(connectionString().toUtf8().constData());
    if (PQstatus(admin) == CONNECTION_OK) {
        const QByteArray drop = "DROP DATABASE IF EXISTS " + name_.toUtf8();
        PQclear(PQexec(admin, drop.constData()));
    }
    PQfinish(admin);
}

bool PgTestDb::exec(const QString& sql, QString* error) {
    // Sequences do not roll back with a savepoint (in Oracle neither): the cases roll them back
    // by hand, so that each case, in either mode, draws the same numbers.
    if (sql.startsWith(QLatin1String("ROLLBACK TO"))) {
        PQclear(PQexec(conn_, sql.toUtf8().constData()));
        // This runs after the rollback because a failed statement leaves the transaction aborted,
        // and setval would be refused until the savepoint is restored.
        for (const SequenceState& seq : sequences_) {
            // The called flag decides what comes next: value 7 with true makes the next draw 8
            // (for a step of 1), while value 1 with false makes it 1 itself.
            const QByteArray reset = "SELECT setval('" + seq.name + "', " + seq.value + ", " +
                                     (seq.called ? "true" : "false") +
                                     ") FROM pg_class WHERE oid = to_regclass('" + seq.name + "')";
            PQclear(PQexec(conn_, reset.constData()));
        }
        if (ddlSinceSavepoint_) {
            typesStale_ = true;
            ddlSinceSavepoint_ = false;
        }
        return true;
    }
    if (sql.startsWith(QLatin1String("SAVEPOINT"))) {
        // The state is recorded before the savepoint is set and replaces the earlier one, so only
        // the values of the latest savepoint can be restored.
        sequences_.clear();
        PGresult* seqs =
            PQexec(conn_, "SELECT quote_ident(schemaname) || '.' || quote_ident(sequencename), "
                          "coalesce(last_value, start_value), last_value IS NOT NULL FROM pg_sequences "
                          "WHERE schemaname IN ('plrm', 'his')");
        for (int i = 0; PQresultStatus(seqs) == PGRES_TUPLES_OK && i < PQntuples(seqs); ++i)
            sequences_.push_back(
                {PQgetvalue(seqs, i, 0), PQgetvalue(seqs, i, 1), PQgetvalue(seqs, i, 2)[0] == 't'});
        PQclear(seqs);
    }
    PGresult* res = PQexec(conn_, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(res);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok && error)
        *error = serverMessage(conn_);
    PQclear(res);
    // Rolling back to a savepoint may undo a change of the schema.
    if (ddlSinceSavepoint_) {
        typesStale_ = true;
        ddlSinceSavepoint_ = false;
    }
    return ok;
}

bool PgTestDb::begin(QString* error) {
    return exec(QStringLiteral("BEGIN"), error);
}

// Reads the column classes again only after a schema change. Older snapshots stay in types_, so
// pointers handed out earlier remain valid as long as this object lives.
const oraql::SchemaTypes* PgTestDb::currentTypes() {
    if (typesStale_) {
        types_.push_back(std::make_unique<Types>(conn_));
        typesStale_ = false;
    }
    return types_.back().get();
}

CaseDb::Result PgTestDb::runPostgres(const QString& sql, const QVector<QVariant>& parameters) {
    Result r;
    r.translated = true;
    // The byte arrays own the text that the pointers refer to, so they must live until
    // PQexecParams returns. Both vectors have their full size from the start and do not
    // reallocate.
    std::vector<QByteArray> values(std::size_t(parameters.size()));
    std::vector<const char*> pointers(std::size_t(parameters.size()), nullptr);
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const QVariant& v = parameters[i];
        // A pointer left null is how libpq passes SQL NULL; an empty string would be a different
        // value.
        if (!v.isValid() || v.isNull())
            continue;
        // Seventeen significant digits are enough to bring any double back unchanged; fewer could
        // alter a value on its way to the server.
        values[std::size_t(i)] = v.typeId() == QMetaType::Double ? QByteArray::number(v.toDouble(), 'g', 17)
                                                                 : v.toString().toUtf8();
        pointers[std::size_t(i)] = values[std::size_t(i)].constData();
    }
    // No parameter types are given, so the server infers them from the statement. The final 0 asks
    // for results as text, which valueText depends on.
    PGresult* res = PQexecParams(conn_, sql.toUtf8().constData(), int(parameters.size()), nullptr,
                                 pointers.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        r.error = serverMessage(conn_) + QStringLiteral(" in: ") + sql;
        PQclear(res);
        return r;
    }
    if (status == PGRES_TUPLES_OK) {
        const int columns = PQnfields(res);
        QStringList header;
        for (int i = 0; i < columns; ++i)
            header << QString::fromUtf8(PQfname(res, i));
        r.rows << header.join(u'|');
        for (int row = 0; row < PQntuples(res); ++row) {
            QStringList cells;
            for (int i = 0; i < columns; ++i)
                cells << valueText(res, row, i);
            r.rows << cells.join(u'|');
        }
    }
    // Commands without a row count, such as CREATE TABLE, give an empty string here, which toInt
    // turns into 0.
    r.changes = QByteArray(PQcmdTuples(res)).toInt();
    PQclear(res);
    r.ok = true;
    return r;
}

// The translated flag separates the two kinds of failure: it stays false if the translator refuses
// the statement and is true if PostgreSQL does.
CaseDb::Result PgTestDb::run(const QString& oracle, bool parameterise) {
    Result r;
    oraql::PostgresOptions options;
    options.parameterise = parameterise;
    options.types = currentTypes();
    r.translation = oraql::translateToPostgres(oracle, options);
    if (!r.translation.ok) {
        r.error = r.translation.error;
        return r;
    }
    r.translated = true;
    // Any kind not listed counts as a schema change. A wrong guess in that direction only causes
    // an extra read, while a missed change would leave the translator with outdated column
    // classes.
    const bool changesSchema = r.translation.kind != oraql::StatementKind::Select &&
                               r.translation.kind != oraql::StatementKind::Insert &&
                               r.translation.kind != oraql::StatementKind::Update &&
                               r.translation.kind != oraql::StatementKind::Delete &&
                               r.translation.kind != oraql::StatementKind::Merge;
    // One Oracle statement may become several. They run in order with the same parameters and stop
    // at the first error; the change counts add up, but the rows are those of the last statement.
    for (const QString& statement : r.translation.statements) {
        Result one = runPostgres(statement, r.translation.parameters);
        if (!one.ok) {
            r.error = one.error;
            return r;
        }
        r.changes += one.changes;
        r.rows = one.rows;
    }
    if (changesSchema) {
        typesStale_ = true;
        // The new classes hold only until a rollback undoes the change, so exec has to mark them
        // stale a second time.
        ddlSinceSavepoint_ = true;
    }
    r.ok = true;
    return r;
}

// Builds the database on the first call and shares it afterwards. The result is null if no server
// is configured; if setting it up failed, the object is still returned, so callers must check ok()
// as well.
PgTestDb* postgresFixtureDb() {
    static std::unique_ptr<PgTestDb> db;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so that an unavailable server is not tried again by each test.
        tried = true;
        if (!PgTestDb::unavailableReason().isEmpty())
            return nullptr;
        db = std::make_unique<PgTestDb>();
        QString error;
        if (db->ok() &&
            !db->loadFixture(QDir(SqlTestDb::dataDir()).filePath(QStringLiteral("fixture.sql")), &error))
            qFatal("%s", qPrintable(error));
        // The transaction starts after the fixture is loaded and stays open, since PostgreSQL
        // accepts SAVEPOINT only inside one.
        if (db->ok() && !db->begin(&error))
            qFatal("%s", qPrintable(error));
    }
    return db.get();
}
