/*
 * Runs translated Oracle SQL on an in-memory SQLite database and gives the result back as text.
 * The constructor opens the database, installs the translator's functions and attaches "his";
 * whatever fails there is kept in error_. Then run translates a text and passes each resulting
 * statement to runSqlite, which prepares, binds, steps and renders the rows, while exec runs plain
 * SQLite text without rows. loadFixture belongs to the base class and reaches the engine through
 * the virtual run, exec and engine, so one fixture file serves both engines.
 */
#include "SqlTestDb.h"

#include "sql/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

// Stand-in for the data service's paging function: names its arguments so that tests can see
// what the statement passed.
void getPageRowIds(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A call with ('t', 5, NULL, 20) returns "t|5|NULL|20"; sqlite3_value_text gives a null
    // pointer for an SQL NULL.
    QStringList parts;
    for (int i = 0; i < argc; ++i) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
        parts << (t ? QString::fromUtf8(t) : QStringLiteral("NULL"));
    }
    const QByteArray out = parts.join(u'|').toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, as `out` is gone once this function returns.
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// Renders by the type of the stored value, not the declared one. Fifteen significant digits hide
// binary rounding: 0.1 + 0.2 prints as 0.3, and 2.0 prints as 2, like the integer.
QString valueText(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        return QStringLiteral("NULL");
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return QString::number(sqlite3_column_double(stmt, i), 'g', 15);
    case SQLITE_BLOB:
        return QStringLiteral("<blob %1>").arg(sqlite3_column_bytes(stmt, i));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                 sqlite3_column_bytes(stmt, i));
    }
}

// SQLite numbers parameters from 1, the vector from 0. The shorter of the two counts ends the
// loop, and a parameter left unbound reads as NULL.
bool bind(sqlite3_stmt* stmt, const QVector<QVariant>& parameters, QString* error) {
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count && i <= parameters.size(); ++i) {
        const QVariant& v = parameters[i - 1];
        int rc = SQLITE_OK;
        // Tested before the types, because a null QVariant can still carry a type such as LongLong
        // and would be bound as 0.
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(stmt, i);
        } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            rc = sqlite3_bind_int64(stmt, i, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(stmt, i, v.toDouble());
        } else {
            const QByteArray utf8 = v.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) {
            *error = QStringLiteral("cannot bind ?%1").arg(i);
            return false;
        }
    }
    return true;
}

} // namespace

SqlTestDb::SqlTestDb() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) {
        error_ = QStringLiteral("cannot open an in-memory database");
        return;
    }
    QString error;
    if (!oraql::registerSqliteFunctions(db_, &error)) {
        error_ = error;
        return;
    }
    // Registered for exactly four arguments, so a call with another number fails when the
    // statement is prepared.
    sqlite3_create_function_v2(db_, "GETPAGEROWIDS", 4, SQLITE_UTF8, nullptr, getPageRowIds, nullptr, nullptr,
                               nullptr);
    if (!exec(QStringLiteral("ATTACH DATABASE ':memory:' AS his"), &error))
        error_ = error;
}

SqlTestDb::~SqlTestDb() {
    sqlite3_close(db_);
}

QString SqlTestDb::dataDir() {
    const QByteArray root = qgetenv("QUORLITH_TEST_SOURCE_DIR");
    if (!root.isEmpty())
        return QDir(QString::fromLocal8Bit(root)).filePath(QStringLiteral("tests/sql"));
    // Without the variable: the folder of this source file, which holds the data files too.
    return QFileInfo(QString::fromUtf8(__FILE__)).absolutePath();
}

// Text with several statements runs up to the first that fails; the ones before it keep their
// effect. `error` may be null.
bool SqlTestDb::exec(const QString& sqlite, QString* error) {
    char* message = nullptr;
    const QByteArray utf8 = sqlite.toUtf8();
    if (sqlite3_exec(db_, utf8.constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db_));
    // The message is allocated by SQLite and must go back through sqlite3_free, which accepts
    // null.
    sqlite3_free(message);
    return false;
}

// Prepares the first statement of `sql` and ignores text after it. `ok` is set at the very end, so
// each early return reports a failure.
SqlTestDb::Result SqlTestDb::runSqlite(const QString& sql, const QVector<QVariant>& parameters) {
    Result r;
    r.translated = true;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        r.error = QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" in: ") + sql;
        return r;
    }
    if (!bind(stmt, parameters, &r.error)) {
        // Each way out after the prepare finalises the statement; one left open would keep
        // sqlite3_close from closing the database.
        sqlite3_finalize(stmt);
        return r;
    }
    const int columns = sqlite3_column_count(stmt);
    // The header is added before stepping, so a query without hits gives one line and a statement
    // without result columns none.
    if (columns > 0) {
        QStringList header;
        for (int i = 0; i < columns; ++i)
            header << QString::fromUtf8(sqlite3_column_name(stmt, i));
        r.rows << header.join(u'|');
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < columns; ++i)
            row << valueText(stmt, i);
        r.rows << row.join(u'|');
    }
    if (rc != SQLITE_DONE) {
        r.error = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(stmt);
        return r;
    }
    r.changes = sqlite3_changes(db_);
    sqlite3_finalize(stmt);
    r.ok = true;
    return r;
}

SqlTestDb::Result SqlTestDb::run(const QString& oracle, bool parameterise) {
    Result r;
    oraql::Options options;
    options.parameterise = parameterise;
    options.database = db_;
    r.translation = oraql::translateToSqlite(oracle, options);
    if (!r.translation.ok) {
        r.error = r.translation.error;
        return r;
    }
    r.translated = true;
    // All statements get the same parameter list. Changes add up, 3 and 2 giving 5, while the rows
    // are those of the last statement. A failure stops the loop without undoing the earlier
    // statements.
    for (const QString& statement : r.translation.statements) {
        Result one = runSqlite(statement, r.translation.parameters);
        if (!one.ok) {
            r.error = one.error;
            return r;
        }
        r.changes += one.changes;
        r.rows = one.rows;
    }
    r.ok = true;
    return r;
}

bool CaseDb::loadFixture(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    const QString text = QString::fromUtf8(file.readAll());
    // Sections: Oracle text (translated) and the engines' own text (run as it is on its engine).
    QString oracle;
    // Holds the own text of whichever engine this is, PostgreSQL included.
    QString sqlite;
    bool inSqlite = false;
    bool inOther = false;
    const QString ownSection = QStringLiteral("-- ") + engine();
    // Runs what has been collected and empties it. Called at each section mark, it keeps the
    // statements in file order, so native text can use tables made by the Oracle text above it.
    auto flush = [&]() -> bool {
        for (const QString& s : oraql::splitSqlScript(oracle)) {
            const Result r = run(s);
            if (!r.ok) {
                *error = QStringLiteral("fixture statement failed: %1\n%2").arg(r.error, s);
                return false;
            }
        }
        oracle.clear();
        if (!sqlite.trimmed().isEmpty() && !exec(sqlite, error))
            return false;
        sqlite.clear();
        return true;
    };
    for (const QString& line : text.split(u'\n')) {
        const QString t = line.trimmed();
        // A mark of the other engine sets inOther, and its lines are dropped until the next mark.
        if (t == ownSection || t == u"-- sqlite" || t == u"-- postgresql") {
            if (!flush())
                return false;
            inSqlite = t == ownSection;
            inOther = !inSqlite;
            continue;
        }
        if (t == u"-- oracle") {
            if (!flush())
                return false;
            inSqlite = false;
            inOther = false;
            continue;
        }
        if (!inOther)
            (inSqlite ? sqlite : oracle) += line + u'\n';
    }
    // The last section has no mark after it, so it is run here.
    return flush();
}
