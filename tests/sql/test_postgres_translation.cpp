// What the PostgreSQL backend relies on besides the rows: parameters numbered as they stand with
// exactly their values, one text per shape, the schema a statement names, the errors it gets,
// and the statements it can run without the schema's column types.

#include "PgTestDb.h"
#include "sql/OracleTranslator.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using oraql::PostgresOptions;
using oraql::translateToPostgres;
using oraql::Translation;

namespace {

// Translates with literals lifted out as parameters. With historyIsMain, a table named without a
// schema belongs to his, as the CQJY_SPF insert further down shows.
Translation parameterised(const QString& sql, bool historyIsMain = false) {
    PostgresOptions o;
    o.parameterise = true;
    o.historyIsMain = historyIsMain;
    return translateToPostgres(sql, o);
}

// The highest $N the statements use.
int highestParameter(const Translation& t) {
    // Stays 0 when the statements hold no mark, which matches an empty parameter list.
    int highest = 0;
    // The digits are matched greedily, so $12 counts as 12 and not as 1.
    static const QRegularExpression mark(QStringLiteral("\\$(\\d+)"));
    for (const QString& s : t.statements) {
        auto it = mark.globalMatch(s);
        while (it.hasNext())
            highest = std::max(highest, it.next().captured(1).toInt());
    }
    return highest;
}

// Two checks work together: the values must match in order and type of content, and the highest
// mark must equal their number. A mark beyond the end of the list, or a trailing value that no
// mark uses, would break the second.
TEST(PostgresTranslation, ParametersAreExactlyTheValuesOfTheirMarks) {
    const struct {
        const char* sql;
        // Values stand in the order of their marks: in the first case $1 is 3 and $2 is a3. The
        // decimal 2.675 is expected as text because a double cannot hold it exactly. The empty
        // string beside it yields no parameter, so that list has one entry.
        QVector<QVariant> values;
    } cases[] = {
        // ORDER BY 1 and ROWNUM <= 5 shape the statement and stay in its text.
        {"select name from t_a where id = 3 and name = 'a3' and rownum <= 5 order by 1",
         {3LL, QStringLiteral("a3")}},
        {"insert into t_a (id, name) values (2.675, '')", {QStringLiteral("2.675")}},
        {"update t_a set name = 'x''y' where id in (1, 2)", {QStringLiteral("x'y"), 1LL, 2LL}},
        // The query of the paging function is translated in place, never a parameter.
        {"select plrm.getpagerowids('select id from t_a where name = ''a''', 10, 2, 'ID') p from dual",
         {10LL, 2LL, QStringLiteral("ID")}},
    };
    for (const auto& c : cases) {
        const Translation t = parameterised(QString::fromUtf8(c.sql));
        ASSERT_TRUE(t.ok) << c.sql << ": " << t.error.toStdString();
        EXPECT_EQ(t.parameters, c.values) << c.sql << "\n" << t.statements.join(u'\n').toStdString();
        EXPECT_EQ(highestParameter(t), t.parameters.size()) << t.statements.join(u'\n').toStdString();
    }
}

TEST(PostgresTranslation, OneTextPerShape) {
    // Starts from an empty cache, so the first translation below has to build the shape and the
    // second can meet it again.
    oraql::clearTranslationCache();
    const Translation a = parameterised(QStringLiteral("select name from t_a where id = 1 and name = 'p'"));
    const Translation b = parameterised(QStringLiteral("select name from t_a where id = 22 and name = 'qq'"));
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(a.statements, b.statements);
    // The second call must bring its own 22 and qq. Getting 1 and p here would mean that values
    // were kept along with the shared text.
    EXPECT_EQ(b.parameters, (QVector<QVariant>{22LL, QStringLiteral("qq")}));
    // A different literal where the shape inlines one (ORDER BY 2 against ORDER BY 1) is another text.
    const Translation c = parameterised(QStringLiteral("select id, name from t_a order by 1"));
    const Translation d = parameterised(QStringLiteral("select id, name from t_a order by 2"));
    EXPECT_NE(c.statements, d.statements);
}

// Eight threads translate the same shape 200 times each, so they all compete for the same cached
// text while each must get back its own value.
TEST(PostgresTranslation, TranslatesFromManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    // Counted atomically in the threads and checked once after they have ended.
    std::atomic<int> wrong{0};
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([i, &wrong] {
            for (int k = 0; k < 200; ++k) {
                // The numbers of the threads never overlap, as k stays below 1000: thread 3 at
                // step 5 asks for 3005. A value that slipped over from another thread is therefore
                // noticed.
                const Translation t =
                    parameterised(QStringLiteral("select name from t_a where id = %1").arg(i * 1000 + k));
                if (!t.ok || t.parameters != QVector<QVariant>{qlonglong(i * 1000 + k)})
                    ++wrong;
            }
        });
    // The threads hold a reference to the counter, so they must end before it is read and before
    // it goes out of scope. Destroying a thread that was not joined would also terminate the
    // program.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(PostgresTranslation, SchemasKindsAndRefusals) {
    const struct {
        const char* sql;
        // When set, the bare name CQJY_SPF means his.cqjy_spf and may be written. When not set, an
        // insert that names his is refused as read only.
        bool historyIsMain;
        const char* contains; // in the text, or in the error when `error`
        bool error;
        // Drawing with nextval changes the sequence, so that select counts as a write; currval
        // only reads and does not.
        bool writes;
    } cases[] = {
        {"select BWCLSN.nextval from dual", false, "nextval('plrm.bwclsn')", false, true},
        {"select PLRM.BWCLSN.currval from dual", false, "currval('plrm.bwclsn')", false, false},
        {"select * from his.CQJY_SPF", false, "FROM his.cqjy_spf", false, false},
        {"insert into his.CQJY_SPF (ID) values ('1')", false, "schema his is read only", true, false},
        {"insert into CQJY_SPF (ID) values ('1')", true, "INSERT INTO his.cqjy_spf", false, true},
        {"select 1 from dual minus select 2 from dual", false, "EXCEPT", false, false},
        {"select plrm.getpagerowids(v, 10, 1, 'ID') from t_v", false, "must be a quoted text", true, false},
        {"select plrm.getpagerowids('delete from t', 10, 1, 'ID') from dual", false, "must be a select", true,
         false},
        {"create table T_X (D DATE, N NUMBER(12,2), S VARCHAR2(20), B BLOB, C CLOB)", false,
         "d timestamp(0), n numeric(12,2), s varchar(20), b bytea, c text", false, true},
    };
    for (const auto& c : cases) {
        PostgresOptions o;
        o.historyIsMain = c.historyIsMain;
        const Translation t = translateToPostgres(QString::fromUtf8(c.sql), o);
        // For a refusal only the message is checked, by a part of its text; the write flag of such
        // a row is not compared.
        if (c.error) {
            EXPECT_FALSE(t.ok) << c.sql;
            EXPECT_TRUE(t.error.contains(QString::fromUtf8(c.contains)))
                << c.sql << ": " << t.error.toStdString();
            continue;
        }
        ASSERT_TRUE(t.ok) << c.sql << ": " << t.error.toStdString();
        EXPECT_TRUE(t.statements.join(u'\n').contains(QString::fromUtf8(c.contains)))
            << c.sql << "\n"
            << t.statements.join(u'\n').toStdString();
        EXPECT_EQ(t.writes, c.writes) << c.sql;
    }
}

// One flag for each result column, in order. A date plus a number of days is still a date, so the
// second column is flagged, while the literal 1 is not.
TEST(PostgresTranslation, DateColumnsOfAResult) {
    const Translation t = translateToPostgres(
        QStringLiteral("select sysdate d, to_date('2024-01-02', 'yyyy-mm-dd') + 1 e, 1 n from dual"));
    ASSERT_TRUE(t.ok) << t.error.toStdString();
    EXPECT_EQ(t.dateColumns, (QVector<bool>{true, true, false}));
}

// Without the column types the printer keeps to forms that need none: keys compared with and
// written from quoted literals, text with text.
TEST(PostgresTranslation, CommonStatementsRunWithoutColumnTypes) {
    // The availability check is repeated here because this test has no fixture class to do it; the
    // other translation tests need no server.
    if (!PgTestDb::unavailableReason().isEmpty()) {
        if (PgTestDb::required())
            FAIL() << PgTestDb::unavailableReason().toStdString();
        GTEST_SKIP() << PgTestDb::unavailableReason().toStdString();
    }
    PgTestDb db;
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    QString error;
    // Written in PostgreSQL's own syntax and sent without translation, so the translator never
    // sees the types of these columns.
    ASSERT_TRUE(db.exec(
        QStringLiteral("CREATE TABLE plrm.t_k (id numeric(18), name varchar(20), d timestamp(0))"), &error))
        << error.toStdString();
    // The statements build on each other and must run in this order. The row with key 13 is
    // inserted with an empty name, which is NULL, then gets b from the update; it never had a
    // date, so the select shows NULL for it.
    const struct {
        const char* sql;
        // Left empty for statements that only have to succeed.
        QStringList rows; // of the last select
    } cases[] = {
        {"insert into t_k (id, name, d) values ('12', 'a', to_date('2024-01-02', 'yyyy-mm-dd'))", {}},
        {"insert into PLRM.T_K (ID, NAME) values (13, '')", {}},
        {"update t_k set name = 'b' where id = '13'", {}},
        {"select id, name, to_char(d, 'yyyy-mm-dd') d from t_k where id in ('12', 13) and name >= 'a' order "
         "by id",
         {QStringLiteral("ID|NAME|d"), QStringLiteral("12|a|2024-01-02"), QStringLiteral("13|b|NULL")}},
    };
    for (bool parameterise : {false, true}) {
        // There is no rollback in this test, so the table is emptied before each mode; otherwise
        // the second mode would add its rows to those of the first.
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM plrm.t_k"), &error)) << error.toStdString();
        for (const auto& c : cases) {
            PostgresOptions o;
            o.parameterise = parameterise;
            const Translation t = translateToPostgres(QString::fromUtf8(c.sql), o);
            ASSERT_TRUE(t.ok) << c.sql << ": " << t.error.toStdString();
            // Every case here is a kind that translates to a single statement, so running the
            // first one runs the whole case. Quoted '12' and bare 13 are both used against the
            // numeric key, in literal and in parameter mode.
            const CaseDb::Result r = db.runPostgres(t.statements.first(), t.parameters);
            EXPECT_TRUE(r.ok) << c.sql << ": " << r.error.toStdString();
            if (!c.rows.isEmpty()) {
                EXPECT_EQ(r.rows, c.rows) << c.sql;
            }
        }
    }
}

} // namespace
