// Where SQLite by itself would answer otherwise than the system's Oracle database, the engine gives
// Oracle's answer: a scalar subquery of several rows fails the statement and its batch, a text of
// blanks is no number, rows changed are the statement's own, and text is ordered by its GBK codes,
// in a database created new as in one upgraded from the first version.

#include "TestHost.h"
#include "data/ProgramDatabase.h"
#include "data/TdmBasicService.h"
#include "data/UserManagerService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The rows of a query as "a|b" lines, NULL as "NULL".
QStringList rowsOf(TdmBasicService& service, const QString& sql) {
    QueryResult r;
    // A failing query is recorded without ending the test. The empty list returned then also
    // differs from any expected rows, so the caller's comparison fails at the same query.
    if (!service.engine().execute(sql, &r)) {
        ADD_FAILURE() << service.engine().lastError().toStdString();
        return {};
    }
    QStringList lines;
    for (const QVector<QVariant>& row : std::as_const(r.rows)) {
        QStringList cells;
        // SQL NULL becomes the word NULL while an empty text stays an empty cell, so the two can
        // be told apart. The row (-1, NULL, 2) reads "-1|NULL|2".
        for (const QVariant& v : row)
            cells << (v.isValid() && !v.isNull() ? v.toString() : QStringLiteral("NULL"));
        lines << cells.join(u'|');
    }
    return lines;
}

// Runs the statements as one batch that is stored whole or not at all. On false the reason is in
// lastError() of the UserManagerService, not in that of the engine which rowsOf reads.
bool batch(TdmBasicService& service, const QStringList& statements) {
    return service.UserManagerService()->ExecBatch(QStringLiteral("NEW"), StringArray(statements));
}

QString readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives the same empty text as an empty file, so a wrong folder
    // shows up only later, when version 1 is created from it.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A database created at the first version (tests/data/version1) and upgraded to the current one.
std::unique_ptr<TdmBasicService> upgradedDatabase(const QString& folder) {
    const QByteArray root = qgetenv("QUORLITH_TEST_SOURCE_DIR");
    // The variable names the root of the source tree, so the whole path below it is added. Without
    // it the start is the folder of this source file, where version1 lies directly.
    const QDir dir(root.isEmpty()
                       ? QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/version1")
                       : QString::fromLocal8Bit(root) + QStringLiteral("/tests/data/version1"));
    SchemaSource first;
    first.version = 1;
    first.schema = readFile(dir.filePath(QStringLiteral("schema.sql")));
    const QDir seeds(dir.filePath(QStringLiteral("seed")));
    // Seeds are taken in order of file name, so they run in the same order whatever order the file
    // system lists them in.
    for (const QString& name : seeds.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        first.seeds.append(readFile(seeds.filePath(name)));
    SqliteEngine::Options options;
    options.path = folder + QStringLiteral("/upgraded.db");
    QString error;
    // The service returned here is not kept: it is destroyed when the condition has been
    // evaluated, which closes the version 1 database before the same path is opened again below.
    if (!ProgramDatabase::open(options, first, &error))
        ADD_FAILURE() << "version 1 not created: " << error.toStdString();
    // The path is the same but the source is now the built-in one, so the existing file is
    // upgraded rather than created. On failure the pointer returned is null, and the caller has to
    // test it.
    std::unique_ptr<TdmBasicService> service =
        ProgramDatabase::open(options, SchemaSource::builtIn(), &error);
    if (!service)
        ADD_FAILURE() << "not upgraded: " << error.toStdString();
    return service;
}

} // namespace

// Each case sends the insert and one update in the same batch. When the update is refused, the
// insert that had already succeeded must be undone with it, which is why an empty table is
// expected and not the unchanged row.
TEST(OracleAnswers, AScalarSubqueryOfTwoRowsFailsTheBatchWithNothingStored) {
    TestHost host;
    TdmBasicService& service = host.service();
    // BWCLMC starts as a text that no case expects afterwards, so an update that silently did
    // nothing would be noticed.
    const QString insert = QStringLiteral("insert into PLRM.BWCL (BWCLSN, ID, CLASS, BWCLMC, JS, YS) values "
                                          "('-1', '-1', 'TBWCLDAO', '申请书', '1', '2')");
    // name_after holds either the marker "catalogue", replaced below by the name read from the
    // catalogue, or "NULL" as rowsOf spells it. A subquery without rows is no error: it sets the
    // column to NULL.
    const struct {
        const char* name;
        const char* update;
        bool stored;
        const char* name_after; // BWCLMC of the row, when stored
    } cases[] = {
        {"two rows", "update PLRM.BWCL set BWCLMC = (select CLLXNAME from PLRM.BWCLLX) where BWCLSN = '-1'",
         false, nullptr},
        {"two rows in the condition",
         "update PLRM.BWCL set JS = 3 where BWCLLXSN_BWCL = (select BWCLLXSN from PLRM.BWCLLX where PX > 0)",
         false, nullptr},
        {"one row",
         "update PLRM.BWCL set BWCLMC = (select CLLXNAME from PLRM.BWCLLX where BWCLLXSN = (select "
         "min(BWCLLXSN) from PLRM.BWCLLX)) where BWCLSN = '-1'",
         true, "catalogue"},
        {"no row",
         "update PLRM.BWCL set BWCLMC = (select CLLXNAME from PLRM.BWCLLX where BWCLLXSN = -99) where "
         "BWCLSN = '-1'",
         true, "NULL"},
    };
    // Read with the same min(BWCLLXSN) subquery as the "one row" case, so the expected name
    // follows the installed catalogue instead of being written out here.
    const QString firstName =
        rowsOf(service,
               QStringLiteral("select CLLXNAME from PLRM.BWCLLX where BWCLLXSN = (select min(BWCLLXSN) "
                              "from PLRM.BWCLLX)"))
            .value(0);
    // With fewer than two catalogue rows the first case would have a valid single-row subquery and
    // its update would rightly succeed, so the test stops here.
    ASSERT_GT(host.count(QStringLiteral("PLRM.BWCLLX")), 1);
    for (const auto& c : cases) {
        const bool ok = batch(service, {insert, QString::fromUtf8(c.update)});
        EXPECT_EQ(ok, c.stored) << c.name;
        if (!c.stored) {
            EXPECT_TRUE(service.UserManagerService()->lastError().contains(
                QLatin1String("single-row subquery returns more than one row")))
                << c.name << ": " << service.UserManagerService()->lastError().toStdString();
            // Nothing was stored, so there is also nothing to clear before the next case.
            EXPECT_EQ(host.count(QStringLiteral("PLRM.BWCL")), 0) << c.name;
            continue;
        }
        const QString expected = QString::fromUtf8(c.name_after) == QLatin1String("catalogue")
                                     ? firstName
                                     : QString::fromUtf8(c.name_after);
        EXPECT_EQ(rowsOf(service, QStringLiteral("select BWCLMC from PLRM.BWCL")), QStringList{expected})
            << c.name;
        // The next case inserts key -1 again and expects to read back exactly one row, so the
        // stored row has to go first.
        host.exec(QStringLiteral("delete from PLRM.BWCL"));
    }
}

// Blanks written to the numeric columns JS and YS must be stored as NULL, by an insert as well as
// by an update, while the text column REMARK keeps its blanks.
TEST(OracleAnswers, ATextOfBlanksIsNoNumber) {
    TestHost host;
    TdmBasicService& service = host.service();
    // The filing-material list writes the copies and pages of a ticked catalogue row as they are.
    ASSERT_TRUE(
        batch(service, {QStringLiteral("insert into PLRM.BWCL (BWCLSN, ID, CLASS, BWCLMC, JS, YS, REMARK) "
                                       "values ('-1', '-1', 'TBWCLDAO', '申请书', '  ', ' ', '  ')"),
                        QStringLiteral("insert into PLRM.BWCL (BWCLSN, ID, CLASS, BWCLMC, JS, YS) values "
                                       "('-2', '-2', 'TBWCLDAO', '身份证明', '2', '5')"),
                        QStringLiteral("update PLRM.BWCL set YS = '   ' where BWCLSN = '-2'")}))
        << service.UserManagerService()->lastError().toStdString();
    // Row -2 was stored with YS 5 and then updated to blanks, so it reads NULL there and keeps JS
    // 2. Row -1 has NULL in both, but its REMARK still has length 2. In the last query ' ' + 1 is
    // NULL, so nvl gives -1, while ' 7 ' converts to 7 in spite of its blanks.
    const struct {
        const char* query;
        QStringList rows;
    } cases[] = {
        {"select BWCLSN, JS, YS, length(REMARK) from PLRM.BWCL order by BWCLSN",
         {"-2|2|NULL|NULL", "-1|NULL|NULL|2"}},
        {"select count(*) from PLRM.BWCL where JS is null", {"1"}},
        {"select to_number('  '), to_number(' 7 '), nvl(' ' + 1, -1) from dual", {"NULL|7|-1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowsOf(service, QString::fromUtf8(c.query)), c.rows) << c.query;
    QueryResult r;
    // Only blanks turn into NULL. A text with other characters that form no number must still fail
    // the statement.
    EXPECT_FALSE(service.engine().execute(QStringLiteral("select to_number('x') from dual"), &r));
    EXPECT_TRUE(service.engine().lastError().contains(QLatin1String("invalid number")))
        << service.engine().lastError().toStdString();
}

// The statements run in order and build on each other: one row, copied to make two, both updated
// to 'z', a third merged in as 'w', then the two 'z' rows deleted. Drawing from the sequence
// inside a statement must not add to its count, and a select that only draws reports 0.
TEST(OracleAnswers, RowsChangedAreTheStatementsOwn) {
    TestHost host;
    DbEngine& engine = host.service().engine();
    const struct {
        const char* statement;
        qint64 changed;
    } cases[] = {
        {"insert into PLRM.UM_LOG (LOGS, LOGTYPE, CLASS, ID, UPDATECOUNT) values ('登录', '日志', 'TLogDAO', "
         "PLRM.UM_LOGSN.nextval, 1)",
         1},
        {"insert into PLRM.UM_LOG (LOGS, LOGTYPE, CLASS, ID, UPDATECOUNT) select 'x', 'y', 'TLogDAO', "
         "PLRM.UM_LOGSN.nextval, 1 from PLRM.UM_LOG",
         1},
        {"update PLRM.UM_LOG set LOGS = 'z', ID = PLRM.UM_LOGSN.nextval", 2},
        {"merge into PLRM.UM_LOG l using dual on (l.LOGS = 'w') when matched then update set l.UPDATECOUNT = "
         "2 "
         "when not matched then insert (LOGS, CLASS, ID) values ('w', 'TLogDAO', PLRM.UM_LOGSN.nextval)",
         1},
        {"select PLRM.UM_LOGSN.nextval from dual", 0},
        {"delete from PLRM.UM_LOG where LOGS = 'z'", 2},
    };
    for (bool inTransaction : {false, true}) {
        // The first pass leaves the merged 'w' row behind. Were it kept, the insert from a select
        // would copy two rows in the second pass and not one.
        host.exec(QStringLiteral("delete from PLRM.UM_LOG"));
        if (inTransaction) {
            ASSERT_TRUE(engine.beginTransaction());
        }
        for (const auto& c : cases) {
            QueryResult r;
            // Stops the test on failure, because the counts of the later statements depend on the
            // rows this one leaves.
            ASSERT_TRUE(engine.execute(QString::fromUtf8(c.statement), &r))
                << engine.lastError().toStdString();
            EXPECT_EQ(r.rowsAffected, c.changed)
                << c.statement << (inTransaction ? " (in a transaction)" : "");
        }
        if (inTransaction) {
            ASSERT_TRUE(engine.commit());
        }
    }
}

TEST(OracleAnswers, TextIsOrderedAsTheGbkDatabaseOrdersIt) {
    QUORLITH_EMBEDDED_ENGINE_ONLY("it opens an SQLite database file of its own");
    TestHost host;
    // Declared after the host, so it is destroyed first and its database file in the host's folder
    // is closed before the host goes.
    std::unique_ptr<TdmBasicService> upgraded = upgradedDatabase(host.folder());
    ASSERT_TRUE(upgraded);
    // The position gives the ID: 张三苑 is -1, 安七湾 is -7 and the empty name is -12. The empty text is
    // stored as NULL, as in Oracle.
    const QStringList names = {"张三苑", "王五里", "李四园", "赵六城", "刘一村", "陈二庄",
                               "安七湾", "Zhang",  "abc",    "A栋",    "1号楼",  ""};
    // By GBK codes these Chinese names follow their pinyin, from 安 to 赵, after digits, capitals
    // and small letters. By Unicode 刘 would come first and 陈 last. NULL comes last ascending and
    // first descending unless the query says otherwise. The last case shows that numbers still
    // sort by value.
    const struct {
        const char* query;
        QStringList rows;
    } cases[] = {
        {"select COMMUNITYNAME from PLRM.CQJY_COMMUNITY order by COMMUNITYNAME",
         {"1号楼", "A栋", "Zhang", "abc", "安七湾", "陈二庄", "李四园", "刘一村", "王五里", "张三苑",
          "赵六城", "NULL"}},
        {"select COMMUNITYNAME from PLRM.CQJY_COMMUNITY order by COMMUNITYNAME desc",
         {"NULL", "赵六城", "张三苑", "王五里", "刘一村", "李四园", "陈二庄", "安七湾", "abc", "Zhang", "A栋",
          "1号楼"}},
        {"select COMMUNITYNAME from PLRM.RW4_CQJY_ALLCOMMUNITYDATA where ID <= -5 order by COMMUNITYNAME "
         "nulls first",
         {"NULL", "1号楼", "A栋", "Zhang", "abc", "安七湾", "陈二庄", "刘一村"}},
        {"select COMMUNITYNAME from PLRM.CQJY_COMMUNITY where COMMUNITYNAME > '李四园' order by ID",
         {"刘一村", "赵六城", "王五里", "张三苑"}},
        {"select min(COMMUNITYNAME), max(COMMUNITYNAME) from PLRM.CQJY_COMMUNITY where ID >= -7",
         {"安七湾|赵六城"}},
        {"select greatest('张三苑', '陈二庄'), least('李四园', '陈二庄') from dual", {"张三苑|陈二庄"}},
        {"select ID from PLRM.CQJY_COMMUNITY where ID between -3 and -1 order by ID desc",
         {"-1", "-2", "-3"}},
    };
    // The same rows and queries run on both databases, since the order must hold for tables made
    // by the version 1 script as well as for new ones.
    for (TdmBasicService* service : {&host.service(), upgraded.get()}) {
        const char* which = service == upgraded.get() ? "upgraded" : "new";
        QStringList rows;
        // Two of the queries read the table without a condition on ID, so their expected lists
        // hold only if these twelve rows are all it contains.
        for (qsizetype i = 0; i < names.size(); ++i)
            rows << QStringLiteral(
                        "insert into PLRM.CQJY_COMMUNITY (ID, CLASS, COMMUNITYNAME, ZX_FLAG_COMMUNITY) "
                        "values ('%1', 'TCQJY_COMMUNITYDAO', '%2', 1)")
                        .arg(-(i + 1))
                        .arg(names.at(i));
        ASSERT_TRUE(batch(*service, rows))
            << which << ": " << service->UserManagerService()->lastError().toStdString();
        for (const auto& c : cases)
            EXPECT_EQ(rowsOf(*service, QString::fromUtf8(c.query)), c.rows) << which << ": " << c.query;
    }
}
