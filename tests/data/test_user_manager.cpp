// The remote service interface: server transactions, batches, reserved numbers, the material
// catalogue, the contract-number caption and the rights of an enterprise.

#include "TestHost.h"
#include "data/ProgramDatabase.h"
#include "data/TdmBasicService.h"

#include <gtest/gtest.h>

namespace {

// The row's Id is drawn from UM_LOGSN.nextval when the statement runs, so n is not its key. It
// replaces %1 in two places, the project name and EntitySN: logInsert(2) writes 示范2 and '-2'. The
// same text can therefore be run repeatedly without a key clash.
QString logInsert(int n) {
    return QStringLiteral(
               "INSERT INTO PLRM.UM_Log(Logs,LogDateTime,LogType,SignDate,SysUserClass,SysUserId,EntitySN,"
               "EntityType,OperStatus,ENTERPRISEID,Class,Id,UpdateCount) "
               "VALUES('成功拟定了项目名称为\"示范%1\"的"
               "预售许可申请。',sysdate,'开发商远程日志',null,'TSysUserDAO','7','-%1','PRESELL','0','-3',"
               "'TLogDAO',PLRM.UM_LOGSN.nextval,'1')")
        .arg(n);
}

// A permit-shaped batch of 50 statements: the permit, its request row, three buildings with their
// links and 20 units with theirs, the developer update and the audit row.
StringArray permitBatch() {
    // The count that the batch tests rely on adds up as 2 for the permit and its request, 3 x 2
    // for the buildings, 20 x 2 for the units, then the update and the audit row: 2 + 6 + 40 + 2 =
    // 50. The update adds no row, so a stored batch leaves 49. Change a loop here and the 50, 49,
    // 20 and "51 of 51" in the tests must follow.
    StringArray batch;
    batch.Add(QStringLiteral(
        "insert into PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, ID, XMMC, ZX_FLAG_YSXKZ, CQJY_KFSSN) values "
        "('-1', '-1', '示范项目', -6, '-3')"));
    batch.Add(QStringLiteral("insert into PLRM.CQJY_YSXKZ_REQUEST(CQJY_YSXKZSN, REQUEST_DATE, SYSUSERSN, "
                             "REQUEST_STATUS) values ('-1', sysdate, '7', 1)"));
    // Counts on across the buildings, because it forms the key of a unit. Building 2 starts at
    // '-8'; with u in its place it would repeat '-1' from building 1.
    int unit = 0;
    for (int b = 1; b <= 3; ++b) {
        // The link row goes in ahead of the building it names, so the batch depends on no foreign
        // key being checked between the two at that moment.
        batch.Add(
            QStringLiteral("insert into PLRM.CQJY_YSXKZ_SPF (ID, PARENTCLASS, PARENTID, CHILDCLASS, CHILDID, "
                           "SEQUENCENO, CQJY_SPFSN, CQJY_YSXKZSN) values ('-%1', 'TCQJY_YSXKZDAO', '-1', "
                           "'TCQJY_SPFDAO', '-%1', 1, '-%1', '-1')")
                .arg(b));
        batch.Add(QStringLiteral(
                      "insert into PLRM.CQJY_SPF (CQJY_SPFSN, ID, SPFDH, ZX_FLAG_SPF, CQJY_KFSSN) values "
                      "('-%1', '-%1', '%1栋', -1, '-3')")
                      .arg(b));
        // Buildings 1 and 2 get 7 units and building 3 gets 6, which makes 20.
        for (int u = 1; u <= (b == 3 ? 6 : 7); ++u) {
            ++unit;
            batch.Add(
                QStringLiteral("insert into PLRM.CQJY_SPF_FWFHB (ID, PARENTCLASS, PARENTID, CHILDCLASS, "
                               "CHILDID, SEQUENCENO) values ('-%1', 'TCQJY_SPFDAO', '-%2', 'TCQJY_FWFHBDAO', "
                               "'-%1', 1)")
                    .arg(unit)
                    .arg(b));
            // The key comes from the running unit, the room number FH from u, which restarts per
            // building. The first unit of building 2 is key '-8' with FH '01'.
            batch.Add(QStringLiteral("insert into PLRM.CQJY_FWFHB (CQJY_FWFHSN, ID, FH, ZX_FLAG_FWFHB, "
                                     "CQJY_KFSSN_FWFHB) values ('-%1', '-%1', '0%2', -2, '-3')")
                          .arg(unit)
                          .arg(u));
        }
    }
    // Works on a building inserted earlier in the same batch. That insert leaves cqjy_kfsid out,
    // so a stored '-3' there proves that later statements see the rows of earlier ones.
    batch.Add(QStringLiteral("update PLRM.CQJY_SPF set cqjy_kfsclass='TCQJY_KFSDAO',cqjy_kfsid='-3' where "
                             "cqjy_spfsn='-1'"));
    batch.Add(logInsert(1));
    return batch;
}

// Adds up the rows of the seven tables the batch writes to. A sum of 0 means that none of them
// holds a row, which works as a check because the tables are empty when a test starts. A complete
// batch gives 1 + 1 + 3 + 3 + 20 + 20 + 1 = 49.
int storedRows(TestHost& host) {
    int n = 0;
    for (const char* t : {"PLRM.CQJY_YSXKZ", "PLRM.CQJY_YSXKZ_REQUEST", "PLRM.CQJY_YSXKZ_SPF",
                          "PLRM.CQJY_SPF", "PLRM.CQJY_SPF_FWFHB", "PLRM.CQJY_FWFHB", "PLRM.UM_LOG"})
        n += host.count(QString::fromLatin1(t));
    return n;
}

} // namespace

// Walks one transaction through success, an untouched row and a failure to its commit, then a
// second one to its rollback. ExecSQL answers with text, and "1" means that the statement ran, not
// that one row changed.
TEST(UserManager, TransactionCommitsOrRollsBack) {
    TestHost host;
    IUserManagerService* ums = host.service().UserManagerService();
    const int h = ums->BeginTrans();
    ASSERT_GT(h, 0) << ums->lastError().toStdString();
    EXPECT_EQ(ums->ExecSQL(h, logInsert(1)), QStringLiteral("1"));
    // A statement that touches no row is a success.
    EXPECT_EQ(
        ums->ExecSQL(h, QStringLiteral("update PLRM.CQJY_FWFHB set zx_flag_fwfhb=-4 where cqjy_fwfhsn='-1'")),
        QStringLiteral("1"));
    // A failed statement says "0", keeps its reason and leaves the transaction open.
    EXPECT_EQ(ums->ExecSQL(h, QStringLiteral("insert into PLRM.NO_SUCH_TABLE (A) values (1)")),
              QStringLiteral("0"));
    EXPECT_TRUE(ums->lastError().contains(QLatin1String("NO_SUCH_TABLE"), Qt::CaseInsensitive));
    EXPECT_EQ(ums->ExecSQL(h, logInsert(2)), QStringLiteral("1"));
    EXPECT_TRUE(ums->CommitTrans(h));
    EXPECT_EQ(host.count(QStringLiteral("PLRM.UM_LOG")), 2);
    // The failed insert between the two log rows used up no Id, so the sequence gives 1 and 2
    // without a gap.
    EXPECT_EQ(host.column(QStringLiteral("select ID from PLRM.UM_LOG order by ID")), QStringList({"1", "2"}));

    const int h2 = ums->BeginTrans();
    // The new handle is greater than the old one. A handle kept from a finished transaction
    // therefore cannot be mistaken for the one now open.
    ASSERT_GT(h2, h);
    EXPECT_EQ(ums->ExecSQL(h2, logInsert(3)), QStringLiteral("1"));
    EXPECT_TRUE(ums->RollbackTrans(h2));
    EXPECT_EQ(host.count(QStringLiteral("PLRM.UM_LOG")), 2);

    // A handle that is not the open transaction runs nothing.
    EXPECT_EQ(ums->ExecSQL(h2, logInsert(4)), QStringLiteral("0"));
    // The rollback already ended h2, so it can be neither written through nor committed, and the
    // count stays at the 2 rows of the first transaction.
    EXPECT_FALSE(ums->CommitTrans(h2));
    EXPECT_EQ(host.count(QStringLiteral("PLRM.UM_LOG")), 2);
}

TEST(UserManager, FailedStatementLeavesNothingOfItselfInTheTransaction) {
    TestHost host;
    IUserManagerService* ums = host.service().UserManagerService();
    const QString flag = QStringLiteral("是否允许逾期的预售许可证进行合同备案");
    // A MERGE runs on SQLite in two steps; the update of the matched row is undone when the insert
    // of the unmatched rows fails (the same new key twice).
    const QString merge =
        QStringLiteral(
            "merge into PLRM.UM_PUBLICFLAG t using (select '%1' f, '否' v from dual union all select "
            "'新开关' f, '1' v from dual union all select '新开关' f, '2' v from dual) s on (t.FLAG = s.f) "
            "when matched then update set t.VALUE = s.v when not matched then insert (FLAG, VALUE) "
            "values (s.f, s.v)")
            .arg(flag);
    // The source has three rows: the existing flag with 否, then the same new flag twice. The first
    // is matched and updated, the other two are inserted and the second of them breaks the key, so
    // the failure comes after a change was already made.
    const int h = ums->BeginTrans();
    ASSERT_GT(h, 0);
    EXPECT_EQ(ums->ExecSQL(h, merge), QStringLiteral("0"));
    // The undoing stops at the failed statement: the transaction around it stays usable, and this
    // row is committed with it.
    EXPECT_EQ(ums->ExecSQL(h, logInsert(1)), QStringLiteral("1"));
    EXPECT_TRUE(ums->CommitTrans(h));
    // 是 is the value from before the merge. Had the update step survived the failed insert, this
    // would read 否.
    EXPECT_EQ(host.value(QStringLiteral("select VALUE from PLRM.UM_PUBLICFLAG where FLAG = '%1'").arg(flag)),
              QStringLiteral("是"));
    EXPECT_EQ(host.count(QStringLiteral("select * from PLRM.UM_PUBLICFLAG where FLAG = '新开关'")), 0);
    EXPECT_EQ(host.count(QStringLiteral("PLRM.UM_LOG")), 1);
}

TEST(UserManager, SecondTransactionWhileOneIsOpenIsBusy) {
    TestHost host;
    IUserManagerService* ums = host.service().UserManagerService();
    const int h = ums->BeginTrans();
    ASSERT_GT(h, 0);
    // Transactions do not nest. A second BeginTrans answers -1 at once, and ExecBatch is refused
    // too, since it needs a transaction of its own.
    EXPECT_EQ(ums->BeginTrans(), -1);
    EXPECT_FALSE(ums->ExecBatch(QStringLiteral("NEW"), StringArray({logInsert(1)})));
    EXPECT_TRUE(ums->RollbackTrans(h));
    // The rollback is what frees the service for the next transaction.
    EXPECT_GT(ums->BeginTrans(), 0);
}

TEST(UserManager, BatchStoresEverythingOrNothing) {
    TestHost host;
    IUserManagerService* ums = host.service().UserManagerService();
    const StringArray batch = permitBatch();
    ASSERT_EQ(batch.Count(), 50);
    // Whichever statement fails, nothing of the batch is stored.
    for (int position = 1; position <= batch.Count(); ++position) {
        // The position is counted from 1 within the batch, and the error text must name the same
        // one. With 3, two statements have already run when the third fails, and both must be gone
        // afterwards.
        host.service().engine().faults().failStatement = position;
        EXPECT_FALSE(ums->ExecBatch(QStringLiteral("NEW"), batch)) << position;
        EXPECT_TRUE(ums->lastError().contains(QStringLiteral("statement %1 of 50").arg(position)))
            << ums->lastError().toStdString();
        EXPECT_EQ(storedRows(host), 0) << "after a failure at statement " << position;
    }
    // Zero turns the fault off. The same batch now goes in with the same keys, which a building
    // row left over from an earlier round would prevent.
    host.service().engine().faults().failStatement = 0;
    ASSERT_TRUE(ums->ExecBatch(QStringLiteral("NEW"), batch)) << ums->lastError().toStdString();
    // One row less than there are statements, because the update changes a building instead of
    // adding a row.
    EXPECT_EQ(storedRows(host), 49);
    EXPECT_EQ(host.count(QStringLiteral("select * from PLRM.CQJY_FWFHB where ZX_FLAG_FWFHB = -2")), 20);
    // The value comes from the update near the end of the batch, so it shows that statements take
    // effect in order.
    EXPECT_EQ(host.value(QStringLiteral("select cqjy_kfsid from PLRM.CQJY_SPF where CQJY_SPFSN = -1")),
              QStringLiteral("-3"));
}

TEST(UserManager, BatchWithABadStatementStoresNothing) {
    TestHost host;
    IUserManagerService* ums = host.service().UserManagerService();
    // Fifty good statements come first, so the bad one is number 51 and the work to be undone is
    // as large as it can be.
    StringArray batch = permitBatch();
    // The same key twice: the engine refuses the second row.
    batch.Add(
        QStringLiteral("insert into PLRM.CQJY_SPF (CQJY_SPFSN, ID, SPFDH) values ('-1', '-1', 'again')"));
    EXPECT_FALSE(ums->ExecBatch(QStringLiteral("NEW"), batch));
    EXPECT_TRUE(ums->lastError().contains(QLatin1String("statement 51 of 51")))
        << ums->lastError().toStdString();
    EXPECT_EQ(storedRows(host), 0);
    // The first argument matters as well: the batch that is accepted under "NEW" is refused under
    // "OLD", before anything is stored.
    EXPECT_FALSE(ums->ExecBatch(QStringLiteral("OLD"), permitBatch()));
    EXPECT_EQ(storedRows(host), 0);
    // A batch without statements counts as a success, so a caller need not test for an empty one.
    EXPECT_TRUE(ums->ExecBatch(QStringLiteral("NEW"), StringArray()));
}

TEST(UserManager, InjectedBusyAndStatementFaultsDriveTheFailurePaths) {
    TestHost host;
    IUserManagerService* ums = host.service().UserManagerService();
    // A reference to the engine's own plan, so each assignment below takes effect on the next call
    // without being handed over.
    FaultPlan& faults = host.service().engine().faults();
    faults.busy = true;
    // Being busy shows in a different way per call: -1 for a handle, false for a batch and an
    // empty string for a number. Callers must test for the one that belongs to their call.
    EXPECT_EQ(ums->BeginTrans(), -1);
    EXPECT_FALSE(ums->ExecBatch(QStringLiteral("NEW"), StringArray({logInsert(1)})));
    EXPECT_EQ(ums->NextReservedNumber(0, QStringLiteral("系统保留合同编号")), QString());
    faults.busy = false;

    // Set before the transaction begins and counted within it: the first insert passes, the second
    // fails.
    faults.failStatement = 2;
    const int h = ums->BeginTrans();
    ASSERT_GT(h, 0);
    EXPECT_EQ(ums->ExecSQL(h, logInsert(1)), QStringLiteral("1"));
    EXPECT_EQ(ums->ExecSQL(h, logInsert(2)), QStringLiteral("0"));
    EXPECT_TRUE(ums->lastError().contains(QLatin1String("injected")));
    // An injected failure leaves the transaction open like a real one, so the handle still has to
    // be rolled back. That also takes the first, successful row away.
    EXPECT_TRUE(ums->RollbackTrans(h));
    faults.failStatement = 0;
    EXPECT_EQ(host.count(QStringLiteral("PLRM.UM_LOG")), 0);
}

TEST(UserManager, InjectedCommitFaultStoresNothingAndSaysWhy) {
    TestHost host;
    IUserManagerService* ums = host.service().UserManagerService();
    FaultPlan& faults = host.service().engine().faults();
    // Only the commit fails under this fault. Statements before it still report "1", so a caller
    // who checks ExecSQL alone would believe that the row is stored.
    faults.failCommit = true;

    const int h = ums->BeginTrans();
    ASSERT_GT(h, 0);
    EXPECT_EQ(ums->ExecSQL(h, logInsert(1)), QStringLiteral("1"));
    EXPECT_FALSE(ums->CommitTrans(h));
    EXPECT_TRUE(ums->lastError().contains(QLatin1String("commit"))) << ums->lastError().toStdString();
    // The failed commit closed the transaction: its handle is gone and a new one can begin.
    EXPECT_FALSE(ums->RollbackTrans(h));
    EXPECT_FALSE(host.service().engine().inTransaction());

    // ExecBatch and NextReservedNumber with handle 0 commit for themselves, so the fault reaches
    // them too, without any CommitTrans from the caller.
    EXPECT_FALSE(ums->ExecBatch(QStringLiteral("NEW"), permitBatch()));
    EXPECT_TRUE(ums->lastError().contains(QLatin1String("commit"))) << ums->lastError().toStdString();
    EXPECT_EQ(ums->NextReservedNumber(0, QStringLiteral("系统保留合同编号")), QString());
    // One each for CommitTrans, ExecBatch and NextReservedNumber.
    EXPECT_EQ(faults.failedCommits, 3);
    EXPECT_EQ(storedRows(host), 0);
    EXPECT_EQ(host.count(QStringLiteral("PLRM.UM_RESERVEDNUMBER")), 0);

    // A write outside a transaction commits on its own and is spared.
    host.exec(logInsert(2));
    EXPECT_EQ(faults.failedCommits, 3);
    faults.failCommit = false;
    // The one row is that of host.exec; logInsert(1) went with its failed commit.
    EXPECT_EQ(host.count(QStringLiteral("PLRM.UM_LOG")), 1);
    // The first number of the rule is still to be had: the failed reservation moved neither the
    // list of numbers nor the counter.
    EXPECT_EQ(ums->NextReservedNumber(0, QStringLiteral("系统保留合同编号")), QStringLiteral("YS00000001"));
}

TEST(UserManager, ReservedNumbersAreHandedOutOnceAndReusedWhenGivenBack) {
    TestHost host;
    IUserManagerService* ums = host.service().UserManagerService();
    const QString rule = QStringLiteral("系统保留合同编号");
    // Handle 0 reserves a number outside any open transaction, so it is kept at once. The text is
    // the prefix followed by the number filled up with zeros, here YS and eight digits.
    EXPECT_EQ(ums->NextReservedNumber(0, rule), QStringLiteral("YS00000001"));
    EXPECT_EQ(ums->NextReservedNumber(0, rule), QStringLiteral("YS00000002"));
    // Rules count separately. This one has no prefix and starts at 1001, whatever the contract
    // rule has given out.
    EXPECT_EQ(ums->NextReservedNumber(0, QStringLiteral("系统保留开发商登记号")), QStringLiteral("1001"));
    EXPECT_EQ(ums->NextReservedNumber(0, QStringLiteral("系统保留定金合同编号")),
              QStringLiteral("DJ00000001"));
    EXPECT_EQ(ums->NextReservedNumber(0, QStringLiteral("系统保留商品房初始登记流水号")),
              QStringLiteral("CS00000001"));

    // A number given back is handed out again before a new one.
    EXPECT_TRUE(ums->ReleaseReservedNumber(rule, QStringLiteral("YS00000001")));
    EXPECT_FALSE(ums->ReleaseReservedNumber(rule, QStringLiteral("YS00000001"))); // not held any more
    EXPECT_EQ(ums->NextReservedNumber(0, rule), QStringLiteral("YS00000001"));
    // 00000001 is held again and 00000002 was not given back, so the counter goes on at 3.
    EXPECT_EQ(ums->NextReservedNumber(0, rule), QStringLiteral("YS00000003"));

    // Inside a transaction the number goes with it: rolled back, it is free again.
    int h = ums->BeginTrans();
    EXPECT_EQ(ums->NextReservedNumber(h, rule), QStringLiteral("YS00000004"));
    EXPECT_TRUE(ums->RollbackTrans(h));
    h = ums->BeginTrans();
    // The rollback undid the reservation of 4, so the next transaction gets the same number and
    // the series has no hole.
    EXPECT_EQ(ums->NextReservedNumber(h, rule), QStringLiteral("YS00000004"));
    EXPECT_TRUE(ums->CommitTrans(h));
    // h was closed by the commit. A stale handle gives no number; it is not treated like 0.
    EXPECT_EQ(ums->NextReservedNumber(h, rule), QString()); // a handle that is no longer open

    // An unknown rule also gives an empty string. The reason is in lastError, since the result
    // alone cannot tell it from an exhausted rule or a busy service.
    EXPECT_EQ(ums->NextReservedNumber(0, QStringLiteral("没有这个规则")), QString());
    EXPECT_FALSE(ums->lastError().isEmpty());
}

TEST(UserManager, OnlyTheHolderGivesANumberBack) {
    TestHost host;
    // Puts the data where ProgramDatabase::open below finds it too, so that two sessions work on
    // the same numbers.
    host.useDatabaseFile();
    IUserManagerService* ums = host.service().UserManagerService();
    const QString rule = QStringLiteral("系统保留合同编号");
    const QString mine = ums->NextReservedNumber(0, rule);
    ASSERT_FALSE(mine.isEmpty());
    QString error;
    std::unique_ptr<TdmBasicService> other = ProgramDatabase::open(&error);
    ASSERT_TRUE(other) << error.toStdString();
    // Another session (a stale give-back after a rolled-back reservation) cannot free it.
    EXPECT_FALSE(other->UserManagerService()->ReleaseReservedNumber(rule, mine));
    // The refused give-back changed nothing: the number is still held, and the other session is
    // handed a different one.
    EXPECT_NE(other->UserManagerService()->NextReservedNumber(0, rule), mine);
    EXPECT_TRUE(ums->ReleaseReservedNumber(rule, mine));
    // Once its holder has given it back, the number is free for any session and comes before a new
    // one.
    EXPECT_EQ(other->UserManagerService()->NextReservedNumber(0, rule), mine);
}

TEST(UserManager, ExhaustedRuleGivesNoNumber) {
    TestHost host;
    // A rule with two numbers in it, 8 and 9, width 1 and prefix T, so the end of the range is
    // reached in the third call.
    host.exec(QStringLiteral(
        "insert into PLRM.UM_NUMBERRULE (RULENAME, PREFIX, NUMBERWIDTH, NEXTNUMBER, MAXNUMBER) "
        "values ('两个号', 'T', 1, 8, 9)"));
    IUserManagerService* ums = host.service().UserManagerService();
    EXPECT_EQ(ums->NextReservedNumber(0, QStringLiteral("两个号")), QStringLiteral("T8"));
    // MAXNUMBER itself is still handed out: 9 is a valid number, and the call after it gives an
    // empty string.
    EXPECT_EQ(ums->NextReservedNumber(0, QStringLiteral("两个号")), QStringLiteral("T9"));
    EXPECT_EQ(ums->NextReservedNumber(0, QStringLiteral("两个号")), QString());
    EXPECT_TRUE(ums->ReleaseReservedNumber(QStringLiteral("两个号"), QStringLiteral("T8")));
    // Numbers given back are looked for before the range is checked, so an exhausted rule can
    // still answer.
    EXPECT_EQ(ums->NextReservedNumber(0, QStringLiteral("两个号")), QStringLiteral("T8"));
}

TEST(UserManager, MaterialCatalogueAnswersItsObjectQueries) {
    TestHost host;
    IUserManagerService* ums = host.service().UserManagerService();
    // The query names the class TBwcllxDAO, not the table PLRM.BWCLLX that the rows come from. The
    // blank at the end does no harm.
    const TBWCLLXList all = ums->GetBWCLLXList(QStringLiteral("select * from TBwcllxDAO "));
    ASSERT_EQ(all.size(), host.count(QStringLiteral("PLRM.BWCLLX")));
    EXPECT_EQ(all.first().CLLXNAME,
              host.value(QStringLiteral("select CLLXNAME from PLRM.BWCLLX where PX = 1")));
    EXPECT_GT(all.first().BWCLLXSN, 0);
    // The query asks for no order, yet the list comes sorted by PX. Neighbours may be equal, hence
    // LE.
    for (int i = 1; i < all.size(); ++i)
        EXPECT_LE(all.at(i - 1).PX, all.at(i).PX);

    const TBWCLLXList cashier =
        ums->GetBWCLLXList(QStringLiteral("select * from TBwcllxDAO where BMFLAG_BWCLLX='CWK'"));
    ASSERT_FALSE(cashier.isEmpty());
    for (const TBWCLLX& t : cashier)
        EXPECT_EQ(t.BMFLAG_BWCLLX, QStringLiteral("CWK"));
    // No match is an answer, not an error: the list is empty and lastError is empty too. A refused
    // query below gives the same empty list but sets lastError, which is how callers tell them
    // apart.
    EXPECT_TRUE(
        ums->GetBWCLLXList(QStringLiteral("select * from TBwcllxDAO where BMFLAG_BWCLLX='没有'")).isEmpty());
    EXPECT_TRUE(ums->lastError().isEmpty());

    // Anything but a query of the catalogue is refused.
    for (const char* q : {"select * from TUserDAO", "delete from TBwcllxDAO",
                          "select * from TBwcllxDAO; delete from PLRM.BWCLLX",
                          "select * from TBwcllxDAO union select * from PLRM.UM_SYSUSER"}) {
        // The four are another class, a statement that is no select, a second statement behind a
        // good one, and a union that reaches into another table. A check of the beginning alone
        // would let the last two through.
        EXPECT_TRUE(ums->GetBWCLLXList(QString::fromLatin1(q)).isEmpty()) << q;
        EXPECT_FALSE(ums->lastError().isEmpty()) << q;
    }
    // Neither delete reached the table.
    EXPECT_EQ(host.count(QStringLiteral("PLRM.BWCLLX")), all.size());
}

TEST(UserManager, ContractNumberCaptionAndRights) {
    TestHost host;
    TdmBasicService& service = host.service();
    // No contract has the number 0 here, and the caption is a fixed text saying that the number is
    // made on submission.
    EXPECT_EQ(service.UserManagerService()->GetContractNoCaption(0), QStringLiteral("提交备案时生成"));

    host.exec(QStringLiteral("insert into PLRM.UM_RIGHT (ENTERPRISEID, RIGHTNAME) values (-3, '合同备案')"));
    host.exec(
        QStringLiteral("insert into PLRM.UM_RIGHT (ENTERPRISEID, RIGHTNAME) values (-3, '预售许可申请')"));
    host.exec(QStringLiteral("insert into PLRM.UM_RIGHT (ENTERPRISEID, RIGHTNAME) values (-4, '项目登记')"));
    bool ok = false;
    // The enterprise is passed as text and compared with a numeric key. ok tells whether the query
    // ran, so an empty list with ok true means no rights.
    EXPECT_EQ(service.AddressService()->GetRights(QStringLiteral("-3"), &ok).size(), 2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(service.AddressService()->GetRights(QStringLiteral("-4")), QStringList({"项目登记"}));
    // The quote has to stay part of the value; the count at the end shows that the table and its 2
    // + 1 rows are still there.
    EXPECT_TRUE(service.AddressService()->GetRights(QStringLiteral("x'; drop table x; --"), &ok).isEmpty());
    // The server, as Oracle, refuses a key that is no number ("invalid number"); the embedded
    // engine finds no row.
    EXPECT_EQ(ok, !TestHost::onPostgres());
    EXPECT_EQ(host.count(QStringLiteral("PLRM.UM_RIGHT")), 3);
}
