/*
 * Checks that a failed commit leaves the database as it was, by comparing copies of its tables.
 * failEveryStepOfCommit takes one DatabaseSnapshot at the start, arms the engine's fault plan to
 * strike one statement later on each round, and compares a new snapshot with the first after each
 * attempt. A snapshot turns a row into one line of text and sorts the lines, so differences can
 * compare tables as sorted lists of strings. Problems are reported through ADD_FAILURE and EXPECT
 * macros, which mark the test as failed but do not leave the function by themselves.
 */
#include "CommitFaults.h"

#include "TestHost.h"
#include "data/OracleValues.h"
#include "data/SqliteEngine.h"
#include "data/TdmBasicService.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <sqlite3.h>

namespace {

// A failing step past this many statements means the attempt never gets to its commit.
constexpr int kMostStatements = 1000;

// Text and blobs carry quotes so that they cannot be mistaken for numbers or nulls: the integer 1
// gives 1, the text 1 gives '1', and the text NULL gives 'NULL' while a null gives NULL.
QString cellText(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        return QStringLiteral("NULL");
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        // 17 significant digits tell any two different doubles apart. With 6 digits, 0.1234567 and
        // 0.1234568 would both read 0.123457 and a change between them would go unnoticed.
        return QString::number(sqlite3_column_double(stmt, i), 'g', 17);
    case SQLITE_BLOB: {
        const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                               sqlite3_column_bytes(stmt, i));
        return QStringLiteral("x'") + QString::fromLatin1(bytes.toHex()) + QLatin1Char('\'');
    }
    default: {
        QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                         sqlite3_column_bytes(stmt, i));
        // Doubling the quote, so that O'Neil becomes 'O''Neil', keeps the end of the value clear
        // once the values are joined into a row.
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    }
}

// The rows of one statement, each as its values joined by " | ".
bool readRows(sqlite3* db, const QString& sql, QStringList* rows, QString* error) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        // stmt is null after a failed prepare, and finalizing null does nothing. The error text is
        // copied first because later calls on the connection may replace it.
        sqlite3_finalize(stmt);
        return false;
    }
    const int columns = sqlite3_column_count(stmt);
    int rc;
    // Any code but SQLITE_ROW ends the loop: SQLITE_DONE is the normal end, the rest are errors.
    // Rows read before an error stay in the caller's list.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < columns; ++i)
            values.append(cellText(stmt, i));
        rows->append(values.join(QStringLiteral(" | ")));
    }
    if (rc != SQLITE_DONE)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// Makes a table name usable as an SQL identifier even if it is a keyword or holds odd characters:
// a"b becomes "a""b".
QString quoted(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Keeps reports short: 5 rows give the first 3 and the line "... 2 more", while 3 rows or fewer
// come back unchanged.
QStringList sample(const QStringList& rows) {
    constexpr qsizetype kShown = 3;
    QStringList shown = rows.mid(0, kShown);
    if (rows.size() > kShown)
        shown.append(QStringLiteral("... %1 more").arg(rows.size() - kShown));
    return shown;
}

} // namespace

// Both branches leave the same shape in tables_: a key that starts with main. or his., and a
// sorted list of rows. A table that cannot be read fails the test but is still entered, with
// whatever rows arrived.
DatabaseSnapshot::DatabaseSnapshot(TestHost& host) {
    auto* engine = dynamic_cast<SqliteEngine*>(&host.service().engine());
    if (!engine) {
        // A server engine: every table of the catalogue, read through the engine. Its sequences
        // are no part of the state: the server never takes a drawn value back.
        DbEngine& server = host.service().engine();
        for (const SchemaObject& object : server.schemaObjects()) {
            if (object.isView)
                continue;
            QueryResult result;
            const QString name = object.schema + QLatin1Char('.') + object.name;
            // Named as the embedded engine's snapshot names them.
            const QString key =
                (object.schema == QLatin1String("HIS") ? QStringLiteral("his.") : QStringLiteral("main.")) +
                object.name;
            if (!server.query(QStringLiteral("select * from %1").arg(name), &result))
                ADD_FAILURE() << "cannot read " << name.toStdString() << ": "
                              << server.lastError().toStdString();
            QStringList rows;
            for (const auto& row : std::as_const(result.rows)) {
                QStringList values;
                // Values other than nulls and byte arrays are quoted here, numbers too, so row
                // texts differ from those of cellText. Only snapshots of the same engine can be
                // compared.
                for (const QVariant& v : row)
                    values.append(!v.isValid() ? QStringLiteral("NULL")
                                  : v.typeId() == QMetaType::QByteArray
                                      ? QStringLiteral("x'") + QString::fromLatin1(v.toByteArray().toHex()) +
                                            QLatin1Char('\'')
                                      : QLatin1Char('\'') + oravalue::text(v) + QLatin1Char('\''));
                rows.append(values.join(QStringLiteral(" | ")));
            }
            // The select asks for no order, so equal contents may arrive in a different sequence
            // each time. Sorting removes that difference.
            rows.sort();
            tables_.insert(key, rows);
        }
        return;
    }
    sqlite3* db = engine->handle();
    for (const char* name : {"main", "his"}) {
        const QString schema = QString::fromLatin1(name);
        // sqlite_sequence holds the engine's own counters and belongs to the state; its statistics
        // tables do not.
        const QByteArray list = QStringLiteral("SELECT name FROM %1.sqlite_schema WHERE type = 'table' AND "
                                               "name NOT LIKE 'sqlite\\_stat%' ESCAPE '\\' ORDER BY name")
                                    .arg(schema)
                                    .toUtf8();
        sqlite3_stmt* stmt = nullptr;
        QStringList names;
        int rc = sqlite3_prepare_v2(db, list.constData(), -1, &stmt, nullptr);
        // The body sets rc back to SQLITE_OK so that the condition allows another step. A failed
        // prepare skips the loop and keeps its error code, so the single test for SQLITE_DONE
        // covers both calls.
        while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            names.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
            rc = SQLITE_OK;
        }
        if (rc != SQLITE_DONE)
            ADD_FAILURE() << "cannot list the tables of " << schema.toStdString() << ": "
                          << sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        for (const QString& name : std::as_const(names)) {
            QStringList rows;
            QString error;
            if (!readRows(db, QStringLiteral("SELECT * FROM %1.%2").arg(schema, quoted(name)), &rows, &error))
                ADD_FAILURE() << "cannot read " << name.toStdString() << ": " << error.toStdString();
            rows.sort();
            tables_.insert(schema + QLatin1Char('.') + name, rows);
        }
    }
}

QString DatabaseSnapshot::differences(const DatabaseSnapshot& after) const {
    QStringList names = tables_.keys();
    for (const QString& name : after.tables_.keys()) {
        if (!tables_.contains(name))
            names.append(name);
    }
    QStringList report;
    for (const QString& name : std::as_const(names)) {
        if (!after.tables_.contains(name)) {
            report.append(name + QStringLiteral(": the table is gone"));
            continue;
        }
        // value returns a temporary list, which the const reference keeps alive until the end of
        // the loop body. A table unknown to this snapshot gives an empty list, so its rows all
        // count as added.
        const QStringList& was = tables_.value(name);
        const QStringList& is = after.tables_.value(name);
        if (was == is)
            continue;
        QStringList gone;
        QStringList added;
        // set_difference needs both lists sorted by the same comparison, which the constructor
        // sees to. An updated row appears as its old text in gone and its new text in added.
        // Repeats count: a row held twice before and once after is gone once.
        std::set_difference(was.begin(), was.end(), is.begin(), is.end(), std::back_inserter(gone));
        std::set_difference(is.begin(), is.end(), was.begin(), was.end(), std::back_inserter(added));
        QString entry = name + QLatin1Char(':');
        for (const QString& row : sample(gone))
            entry += QStringLiteral("\n  - ") + row;
        for (const QString& row : sample(added))
            entry += QStringLiteral("\n  + ") + row;
        report.append(entry);
    }
    return report.join(QLatin1Char('\n'));
}

// The number of statements is found by trying. With 3 statements, rounds 1 to 3 fail at their
// statement; round 4 finds no fourth one, fails at the commit and ends the loop with statements at
// 3.
int failEveryStepOfCommit(TestHost& host, const std::function<void()>& attempt,
                          const std::function<void(const ScriptedUser&)>& userWasTold) {
    FaultPlan& faults = host.service().engine().faults();
    // Taken once and used for each comparison, so a change left behind by one attempt cannot
    // become the baseline of the next.
    const DatabaseSnapshot before(host);
    int statements = 0;
    for (int step = 1;; ++step) {
        if (step > kMostStatements) {
            ADD_FAILURE() << "statement " << kMostStatements << " still failed: the commit never ends";
            faults = FaultPlan();
            return statements;
        }
        // Statement `step` fails; a commit with fewer statements fails at its commit instead.
        faults = FaultPlan();
        faults.failStatement = step;
        faults.failCommit = true;
        host.user().clearMessages();
        {
            SCOPED_TRACE(testing::Message()
                         << "attempt with statement " << step << " (or else the commit) failed");
            attempt();
        }
        // The counters are copied before the reset wipes them. The reset comes before the new
        // snapshot, because that may read through this same engine and must not run with a fault
        // armed.
        const FaultPlan struck = faults;
        faults = FaultPlan();
        const bool atStatement = struck.failedStatements > 0;
        const std::string where =
            atStatement ? "after statement " + std::to_string(step) + " failed"
                        : "after the commit failed (" + std::to_string(statements) + " statements ran)";
        SCOPED_TRACE(where);
        // An attempt that never reaches the database, for instance because a form refused its
        // input, would change nothing and so look like a clean rollback. It ends the run instead.
        if (!atStatement && struck.failedCommits == 0) {
            ADD_FAILURE() << "the attempt reached neither statement " << step << " nor a commit";
            return statements;
        }
        if (atStatement && struck.failedCommits > 0)
            ADD_FAILURE() << "the commit went on after a failed statement";
        const QString changed = before.differences(DatabaseSnapshot(host));
        EXPECT_TRUE(changed.isEmpty()) << "tables changed:\n" << changed.toStdString();
        userWasTold(host.user());
        // The commit was struck, so the transaction had fewer than step statements and each of
        // them has had its turn.
        if (!atStatement)
            break;
        statements = step;
    }
    // After the return, the user holds only the messages of the successful attempt.
    host.user().clearMessages();
    {
        SCOPED_TRACE("attempt without a fault");
        attempt();
    }
    EXPECT_EQ(faults.failedStatements + faults.failedCommits, 0);
    EXPECT_FALSE(before.differences(DatabaseSnapshot(host)).isEmpty())
        << "the attempt without a fault stored nothing";
    return statements;
}
