// One server transaction of a commit: statements that fail raise EFail, it rolls back unless
// committed and gives back the reserved numbers it took.

#include "TestHost.h"
#include "data/ProgramDatabase.h"
#include "data/ServerTransaction.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The tests below expect this rule to number from YS00000001 upward.
const QString kRule = QStringLiteral("系统保留合同编号");

// The ID comes from the sequence and n goes into the text alone, so reading LOGS ordered by ID
// shows which inserts were stored and in what order: logInsert(3) leaves '第3条' whatever ID it
// drew.
QString logInsert(int n) {
    return QStringLiteral("insert into PLRM.UM_LOG (ID, LOGS, LOGTYPE, CLASS, UPDATECOUNT) values "
                          "(PLRM.UM_LOGSN.nextval, '第%1条', '开发商远程日志', 'TLogDAO', 1)")
        .arg(n);
}

// Fails because the table does not exist. The tests look for its name in LastError() to tell this
// failure from a later one.
const QString kBadStatement = QStringLiteral("insert into PLRM.NO_SUCH_TABLE (A) values (1)");

} // namespace

TEST(ServerTransaction, CommitStoresEveryStatement) {
    TestHost host;
    IUserManagerService& ums = *host.service().UserManagerService();
    {
        // The inner block ends the transaction object before the rows are read, so what is counted
        // was stored by Commit() and not merely visible inside an open transaction.
        ServerTransaction txn(ums);
        ASSERT_FALSE(txn.Busy()) << txn.LastError().toStdString();
        txn.Exec(logInsert(1));
        // A statement that touches no row is no failure.
        txn.Exec(QStringLiteral("update PLRM.UM_LOG set LOGS = 'x' where ID = -1"));
        txn.Exec(logInsert(2));
        txn.Commit();
        EXPECT_TRUE(txn.Committed());
    }
    EXPECT_EQ(host.column(QStringLiteral("select LOGS from PLRM.UM_LOG order by ID")),
              QStringList({"第1条", "第2条"}));
}

TEST(ServerTransaction, LeftWithoutCommitItStoresNothing) {
    // However the commit is left: by an exception of the caller, by an early return, or by a
    // failed step of its own.
    struct Case {
        const char* title;
        std::function<void(ServerTransaction&)> leave;
    };
    // The last case fails inside Exec() itself; the others leave a healthy transaction with its
    // insert done but not committed.
    const Case cases[] = {
        {"an exception of the caller",
         [](ServerTransaction&) { throw std::runtime_error("the caller gave up"); }},
        {"an EFail of the caller", [](ServerTransaction&) { throw EFail(); }},
        {"an early return", [](ServerTransaction&) {}},
        {"a failed statement", [](ServerTransaction& txn) { txn.Exec(kBadStatement); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A new host for each case, so the log starts empty and the sequence starts at 1; with a
        // shared one the checks below would depend on the case before.
        TestHost host;
        IUserManagerService& ums = *host.service().UserManagerService();
        try {
            // Declared inside the try, so the destructor has run by the time the checks below
            // start, whether the block was left by an exception or by reaching its end.
            ServerTransaction txn(ums);
            ASSERT_FALSE(txn.Busy());
            txn.Exec(logInsert(1));
            c.leave(txn);
        } catch (const std::exception&) {
        }
        EXPECT_EQ(host.count(QStringLiteral("PLRM.UM_LOG")), 0);
        // The sequence drawn inside it went back too (on the embedded engine: a server, as
        // Oracle, never hands a drawn value out again).
        if (!TestHost::onPostgres()) {
            // logInsert(1) drew 1 inside the transaction; getting 1 again shows the draw was
            // undone with the row.
            EXPECT_EQ(host.value(QStringLiteral("select PLRM.UM_LOGSN.nextval from dual")),
                      QStringLiteral("1"));
        }
        // The service is free for the next commit.
        ServerTransaction next(ums);
        EXPECT_FALSE(next.Busy()) << next.LastError().toStdString();
    }
}

TEST(ServerTransaction, AFailedStatementRaisesKeepsItsReasonAndFreesTheDatabaseAtOnce) {
    TestHost host;
    // The peer opened below has to reach the same database over a connection of its own.
    host.useDatabaseFile(100);
    IUserManagerService& ums = *host.service().UserManagerService();
    QString error;
    std::unique_ptr<TdmBasicService> peer = ProgramDatabase::open(&error);
    ASSERT_TRUE(peer) << error.toStdString();

    // This object lives to the end of the test, so everything checked below happens before its
    // destructor: the rollback must come from the failing Exec().
    ServerTransaction txn(ums);
    ASSERT_FALSE(txn.Busy());
    try {
        txn.Exec(logInsert(1));
        txn.Exec(kBadStatement);
        FAIL() << "a failed statement raises";
    } catch (const EFail& e) {
        // The exception carries just this fixed message; the cause has to be read from
        // LastError().
        EXPECT_EQ(e.Message(), QStringLiteral("fail!"));
        EXPECT_TRUE(txn.LastError().contains(QLatin1String("NO_SUCH_TABLE"), Qt::CaseInsensitive))
            << txn.LastError().toStdString();
        // Before the user is told, another connection can write again.
        const int h = peer->UserManagerService()->BeginTrans();
        EXPECT_GT(h, 0) << peer->UserManagerService()->lastError().toStdString();
        // Ends the peer's transaction so that it does not stand in the way of the steps that
        // follow.
        peer->UserManagerService()->RollbackTrans(h);
    }
    // Later steps raise too, and the first reason stays.
    EXPECT_THROW(txn.Exec(logInsert(2)), EFail);
    // A commit after a failed statement must raise and not report success, since the first insert
    // is already gone.
    EXPECT_THROW(txn.Commit(), EFail);
    EXPECT_TRUE(txn.LastError().contains(QLatin1String("NO_SUCH_TABLE"), Qt::CaseInsensitive));
    EXPECT_FALSE(txn.Committed());
    EXPECT_EQ(host.count(QStringLiteral("PLRM.UM_LOG")), 0);
}

TEST(ServerTransaction, BusyWhenNoTransactionCanBegin) {
    TestHost host;
    IUserManagerService& ums = *host.service().UserManagerService();
    {
        // The fault is on only while the constructor runs. The calls below therefore raise because
        // the object remembers it is busy, not because the engine still refuses.
        host.service().engine().faults().busy = true;
        ServerTransaction txn(ums);
        host.service().engine().faults().busy = false;
        EXPECT_TRUE(txn.Busy());
        EXPECT_FALSE(txn.LastError().isEmpty());
        EXPECT_THROW(txn.Exec(logInsert(1)), EFail);
        EXPECT_THROW(txn.NextReservedNumber(kRule), EFail);
        EXPECT_THROW(txn.Commit(), EFail);
        EXPECT_FALSE(txn.Committed());
    }
    {
        // Another transaction of the same service is still open.
        ServerTransaction first(ums);
        ASSERT_FALSE(first.Busy());
        first.Exec(logInsert(1));
        // Opened while first has uncommitted work, on the same service; it must report busy rather
        // than join or end that transaction.
        ServerTransaction second(ums);
        EXPECT_TRUE(second.Busy());
        EXPECT_TRUE(second.LastError().contains(QLatin1String("still open")))
            << second.LastError().toStdString();
        EXPECT_THROW(second.Exec(logInsert(2)), EFail);
        // The busy one leaves the open one alone.
        first.Exec(logInsert(3));
        first.Commit();
    }
    // '第2条' is missing because the busy transaction refused it, while the inserts before and after
    // that attempt were both stored.
    EXPECT_EQ(host.column(QStringLiteral("select LOGS from PLRM.UM_LOG order by ID")),
              QStringList({"第1条", "第3条"}));
    EXPECT_EQ(host.count(QStringLiteral("PLRM.UM_RESERVEDNUMBER")), 0);
}

TEST(ServerTransaction, AFailedCommitRaisesAndStoresNothing) {
    TestHost host;
    IUserManagerService& ums = *host.service().UserManagerService();
    FaultPlan& faults = host.service().engine().faults();
    {
        ServerTransaction txn(ums);
        ASSERT_FALSE(txn.Busy());
        txn.Exec(logInsert(1));
        faults.failCommit = true;
        EXPECT_THROW(txn.Commit(), EFail);
        // Switched off before the object is destroyed, so that its cleanup and the next
        // transaction run without the fault.
        faults.failCommit = false;
        EXPECT_FALSE(txn.Committed());
        EXPECT_TRUE(txn.LastError().contains(QLatin1String("commit"))) << txn.LastError().toStdString();
    }
    // Shows that the EFail above came from the commit reaching the engine and failing there.
    EXPECT_EQ(faults.failedCommits, 1);
    EXPECT_EQ(host.count(QStringLiteral("PLRM.UM_LOG")), 0);
    ServerTransaction next(ums);
    ASSERT_FALSE(next.Busy()) << next.LastError().toStdString();
    next.Exec(logInsert(2));
    next.Commit();
    EXPECT_EQ(host.column(QStringLiteral("select LOGS from PLRM.UM_LOG")), QStringList({"第2条"}));
}

TEST(ServerTransaction, ReservedNumbersAreKeptOnCommitAndGivenBackOtherwise) {
    enum class End { Commit, FailedStatement, FailedCommit, CallerThrows };
    struct Case {
        const char* title;
        End end;
        bool given; // the number is free again afterwards
    };
    const Case cases[] = {
        {"committed", End::Commit, false},
        {"a statement after it failed", End::FailedStatement, true},
        {"the commit failed", End::FailedCommit, true},
        {"the caller threw", End::CallerThrows, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TestHost host;
        IUserManagerService& ums = *host.service().UserManagerService();
        // A number given back earlier is the one the transaction gets.
        const QString earlier = ums.NextReservedNumber(0, kRule);
        ASSERT_TRUE(ums.ReleaseReservedNumber(kRule, earlier));
        // Outside the try, so the numbers drawn are still known after an exception.
        QStringList taken;
        try {
            ServerTransaction txn(ums);
            ASSERT_FALSE(txn.Busy());
            // The first draw reuses the released YS00000001 and the second takes the new
            // YS00000002, so both kinds are covered. Since C++17 the left side of << is evaluated
            // first, which fixes the order of the draws.
            taken << txn.NextReservedNumber(kRule) << txn.NextReservedNumber(kRule);
            txn.Exec(logInsert(1));
            switch (c.end) {
            case End::Commit:
                txn.Commit();
                break;
            case End::FailedStatement:
                txn.Exec(kBadStatement);
                break;
            case End::FailedCommit:
                host.service().engine().faults().failCommit = true;
                txn.Commit();
                break;
            case End::CallerThrows:
                throw EFail();
            }
        } catch (const EFail&) {
        }
        // The failed commit leaves by an exception, so the fault is cleared here, before the
        // service is used again.
        host.service().engine().faults().failCommit = false;
        EXPECT_EQ(taken, QStringList({"YS00000001", "YS00000002"}));
        // Rows with STATE 1 are the numbers still held: both after a commit, none in the other
        // cases.
        const QString held = QStringLiteral("select RESERVEDNO from PLRM.UM_RESERVEDNUMBER where RULENAME = "
                                            "'%1' and STATE = 1 order by RESERVEDNO")
                                 .arg(kRule);
        if (c.given) {
            EXPECT_TRUE(host.column(held).isEmpty());
            // Both numbers come back in order, the reused one and the new one, leaving no gap.
            EXPECT_EQ(ums.NextReservedNumber(0, kRule), QStringLiteral("YS00000001"));
            EXPECT_EQ(ums.NextReservedNumber(0, kRule), QStringLiteral("YS00000002"));
        } else {
            EXPECT_EQ(host.column(held), taken);
            EXPECT_EQ(ums.NextReservedNumber(0, kRule), QStringLiteral("YS00000003"));
        }
    }
}

TEST(ServerTransaction, NoNumberObtainedRaisesAndRollsBack) {
    TestHost host;
    // NEXTNUMBER and MAXNUMBER are both 9, so the rule gives T9 and has nothing left for a second
    // draw.
    host.exec(QStringLiteral("insert into PLRM.UM_NUMBERRULE (RULENAME, PREFIX, NUMBERWIDTH, NEXTNUMBER, "
                             "MAXNUMBER) values ('一个号', 'T', 1, 9, 9)"));
    IUserManagerService& ums = *host.service().UserManagerService();
    struct Case {
        QString rule;
        QString first; // the number taken before the one that fails; empty: none
    };
    // The unknown rule fails at the first draw, the one-number rule at the second, after T9 was
    // taken.
    const Case cases[] = {{QStringLiteral("没有这个规则"), QString()},
                          {QStringLiteral("一个号"), QStringLiteral("T9")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule.toStdString());
        ServerTransaction txn(ums);
        ASSERT_FALSE(txn.Busy());
        txn.Exec(logInsert(1));
        if (!c.first.isEmpty()) {
            EXPECT_EQ(txn.NextReservedNumber(c.rule), c.first);
        }
        EXPECT_THROW(txn.NextReservedNumber(c.rule), EFail);
        EXPECT_TRUE(txn.LastError().contains(c.rule)) << txn.LastError().toStdString();
    }
    // The insert made before each failed draw was rolled back with it.
    EXPECT_EQ(host.count(QStringLiteral("PLRM.UM_LOG")), 0);
    // T9 can be had again although the rule was used up, so the failed draw also gave back the
    // number taken before it.
    EXPECT_EQ(ums.NextReservedNumber(0, QStringLiteral("一个号")), QStringLiteral("T9"));
}
