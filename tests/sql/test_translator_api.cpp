// What the data service relies on besides the rows: statement kinds and the write flag, the DATE
// columns of a result, parameters and the shape cache, threads, the per-connection sequence
// state, the SQL functions on a real database file, and the script splitter.

#include "SqlCases.h"
#include "sql/OracleRuntime.h"
#include "sql/OracleTranslator.h"
#include "sql/SqlScript.h"

#include <QDateTime>
#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>
#include <vector>

using oraql::Options;
using oraql::StatementKind;
using oraql::translateToSqlite;
using oraql::Translation;

namespace {

// Translates for SQLite with literals lifted out as parameters, and without a database, so column
// types are unknown to it.
Translation parameterised(const QString& sql) {
    Options o;
    o.parameterise = true;
    return translateToSqlite(sql, o);
}

// A database file with the translator's functions, opened on its own connection.
struct FileDb {
    // Opens or creates the file and installs the functions, which also creates the sequence table
    // in a new file.
    explicit FileDb(const QString& path) {
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // Set before the functions are registered, so that registration, too, waits up to 5
        // seconds for a lock held by another connection instead of failing at once.
        sqlite3_busy_timeout(db, 5000);
        QString error;
        EXPECT_TRUE(oraql::registerSqliteFunctions(db, &error)) << error.toStdString();
    }
    // SQLite refuses to close a connection that still has open statements, which is why one()
    // finalizes each statement it steps.
    ~FileDb() { sqlite3_close(db); }
    // A copy would close the same handle a second time.
    FileDb(const FileDb&) = delete;
    FileDb& operator=(const FileDb&) = delete;

    // Runs translated Oracle SQL; returns the first column of the first row as text.
    QString one(const QString& oracle, QString* error = nullptr) {
        // On failure the result is a null string and the reason goes to the caller's error, if
        // given. On success error is left as it was, so a caller can pass the same variable to
        // several calls and check it once at the end.
        const Translation t = translateToSqlite(oracle);
        if (!t.ok) {
            if (error)
                *error = t.error;
            return QString();
        }
        QString value;
        // One Oracle statement may become several for SQLite. They run in order, and the value
        // comes from the last one that returned a row.
        for (const QString& s : t.statements) {
            sqlite3_stmt* stmt = nullptr;
            // A failed prepare leaves no statement behind, so returning here needs no finalize.
            if (sqlite3_prepare_v2(db, s.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
                if (error)
                    *error = QString::fromUtf8(sqlite3_errmsg(db));
                return QString();
            }
            // One step is enough: it completes a statement without rows, and gives a query its
            // first row.
            const int rc = sqlite3_step(stmt);
            // The text belongs to the statement and is gone after finalize, so it is copied here
            // first. An SQL NULL becomes a null string.
            if (rc == SQLITE_ROW)
                value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            else if (rc != SQLITE_DONE && error)
                *error = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(stmt);
        }
        return value;
    }
    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    sqlite3* db = nullptr;
};

} // namespace

TEST(TranslatorApi, KindsAndTheWriteFlag) {
    struct Case {
        const char* sql;
        StatementKind kind;
        // Independent of the kind: a select that draws nextval writes, since the sequence moves
        // on, while one with currval does not.
        bool writes;
        // How many SQLite statements come out. A merge with both branches gives 2 and with only
        // the insert branch 1; "create or replace view" gives 2 and a plain "create view" 1.
        int statements;
    } const cases[] = {
        {"select * from t_a", StatementKind::Select, false, 1},
        {"select plrm.um_logsn.nextval from dual", StatementKind::Select, true, 1},
        {"select um_logsn.currval from dual", StatementKind::Select, false, 1},
        {"insert into t_a values (1, 'x')", StatementKind::Insert, true, 1},
        {"update t_a set name = 'y'", StatementKind::Update, true, 1},
        {"delete t_a where id = 1", StatementKind::Delete, true, 1},
        {"merge into t_a a using (select 1 id from dual) s on (a.id = s.id) when matched then update set "
         "name = 'z' "
         "when not matched then insert (id) values (s.id)",
         StatementKind::Merge, true, 2},
        {"merge into t_a a using dual on (a.id = 1) when not matched then insert (id) values (1)",
         StatementKind::Merge, true, 1},
        {"create table plrm.t_z (a number)", StatementKind::CreateTable, true, 1},
        {"create sequence plrm.s_z", StatementKind::CreateSequence, true, 1},
        {"create or replace view v_z as select 1 a from dual", StatementKind::CreateView, true, 2},
        {"create view v_z as select 1 a from dual", StatementKind::CreateView, true, 1},
        {"create index i_z on t_a (name)", StatementKind::CreateIndex, true, 1},
    };
    for (const Case& c : cases) {
        const Translation t = translateToSqlite(QString::fromUtf8(c.sql));
        ASSERT_TRUE(t.ok) << c.sql << ": " << t.error.toStdString();
        EXPECT_EQ(t.kind, c.kind) << c.sql;
        EXPECT_EQ(t.writes, c.writes) << c.sql;
        EXPECT_EQ(t.statements.size(), c.statements) << c.sql;
        // A successful translation leaves the error empty and its offset at -1, so callers can
        // tell "no position" from position 0.
        EXPECT_TRUE(t.error.isEmpty());
        EXPECT_EQ(t.errorOffset, -1);
    }
}

TEST(TranslatorApi, DateColumnsOfAResult) {
    SqlTestDb& db = fixtureDb();
    const Translation t = translateToSqlite(QStringLiteral(
        "select sysdate dt, to_date('2024-01-02', 'yyyy-mm-dd') d2, id, add_months(d, 1) m, trunc(d) t, d, "
        "nvl(d, sysdate) n, d - d diff, to_char(d, 'yyyy') y from t_d"));
    ASSERT_TRUE(t.ok) << t.error.toStdString();
    // Flags follow the nine columns in order. Expressions sure to be dates are true: sysdate,
    // to_date, add_months and nvl with sysdate. The bare column d is false, as its declared type
    // tells instead (checked at the end). The difference d - d is a number of days and to_char
    // gives text.
    EXPECT_EQ(t.dateColumns, (QVector<bool>{true, true, false, true, false, false, true, false, false}));
    // Only the flagged columns, under their aliases, in the order of the select list.
    EXPECT_EQ(t.dateColumnNames, (QStringList{"dt", "d2", "m", "n"}));

    // With a star the columns cannot be counted; the names still tell.
    const Translation star = translateToSqlite(QStringLiteral("select t.*, sysdate now from t_d t"));
    ASSERT_TRUE(star.ok);
    EXPECT_TRUE(star.dateColumns.isEmpty());
    EXPECT_EQ(star.dateColumnNames, QStringList{"now"});

    // Plain DATE columns keep their declared type, also through a view and a subquery.
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql =
        translateToSqlite(QStringLiteral("select x.d from (select d from t_d) x")).statements[0].toUtf8();
    // Preparing is enough, because the declared type is known before any row is read. SQLite
    // reports it only for a result column that comes straight from a table column; for an
    // expression there is none.
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &stmt, nullptr), SQLITE_OK);
    EXPECT_STREQ(sqlite3_column_decltype(stmt, 0), "DATE");
    sqlite3_finalize(stmt);
}

TEST(TranslatorApi, ParametersTakeTheLiteralValues) {
    const Translation t = parameterised(
        QStringLiteral("insert into t_b (id, a_id, kind, x) values (-12345, 1.5, '', 'it''s')"));
    ASSERT_TRUE(t.ok) << t.error.toStdString();
    // The minus sign is an operator and stays in the text before ?1, so the value bound is 12345
    // and not -12345.
    EXPECT_EQ(t.statements[0],
              QStringLiteral("INSERT INTO main.t_b (id, a_id, kind, x) VALUES (-?1, ?2, ?3, ?4)"));
    ASSERT_EQ(t.parameters.size(), 4);
    EXPECT_EQ(t.parameters[0].typeId(), QMetaType::LongLong);
    EXPECT_EQ(t.parameters[0].toLongLong(), 12345);
    // The SQLite side passes a decimal as a double, unlike the PostgreSQL side, which keeps it as
    // text.
    EXPECT_EQ(t.parameters[1].typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(t.parameters[1].toDouble(), 1.5);
    // The empty string still takes its mark ?3, with an invalid QVariant as its value, so the
    // numbering of the later marks is not disturbed.
    EXPECT_FALSE(t.parameters[2].isValid()) << "'' is NULL";
    EXPECT_EQ(t.parameters[3].toString(), QStringLiteral("it's"));

    // Without the option every literal stays in the text.
    const Translation plain = translateToSqlite(QStringLiteral("select * from t_a where name = 'a''1'"));
    EXPECT_TRUE(plain.parameters.isEmpty());
    // The quote stays doubled, as the literal is still SQL text here and not a value.
    EXPECT_TRUE(plain.statements[0].contains(QStringLiteral("'a''1'")));
}

// The number in ORDER BY names a column. As a bound value it would be a constant and sort nothing,
// so 2 and 1 must give two different texts.
TEST(TranslatorApi, LiteralsThatShapeTheStatementStayInTheText) {
    const Translation a =
        parameterised(QStringLiteral("select id, name from t_a where id > 1 order by 2 desc"));
    const Translation b =
        parameterised(QStringLiteral("select id, name from t_a where id > 3 order by 1 desc"));
    ASSERT_TRUE(a.ok && b.ok);
    // Without a database the columns' types are unknown: each may be text, ordered as GBK orders it.
    EXPECT_TRUE(a.statements[0].endsWith(QStringLiteral("ORDER BY 2 COLLATE GBK DESC NULLS FIRST")))
        << a.statements[0].toStdString();
    EXPECT_TRUE(b.statements[0].endsWith(QStringLiteral("ORDER BY 1 COLLATE GBK DESC NULLS FIRST")))
        << b.statements[0].toStdString();
    // The literal of the condition is lifted out in the same statements, so it is the first
    // parameter: 1 in one and 3 in the other.
    EXPECT_EQ(a.parameters[0].toLongLong(), 1);
    EXPECT_EQ(b.parameters[0].toLongLong(), 3);

    const Translation r3 = parameterised(QStringLiteral("select id from t_a where rownum <= 3"));
    const Translation r5 = parameterised(QStringLiteral("select id from t_a where rownum <= 5"));
    // The ROWNUM condition turns into a LIMIT that carries the number itself, so 3 and 5 are two
    // shapes.
    EXPECT_TRUE(r3.statements[0].endsWith(QStringLiteral("LIMIT 3")));
    EXPECT_TRUE(r5.statements[0].endsWith(QStringLiteral("LIMIT 5")));

    // An expression column is headed by its text, so its literals are part of the shape.
    const Translation h1 = parameterised(QStringLiteral("select 1 + 1 from dual"));
    const Translation h2 = parameterised(QStringLiteral("select 2 + 2 from dual"));
    EXPECT_NE(h1.statements[0], h2.statements[0]);
}

// Repeats one insert with 50 keys, as the cache would meet it in use, and runs every translation
// to prove that the shared text and its own values fit together.
TEST(TranslatorApi, ARepeatedShapeGivesTheSameStatementAndItsOwnValues) {
    SqlTestDb& db = fixtureDb();
    // The key stands in two places, and arg() fills both with the same number.
    const QString shape = QStringLiteral(
        "insert into plrm.cqjy_spf_fwfhb (id, parentclass, parentid, childclass, childid, sequenceno) "
        "values ('%1', 'TCQJY_SPFDAO', '-201', 'TCQJY_FWFHBDAO', '%1', 1)");
    QString error;
    // The fixture database is shared with other tests, so the inserted rows are undone at the end
    // through this savepoint.
    ASSERT_TRUE(db.exec(QStringLiteral("SAVEPOINT shape"), &error));
    QString first;
    for (int i = 0; i < 50; ++i) {
        // The keys run from -5000 down to -5049.
        const Translation t = parameterised(shape.arg(-5000 - i));
        ASSERT_TRUE(t.ok) << t.error.toStdString();
        if (i == 0)
            first = t.statements[0];
        EXPECT_EQ(t.statements[0], first);
        // Quoted, the key is text as a whole, minus sign included; compare the bare -12345 above,
        // whose sign stays in the statement.
        EXPECT_EQ(t.parameters[0].toString(), QString::number(-5000 - i));
        const SqlTestDb::Result r = db.runSqlite(t.statements[0], t.parameters);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    // Counts what really arrived: 50 rows, the lowest being -5000 - 49 = -5049. to_number makes
    // the comparison numeric, as text would be ordered character by character.
    const SqlTestDb::Result count = db.run(QStringLiteral(
        "select count(*) n, min(to_number(id)) lo from cqjy_spf_fwfhb where to_number(id) <= -5000"));
    EXPECT_EQ(count.rows, (QStringList{"n|lo", "50|-5049"}));
    // ROLLBACK TO undoes the rows but leaves the savepoint in place; RELEASE then removes it.
    db.exec(QStringLiteral("ROLLBACK TO shape"), &error);
    db.exec(QStringLiteral("RELEASE shape"), &error);

    // The cache can be emptied; the translation is the same afterwards.
    oraql::clearTranslationCache();
    // The key -1 was not used before, so the text is rebuilt after the clearing and must not
    // depend on the value.
    EXPECT_EQ(parameterised(shape.arg(-1)).statements[0], first);
}

TEST(TranslatorApi, ACachedShapeNeverStandsInForAnotherStatement) {
    // Each variant, after its shape was cached by the one before, must translate as it does fresh.
    const QStringList variants = {
        QStringLiteral("update t_a set name = 'x' where id = 1"),
        QStringLiteral("update t_a set name = 'y' where id = 2"),
        QStringLiteral("update t_a set name = 'it''s' where id = 3"),
        QStringLiteral("update t_a set name = N'n' where id = 3"),
        QStringLiteral("update t_a set name = q'[q's]' where id = 3"),
        QStringLiteral("update t_a set name = 5 where id = 3"),
        QStringLiteral("update t_a set name = '5' where id = '3'"),
        QStringLiteral("update t_a set name = '' where id = 3.5e2"),
        QStringLiteral("update t_a set name = 'z' where id = 3 "),
        QStringLiteral("update  t_a set name = 'z' where id = 3"),
        QStringLiteral("update t_a set name = 'z' where id = 3 and 1 = 1"),
        QStringLiteral("update t_a set name = 'z' where id = 3x"),
        QStringLiteral("update t_a set name = 'z where id = 3"),
        QStringLiteral("update t_a set name = 'z' where id = 'a' || 'b'"),
        QStringLiteral("update t_a set name = 'z' where id = .5"),
        QStringLiteral("update t_a set name = 'z' where id = 5."),
        QStringLiteral("select id from t_a where id = 1 order by 1"),
        QStringLiteral("select id from t_a where id = 2 order by 2"),
        QStringLiteral("select id from t_a where id = 2 order by 1"),
    };
    // The second round lets the first variant follow the last one, a pair that the first round
    // does not reach.
    for (int round = 0; round < 2; ++round) {
        for (const QString& v : variants) {
            // At this point the cache holds the variant before this one, left there by its fresh
            // translation. Clearing it and translating again gives the result to compare with.
            const Translation cached = parameterised(v);
            oraql::clearTranslationCache();
            const Translation fresh = parameterised(v);
            EXPECT_EQ(cached.ok, fresh.ok) << v.toStdString();
            // Variants that fail are compared too: the unclosed quote must give the same error
            // whether or not a similar shape is in the cache.
            EXPECT_EQ(cached.error, fresh.error) << v.toStdString();
            EXPECT_EQ(cached.statements, fresh.statements) << v.toStdString();
            EXPECT_EQ(cached.parameters, fresh.parameters) << v.toStdString();
        }
    }
}

TEST(TranslatorApi, TranslatesFromSeveralThreadsAtOnce) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 400; ++i) {
                // Every thread and step has its own key: thread 2 at step 7 uses -200007. Steps
                // stay below 100000, so the ranges do not meet.
                const QString key = QString::number(-(t * 100000 + i));
                // A few shapes shared by all threads, values of their own.
                const QString sql =
                    (i % 3 == 0)   ? QStringLiteral("select * from cqjy_fwfhb where cqjy_fwfhsn = '%1'")
                    : (i % 3 == 1) ? QStringLiteral("delete from cqjy_spf_fwfhb where id = '%1'")
                                   : QStringLiteral("update cqjy_fwfhb set fh = '%1' where id = '%1'");
                const Translation tr = parameterised(sql.arg(key));
                // The update holds the key twice, so its first and last parameters are checked;
                // for the shapes with one parameter both are the same entry.
                if (!tr.ok || tr.parameters.isEmpty() || tr.parameters[0].toString() != key ||
                    tr.parameters.last().toString() != key)
                    ++wrong;
                // Each thread empties the cache at steps 0, 50, 100 and so on, while the others
                // are translating, so an entry can vanish at any moment.
                if (i % 50 == 0)
                    oraql::clearTranslationCache();
            }
        });
    }
    // All threads must have ended before the counter they refer to is read.
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(TranslatorApi, ErrorsNamePositionAndConstruct) {
    const Translation t = translateToSqlite(QStringLiteral("select id\nfrom t_a\nwhere id in (1, 2"));
    EXPECT_FALSE(t.ok);
    // A failed translation hands out no statements, not even a part.
    EXPECT_TRUE(t.statements.isEmpty());
    EXPECT_EQ(
        t.error,
        QStringLiteral("line 3, column 18: expected ')' after the IN list, found the end of the statement"));
    // Counted from 0 over the whole text: the first two lines take 10 and 9 characters with their
    // line ends, and the third has 17, so the end is at 36. Line and column count from 1, hence
    // column 18.
    EXPECT_EQ(t.errorOffset, 36);

    // A text of blanks and comments is an error and not a statement that does nothing.
    const Translation empty = translateToSqlite(QStringLiteral("  -- nothing here\n"));
    EXPECT_FALSE(empty.ok);
    EXPECT_TRUE(empty.error.contains(QStringLiteral("the statement is empty")));
}

TEST(TranslatorApi, SysdateIsLocalTime) {
    SqlTestDb& db = fixtureDb();
    const SqlTestDb::Result r =
        db.run(QStringLiteral("select to_char(sysdate, 'yyyy-mm-dd hh24:mi:ss') t from dual"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Entry 0 is the heading and entry 1 the row. value() gives an empty string when the row is
    // missing, so the next check fails with a message instead of reading past the end. The text is
    // read as local time.
    const QDateTime shown = QDateTime::fromString(r.rows.value(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(shown.isValid()) << r.rows.value(1).toStdString();
    // Five seconds leave room for the time between the query and this line. A clock in UTC would
    // be off by the whole zone offset wherever local time differs from it.
    EXPECT_LE(std::abs(shown.secsTo(QDateTime::currentDateTime())), 5);
}

TEST(TranslatorApi, DatesAreDayNumbersSince1899) {
    EXPECT_DOUBLE_EQ(oraql::rt::dayNumber({1899, 12, 30, 0, 0, 0}), 0.0);
    // 31 December 1899 is day 1 and 1 January 1900 day 2; noon adds one half.
    EXPECT_DOUBLE_EQ(oraql::rt::dayNumber({1900, 1, 1, 12, 0, 0}), 2.5);
    EXPECT_DOUBLE_EQ(oraql::rt::dayNumber({2024, 5, 6, 0, 0, 0}), 45418.0);
    // There and back on a leap day, at its last second. The fraction 86399/86400 has no exact
    // double, so cutting it off instead of rounding could give second 58.
    const oraql::rt::DateParts p = oraql::rt::dateParts(oraql::rt::dayNumber({2024, 2, 29, 23, 59, 59}));
    EXPECT_EQ(p.year, 2024);
    EXPECT_EQ(p.month, 2);
    EXPECT_EQ(p.day, 29);
    EXPECT_EQ(p.hour, 23);
    EXPECT_EQ(p.minute, 59);
    EXPECT_EQ(p.second, 59);
}

TEST(TranslatorApi, SequencesDrawInTheDatabaseAcrossConnections) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seq.db"));
    {
        // Closed at the end of this block, so the sequence is in the file before any thread opens
        // it.
        FileDb setup(path);
        // The journal mode is stored in the file, so the connections of the threads get it too.
        // With WAL, readers do not block the writer.
        ASSERT_TRUE(setup.exec("PRAGMA journal_mode=WAL"));
        QString error;
        setup.one(QStringLiteral("create sequence plrm.s_shared start with 1"), &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    std::atomic<int> failures{0};
    // One list for each thread, so that they can add values without a lock.
    std::vector<std::vector<qint64>> drawn(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is copied because the loop changes it; the rest is shared by reference
        // and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            FileDb db(path);
            for (int i = 0; i < 100; ++i) {
                QString error;
                // Takes the write lock at the start, where the busy timeout applies. A transaction
                // that began as a reader could be refused at once when it tried to write after
                // another connection had.
                if (!db.exec("BEGIN IMMEDIATE")) {
                    ++failures;
                    continue;
                }
                // currval, read in the same transaction, must repeat the number just drawn. Either
                // call puts its failure in the same error variable, which is checked once below.
                const QString v = db.one(QStringLiteral("select s_shared.nextval from dual"), &error);
                const QString c = db.one(QStringLiteral("select s_shared.currval from dual"), &error);
                if (!error.isEmpty() || v != c || !db.exec("COMMIT"))
                    ++failures;
                drawn[std::size_t(t)].push_back(v.toLongLong());
            }
        });
    }
    // The lists are read only after their threads have ended.
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    // A set drops duplicates, so its size falls below 4 x 100 = 400 if two connections drew the
    // same number.
    QSet<qint64> all;
    for (const auto& values : drawn)
        for (qint64 v : values)
            all.insert(v);
    EXPECT_EQ(all.size(), 400) << "every value is drawn once";
    // The sequence starts with 1, so 400 draws without a gap end at 400.
    EXPECT_TRUE(all.contains(1) && all.contains(400));

    // CURRVAL is the value this connection drew: another connection has none yet.
    FileDb other(path);
    QString error;
    other.one(QStringLiteral("select s_shared.currval from dual"), &error);
    EXPECT_TRUE(error.contains(QStringLiteral("not yet defined"))) << error.toStdString();
}

TEST(TranslatorApi, FunctionsInstallOnAReadOnlyDatabase) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ro.db"));
    { FileDb created(path); } // creates ORA_SEQUENCES
    sqlite3* db = nullptr;
    // A read-only open does not create a file, so the block above had to leave one behind, with
    // the sequence table in it.
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    QString error;
    // Registration must get by without writing when the sequence table already exists.
    EXPECT_TRUE(oraql::registerSqliteFunctions(db, &error)) << error.toStdString();
    sqlite3_close(db);

    // A null handle is refused with a message and not passed on to SQLite.
    EXPECT_FALSE(oraql::registerSqliteFunctions(nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(TranslatorApi, ScriptsSplitAtSemicolonsThatEndALine) {
    // Covers semicolons at a line end that must not split (inside a quoted text or a line
    // comment), one inside a block comment, one alone on its line, one followed by a comment, and
    // a last statement with none.
    const QStringList s = oraql::splitSqlScript(QStringLiteral("create table t (a varchar2(10)); -- first\n"
                                                               "insert into t values ('a;\n"
                                                               "b');\n"
                                                               "/* a comment; */ select 1 from dual\n"
                                                               ";\n"
                                                               "-- only a comment;\n"
                                                               "select 'x;' from dual"));
    // Three statements come out. The remark after the first semicolon is dropped, but a comment
    // before a statement stays with it. The semicolon in "-- only a comment;" ends nothing, so
    // that line joins the select below it, which is returned although no semicolon closes it.
    EXPECT_EQ(
        s, (QStringList{"create table t (a varchar2(10))", "insert into t values ('a;\nb')",
                        "/* a comment; */ select 1 from dual", "-- only a comment;\nselect 'x;' from dual"}));
}
