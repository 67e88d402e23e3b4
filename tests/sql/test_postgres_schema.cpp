// The system's own scripts on PostgreSQL: db/schema.sql and the seeds translate and run on a fresh
// database, the upgrades (already part of the schema) translate, and plain statements of the data
// service work on what they made.

#include "PgTestDb.h"
#include "sql/SqlScript.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The tests' data directory is taken to lie two levels below the root that holds db/, so
// "db/schema.sql" becomes the data directory plus "../../db/schema.sql". Callers pass paths with
// forward slashes and no leading slash.
QString repoFile(const QString& relative) {
    return QDir(SqlTestDb::dataDir()).filePath(QStringLiteral("../../") + relative);
}

// A file that cannot be opened and a file with no content both give an empty string.
// SetUpTestSuite reports either one as "cannot read".
QString readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

class PostgresSchema : public ::testing::Test {
protected:
    // Runs once before the first test of the suite and installs the scripts into one shared
    // database. Problems are collected in failures_ instead of asserted, so one bad statement does
    // not hide the ones after it.
    static void SetUpTestSuite() {
        // db_ stays null here, which SetUp later turns into a skip or a failure for each test.
        if (!PgTestDb::unavailableReason().isEmpty())
            return;
        db_ = new PgTestDb();
        // The object is kept although it did not open, because SetUp still reads its ok() and
        // error().
        if (!db_->ok())
            return;
        // The order of this list is the order of execution: the schema first, as the seeds run
        // against what it made, then seeds, then upgrades.
        QStringList scripts{QStringLiteral("db/schema.sql")};
        for (const QString& dir : {QStringLiteral("db/seed"), QStringLiteral("db/upgrade")}) {
            QDir d(repoFile(dir));
            QStringList names = d.entryList({QStringLiteral("*.sql")}, QDir::Files);
            // Plain name order would put 10.sql before 2.sql. Comparing lengths first (5
            // characters against 6) gives numeric order for names that are bare numbers; names of
            // equal length fall back to text order.
            std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
                return a.size() != b.size() ? a.size() < b.size() : a < b; // 2.sql before 10.sql
            });
            for (const QString& n : names)
                scripts << dir + u'/' + n;
        }
        for (const QString& script : scripts) {
            const QString text = readFile(repoFile(script));
            // A missing or empty script counts as a failure of the install, but the remaining
            // scripts still run.
            if (text.isEmpty()) {
                failures_ << script + QStringLiteral(": cannot read");
                continue;
            }
            const bool upgrade = script.startsWith(QLatin1String("db/upgrade"));
            for (const QString& statement : oraql::splitSqlScript(text)) {
                // An upgrade statement only has to translate. Its change is already in the schema,
                // so nothing of it is sent to the database.
                if (upgrade) {
                    const oraql::Translation t = oraql::translateToPostgres(statement);
                    if (!t.ok)
                        failures_ << script + QStringLiteral(": ") + t.error + QStringLiteral("\n  ") +
                                         statement;
                    continue;
                }
                const CaseDb::Result r = db_->run(statement);
                if (!r.ok)
                    failures_ << script + QStringLiteral(": ") + r.error + QStringLiteral("\n  ") + statement;
            }
        }
    }
    // The suite owns the database. Deleting a null pointer does nothing, so this also holds when
    // no server was available.
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }
    // A missing server skips the test, unless the environment requires PostgreSQL, in which case
    // it fails. A fatal failure or skip here keeps the test body from running, so the bodies use
    // db_ without checking it.
    void SetUp() override {
        if (!db_) {
            if (PgTestDb::required())
                FAIL() << PgTestDb::unavailableReason().toStdString();
            GTEST_SKIP() << PgTestDb::unavailableReason().toStdString();
        }
        ASSERT_TRUE(db_->ok()) << db_->error().toStdString();
    }

    static PgTestDb* db_;
    // Filled while the suite is set up and read by SchemaSeedsAndUpgradesInstall; each entry names
    // the script and, for a failed statement, its error and text.
    static QStringList failures_;
};

PgTestDb* PostgresSchema::db_ = nullptr;
QStringList PostgresSchema::failures_;

// The work was done in SetUpTestSuite; this test only reports what went wrong there, so it gives
// the same answer when run alone.
TEST_F(PostgresSchema, SchemaSeedsAndUpgradesInstall) {
    EXPECT_TRUE(failures_.isEmpty()) << failures_.join(u'\n').toStdString();
}

// Plain statements of the data service, each run in both modes (literals, parameters): what the
// last query then returns.
TEST_F(PostgresSchema, PlainStatementsWork) {
    const struct {
        const char* name;
        QStringList statements;
        // The first entry is the heading and the others are rows, with columns joined by a bar.
        QStringList rows;
    } cases[] = {
        {"insert with literals and a sequence, then select",
         {QStringLiteral("insert into PLRM.UM_PUBLICFLAG (FLAG, VALUE) values ('T_PG_1', 'a''b')"),
          QStringLiteral("select FLAG, VALUE from UM_PUBLICFLAG where FLAG = 'T_PG_1'")},
         {QStringLiteral("FLAG|VALUE"), QStringLiteral("T_PG_1|a'b")}},
        {"update and delete",
         {QStringLiteral("insert into UM_PUBLICFLAG (FLAG, VALUE) values ('T_PG_2', 'x')"),
          QStringLiteral("update UM_PUBLICFLAG set VALUE = 'y' where FLAG = 'T_PG_2'"),
          QStringLiteral("insert into UM_PUBLICFLAG (FLAG, VALUE) values ('T_PG_3', 'z')"),
          QStringLiteral("delete from UM_PUBLICFLAG where FLAG = 'T_PG_3'"),
          QStringLiteral(
              "select count(*) n, max(VALUE) v from UM_PUBLICFLAG where FLAG like 'T\\_PG\\_%' escape '\\'")},
         {QStringLiteral("n|v"), QStringLiteral("1|y")}},
        {"sysdate is a date of today",
         {QStringLiteral(
             "select case when sysdate - trunc(sysdate) between 0 and 1 then 'ok' end v from dual")},
         {QStringLiteral("v"), QStringLiteral("ok")}},
    };
    for (bool parameterise : {false, true}) {
        for (const auto& c : cases) {
            QString error;
            // Each case runs in a transaction that is rolled back, so the second mode can insert
            // the same flags again. It also keeps the cases apart: the pattern T\_PG\_% would
            // match T_PG_1 too, and the count would be 2 instead of 1.
            ASSERT_TRUE(db_->exec(QStringLiteral("BEGIN"), &error)) << error.toStdString();
            CaseDb::Result last;
            for (const QString& s : c.statements) {
                // Overwritten by each statement, so after the loop it holds the result of the
                // closing select, the one compared with the expected rows.
                last = db_->run(s, parameterise);
                EXPECT_TRUE(last.ok) << c.name << ": " << last.error.toStdString();
            }
            EXPECT_EQ(last.rows, c.rows) << c.name << (parameterise ? " [parameterised]" : "") << "\n"
                                         << last.translation.statements.join(u'\n').toStdString();
            // PostgreSQL refuses further commands in a transaction after an error until it is
            // rolled back, so this also frees the connection for the next case when a statement
            // failed.
            db_->exec(QStringLiteral("ROLLBACK"));
        }
    }
}

// The sequence is named once with its schema and once without, once with literals and once in
// parameter mode. Both must reach a working sequence and must not return the same number.
TEST_F(PostgresSchema, SequencesDrawDistinctNumbers) {
    const CaseDb::Result a = db_->run(QStringLiteral("select PLRM.BWCLSN.NEXTVAL id from dual"));
    const CaseDb::Result b = db_->run(QStringLiteral("select BWCLSN.NEXTVAL id from dual"), true);
    ASSERT_TRUE(a.ok && b.ok) << a.error.toStdString() << b.error.toStdString();
    // A heading and one row; rows[1] below relies on this.
    ASSERT_EQ(a.rows.size(), 2);
    ASSERT_EQ(b.rows.size(), 2);
    EXPECT_NE(a.rows[1], b.rows[1]);
}

} // namespace
