/*
 * Runs the statements that GetSQLByDTO builds from a record against the database and reads the
 * rows back, so the SQL is judged by its effect and not by its wording. An empty condition gives
 * an insert, a condition gives an update. What is written depends on the values the record holds,
 * its null list, its store list and the columns of the target table. Each test calls
 * host.service() before it creates a record, because a record has no columns until the schema is
 * known.
 */
#include "TestHost.h"
#include "data/IUserManagerService.h"
#include "data/TdmBasicService.h"
#include "forms/RecordBinding.h"
#include "model/DomainRecords.h"

#include <gtest/gtest.h>

using RecordBinding::GetSQLByDTO;

namespace {

// Sends one statement as a batch of its own and returns whether the batch succeeded.
bool run(TestHost& host, const QString& sql) {
    StringArray batch;
    batch.Add(sql);
    return host.service().UserManagerService()->ExecBatch("NEW", batch);
}

} // namespace

TEST(GetSQLByDTO, InsertsAndUpdatesOnlyWhatTheRecordHolds) {
    TestHost host;
    host.service();
    TCQJY_COMMUNITY c;
    ASSERT_TRUE(c.Set("ID", "-901"));
    c.Set("COMMUNITYNAME", "阳光'花园");
    c.Set("PROJECTPOSITION", "城东路1号");
    c.Set("PROPERTYMANAGEMENT", "旧物业");
    c.Set("ZX_FLAG_COMMUNITY", 1);
    // The class name and the update count come from the arguments, not from the record, and must
    // still arrive in the row. The quote in 阳光'花园 has to survive as part of the name.
    const QString insert = GetSQLByDTO("plrm.cqjy_community", "", "", "TCQJY_COMMUNITYDAO", "1", c);
    ASSERT_TRUE(run(host, insert)) << insert.toStdString();
    EXPECT_EQ(host.value("select COMMUNITYNAME||'|'||CLASS||'|'||UPDATECOUNT||'|'||ZX_FLAG_COMMUNITY "
                         "from PLRM.CQJY_COMMUNITY where ID='-901'"),
              "阳光'花园|TCQJY_COMMUNITYDAO|1|1");

    // A partly loaded record changes what it holds, writes its null list as NULL and keeps the rest.
    TCQJY_COMMUNITY change;
    change.Set("PROPERTYMANAGEMENT", "新'物业");
    // Being unset is not enough to empty a column; only a name on the null list is written as
    // NULL. COMMUNITYNAME is on neither side here and keeps its stored value.
    change.GetNullList() << "PROJECTPOSITION";
    const QString update = GetSQLByDTO("plrm.cqjy_community", "id='-901'", "", "", "", change);
    ASSERT_TRUE(run(host, update)) << update.toStdString();
    EXPECT_EQ(
        host.value("select COMMUNITYNAME||'|'||nvl(PROJECTPOSITION,'<null>')||'|'||PROPERTYMANAGEMENT||'|'||"
                   "ZX_FLAG_COMMUNITY from PLRM.CQJY_COMMUNITY where ID='-901'"),
        "阳光'花园|<null>|新'物业|1");

    TCQJY_COMMUNITY empty;
    // With no value and no null entry there is nothing to set, and the result is an empty string
    // instead of an update without assignments.
    EXPECT_EQ(GetSQLByDTO("plrm.cqjy_community", "id='-901'", "", "", "", empty), "");
}

TEST(GetSQLByDTO, DatesNumbersKeysAndTheStoreList) {
    TestHost host;
    host.service();
    TCQJY_KFS k;
    k.Set("CQJY_KFSSN", -77);
    k.Set("KFSNAME", "测试开发商");
    k.Set("ZCZJ", "1234.5");
    k.Set("DJ_DATE_KFS", QDateTime(QDate(2026, 12, 27), QTime(10, 30, 5)));
    // Set on the record but left out of the store list below, so it must not reach the row: once
    // the list has entries, it limits what is written.
    k.Set("LXR", "不写");
    k.GetStoreList() << "CQJY_KFSSN"
                     << "KFSNAME"
                     << "ZCZJ"
                     << "DJ_DATE_KFS";
    // The third argument supplies the ID column: the record never sets ID, yet the row must show
    // -77 there. The capital is given as text and the date with its time, and both must arrive
    // unchanged.
    const QString insert = GetSQLByDTO("PLRM.CQJY_KFS", "", "-77", "TCQJY_KFSDAO", "1", k);
    ASSERT_TRUE(run(host, insert)) << insert.toStdString();
    EXPECT_EQ(host.value(
                  "select to_char(DJ_DATE_KFS,'yyyy-mm-dd hh24:mi:ss')||'|'||ZCZJ||'|'||ID||'|'||CLASS||'|'||"
                  "nvl(LXR,'<null>') from PLRM.CQJY_KFS where CQJY_KFSSN=-77"),
              "2026-12-27 10:30:05|1234.5|-77|TCQJY_KFSDAO|<null>");
}

TEST(GetSQLByDTO, AnotherTableOfTheSameShapeTakesOnlyItsOwnColumns) {
    TestHost host;
    host.service();
    TCQJY_SPF b;
    b.Set("CQJY_SPFSN", -5);
    b.Set("ID", -5);
    b.Set("SPFDH", "1#");
    b.Set("ZT", "未确权"); // the record's own property: no column anywhere
    // The record belongs to CQJY_SPF but is written to DEV_SPF, so its properties have to be
    // matched against the columns of the table named here. One name too many would make the whole
    // insert fail.
    const QString insert = GetSQLByDTO("PLRM.DEV_SPF", "", "", "TCQJY_SPFDAO", "1", b);
    EXPECT_FALSE(insert.contains("ZT")) << insert.toStdString();
    ASSERT_TRUE(run(host, insert)) << insert.toStdString();
    EXPECT_EQ(host.value("select SPFDH from PLRM.DEV_SPF where CQJY_SPFSN=-5"), "1#");
}
