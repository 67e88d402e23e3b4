/*
 * Tests of deleting and submitting a developer's first-registration applications through
 * TpcFirstRegApply. After seed, helpers reshape the demo data with direct SQL into a spot sale or
 * a registration kept in developer copies. The deletion tests queue the user's answer, call
 * DeleteRequest on a new controller and compare rows, held marks, messages and the audit log with
 * what was there before. Refused and failing deletions must leave the database unchanged. The last
 * test follows CommitRequest into the filing form and checks the flag it leaves.
 */
#include "CommitFaults.h"
#include "TestHost.h"
#include "applications/upcFirstRegApply.h"
#include "data/DbEngine.h"
#include "data/TdmBasicService.h"
#include "materials/Form_CommitBwcl.h"

#include <gtest/gtest.h>

namespace {

const QString kTitle = "初始登记申请资料删除提示";
const QString kDeleted = "初始登记申请资料已成功删除！";
const QString kFailed = "初始登记申请资料删除失败！";

// The demo developer with its drawn-up applications: registrations over 5栋 and 6栋, each holding
// every unit of its building, and the permits over 3栋 and 4栋.
void seed(TestHost& host) {
    host.loginDeveloper();
    host.addDemoApplications();
}

QString application(TestHost& host, int i) {
    return host.demo().registrationApplicationSn[i];
}

QString building(TestHost& host, int i) {
    return QString::number(host.demo().registrationBuildingSn[i]);
}

// Reads the stored location, so it has to be called before the application is deleted.
QString location(TestHost& host, int i) {
    return host.value("select XMZL_SPFQQ from PLRM.CQDJ_SPFQQ where CQDJ_SPFQQSN = " + application(host, i));
}

// A new controller for each call, so no state carries over from an earlier deletion. The question
// to the user must have its answer queued before this is called.
bool deleteRequest(TestHost& host, const QString& place, const QString& key) {
    TpcFirstRegApply controller;
    host.bind(controller);
    return controller.DeleteRequest(place, key);
}

// The application's own rows: "table=rows".
QString own(TestHost& host, const QString& key) {
    // Each query stops after the equals sign and the key is appended. The order of the entries is
    // part of the result, since tests compare the joined text with a literal such as
    // "application=0 request=0 ...".
    const std::pair<const char*, const char*> queries[] = {
        {"application", "select * from PLRM.CQDJ_SPFQQ where CQDJ_SPFQQSN = "},
        {"request", "select * from PLRM.CQDJ_SPFQQ_REQUEST where CQDJ_SPFQQSN = "},
        {"buildingLinks", "select * from PLRM.CQDJ_SPFQQ_SPF where PARENTID = "},
        {"unitLinks", "select * from PLRM.CQDJ_SPFQQ_FWFHB where PARENTID = "},
        {"copyLinks", "select * from PLRM.CQDJ_SPFQQ_DEVSPF where PARENTID = "},
        {"copyUnitLinks", "select * from PLRM.CQDJ_SPFQQ_DEVFWFHB where PARENTID = "},
    };
    QStringList out;
    for (const auto& [name, sql] : queries)
        out << QString(name) + "=" + QString::number(host.count(QString(sql) + key));
    return out.join(' ');
}

// What is left of a permit: itself, its request, buildings, units, links, copies and accounts.
QString permitLeft(TestHost& host, const QString& key, const QString& spf) {
    // Some tables are searched by the permit's key and others by its building's key, so both
    // arguments must belong to the same permit. As in own, names and order must match the expected
    // texts.
    const std::pair<const char*, QString> queries[] = {
        {"permit", "select * from PLRM.CQJY_YSXKZ where CQJY_YSXKZSN = " + key},
        {"request", "select * from PLRM.CQJY_YSXKZ_REQUEST where CQJY_YSXKZSN = " + key},
        {"buildingLink", "select * from PLRM.CQJY_YSXKZ_SPF where PARENTID = " + key},
        {"building", "select * from PLRM.CQJY_SPF where CQJY_SPFSN = " + spf},
        {"communityLink", "select * from PLRM.CQJY_COMMUNITY_SPF where CHILDID = " + spf},
        {"units", "select * from PLRM.CQJY_FWFHB where CQJY_SPFSN = " + spf},
        {"unitLinks", "select * from PLRM.CQJY_SPF_FWFHB where PARENTID = " + spf},
        {"copyLink", "select * from PLRM.CQJY_YSXKZ_DEVSPF where PARENTID = " + key},
        {"copy", "select * from PLRM.DEV_SPF where CQJY_SPFSN = " + spf},
        {"copyUnits", "select * from PLRM.DEV_FWFHB where CQJY_SPFSN = " + spf},
        {"account", "select * from PLRM.CQJY_PRESALEACCOUNT where CQJY_YSXKZSN = " + key},
        {"accountLink", "select * from PLRM.CQJY_YSXKZ_PRESALEACCOUNT where PARENTID = " + key},
    };
    QStringList out;
    for (const auto& [name, sql] : queries)
        out << QString(name) + "=" + QString::number(host.count(sql));
    return out.join(' ');
}

// Turns the demo's first permit application into the pseudo-permit of registration `i`, with a
// developer copy of its building and units.
void spotSale(TestHost& host, int i) {
    const QString permit = host.demo().permitApplicationSn[0];
    const QString spf = QString::number(host.demo().permitBuildingSn[0]);
    // The flag on the permit and its key in the registration's request go together: they make the
    // permit part of the registration, so that it is deleted along with it. Without them the
    // permit is left whole, as the pre-sale case shows.
    host.exec("update PLRM.CQJY_YSXKZ set XF_FLAG_YSXKZ = 1 where CQJY_YSXKZSN = " + permit);
    host.exec("update PLRM.CQDJ_SPFQQ_REQUEST set CQJY_YSXKZSN = " + permit +
              " where CQDJ_SPFQQSN = " + application(host, i));
    // The copy's ID is set to the register's own number, so the link rows below can use that same
    // number as PARENTID or CHILDID.
    host.exec("insert into PLRM.DEV_SPF (CQJY_SPFSN, ID, SPFDH) values (" + spf + ", " + spf + ", '3栋')");
    host.exec("insert into PLRM.CQJY_YSXKZ_DEVSPF (ID, PARENTID, CHILDID) values (" + spf + ", " + permit +
              ", " + spf + ")");
    for (const QString& unit :
         host.column("select CQJY_FWFHSN from PLRM.CQJY_FWFHB where CQJY_SPFSN = " + spf)) {
        host.exec("insert into PLRM.DEV_FWFHB (CQJY_FWFHSN, ID, CQJY_SPFSN) values (" + unit + ", " + unit +
                  ", " + spf + ")");
        host.exec("insert into PLRM.DEV_SPF_FWFHB (ID, PARENTID, CHILDID) values (" + unit + ", " + spf +
                  ", " + unit + ")");
    }
}

// Registration `i` kept in developer copies: two held copies of its building's units.
void developerCopies(TestHost& host, int i) {
    const QString key = application(host, i);
    const QString spf = building(host, i);
    // Switches the registration to developer copies. The register's building and units stay as
    // they are; the copies come in addition, with links of their own.
    host.exec("update PLRM.CQDJ_SPFQQ set SOURCESPF = 'DEVSPF' where CQDJ_SPFQQSN = " + key);
    host.exec("insert into PLRM.DEV_SPF (CQJY_SPFSN, ID, SPFDH) values (" + spf + ", " + spf + ", '5栋')");
    host.exec("insert into PLRM.CQDJ_SPFQQ_DEVSPF (ID, PARENTID, CHILDID) values (" + spf + ", " + key +
              ", " + spf + ")");
    // Two of the building's four units are enough to show that more than one copy is released.
    for (const QString& unit : host.column(
             "select CQJY_FWFHSN from PLRM.CQJY_FWFHB where CQJY_SPFSN = " + spf + " and rownum <= 2")) {
        // The -1 marks the copy as held by the application. The deletion has to bring it back to
        // 0.
        host.exec("insert into PLRM.DEV_FWFHB (CQJY_FWFHSN, ID, CQJY_SPFSN, QQ_FLAG_FWFHB) values (" + unit +
                  ", " + unit + ", " + spf + ", -1)");
        host.exec("insert into PLRM.CQDJ_SPFQQ_DEVFWFHB (ID, PARENTID, CHILDID) values (" + unit + ", " +
                  key + ", " + unit + ")");
    }
}

// Sorted by key, so the expected lists can name the units by position.
QStringList unitFlags(TestHost& host, const QString& spf) {
    return host.column("select QQ_FLAG_FWFHB from PLRM.CQJY_FWFHB where CQJY_SPFSN = " + spf +
                       " order by CQJY_FWFHSN");
}

} // namespace

// Deleting an application frees the units it held, and the building's own mark may go only when no
// unit still needs it. The three cases differ in the first two units, which are prepared as
// released from the application or as confirmed earlier.
TEST(FirstRegDelete, EachBuildingStaysMarkedOnlyWhileOneOfItsUnitsIsHeldOrConfirmed) {
    const struct {
        const char* story;
        QString released; // the first two units: "free" (not in the application) or "confirmed"
        QString flag;
        QStringList units;
    } cases[] = {
        {"the application held every unit", "", "0", {"0", "0", "0", "0"}},
        {"it held two, the others are free", "free", "0", {"0", "0", "0", "0"}},
        {"it held two, the others were confirmed before", "confirmed", "1", {"1", "1", "0", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        TestHost host;
        seed(host);
        const QString spf = building(host, 0);
        if (!c.released.isEmpty()) {
            // Takes the two lowest keys and relies on the units being numbered without a gap: with
            // a lowest key of 100 it selects 100 and 101.
            const QString firstTwo =
                "(select CQJY_FWFHSN from PLRM.CQJY_FWFHB where CQJY_SPFSN = " + spf +
                " and CQJY_FWFHSN < (select min(CQJY_FWFHSN) + 2 from PLRM.CQJY_FWFHB where "
                "CQJY_SPFSN = " +
                spf + "))";
            // The links go first, so the application no longer holds these units; then the flag is
            // set to 0 for free or 1 for confirmed. The deletion must leave that flag alone.
            host.exec("delete from PLRM.CQDJ_SPFQQ_FWFHB where CHILDID in " + firstTwo);
            host.exec("update PLRM.CQJY_FWFHB set QQ_FLAG_FWFHB = " +
                      QString(c.released == "free" ? "0" : "1") + " where CQJY_FWFHSN in " + firstTwo);
        }
        host.user().answer(true);
        EXPECT_TRUE(deleteRequest(host, location(host, 0), application(host, 0)));
        // In the confirmed case the units end as 1, 1, 0, 0 and the building stays at 1; in the
        // other two all units are 0 and so is the building.
        EXPECT_EQ(host.value("select QQ_FLAG from PLRM.CQJY_SPF where CQJY_SPFSN = " + spf), c.flag);
        EXPECT_EQ(unitFlags(host, spf), c.units);
        EXPECT_EQ(host.value("select QQ_FLAG from PLRM.CQJY_SPF where CQJY_SPFSN = " + building(host, 1)),
                  "1")
            << "the other application's building stays held";
    }
}

TEST(FirstRegDelete, EachKindOfApplicationGoesWithItsOwnRowsOnly) {
    const QString gone = "application=0 request=0 buildingLinks=0 unitLinks=0 copyLinks=0 copyUnitLinks=0";
    // Expected for the spot sale: the permit disappears with its building, units, copies and
    // account. The other two kinds must leave the same permit whole, with its four units.
    const QString none = "permit=0 request=0 buildingLink=0 building=0 communityLink=0 units=0 unitLinks=0 "
                         "copyLink=0 copy=0 copyUnits=0 account=0 accountLink=0";
    const QString whole = "permit=1 request=1 buildingLink=1 building=1 communityLink=1 units=4 unitLinks=4 "
                          "copyLink=0 copy=0 copyUnits=0 account=1 accountLink=1";
    const struct {
        const char* story;
        std::function<void(TestHost&)> prepare;
        QString firstPermit; // what is left of the demo's first permit application
    } cases[] = {
        {"spot sale: its pseudo-permit goes first", [](TestHost& host) { spotSale(host, 0); }, none},
        {"pre-sale: only its own rows", [](TestHost&) {}, whole},
        {"developer copies: their links go, the copies are free",
         [](TestHost& host) { developerCopies(host, 0); }, whole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        TestHost host;
        seed(host);
        c.prepare(host);
        const QString key = application(host, 0);
        // Read now because the row is gone afterwards, while the question and the log are still
        // compared with it.
        const QString place = location(host, 0);
        // The second registration and the second permit are counted before the deletion and again
        // after it, so a statement without the right key would show up here.
        const QString other = own(host, application(host, 1));
        const QString secondPermit = permitLeft(host, host.demo().permitApplicationSn[1],
                                                QString::number(host.demo().permitBuildingSn[1]));
        host.user().answer(true);
        EXPECT_TRUE(deleteRequest(host, place, key));
        EXPECT_EQ(own(host, key), gone);
        EXPECT_EQ(permitLeft(host, host.demo().permitApplicationSn[0],
                             QString::number(host.demo().permitBuildingSn[0])),
                  c.firstPermit);
        EXPECT_EQ(own(host, application(host, 1)), other) << "the other registration keeps everything";
        EXPECT_EQ(permitLeft(host, host.demo().permitApplicationSn[1],
                             QString::number(host.demo().permitBuildingSn[1])),
                  secondPermit);
        // Counts over all copies, not just those of this application; the two that developerCopies
        // marked with -1 must not keep their mark.
        EXPECT_EQ(host.count("select * from PLRM.DEV_FWFHB where QQ_FLAG_FWFHB <> 0"), 0)
            << "no copy stays held";
        // The registration's building belongs to the register and outlives it, unlike the building
        // of a pseudo-permit.
        EXPECT_EQ(host.count("select * from PLRM.CQJY_SPF where CQJY_SPFSN = " + building(host, 0)), 1)
            << "the register building stays";
        // The audit row is compared as a whole: it names the location as passed, the application's
        // key and the developer's enterprise.
        EXPECT_EQ(host.wholeRow("select Logs, LogType, EntitySN, EntityType, OperStatus, ENTERPRISEID from "
                                "PLRM.UM_Log"),
                  "LOGS=成功删除了房屋坐落为:" + place +
                      "的初始登记申请资料。|LOGTYPE=开发商远程日志|ENTITYSN=" + key +
                      "|ENTITYTYPE=CQDJ_SPFQQ|OPERSTATUS=0|ENTERPRISEID=" + host.demo().enterpriseId);
        EXPECT_EQ(host.count("PLRM.UM_Log"), 1);
        // One question and one result. The ASSERT stops the test here if a message is missing,
        // before the list is indexed.
        ASSERT_EQ(host.user().messages().size(), 2u);
        EXPECT_EQ(host.user().messages()[0].title, kTitle);
        EXPECT_EQ(host.user().messages()[0].text,
                  "您是否确认删除房屋坐落为:" + place + "的初始登记申请资料?");
        EXPECT_EQ(host.user().lastMessage().title, kTitle);
        EXPECT_EQ(host.user().lastMessage().text, kDeleted);
    }
}

// Each case prepares a reason to refuse and returns the key to delete. The question is shown in
// all of them, so the checks behind a refusal come after the user's answer. The last three cases
// share one text, so the user is not told which reason applied.
TEST(FirstRegDelete, RefusalsTellTheUserAndKeepEveryRow) {
    const struct {
        const char* story;
        std::function<QString(TestHost&)> prepare; // the key to delete
        bool answer;
        QString told; // the last message; "" when only the question was seen
    } cases[] = {
        {"the user answers no", [](TestHost& host) { return application(host, 0); }, false, ""},
        {"the server is busy",
         [](TestHost& host) {
             host.service().engine().faults().busy = true;
             return application(host, 0);
         },
         true, "服务器忙，请稍后再试！"},
        {"a submitted application",
         [](TestHost& host) {
             // The value -5 is what a completed submission leaves in this flag, as the commit test
             // at the end shows; a drawn-up application has -6.
             host.exec("update PLRM.CQDJ_SPFQQ set ZX_FLAG_SPFQQ = -5 where CQDJ_SPFQQSN = " +
                       application(host, 0));
             return application(host, 0);
         },
         true, kFailed},
        {"another developer's application",
         [](TestHost& host) {
             // The application itself stays complete and changes only its owner, so ownership is
             // the one thing that can stop the deletion.
             const DemoKeys other = host.addOtherDeveloper();
             host.exec("update PLRM.CQDJ_SPFQQ set CQJY_KFSSN = " + QString::number(other.developerSn) +
                       " where CQDJ_SPFQQSN = " + application(host, 0));
             return application(host, 0);
         },
         true, kFailed},
        {"no such application", [](TestHost&) { return QString("-85"); }, true, kFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        TestHost host;
        seed(host);
        const QString key = c.prepare(host);
        // Taken after prepare, so the changes that set up the case do not count as differences.
        const DatabaseSnapshot before(host);
        host.user().answer(c.answer);
        // The location is a fixed text because the key of the last case has no row to read one
        // from.
        EXPECT_FALSE(deleteRequest(host, "示范花园5栋", key));
        host.service().engine().faults().busy = false;
        EXPECT_EQ(before.differences(DatabaseSnapshot(host)), "");
        EXPECT_EQ(host.user().messages().front().text,
                  "您是否确认删除房屋坐落为:示范花园5栋的初始登记申请资料?");
        // After a no, the question is the only message; a refused deletion must add its own text
        // to it.
        if (c.told.isEmpty()) {
            EXPECT_EQ(host.user().messages().size(), 1u);
        } else {
            EXPECT_EQ(host.user().lastMessage().title, kTitle);
            EXPECT_EQ(host.user().lastMessage().text, c.told);
        }
    }
}

TEST(FirstRegDelete, AFailureAtEveryStatementRollsTheDeletionBack) {
    TestHost host;
    seed(host);
    // Spot sale and developer copies are combined on one registration so that a single deletion
    // runs through the statements of both.
    spotSale(host, 0);
    developerCopies(host, 0);
    const QString key = application(host, 0);
    const int statements = failEveryStepOfCommit(
        host,
        [&] {
            // Queued inside the action because the action is repeated, and every run asks the
            // question again.
            host.user().answer(true);
            deleteRequest(host, "示范花园5栋", key);
        },
        [](const ScriptedUser& user) {
            EXPECT_EQ(user.lastMessage().title, kTitle);
            EXPECT_EQ(user.lastMessage().text, kFailed);
        });
    // Three resets, the pseudo-permit's thirteen deletions, six of the application, the audit row.
    EXPECT_EQ(statements, 23);
    // The run without a fault goes through, so the application is gone in the end and the failures
    // before it were caused by the faults alone.
    EXPECT_EQ(host.count("select * from PLRM.CQDJ_SPFQQ where CQDJ_SPFQQSN = " + key), 0);
}

TEST(FirstRegDelete, AQuoteInTheLocationIsShownAndLoggedAsPassed) {
    TestHost host;
    seed(host);
    host.user().answer(true);
    // The quote would end an SQL string literal that was put together by hand, and %1 would be
    // replaced if the text went through another QString::arg. Both must reach the message and the
    // log unchanged.
    EXPECT_TRUE(deleteRequest(host, "示范'路%1号", application(host, 0)));
    EXPECT_EQ(host.user().messages().front().text, "您是否确认删除房屋坐落为:示范'路%1号的初始登记申请资料?");
    EXPECT_EQ(host.value("select Logs from PLRM.UM_Log"),
              "成功删除了房屋坐落为:示范'路%1号的初始登记申请资料。");
}

// Checks both ways out of the filing form: CommitRequest returns true and sets the flag to -5 when
// the form submits, and returns false and leaves -6 when it is cancelled.
TEST(FirstRegCommitRequest, TheFilingMaterialFormSubmitsWithTheControllersOwnUser) {
    for (const bool submit : {true, false}) {
        SCOPED_TRACE(submit ? "submitted" : "cancelled");
        TestHost host;
        seed(host);
        TpcFirstRegApply controller;
        host.bind(controller);
        const QString key = application(host, 0);
        const QString place = location(host, 0);
        // The callback returns an int, so only EXPECT checks fit here; an ASSERT needs a function
        // returning void.
        host.user().expectForm("frmCommitBwcl", [&](QDialog& d) {
            auto& form = static_cast<TfrmCommitBwcl&>(d);
            EXPECT_EQ(form.windowTitle(), "提交商品房初始登记申请");
            EXPECT_EQ(form.DisplayName, place);
            EXPECT_EQ(form.RequestSN, key);
            EXPECT_EQ(form.SubmissionKind, "SPFQQ");
            EXPECT_EQ(form.SysUser, controller.SysUser());
            EXPECT_EQ(form.DataService, &host.service());
            // The catalogue must be filled as soon as the form opens, before the script has
            // clicked anything.
            EXPECT_GT(form.ui().gdBwcl->DataSet()->RecordCount(), 0) << "the registration catalogue";
            if (!submit)
                return 2;
            // Submitting asks for confirmation, so the answer has to be queued before btnNext is
            // clicked.
            host.user().answer(true);
            form.ui().btnNext->click();
            return 2; // ignored: a submission closes the form itself
        });
        EXPECT_EQ(controller.CommitRequest(place, key), submit);
        EXPECT_EQ(host.value("select ZX_FLAG_SPFQQ from PLRM.CQDJ_SPFQQ where CQDJ_SPFQQSN = " + key),
                  submit ? "-5" : "-6");
    }
}
