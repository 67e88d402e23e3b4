/*
 * Deletes pre-sale applications through TpcPresellApply against a test database and checks what
 * remains, and also opens the filing-material form from the same controller. A case logs the demo
 * developer in, adds two demo applications, stores the rows it needs, queues the scripted user's
 * answer and then calls the controller. The answer has to be queued first, because the
 * confirmation question comes up inside the call. Results are read back as row counts, audit rows
 * and the messages the user saw. A new host per case keeps rows and messages from leaking into the
 * next one.
 */
#include "CommitFaults.h"
#include "TestHost.h"
#include "applications/upcPresellApply.h"
#include "data/DbEngine.h"
#include "data/TdmBasicService.h"
#include "materials/Form_CommitBwcl.h"

#include <gtest/gtest.h>

namespace {

const QString kTitle = "许可证申请提交提示";
const QString kDeleted = "预售申请已成功删除！";
const QString kFailed = "预售申请删除失败！";

// Names the application to delete: the key goes into SQL as text, the name appears in the question
// and in the audit row.
struct Stored {
    QString key;
    QString name;
};

// The demo developer with its two drawn-up applications (3栋 and 4栋 of 示范花园).
void seed(TestHost& host) {
    host.loginDeveloper();
    host.addDemoApplications();
}

// The demo developer's key as text, ready to be joined into an insert statement.
QString kfs(TestHost& host) {
    return QString::number(host.demo().developerSn);
}

void permit(TestHost& host, const QString& key, const QString& name, const QString& developer,
            const QString& status = "-6", const QString& source = "", const QString& old = "null") {
    // Name and source are put between quotes, while key, developer, status and old go in bare.
    // That is why old takes either a key such as "201" or the word "null". ID gets the same value
    // as the key.
    host.exec(
        "insert into PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, ID, XF_FLAG_YSXKZ, XMMC, ZX_FLAG_YSXKZ, CQJY_KFSSN, "
        "SOURCESPF, OLDYSXKZSN) values (" +
        key + ", " + key + ", 0, '" + name + "', " + status + ", " + developer + ", '" + source + "', " +
        old + ")");
    // The application also gets its request row, which the deletion has to remove together with
    // the permit row.
    host.exec("insert into PLRM.CQJY_YSXKZ_REQUEST (CQJY_YSXKZSN, REQUEST_DATE, REQUEST_STATUS) values (" +
              key + ", sysdate, 1)");
}

// A drawn-up application whose building and two units are developer copies.
void withCopies(TestHost& host, const QString& key, const QString& name, const QString& old) {
    // The source DEVSPF marks the buildings as developer copies, and old names the permit being
    // changed, or "null" for a first application.
    permit(host, key, name, kfs(host), "-6", "DEVSPF", old);
    // Keys are built by appending digits to the text: application "-81" gets building "-811" and
    // units "-8111" and "-8112". The counting in left() relies on the same scheme.
    const QString building = key + "1";
    host.exec("insert into PLRM.DEV_SPF (CQJY_SPFSN, ID, SPFDH) values (" + building + ", " + building +
              ", '5栋')");
    host.exec("insert into PLRM.CQJY_YSXKZ_DEVSPF (ID, PARENTID, CHILDID) values (" + building + ", " + key +
              ", " + building + ")");
    for (const QString& unit : {key + "11", key + "12"}) {
        host.exec("insert into PLRM.DEV_FWFHB (CQJY_FWFHSN, ID, CQJY_SPFSN) values (" + unit + ", " + unit +
                  ", " + building + ")");
        host.exec("insert into PLRM.DEV_SPF_FWFHB (ID, PARENTID, CHILDID) values (" + unit + ", " + building +
                  ", " + unit + ")");
    }
}

bool deleteRequest(TestHost& host, const Stored& s) {
    // A new controller is made for each call and has to be bound to the host before it can be
    // used.
    TpcPresellApply controller;
    host.bind(controller);
    return controller.DeleteRequest(s.name, s.key);
}

// What is left of an application: "table=rows" for its own rows, register buildings, units and
// links, developer copies and links, accounts and common parts.
QString left(TestHost& host, const QString& key, const QString& building) {
    // Finds the copied building by the key scheme of withCopies, so "-82" leads to "-821". An
    // application without copies yields an empty set and therefore zero counts.
    const QString copies = "(select CQJY_SPFSN from PLRM.DEV_SPF where CQJY_SPFSN = " + key + "1)";
    // The order here is the order of the words in the result, and the expected strings in the
    // tests are compared as whole text. Adding or moving an entry means changing those strings
    // too.
    const std::pair<const char*, QString> queries[] = {
        {"permit", "select * from PLRM.CQJY_YSXKZ where CQJY_YSXKZSN = " + key},
        {"request", "select * from PLRM.CQJY_YSXKZ_REQUEST where CQJY_YSXKZSN = " + key},
        {"buildingLink", "select * from PLRM.CQJY_YSXKZ_SPF where PARENTID = " + key},
        {"building", "select * from PLRM.CQJY_SPF where CQJY_SPFSN = " + building},
        {"communityLink", "select * from PLRM.CQJY_COMMUNITY_SPF where CHILDID = " + building},
        {"units", "select * from PLRM.CQJY_FWFHB where CQJY_SPFSN = " + building},
        {"unitLinks", "select * from PLRM.CQJY_SPF_FWFHB where PARENTID = " + building},
        {"copyLink", "select * from PLRM.CQJY_YSXKZ_DEVSPF where PARENTID = " + key},
        {"copy", "select * from PLRM.DEV_SPF where CQJY_SPFSN in " + copies},
        {"copyUnits", "select * from PLRM.DEV_FWFHB where CQJY_SPFSN in " + copies},
        {"copyUnitLinks", "select * from PLRM.DEV_SPF_FWFHB where PARENTID in " + copies},
        {"account", "select * from PLRM.CQJY_PRESALEACCOUNT where CQJY_YSXKZSN = " + key},
        {"accountLink", "select * from PLRM.CQJY_YSXKZ_PRESALEACCOUNT where PARENTID = " + key},
        {"commonPart", "select * from PLRM.CQDJ_HOUSEPUBLIC where SPFSNLIST = '" + building + "'"},
    };
    QStringList out;
    for (const auto& [name, sql] : queries)
        out << QString(name) + "=" + QString::number(host.count(sql));
    return out.join(' ');
}

} // namespace

// Stores an application in four different ways, deletes it and compares the remaining rows, the
// neighbouring application, the audit row and the messages.
TEST(PresellDelete, EachStorageOfAnApplicationGoesWithItsOwnRowsOnly) {
    const struct {
        const char* story;
        // Adds the rows of the case to a seeded host and returns what is to be deleted.
        std::function<Stored(TestHost&)> store;
        QString building; // register building of the application ("0": none)
        QString after;
    } cases[] = {
        {"register buildings and an account",
         [](TestHost& host) {
             const QString building = QString::number(host.demo().permitBuildingSn[0]);
             // A common part that refers to the building by its key. It is expected to survive,
             // hence commonPart=1 in a result that is otherwise zero.
             host.exec("insert into PLRM.CQDJ_HOUSEPUBLIC (ID, SPFSNLIST, QTYZ) values (-71, '" + building +
                       "', '车库')");
             return Stored{host.demo().permitApplicationSn[0], "示范花园三期"};
         },
         "first",
         "permit=0 request=0 buildingLink=0 building=0 communityLink=0 units=0 unitLinks=0 copyLink=0 copy=0 "
         "copyUnits=0 copyUnitLinks=0 account=0 accountLink=0 commonPart=1"},
        {"developer copies",
         [](TestHost& host) {
             // With no older permit behind it, the application takes its building copy, both unit
             // copies and their links along.
             withCopies(host, "-81", "五栋预售", "null");
             return Stored{"-81", "五栋预售"};
         },
         "0",
         "permit=0 request=0 buildingLink=0 building=0 communityLink=0 units=0 unitLinks=0 copyLink=0 copy=0 "
         "copyUnits=0 copyUnitLinks=0 account=0 accountLink=0 commonPart=0"},
        {"a change application keeps the copies of the permit it changes",
         [](TestHost& host) {
             // The issued permit 201 is what "-82" changes. After the deletion the link from "-82"
             // to the copy is gone, but the building, its two units and their two links remain.
             permit(host, "201", "已发证", kfs(host), "1");
             withCopies(host, "-82", "五栋变更", "201");
             return Stored{"-82", "五栋变更"};
         },
         "0",
         "permit=0 request=0 buildingLink=0 building=0 communityLink=0 units=0 unitLinks=0 copyLink=0 copy=1 "
         "copyUnits=2 copyUnitLinks=2 account=0 accountLink=0 commonPart=0"},
        {"neither accounts nor copies",
         [](TestHost& host) {
             // Just the permit row and its request row, so the deletion must also succeed where
             // the other tables have nothing to delete.
             permit(host, "-83", "空申请", kfs(host));
             return Stored{"-83", "空申请"};
         },
         "0",
         "permit=0 request=0 buildingLink=0 building=0 communityLink=0 units=0 unitLinks=0 copyLink=0 copy=0 "
         "copyUnits=0 copyUnitLinks=0 account=0 accountLink=0 commonPart=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        TestHost host;
        seed(host);
        const Stored s = c.store(host);
        // The real building key is known only once the host is seeded, so the table holds the word
        // "first" and it is resolved here.
        const QString building =
            c.building == "first" ? QString::number(host.demo().permitBuildingSn[0]) : "0";
        // Counted before the deletion, so that the second demo application can be compared with
        // its own earlier state.
        const QString other =
            left(host, host.demo().permitApplicationSn[1], QString::number(host.demo().permitBuildingSn[1]));
        host.user().answer(true);
        EXPECT_TRUE(deleteRequest(host, s));
        EXPECT_EQ(left(host, s.key, building), c.after);
        EXPECT_EQ(
            left(host, host.demo().permitApplicationSn[1], QString::number(host.demo().permitBuildingSn[1])),
            other)
            << "the other application keeps everything";
        // The host is new, so a count of one means that the deletion wrote exactly one audit row
        // and the seeding none.
        EXPECT_EQ(host.count("PLRM.UM_Log"), 1);
        // The row comes back as NAME=value pairs joined by "|", in the order of the select list.
        EXPECT_EQ(host.wholeRow("select Logs, LogType, EntitySN, EntityType, ENTERPRISEID from PLRM.UM_Log"),
                  "LOGS=成功删除了项目名称为\"" + s.name +
                      "\"的预售许可申请。|LOGTYPE=开发商远程日志|ENTITYSN=" + s.key +
                      "|ENTITYTYPE=PRESELL|ENTERPRISEID=" + host.demo().enterpriseId);
        // Stops here when the count is wrong, since the next line reads the list by index. The two
        // messages are the question and the result.
        ASSERT_EQ(host.user().messages().size(), 2u);
        EXPECT_EQ(host.user().messages()[0].text, "您是否确认删除项目名称为:" + s.name + "的预售申请?");
        EXPECT_EQ(host.user().lastMessage().title, kTitle);
        EXPECT_EQ(host.user().lastMessage().text, kDeleted);
    }
}

// Runs the deletion where it has to be refused and expects false, the fitting message and an
// unchanged database.
TEST(PresellDelete, RefusalsTellTheUserAndKeepEveryRow) {
    const struct {
        const char* story;
        // Brings the host into the refusing state and returns the application to try.
        std::function<Stored(TestHost&)> prepare;
        bool answer;
        QString told; // the last message; "" when only the question was seen
    } cases[] = {
        {"the user answers no",
         [](TestHost& host) {
             return Stored{host.demo().permitApplicationSn[0], "示范花园三期"};
         },
         false, ""},
        {"the server is busy",
         [](TestHost& host) {
             // The engine reports busy from here on, which must give its own message instead of
             // the general failure text.
             host.service().engine().faults().busy = true;
             return Stored{host.demo().permitApplicationSn[0], "示范花园三期"};
         },
         true, "服务器忙，请稍后再试！"},
        {"a submitted application",
         [](TestHost& host) {
             // Moving the status from -6 to -5 is enough to turn a deletable application into a
             // refused one.
             host.exec("update PLRM.CQJY_YSXKZ set ZX_FLAG_YSXKZ = -5 where CQJY_YSXKZSN = " +
                       host.demo().permitApplicationSn[0]);
             return Stored{host.demo().permitApplicationSn[0], "示范花园三期"};
         },
         true, kFailed},
        {"another developer's application",
         [](TestHost& host) {
             const DemoKeys other = host.addOtherDeveloper();
             // The status stays at the default -6, so the owner is what makes the deletion fail.
             permit(host, "-84", "别家申请", QString::number(other.developerSn));
             return Stored{"-84", "别家申请"};
         },
         true, kFailed},
        {"no such application",
         [](TestHost&) {
             // Nothing is stored under this key, and the user must be told of a failure, not of a
             // success with zero rows.
             return Stored{"-85", "无此申请"};
         },
         true, kFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        TestHost host;
        seed(host);
        const Stored s = c.prepare(host);
        // Taken after prepare, so the rows that prepare adds or changes do not count as
        // differences.
        const DatabaseSnapshot before(host);
        host.user().answer(c.answer);
        EXPECT_FALSE(deleteRequest(host, s));
        host.service().engine().faults().busy = false;
        EXPECT_EQ(before.differences(DatabaseSnapshot(host)), "");
        // The question comes first in all five cases, even for a missing application or a busy
        // server.
        EXPECT_EQ(host.user().messages().front().text, "您是否确认删除项目名称为:" + s.name + "的预售申请?");
        if (c.told.isEmpty()) {
            // After a "no" the question stays the one message: no failure text may follow.
            EXPECT_EQ(host.user().messages().size(), 1u);
        } else {
            EXPECT_EQ(host.user().lastMessage().title, kTitle);
            EXPECT_EQ(host.user().lastMessage().text, c.told);
        }
    }
}

// Makes the statements of the deletion fail in turn, with a last run that goes through.
TEST(PresellDelete, AFailureAtEveryStatementRollsTheDeletionBack) {
    TestHost host;
    seed(host);
    const Stored s{host.demo().permitApplicationSn[0], "示范花园三期"};
    const int statements = failEveryStepOfCommit(
        host,
        [&] {
            // The action runs many times, so it queues a new answer at each start. The return
            // value is dropped because it differs between the failing runs and the last one.
            host.user().answer(true);
            deleteRequest(host, s);
        },
        [](const ScriptedUser& user) {
            EXPECT_EQ(user.lastMessage().title, kTitle);
            EXPECT_EQ(user.lastMessage().text, kFailed);
        });
    // The number has to follow whenever the deletion gains or loses a statement.
    EXPECT_EQ(statements, 14); // thirteen deletions and the audit row
    // The permit row is gone, which shows that the final run without a fault was stored.
    EXPECT_EQ(host.count("select * from PLRM.CQJY_YSXKZ where CQJY_YSXKZSN = " + s.key), 0);
}

TEST(PresellDelete, AQuoteInTheProjectNameIsShownAndLoggedAsTyped) {
    TestHost host;
    seed(host);
    // The quote would end an SQL text early if it were not escaped, and "%1" would be replaced if
    // the name went through a later QString::arg. Both have to come out unchanged in the question
    // and in the log.
    const Stored s{host.demo().permitApplicationSn[0], "示范'花园%1三期"};
    host.user().answer(true);
    EXPECT_TRUE(deleteRequest(host, s));
    EXPECT_EQ(host.user().messages().front().text, "您是否确认删除项目名称为:示范'花园%1三期的预售申请?");
    EXPECT_EQ(host.value("select Logs from PLRM.UM_Log"),
              "成功删除了项目名称为\"示范'花园%1三期\"的预售许可申请。");
}

TEST(PresellCommitRequest, TheFilingMaterialFormGetsTheApplicationAndTheControllersOwnUser) {
    // Closing the form with 1 means submitted and makes CommitRequest return true, while 2 makes
    // it return false.
    for (const int closedWith : {1, 2}) {
        SCOPED_TRACE(closedWith);
        TestHost host;
        seed(host);
        TpcPresellApply controller;
        host.bind(controller);
        const QString key = host.demo().permitApplicationSn[0];
        // The handler has to be registered before CommitRequest, which opens the form and returns
        // after it has closed.
        host.user().expectForm("frmCommitBwcl", [&](QDialog& d) {
            auto& form = static_cast<TfrmCommitBwcl&>(d);
            EXPECT_EQ(form.DisplayName, "示范花园三期");
            EXPECT_EQ(form.RequestSN, key);
            EXPECT_EQ(form.SubmissionKind, "YSXKZ");
            EXPECT_EQ(form.SysUser, controller.SysUser());
            // Compares addresses: the form must work on the host's own service object, not on
            // another one.
            EXPECT_EQ(form.DataService, &host.service());
            return closedWith;
        });
        EXPECT_EQ(controller.CommitRequest("示范花园三期", key), closedWith == 1);
    }
}
