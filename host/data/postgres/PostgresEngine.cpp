/*
 * Runs Oracle SQL on a PostgreSQL server through one libpq connection. execute and query meet in
 * run, which translates the text, lets admit decide whether to go on, and passes it to
 * runTranslated. From there statements go one by one through runStatement or, inside an open
 * transaction, as a pipeline with a savepoint through runGuarded. takeResult and cellValue turn
 * server results into Qt values. The translator needs column types, which types() caches until
 * schemaChanged marks them stale. Results passed to failWith or takeResult are freed there, so
 * callers must not touch them afterwards.
 */
#include "PostgresEngine.h"

#include "data/OracleValues.h"

#include <QDateTime>
#include <QRegularExpression>
#include <libpq-fe.h>
#include <utility>

namespace {

// Type oids of pg_type that results and parameters use.
constexpr Oid kBool = 16;
constexpr Oid kBytea = 17;
constexpr Oid kChar = 18;
constexpr Oid kName = 19;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kText = 25;
constexpr Oid kOid = 26;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kBpchar = 1042;
constexpr Oid kVarchar = 1043;
constexpr Oid kDate = 1082;
constexpr Oid kTimestamp = 1114;
constexpr Oid kTimestampTz = 1184;
constexpr Oid kNumeric = 1700;

// When this many prepared statements exist, plan() drops them all and starts counting afresh,
// which bounds what the server has to keep for this connection.
constexpr int kPreparedLimit = 512;
// Installing the helper functions is serialised across connections by this advisory lock.
constexpr qint64 kRuntimeLock = 0x51756f726c697468;

// Doubling the inner quotes keeps the name one identifier: a"b becomes "a""b".
QString quoteIdentifier(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// A value of a key=value connection string, quoted as libpq reads it.
QString conninfoValue(const QString& value) {
    QString v = value;
    // Backslashes go first; the other order would double the backslash just put before each quote.
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// The highest $n the statement uses outside quotes: libpq wants exactly that many values.
int parameterCount(const QString& sql) {
    int most = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Skips to the closing quote. A doubled quote inside a literal, as in 'it''s', reads
            // as two literals side by side, so no $n within is counted.
            for (++i; i < n && sql.at(i) != c; ++i) {
            }
            continue;
        }
        // A $ after a letter, digit or underscore belongs to an identifier, so a$1 is not a
        // parameter while =$1 is.
        if (c == QLatin1Char('$') && i + 1 < n && sql.at(i + 1).isDigit() &&
            (i == 0 || !(sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == QLatin1Char('_')))) {
            int value = 0;
            qsizetype j = i + 1;
            for (; j < n && sql.at(j).isDigit(); ++j)
                value = value * 10 + sql.at(j).digitValue();
            // The maximum, not a count: '$2 = $1 or $2 = 0' yields 2, because a repeated number
            // uses one value.
            most = std::max(most, value);
            i = j - 1;
        }
    }
    return most;
}

// The Oracle name of a column type as format_type() spells it.
QString oracleType(const QString& pgType, int* length, int* scale) {
    *length = 0;
    *scale = -1;
    // Catches length or precision and an optional scale: numeric(12,2) gives 12 and 2, character
    // varying(50) gives 50 and no scale.
    static const QRegularExpression modifier(QStringLiteral("\\((\\d+)(?:,(-?\\d+))?\\)"));
    const QRegularExpressionMatch m = modifier.match(pgType);
    if (pgType.startsWith(QLatin1String("character")) || pgType == QLatin1String("name")) {
        if (m.hasMatch())
            *length = m.captured(1).toInt();
        return QStringLiteral("VARCHAR2");
    }
    if (pgType == QLatin1String("text"))
        return QStringLiteral("CLOB");
    if (pgType.startsWith(QLatin1String("timestamp")) || pgType == QLatin1String("date"))
        return QStringLiteral("DATE");
    if (pgType == QLatin1String("bytea"))
        return QStringLiteral("BLOB");
    if (pgType.startsWith(QLatin1String("numeric")) && m.hasMatch()) {
        *length = m.captured(1).toInt();
        *scale = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    } else if (pgType == QLatin1String("smallint") || pgType == QLatin1String("integer") ||
               pgType == QLatin1String("bigint")) {
        *length = pgType == QLatin1String("bigint") ? 19 : 10;
        *scale = 0;
    }
    // Whatever was not matched above ends here too, for example double precision or a numeric
    // without precision, with length 0 and scale -1 for 'not known'.
    return QStringLiteral("NUMBER");
}

oraql::ColumnClass columnClassOf(const QString& oracle) {
    if (oracle == QLatin1String("VARCHAR2") || oracle == QLatin1String("CLOB"))
        return oraql::ColumnClass::Text;
    if (oracle == QLatin1String("NUMBER"))
        return oraql::ColumnClass::Number;
    if (oracle == QLatin1String("DATE"))
        return oraql::ColumnClass::Date;
    if (oracle == QLatin1String("BLOB"))
        return oraql::ColumnClass::Blob;
    return oraql::ColumnClass::Unknown;
}

// How a result column declares itself, as the embedded engine names declared types; expressions
// (no table column behind them) declare nothing.
QString declaredType(const PGresult* res, int i) {
    if (PQftable(res, i) == InvalidOid)
        return QString();
    const int mod = PQfmod(res, i);
    switch (PQftype(res, i)) {
    case kVarchar:
        // The type modifier of a varchar is its length plus 4: 54 stands for VARCHAR2(50). Without
        // a declared length it is -1, so no length is printed.
        return mod > 4 ? QStringLiteral("VARCHAR2(%1)").arg(mod - 4) : QStringLiteral("VARCHAR2");
    case kBpchar:
        return mod > 4 ? QStringLiteral("CHAR(%1)").arg(mod - 4) : QStringLiteral("CHAR");
    case kText:
        return QStringLiteral("CLOB");
    case kNumeric: {
        if (mod < 4)
            return QStringLiteral("NUMBER");
        // Precision sits in the upper 16 bits and scale in the lower ones, after the same offset
        // of 4: for NUMBER(12,2) the modifier is 786438, less 4 is 786434, which is 12 * 65536 +
        // 2.
        const int precision = ((mod - 4) >> 16) & 0xffff;
        const int scale = (mod - 4) & 0xffff;
        return scale == 0 ? QStringLiteral("NUMBER(%1)").arg(precision)
                          : QStringLiteral("NUMBER(%1,%2)").arg(precision).arg(scale);
    }
    case kInt2:
    case kInt4:
    case kInt8:
    case kFloat4:
    case kFloat8:
        return QStringLiteral("NUMBER");
    case kTimestamp:
    case kTimestampTz:
    case kDate:
        return QStringLiteral("DATE");
    case kBytea:
        return QStringLiteral("BLOB");
    default:
        return QString();
    }
}

bool isDateType(Oid type) {
    return type == kTimestamp || type == kTimestampTz || type == kDate;
}

// A number: whole values as qint64, others as double.
QVariant numberValue(const char* text, int length) {
    // Wraps the text without copying it, so s must not outlive the PGresult behind it.
    const QByteArray s = QByteArray::fromRawData(text, length);
    // Whole numbers take the integer path, which keeps all digits, whereas a double is exact only
    // up to 2^53. An integer too long for qint64 falls through to the double.
    if (!s.contains('.') && !s.contains('e') && !s.contains('E')) {
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        if (ok)
            return n;
    }
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok)
        return QString::fromLatin1(s);            // NaN and the like
    constexpr double kExact = 9007199254740992.0; // 2^53
    // '12.00' becomes the integer 12, so a scale in the column does not turn whole values into
    // doubles.
    if (d == static_cast<double>(static_cast<qint64>(d)) && d > -kExact && d < kExact)
        return static_cast<qint64>(d);
    return d;
}

QVariant dateValue(const char* text, int length, Oid type) {
    const QString s = QString::fromLatin1(text, length);
    if (type == kDate)
        return QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
    if (type == kTimestampTz) {
        // Rewrites the server's form to ISO: '2024-01-02 03:04:05+08' becomes
        // '2024-01-02T03:04:05+08:00', which Qt can parse; the result is then converted to local
        // time.
        QString iso = s;
        iso.replace(10, 1, QLatin1Char('T'));
        static const QRegularExpression shortZone(QStringLiteral("([+-]\\d\\d)$"));
        iso.replace(shortZone, QStringLiteral("\\1:00"));
        return QDateTime::fromString(iso, Qt::ISODateWithMs).toLocalTime();
    }
    // The first 19 characters hold the time up to the second; the fraction is added as rounded
    // milliseconds, so '.25' adds 250.
    QDateTime when = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (s.size() > 20 && s.at(19) == QLatin1Char('.'))
        when = when.addMSecs(qRound(QStringView(s).mid(19).toDouble() * 1000));
    return when;
}

QVariant cellValue(const PGresult* res, int row, int i) {
    // SQL NULL has to be tested first, because PQgetvalue returns an empty text for it, which
    // would look like a value.
    if (PQgetisnull(res, row, i))
        return QVariant();
    const char* text = PQgetvalue(res, row, i);
    const int length = PQgetlength(res, row, i);
    const Oid type = PQftype(res, i);
    switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return QByteArray::fromRawData(text, length).toLongLong();
    case kBool:
        return qint64(text[0] == 't' ? 1 : 0);
    case kNumeric:
    case kFloat4:
    case kFloat8:
        return numberValue(text, length);
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return dateValue(text, length, type);
    case kBytea: {
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        // Copies the decoded bytes, because the buffer from PQunescapeBytea is freed on the next
        // line.
        const QByteArray data(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
        PQfreemem(bytes);
        return data;
    }
    case 2278: // void: a function that returns nothing
        return QVariant();
    default:
        return QString::fromUtf8(text, length);
    }
}

// The values of a statement's parameters in libpq's text form; the server takes their types from
// the casts of the translated text (blobs go as bytes).
struct Bound {
    QVector<QByteArray> values;
    QVector<const char*> pointers;
    QVector<int> lengths;
    QVector<int> formats;
    QVector<Oid> types;
    QByteArray signature;

    // count comes from the highest $n in the text. Missing values are sent as null and surplus
    // ones are left out, so libpq gets exactly the number it expects.
    Bound(const QVector<QVariant>& parameters, int count) {
        values.resize(count);
        pointers.resize(count);
        lengths.resize(count);
        formats.resize(count);
        types.resize(count);
        for (int i = 0; i < count; ++i) {
            const QVariant v = i < parameters.size() ? parameters.at(i) : QVariant();
            // Type 0 leaves the choice to the server, which infers it from the statement.
            Oid type = 0;
            bool null = !v.isValid() || v.isNull();
            int format = 0;
            if (!null) {
                switch (v.typeId()) {
                case QMetaType::Double:
                case QMetaType::Float:
                    // 17 significant digits are enough for a double to survive the way through
                    // text unchanged.
                    values[i] = QByteArray::number(v.toDouble(), 'g', 17);
                    break;
                case QMetaType::QByteArray:
                    type = kBytea;
                    // Format 1 sends raw bytes, which spares escaping them; the other values stay
                    // in text format 0.
                    format = 1;
                    values[i] = v.toByteArray();
                    break;
                case QMetaType::QDateTime:
                    type = kTimestamp;
                    // Fractions of a second are dropped, as an Oracle DATE holds whole seconds.
                    values[i] = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
                    break;
                default:
                    // Numbers and texts alike: the translated text casts each value to its type.
                    values[i] = v.toString().toUtf8();
                    break;
                }
            }
            types[i] = type;
            formats[i] = format;
            lengths[i] = static_cast<int>(values.at(i).size());
            // A null pointer is libpq's way to say SQL NULL. The other pointers refer to the
            // buffers in values, so these must not change once the object is built.
            pointers[i] = null ? nullptr : values.at(i).constData();
            // Records the types in order, such as '17,0,' for bytes followed by a text. Step adds
            // this to its key, so equal SQL with other types gets a plan of its own.
            signature += QByteArray::number(type) + ',';
        }
    }
};

// Installed as the notice processor so that server notices do not end up on stderr, which is
// libpq's default.
void quiet(void*, const char*) {}

} // namespace

// The column types of the installed schema, as the printer asks for them.
class PostgresEngine::Types final : public oraql::SchemaTypes {
public:
    // Keys are SCHEMA.TABLE.COLUMN in upper case, the form in which types() fills the table; an
    // absent column counts as Unknown.
    oraql::ColumnClass columnClass(QStringView schema, QStringView table, QStringView column) const override {
        QString key;
        key.reserve(schema.size() + table.size() + column.size() + 2);
        key.append(schema).append(QLatin1Char('.')).append(table).append(QLatin1Char('.')).append(column);
        return classes.value(key.toUpper(), oraql::ColumnClass::Unknown);
    }
    QHash<QString, oraql::ColumnClass> classes;
    QVector<SchemaObject> objects;
};

PostgresEngine::PostgresEngine(const Options& options)
    : options_(options), typesStale_(std::make_shared<bool>(true)) {}

PostgresEngine::~PostgresEngine() {
    if (conn_)
        PQfinish(conn_);
}

// An empty return value means accepted. libpq does the parsing, so key=value strings and URIs are
// both understood, and a password is found in either form.
QString PostgresEngine::checkConnection(const QString& connection) {
    char* message = nullptr;
    const QByteArray text = connection.toUtf8();
    PQconninfoOption* parsed = PQconninfoParse(text.constData(), &message);
    if (!parsed) {
        const QString why = message ? QString::fromUtf8(message).trimmed() : QStringLiteral("out of memory");
        PQfreemem(message);
        return QStringLiteral("the PostgreSQL connection string is not understood: %1").arg(why);
    }
    bool password = false;
    for (PQconninfoOption* o = parsed; o->keyword; ++o) {
        // where() repeats the connection string in messages, so a password in it would be printed
        // there. An empty password setting passes.
        if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val)
            password = true;
    }
    PQconninfoFree(parsed);
    if (password)
        return QStringLiteral(
            "the PostgreSQL connection string holds a password; keep it in libpq's password "
            "file (PGPASSFILE, ~/.pgpass) or use peer authentication instead");
    return QString();
}

// Rebuilds the string from its parsed parts: "host=db1 dbname=a" with database b becomes
// "host='db1' dbname='b'". Text that cannot be parsed is returned as it came.
QString PostgresEngine::withDatabase(const QString& connection, const QString& database) {
    const QByteArray text = connection.toUtf8();
    PQconninfoOption* parsed = PQconninfoParse(text.constData(), nullptr);
    if (!parsed)
        return connection;
    QStringList parts;
    for (PQconninfoOption* o = parsed; o->keyword; ++o) {
        if (qstrcmp(o->keyword, "dbname") == 0 || !o->val || !*o->val)
            continue;
        parts.append(QString::fromUtf8(o->keyword) + QLatin1Char('=') +
                     conninfoValue(QString::fromUtf8(o->val)));
    }
    PQconninfoFree(parsed);
    parts.append(QStringLiteral("dbname=") + conninfoValue(database));
    return parts.join(QLatin1Char(' '));
}

std::unique_ptr<PostgresEngine> PostgresEngine::open(const Options& options, QString* error) {
    const QString why = checkConnection(options.connection);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return nullptr;
    }
    std::unique_ptr<PostgresEngine> engine(new PostgresEngine(options));
    if (!engine->connect(error))
        return nullptr;
    return engine;
}

QString PostgresEngine::where() const {
    return QStringLiteral("PostgreSQL (%1)").arg(options_.connection);
}

bool PostgresEngine::connect(QString* error) {
    // This also serves reconnects, so an old connection is closed first. Prepared statements
    // belong to a server session, so the names remembered below are worthless in a new one.
    if (conn_) {
        PQfinish(conn_);
        conn_ = nullptr;
    }
    prepared_.clear();
    seen_.clear();
    const QByteArray dbname = options_.connection.toUtf8();
    // Rounds milliseconds up to whole seconds, with 2 as the least: 1500 gives 2, 5000 gives 5, 0
    // gives 2.
    const QByteArray timeout = QByteArray::number(std::max(2, (options_.busyTimeoutMs + 999) / 1000));
    const char* keywords[] = {"dbname", "connect_timeout", "client_encoding", "application_name", nullptr};
    const char* values[] = {dbname.constData(), timeout.constData(), "UTF8", "quorlith", nullptr};
    // The final 1 lets dbname carry a whole connection string. Keywords listed after it win over
    // the same settings inside the string.
    conn_ = PQconnectdbParams(keywords, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        // The message is read before PQfinish, which frees the connection object that owns it;
        // libpq wants PQfinish even after a failed attempt.
        const QString why =
            conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QStringLiteral("out of memory");
        if (error)
            *error = QStringLiteral("cannot connect to %1: %2").arg(where(), why);
        if (conn_) {
            PQfinish(conn_);
            conn_ = nullptr;
        }
        return false;
    }
    PQsetNoticeProcessor(conn_, quiet, nullptr);
    // The rest of the code builds on these settings: dateValue parses ISO dates, PQunescapeBytea
    // gets hex text, and unqualified names resolve to plrm or his. lock_timeout is at least 1,
    // because 0 would mean waiting without limit.
    const QString setup =
        QStringLiteral("SET lock_timeout = %1; SET search_path = %2; SET client_min_messages = warning; "
                       "SET datestyle = 'ISO, YMD'; SET bytea_output = hex")
            .arg(QString::number(std::max(1, options_.busyTimeoutMs)),
                 options_.historyIsMain ? QStringLiteral("his") : QStringLiteral("plrm"));
    if (!simple(setup.toUtf8().constData())) {
        if (error)
            *error = QStringLiteral("cannot set up the connection to %1: %2").arg(where(), lastError());
        PQfinish(conn_);
        conn_ = nullptr;
        return false;
    }
    clearError();
    return true;
}

bool PostgresEngine::ensureConnection() {
    if (conn_ && PQstatus(conn_) == CONNECTION_OK)
        return true;
    // The connection was lost (server restarted, network): one new attempt within the timeout.
    inTransaction_ = false;
    QString why;
    if (connect(&why))
        return true;
    return fail(QStringLiteral("the database server cannot be reached (waited %1 ms): %2")
                    .arg(options_.busyTimeoutMs)
                    .arg(why),
                true);
}

std::unique_ptr<DbEngine> PostgresEngine::openHistoryWriter(QString* error) const {
    Options o = options_;
    o.historyIsMain = true;
    std::unique_ptr<PostgresEngine> engine(new PostgresEngine(o));
    // What the history connection creates, this one must see in its column types.
    engine->typesStale_ = typesStale_;
    if (!engine->connect(error))
        return nullptr;
    return engine;
}

QString PostgresEngine::serverError() const {
    return conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QStringLiteral("no connection");
}

// Turns a failed result into lastError(), takes ownership of res and always returns false, so
// callers can return it directly. A null res stands for an error of the connection itself.
bool PostgresEngine::failWith(PGresult* res, const QString& context) {
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    // The code is copied out now, because PQclear below frees the memory that state points to.
    const QByteArray code = state ? QByteArray(state) : QByteArray();
    QString why = res ? QString::fromUtf8(PQresultErrorMessage(res)).trimmed() : serverError();
    if (why.isEmpty())
        why = serverError();
    why.remove(QRegularExpression(QStringLiteral("^ERROR:\\s*")));
    if (res)
        PQclear(res);
    // Waiting too long on another connection's lock, or losing to it, is being busy.
    const bool busy = code == "55P03" || code == "40P01" || code == "40001";
    // Oracle's own words where the system's messages and tests know them.
    if (code == "21000")
        why = QStringLiteral("single-row subquery returns more than one row (%1)").arg(why);
    if (code == "22012")
        why = QStringLiteral("divisor is equal to zero (%1)").arg(why);
    if (code == "22P02" && why.contains(QLatin1String("numeric")))
        why = QStringLiteral("invalid number (%1)").arg(why);
    if (code == "55P03")
        why = QStringLiteral("the rows are locked by another connection (waited %1 ms): %2")
                  .arg(options_.busyTimeoutMs)
                  .arg(why);
    fail(context.isEmpty() ? why : context + why, busy);
    noteLostTransaction();
    return false;
}

// Does nothing unless the connection broke during a transaction. Text and busy flag are read back
// first, because fail() overwrites both.
void PostgresEngine::noteLostTransaction() {
    if (inTransaction_ && (!conn_ || PQstatus(conn_) != CONNECTION_OK)) {
        inTransaction_ = false;
        const QString why = lastError();
        const bool busy = lastErrorIsBusy();
        fail(why + QStringLiteral(" (the connection was lost; the transaction was rolled back)"), busy);
    }
}

// PQexec accepts several statements in one string, stops at the first failing one and returns the
// last result, so connect() can send all its settings at once.
bool PostgresEngine::simple(const char* sql) {
    PGresult* res = PQexec(conn_, sql);
    const ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
        return failWith(res);
    PQclear(res);
    return true;
}

void PostgresEngine::schemaChanged() {
    *typesStale_ = true;
    // Plans prepared before may no longer give the same columns.
    if (!prepared_.isEmpty()) {
        // The server's prepared statements and the prepared_ map are emptied together: a name left
        // in the map alone would make a later PQexecPrepared fail.
        PQclear(PQexec(conn_, "DEALLOCATE ALL"));
        prepared_.clear();
    }
    seen_.clear();
}

const PostgresEngine::Types& PostgresEngine::types() {
    if (types_ && !*typesStale_)
        return *types_;
    auto loaded = std::make_unique<Types>();
    // The order matters for the loop below: plrm before his, since false sorts before true, then
    // by table, then by column position.
    PGresult* res = PQexec(
        conn_, "SELECT upper(n.nspname), upper(c.relname), c.relkind, upper(a.attname), "
               "format_type(a.atttypid, a.atttypmod) FROM pg_catalog.pg_class c "
               "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
               "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
               "WHERE n.nspname IN ('plrm', 'his') AND c.relkind IN ('r', 'p', 'v', 'm') "
               "ORDER BY n.nspname = 'his', upper(c.relname) COLLATE \"C\", a.attnum");
    if (PQresultStatus(res) == PGRES_TUPLES_OK) {
        const int rows = PQntuples(res);
        for (int r = 0; r < rows; ++r) {
            const QString schema = QString::fromUtf8(PQgetvalue(res, r, 0));
            const QString name = QString::fromUtf8(PQgetvalue(res, r, 1));
            if (options_.historyIsMain && schema != QLatin1String("HIS"))
                continue;
            // Columns of one table arrive one after another, so a change of schema or name starts
            // a new object and the following columns join the last one.
            if (loaded->objects.isEmpty() || loaded->objects.last().schema != schema ||
                loaded->objects.last().name != name) {
                SchemaObject o;
                o.schema = schema;
                o.name = name;
                o.isView = *PQgetvalue(res, r, 2) == 'v' || *PQgetvalue(res, r, 2) == 'm';
                loaded->objects.append(o);
            }
            SchemaColumn column;
            column.name = QString::fromUtf8(PQgetvalue(res, r, 3));
            column.type = oracleType(QString::fromUtf8(PQgetvalue(res, r, 4)), &column.length, &column.scale);
            loaded->classes.insert(schema + QLatin1Char('.') + name + QLatin1Char('.') + column.name,
                                   columnClassOf(column.type));
            loaded->objects.last().columns.append(column);
        }
        *typesStale_ = false;
    }
    // A catalogue that cannot be read (in a failed transaction) leaves the types as they were and
    // is read again next time.
    PQclear(res);
    if (*typesStale_ && types_)
        return *types_;
    // Reached with fresh types or, after a failed first read, with an empty set, so there is
    // something to return either way. A reference from an earlier call becomes invalid here.
    types_ = std::move(loaded);
    return *types_;
}

// Marks the cache stale first, so the answer reflects the schema as it is now, including changes
// made through other connections.
QVector<SchemaObject> PostgresEngine::schemaObjects() {
    clearError();
    if (!ensureConnection())
        return {};
    *typesStale_ = true;
    return types().objects;
}

bool PostgresEngine::executeNative(const QString& sql) {
    return queryNative(sql, nullptr);
}

// Sends PostgreSQL text as it is, without translation, admission or savepoint. Column names keep
// the server's spelling here, whereas takeResult turns them to upper case.
bool PostgresEngine::queryNative(const QString& sql, QueryResult* result) {
    clearError();
    if (result)
        result->clear();
    if (!ensureConnection())
        return false;
    PGresult* res = PQexec(conn_, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
        return failWith(res);
    if (result) {
        const int columns = PQnfields(res);
        for (int i = 0; i < columns; ++i)
            result->columns.append(
                {QString::fromUtf8(PQfname(res, i)), declaredType(res, i), isDateType(PQftype(res, i))});
        for (int r = 0; r < PQntuples(res); ++r) {
            QVector<QVariant> row(columns);
            for (int i = 0; i < columns; ++i)
                row[i] = cellValue(res, r, i);
            result->rows.append(std::move(row));
        }
        result->rowsAffected = QByteArray(PQcmdTuples(res)).toLongLong();
    }
    PQclear(res);
    // Native text may have changed the schema.
    schemaChanged();
    return true;
}

// Runs the runtime statements in one transaction of its own, so a partial set does not stay
// behind. An open transaction is refused, as this BEGIN and COMMIT would interfere with it.
bool PostgresEngine::installRuntime(QString* error) {
    clearError();
    if (inTransaction_ || !ensureConnection()) {
        if (error)
            *error = inTransaction_ ? QStringLiteral("a transaction is open") : lastError();
        return false;
    }
    bool ok = simple("BEGIN");
    // The lock belongs to the transaction and is released by COMMIT or ROLLBACK alike, so no
    // unlock call is needed.
    ok = ok &&
         simple(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kRuntimeLock).toUtf8().constData());
    bool refused = false;
    for (const QString& s : oraql::postgresRuntimeStatements()) {
        if (!ok)
            break;
        PGresult* res = PQexec(conn_, s.toUtf8().constData());
        if (PQresultStatus(res) == PGRES_COMMAND_OK || PQresultStatus(res) == PGRES_TUPLES_OK) {
            PQclear(res);
            continue;
        }
        // state points into res, which failWith frees, so the comparison has to happen before that
        // call.
        const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        // A role that does not own the functions uses them as their owner installed them.
        refused = state && qstrcmp(state, "42501") == 0;
        ok = failWith(res);
    }
    if (ok)
        ok = simple("COMMIT");
    if (!ok) {
        const QString why = lastError();
        PQclear(PQexec(conn_, "ROLLBACK"));
        // 42501 is PostgreSQL's 'insufficient privilege'. The rollback has undone the attempt, and
        // the functions already there are used as they are, so this counts as success.
        if (refused) {
            clearError();
            return true;
        }
        if (error)
            *error = QStringLiteral("cannot install the SQL functions on %1: %2").arg(where(), why);
        return fail(why);
    }
    schemaChanged();
    return true;
}

// One server statement about to be sent: its text, values and prepared name.
struct PostgresEngine::Step {
    QByteArray text;
    Bound bound;
    QString key;
    QByteArray name;      // prepared statement to run; empty: run unprepared
    bool prepare = false; // prepare `name` first
    // The parameter types are part of the key. bound must stay declared before key, because
    // members are initialised in that order and key reads the signature of bound.
    Step(const QString& sql, const QVector<QVariant>& parameters)
        : text(sql.toUtf8()), bound(parameters, parameterCount(sql)),
          key(sql + QLatin1Char('\x1f') + QString::fromLatin1(bound.signature)) {}
    int count() const { return static_cast<int>(bound.values.size()); }
};

// Decides how a step is sent: the first time its key is seen it runs unprepared, the second time
// it is marked for preparing, and later runs reuse the name. A one-off statement thus costs no
// extra prepare.
void PostgresEngine::plan(Step& step) {
    step.name = prepared_.value(step.key);
    if (!step.name.isEmpty() || ++seen_[step.key] < 2)
        return;
    // A shape that comes back is prepared once, so the server plans it once.
    if (prepared_.size() >= kPreparedLimit) {
        PQclear(PQexec(conn_, "DEALLOCATE ALL"));
        prepared_.clear();
        seen_.clear();
    }
    step.name = "quorlith_" + QByteArray::number(++preparedNo_);
    step.prepare = true;
}

// Consumes res in all cases. changed adds up across the server statements that make up one Oracle
// statement, and keepRows is set for the last of them, whose rows are the answer.
bool PostgresEngine::takeResult(PGresult* res, QueryResult* result, int maxRows, bool keepRows,
                                qint64* changed) {
    const ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        return failWith(res);
    if (changed)
        *changed += QByteArray(PQcmdTuples(res)).toLongLong();
    if (keepRows && result) {
        result->columns.clear();
        result->rows.clear();
        const int columns = PQnfields(res);
        for (int i = 0; i < columns; ++i) {
            ResultColumn c;
            c.name = QString::fromUtf8(PQfname(res, i)).toUpper();
            c.declaredType = declaredType(res, i);
            // The server knows every date by its type.
            c.isDate = isDateType(PQftype(res, i));
            result->columns.append(c);
        }
        int rows = PQntuples(res);
        // A negative maxRows means no limit, and 0 keeps the columns but no rows. The cut happens
        // here, after the server has sent the full result.
        if (maxRows >= 0)
            rows = std::min(rows, maxRows);
        result->rows.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            QVector<QVariant> row(columns);
            for (int i = 0; i < columns; ++i)
                row[i] = cellValue(res, r, i);
            result->rows.append(std::move(row));
        }
    }
    PQclear(res);
    return true;
}

bool PostgresEngine::runStatement(const QString& sql, const QVector<QVariant>& parameters,
                                  QueryResult* result, int maxRows, bool keepRows, qint64* changed) {
    Step step(sql, parameters);
    plan(step);
    if (step.prepare) {
        PGresult* made = PQprepare(conn_, step.name.constData(), step.text.constData(), step.count(),
                                   step.bound.types.constData());
        // The name enters prepared_ only after success; otherwise the next run would execute a
        // statement the server does not know.
        if (PQresultStatus(made) != PGRES_COMMAND_OK)
            return failWith(made);
        PQclear(made);
        prepared_.insert(step.key, step.name);
    }
    PGresult* res =
        step.name.isEmpty()
            ? PQexecParams(conn_, step.text.constData(), step.count(), step.bound.types.constData(),
                           step.bound.pointers.constData(), step.bound.lengths.constData(),
                           step.bound.formats.constData(), 0)
            : PQexecPrepared(conn_, step.name.constData(), step.count(), step.bound.pointers.constData(),
                             step.bound.lengths.constData(), step.bound.formats.constData(), 0);
    return takeResult(res, result, maxRows, keepRows, changed);
}

// Inside a transaction an Oracle statement fails alone, as on Oracle: its server statements run
// between a savepoint and its release, sent together in one round trip, and a failure goes back
// to the savepoint, so the transaction goes on.
bool PostgresEngine::runGuarded(const oraql::Translation& t, QueryResult* result, int maxRows,
                                qint64* changed) {
    std::vector<Step> steps;
    steps.reserve(static_cast<size_t>(t.statements.size()));
    for (const QString& sql : t.statements) {
        steps.emplace_back(sql, t.parameters);
        plan(steps.back());
    }
    if (PQenterPipelineMode(conn_) != 1)
        return fail(QStringLiteral("cannot send statements: %1").arg(serverError()));
    bool sent =
        PQsendQueryParams(conn_, "SAVEPOINT oracle_statement", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    // sent stays false after the first failure, so the remaining commands are skipped and the
    // check after the sync reports it.
    for (const Step& step : steps) {
        if (sent && step.prepare)
            sent = PQsendPrepare(conn_, step.name.constData(), step.text.constData(), step.count(),
                                 step.bound.types.constData()) == 1;
        if (sent)
            sent = step.name.isEmpty()
                       ? PQsendQueryParams(conn_, step.text.constData(), step.count(),
                                           step.bound.types.constData(), step.bound.pointers.constData(),
                                           step.bound.lengths.constData(), step.bound.formats.constData(),
                                           0) == 1
                       : PQsendQueryPrepared(conn_, step.name.constData(), step.count(),
                                             step.bound.pointers.constData(), step.bound.lengths.constData(),
                                             step.bound.formats.constData(), 0) == 1;
    }
    if (sent)
        sent = PQsendQueryParams(conn_, "RELEASE SAVEPOINT oracle_statement", 0, nullptr, nullptr, nullptr,
                                 nullptr, 0) == 1;
    // The sync closes the batch: after an error the server skips the commands up to it and then
    // accepts new ones again.
    if (sent)
        sent = PQpipelineSync(conn_) == 1;
    if (!sent) {
        fail(QStringLiteral("cannot send statements: %1").arg(serverError()));
        PQexitPipelineMode(conn_);
        noteLostTransaction();
        return false;
    }
    // The results in the order sent: one per command, each followed by a null; then the sync.
    bool ok = true;
    QString why;
    bool busy = false;
    // Reads the result of one command and the null after it. The return value tells whether the
    // stream still yields results, not whether the command succeeded; success is tracked in ok,
    // while why and busy keep the first failure.
    auto next = [&](bool take, QueryResult* rows, bool keepRows) {
        PGresult* res = PQgetResult(conn_);
        if (!res) {
            ok = false;
            return false;
        }
        bool good = true;
        if (!ok) {
            PQclear(res); // aborted after the first failure
        } else if (take) {
            good = takeResult(res, rows, maxRows, keepRows, changed);
        } else {
            const ExecStatusType status = PQresultStatus(res);
            good = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
            good ? PQclear(res) : (void)failWith(res);
        }
        if (ok && !good) {
            ok = false;
            why = lastError();
            busy = lastErrorIsBusy();
        }
        // The null ends this command's results; leaving it unread would shift the following
        // results by one.
        while (PGresult* extra = PQgetResult(conn_))
            PQclear(extra);
        return true;
    };
    bool reading = next(false, nullptr, false);
    for (size_t i = 0; reading && i < steps.size(); ++i) {
        if (steps[i].prepare) {
            const bool before = ok;
            reading = next(false, nullptr, false);
            // Entered only when the prepare itself succeeded; one skipped after an earlier error
            // does not exist on the server.
            if (before && ok)
                prepared_.insert(steps[i].key, steps[i].name);
        }
        if (reading)
            reading = next(true, result, i + 1 == steps.size());
    }
    if (reading)
        reading = next(false, nullptr, false);
    // The sync.
    if (PGresult* res = PQgetResult(conn_))
        PQclear(res);
    PQexitPipelineMode(conn_);
    // The results stopped early although no command had reported a failure, so the connection is
    // asked for the reason.
    if (!reading && ok) {
        ok = false;
        why = serverError();
    }
    if (ok)
        return true;
    // ROLLBACK TO undoes the work but keeps the savepoint, so it is released too; otherwise
    // savepoints would pile up in a long transaction.
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) {
        PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT oracle_statement"));
        PQclear(PQexec(conn_, "RELEASE SAVEPOINT oracle_statement"));
    }
    fail(why, busy);
    noteLostTransaction();
    return false;
}

bool PostgresEngine::runTranslated(const oraql::Translation& t, QueryResult* result, int maxRows) {
    const bool countsRows = t.kind == oraql::StatementKind::Insert ||
                            t.kind == oraql::StatementKind::Update ||
                            t.kind == oraql::StatementKind::Delete || t.kind == oraql::StatementKind::Merge;
    // Stays 0 for statements that are not inserts, updates, deletes or merges, because a select's
    // row count would otherwise show up as affected rows.
    qint64 changed = 0;
    if (inTransaction_) {
        if (!runGuarded(t, result, maxRows, countsRows ? &changed : nullptr))
            return false;
    } else {
        for (qsizetype i = 0; i < t.statements.size(); ++i) {
            const bool last = i == t.statements.size() - 1;
            if (!runStatement(t.statements.at(i), t.parameters, result, maxRows, last,
                              countsRows ? &changed : nullptr))
                return false;
        }
    }
    if (result)
        result->rowsAffected = changed;
    const bool ddl = t.kind == oraql::StatementKind::CreateTable ||
                     t.kind == oraql::StatementKind::CreateView ||
                     t.kind == oraql::StatementKind::AlterTable || t.kind == oraql::StatementKind::DropView;
    if (ddl)
        schemaChanged();
    return true;
}

// options.types points at the engine's cache, which types() refreshes when stale; that may query
// the server, so the connection must be up.
oraql::Translation PostgresEngine::translate(const QString& oracleSql, bool parameterise) {
    oraql::PostgresOptions options;
    options.parameterise = parameterise;
    options.types = &types();
    options.historyIsMain = options_.historyIsMain;
    return oraql::translateToPostgres(oracleSql, options);
}

bool PostgresEngine::execute(const QString& oracleSql, QueryResult* result, int maxRows) {
    return run(oracleSql, result, maxRows, false);
}

bool PostgresEngine::query(const QString& oracleSql, QueryResult* result, int maxRows) {
    return run(oracleSql, result, maxRows, true);
}

bool PostgresEngine::run(const QString& oracleSql, QueryResult* result, int maxRows, bool readOnly) {
    clearError();
    if (result)
        result->clear();
    // No reconnect inside a transaction: a new connection would silently lose the earlier
    // statements of that transaction.
    if (!inTransaction_ && !ensureConnection())
        return false;
    const oraql::Translation t = translate(oracleSql, true);
    // admit may settle the statement by itself: Refused ends in false and Done in true, both
    // without sending it.
    switch (admit(t, oracleSql, readOnly, inTransaction_, statementNo_)) {
    case Admission::Refused:
        return false;
    case Admission::Done:
        return true;
    case Admission::Run:
        break;
    }

    // Adds the Oracle statement to the error, because the server's message refers to the
    // translated text.
    const auto explain = [&]() {
        return fail(QStringLiteral("%1 in: %2").arg(lastError(), shortened(oracleSql)), lastErrorIsBusy());
    };
    // A single server statement that does not write needs no transaction. Several statements get
    // one even if they only read, so that they run as a unit.
    if (inTransaction_ || (t.statements.size() == 1 && !t.writes))
        return runTranslated(t, result, maxRows) || explain();
    // A write outside a transaction runs in a transaction of its own.
    return runInOwnTransaction([&] { return runTranslated(t, result, maxRows); }, explain);
}

bool PostgresEngine::beginTransaction() {
    clearError();
    if (inTransaction_)
        return fail(QStringLiteral("a transaction is already open on this connection"), true);
    if (faults_.busy)
        return fail(QStringLiteral("injected fault: the database is busy"), true);
    if (!ensureConnection())
        return false;
    // A server restart may show up only when something is sent, so BEGIN is tried once more on a
    // new connection. If the connection is fine, the failure has another cause and no retry
    // follows.
    if (!simple("BEGIN")) {
        // The server went away since the last statement: one new connection, then give up.
        if (PQstatus(conn_) == CONNECTION_OK || !ensureConnection() || !simple("BEGIN"))
            return fail(QStringLiteral("cannot begin a transaction on %1: %2").arg(where(), lastError()),
                        true);
    }
    inTransaction_ = true;
    statementNo_ = 0;
    return true;
}

bool PostgresEngine::commit() {
    clearError();
    if (!inTransaction_)
        return fail(QStringLiteral("no transaction is open"));
    if (faults_.failCommit) {
        ++faults_.failedCommits;
        rollback();
        return fail(QStringLiteral("injected fault: the commit failed (the transaction was rolled back)"));
    }
    // In this state the server would answer COMMIT with a rollback and report no error, so the
    // case is caught first.
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        // The server keeps nothing of a transaction in which a statement failed.
        rollback();
        return fail(
            QStringLiteral("cannot commit: a statement of the transaction failed (the transaction was "
                           "rolled back)"));
    }
    PGresult* res = PQexec(conn_, "COMMIT");
    if (PQresultStatus(res) != PGRES_COMMAND_OK) {
        // Cleared before failWith, so noteLostTransaction does not add its text about a lost
        // connection to the commit error.
        inTransaction_ = false;
        failWith(res, QStringLiteral("cannot commit: "));
        rollback();
        return false;
    }
    // A COMMIT of a failed transaction succeeds as a command but carries the tag ROLLBACK; the tag
    // has to be read before PQclear.
    const bool rolledBack = qstrcmp(PQcmdStatus(res), "ROLLBACK") == 0;
    PQclear(res);
    inTransaction_ = false;
    if (rolledBack)
        return fail(QStringLiteral("cannot commit: the server rolled the transaction back"));
    return true;
}

// Without a live connection or an open server transaction this sends nothing, so a second call
// does no harm. The flag is cleared in any case, because the server drops the work of a lost
// connection itself.
void PostgresEngine::rollback() {
    if (conn_ && PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE)
        PQclear(PQexec(conn_, "ROLLBACK"));
    inTransaction_ = false;
}

// Returns the number of rows changed, or -1 with the reason in lastError(); 0 means the key
// matched nothing and is not an error here.
qint64 PostgresEngine::writeBlob(const SchemaObject& table, const QString& column, const QString& keyColumn,
                                 const QString& key, const QByteArray& data) {
    clearError();
    if (table.isView || table.schema.compare(QLatin1String("PLRM"), Qt::CaseInsensitive) != 0) {
        fail(QStringLiteral("%1.%2 cannot be written").arg(table.schema, table.name));
        return -1;
    }
    // The names come from the catalogue, which the server folds to lower case.
    const QString sql = QStringLiteral("UPDATE plrm.%1 SET %2 = $1 WHERE %3 = $2")
                            .arg(quoteIdentifier(table.name.toLower()), quoteIdentifier(column.toLower()),
                                 quoteIdentifier(keyColumn.toLower()));
    if (faults_.failUpload) {
        fail(QStringLiteral("injected fault: the upload failed"));
        return -1;
    }
    qint64 changed = 0;
    const auto write = [&] {
        // The data is a QByteArray, so Bound sends it as binary bytes; the key goes as text, and
        // the server infers its type from the key column.
        return runStatement(sql, {QVariant(data), QVariant(key)}, nullptr, -1, false, &changed);
    };
    const bool ok = inTransaction_ ? write() : runInOwnTransaction(write, [] { return false; });
    return ok ? changed : -1;
}
