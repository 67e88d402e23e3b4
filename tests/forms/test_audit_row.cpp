// The audit row a committed action adds to its batch, as stored by the engine.

#include "TestHost.h"
#include "data/IUserManagerService.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/TpcSystem.h"

#include <gtest/gtest.h>

namespace {

// Reads the time from the database, not from the test machine, in the same text format the test
// later selects LOGDATETIME in. Every part is zero padded and runs from year to second, so
// comparing the strings compares the times.
QString now(TestHost& host) {
    return host.value("select to_char(sysdate,'yyyy-mm-dd hh24:mi:ss') from dual");
}

} // namespace

TEST(AuditRow, IsStoredWithTheLayoutOfTheLogTableInTheActionsBatch) {
    TestHost host;
    TpcSystem controller;
    controller.BindDataService(&host.service());
    controller.SysUser()->SerialNumber = "7";
    // The enterprise is reached through the user's employee and department. The user key 7 and
    // this key -3 are not passed to GetLogSQL, yet they must turn up as SYSUSERID and ENTERPRISEID
    // in each row.
    controller.SysUser()->GetEmployee()->GetDepartment()->GetEnterprise()->SerialNumber = "-3";

    // The sentences are chosen for what could upset text pasted into SQL: quotes, percent signs, a
    // %1 that a later arg() call would replace, and a closing quote followed by a delete
    // statement. Each must come back letter for letter.
    const struct {
        const char* sentence;
        const char* logType;
        const char* entitySN;
        const char* entityType;
    } cases[] = {
        {"成功拟定了项目名称为\"王氏'春天'花园 100%\"的预售许可申请。", "开发商远程日志", "-12", "PRESELL"},
        {"退回测绘成果资料。操作员意见为：面积'%1'不符', null); delete from PLRM.UM_LOG; --。",
         "测绘成果日志", "345", "TFCCHGL"},
        {"成功提交了扫描材料。", "开发商远程日志", "-9", "HOUSETRADE"},
    };

    // The rows take the next values of the log sequence, in the order of the batch.
    const qint64 lastId = host.value("select PLRM.UM_LOGSN.nextval from dual").toLongLong();
    StringArray batch;
    for (const auto& c : cases)
        batch.Add(controller.GetLogSQL(QString::fromUtf8(c.sentence), QString::fromUtf8(c.logType),
                                       c.entitySN, c.entityType));
    // The two readings enclose the batch, so a LOGDATETIME set by the database while it runs must
    // lie between them, both ends included because the text stops at whole seconds.
    const QString before = now(host);
    ASSERT_TRUE(host.service().UserManagerService()->ExecBatch("NEW", batch))
        << host.service().UserManagerService()->lastError().toStdString();
    const QString after = now(host);
    // One row per case, which also proves that the delete inside the second sentence was stored as
    // text and did not run.
    ASSERT_EQ(host.count("PLRM.UM_LOG"), 3);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.entityType);
        TClientDataSet row;
        // The reading of the sequence used up lastId itself, so row i has the key lastId + 1 + i:
        // after a reading of 40 the rows are 41, 42 and 43. A different order in the batch would
        // pair a row with the wrong case.
        ASSERT_TRUE(controller.GetQueryBySQL(
            row, QString("select LOGS, to_char(LOGDATETIME,'yyyy-mm-dd hh24:mi:ss') LOGDATETIME, LOGTYPE, "
                         "SIGNDATE, SYSUSERCLASS, SYSUSERID, ENTITYSN, ENTITYTYPE, OPERSTATUS, ENTERPRISEID, "
                         "CLASS, ID, UPDATECOUNT from PLRM.UM_LOG where ID = %1")
                     .arg(lastId + 1 + static_cast<qint64>(i))));
        ASSERT_EQ(row.RecordCount(), 1);
        EXPECT_EQ(row.FieldByName("LOGS").AsString(), QString::fromUtf8(c.sentence));
        EXPECT_GE(row.FieldByName("LOGDATETIME").AsString(), before);
        EXPECT_LE(row.FieldByName("LOGDATETIME").AsString(), after);
        EXPECT_EQ(row.FieldByName("LOGTYPE").AsString(), QString::fromUtf8(c.logType));
        EXPECT_TRUE(row.FieldByName("SIGNDATE").IsNull());
        EXPECT_EQ(row.FieldByName("SYSUSERCLASS").AsString(), "TSysUserDAO");
        EXPECT_EQ(row.FieldByName("SYSUSERID").AsString(), "7");
        EXPECT_EQ(row.FieldByName("ENTITYSN").AsString(), c.entitySN);
        EXPECT_EQ(row.FieldByName("ENTITYTYPE").AsString(), c.entityType);
        EXPECT_EQ(row.FieldByName("OPERSTATUS").AsString(), "0");
        EXPECT_EQ(row.FieldByName("ENTERPRISEID").AsString(), "-3");
        EXPECT_EQ(row.FieldByName("CLASS").AsString(), "TLogDAO");
        EXPECT_EQ(row.FieldByName("UPDATECOUNT").AsString(), "1");
    }

    // Numbers are stored as numbers: the keys compare and sort as the other tables' keys do.
    EXPECT_EQ(host.value("select count(*) from PLRM.UM_LOG where SYSUSERID = 7 and ENTERPRISEID = -3 "
                         "and UPDATECOUNT = 1 and ENTITYSN in (-12, 345, -9)"),
              "3");
}
