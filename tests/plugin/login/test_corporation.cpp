/*
 * Drives the developer registration form as a user would and compares what lands in the
 * enterprise, developer and request tables. A new application enters through
 * ShowCorporationForm(nullptr), a stored one through the same call with a dataset or through
 * ShowDevInfoForm after a login. The data service is bound and the form callback registered before
 * the blocking call; the callback's return value counts only while the form is still open.
 * Failures come from a renamed table or from failEveryStepOfCommit, and the tests then look for
 * leftover rows and a lost registration number.
 */
#include "CommitFaults.h"
#include "TestHost.h"
#include "controls/TVqSkinCombobox.h"
#include "controls/TbsSkinDateEdit.h"
#include "data/IUserManagerService.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "login/Form_Corporation.h"
#include "login/upcDevLogin.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The rule under which developer numbers are reserved. Asking it for the next number shows whether
// a save took one or gave it back.
const QString kRule = "系统保留开发商登记号";
// Joins both kinds of quote, an SQL comment mark and the LIKE wildcards, so text put into a
// statement without escaping would break it or come back changed.
const QString kHostile = "星'河 \" or 1=1 -- %_置业";

// Matches on type as well as name, so a control of another class counts as missing. That is
// reported by name and null is returned, since gtest's ASSERT macros cannot be used in a function
// that returns a value.
template <class W> W* control(QDialog& form, const char* name) {
    W* w = form.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Fills every edit with text that must be stored as typed, then presses OK.
int apply(TestHost& host, TpcDevLogin& form, bool fill = true) {
    int result = -1;
    host.user().expectForm("frmcorporation", [&](QDialog& f) {
        if (fill) {
            // Each edit gets its own name after the common text, so a value that ends in the wrong
            // column tells which control it came from.
            for (const char* name : {"KfsNamew", "Frdbw", "YYZZZCHW", "Qydzw", "LXRW", "LXDHW", "TXDZW",
                                     "YZBMW", "E_MAILW", "BAHW", "DWDMW", "ZZZSHW"})
                control<QLineEdit>(f, name)->setText(kHostile + name);
            control<QLineEdit>(f, "Zczjw")->setText("3000");
            control<QPlainTextEdit>(f, "BZ_KFSw")->setPlainText("备注'第一行\n第二行");
            control<TVqSkinCombobox>(f, "QYXZW")->setCurrentText("有限责任公司");
        }
        control<QPushButton>(f, "btnOK")->click();
        // Has no effect once OK has been accepted and the form has closed; the result is then 1,
        // as the first test asserts.
        return 2;
    });
    result = form.ShowCorporationForm(nullptr);
    return result;
}

} // namespace

TEST(Corporation, ANewApplicationWritesThreeRowsWithNegativeKeysAndAReservedNumber) {
    TestHost host;
    TpcDevLogin form;
    form.BindDataService(&host.service());
    ASSERT_EQ(apply(host, form), 1);
    EXPECT_TRUE(host.user().messages().empty());

    ASSERT_EQ(host.count("PLRM.UM_ENTERPRISE"), 1);
    ASSERT_EQ(host.count("PLRM.CQJY_KFS"), 1);
    ASSERT_EQ(host.count("PLRM.CQJY_KFS_REQUEST"), 1);
    // Both keys are drawn during the save, so they are read back and then used to check the links
    // between the three rows.
    const QString enterprise = host.value("select ID from PLRM.UM_ENTERPRISE");
    const QString developer = host.value("select CQJY_KFSSN from PLRM.CQJY_KFS");
    EXPECT_TRUE(enterprise.startsWith('-')) << enterprise.toStdString();
    EXPECT_TRUE(developer.startsWith('-')) << developer.toStdString();
    // The developer row points to the enterprise through ENTERPRISESN and repeats its own key in
    // ID. 1001 is the first number a new host reserves.
    EXPECT_EQ(host.value(
                  "select ENTERPRISESN||'|'||ID||'|'||CLASS||'|'||UPDATECOUNT||'|'||ZX_FLAG_KFS||'|'||KFSDJH "
                  "from PLRM.CQJY_KFS"),
              enterprise + "|" + developer + "|TCQJY_KFSDAO|1|-1|1001");
    EXPECT_EQ(host.value("select CLASS||'|'||UPDATECOUNT||'|'||VALID from PLRM.UM_ENTERPRISE"),
              "TEnterpriseDAO|1|1");
    // nvl turns a missing SYSUSERSN into -99, so -99 here means that the request was stored
    // without a user: nobody has logged in yet.
    EXPECT_EQ(
        host.value(
            "select CQJY_KFSSN||'|'||REQUEST_STATUS||'|'||nvl(SYSUSERSN,-99) from PLRM.CQJY_KFS_REQUEST"),
        developer + "|1|-99");

    // Typed text is stored exactly as typed, in every column it feeds.
    EXPECT_EQ(host.value("select KFSNAME from PLRM.CQJY_KFS"), kHostile + "KfsNamew");
    EXPECT_EQ(host.value("select ENTERPRISENAME from PLRM.UM_ENTERPRISE"), kHostile + "KfsNamew");
    EXPECT_EQ(host.value("select QYDZ||'|'||WORK_ADDRESS from PLRM.CQJY_KFS"),
              kHostile + "Qydzw|" + kHostile + "Qydzw");
    EXPECT_EQ(host.value("select BAH||'|'||DWDM from PLRM.UM_ENTERPRISE"),
              kHostile + "BAHW|" + kHostile + "DWDMW");
    EXPECT_EQ(host.value("select BZ_KFS from PLRM.CQJY_KFS"), "备注'第一行\n第二行");
    EXPECT_EQ(host.value("select ZCZJ||'|'||QYXZ from PLRM.CQJY_KFS"), "3000|有限责任公司");
    // apply never touches a date control, so today's date has to come from the application itself.
    EXPECT_EQ(host.value("select to_char(DJ_DATE_KFS,'yyyy-mm-dd') from PLRM.CQJY_KFS"),
              QDate::currentDate().toString("yyyy-MM-dd"));
}

TEST(Corporation, AFailedStatementStoresNothingAndGivesTheNumberBack) {
    TestHost host;
    // Only the request table disappears, so the enterprise and developer rows could still be
    // written. The zero counts below show that the three writes stand or fall together.
    ASSERT_TRUE(host.service().engine().executeNative(
        "ALTER TABLE CQJY_KFS_REQUEST RENAME TO CQJY_KFS_REQUEST_GONE"));
    TpcDevLogin form;
    form.BindDataService(&host.service());
    host.user().expectForm("frmcorporation", [&](QDialog& f) {
        control<QLineEdit>(f, "KfsNamew")->setText("甲公司");
        control<QPushButton>(f, "btnOK")->click();
        EXPECT_TRUE(f.isVisible()) << "the form stays open after a failure";
        return 2;
    });
    EXPECT_EQ(form.ShowCorporationForm(nullptr), 2);
    ASSERT_EQ(host.user().messages().size(), 1u);
    EXPECT_EQ(host.user().lastMessage().text, "开发商申请资料提交失败！请稍后再试。");
    EXPECT_EQ(host.user().lastMessage().title, "开发商资料申请");
    EXPECT_EQ(host.user().lastMessage().kind, "warning");
    EXPECT_EQ(host.count("PLRM.UM_ENTERPRISE"), 0);
    EXPECT_EQ(host.count("PLRM.CQJY_KFS"), 0);
    // The same 1001 that a first successful application receives, so the failed attempt left no
    // gap in the numbers.
    EXPECT_EQ(host.service().UserManagerService()->NextReservedNumber(0, kRule), "1001");
}

TEST(Corporation, EditModeUpdatesTheApplicationAndAddsARequestWithoutNewKeysOrNumber) {
    TestHost host;
    host.exec("insert into PLRM.UM_ENTERPRISE(ID, CLASS, UPDATECOUNT, ENTERPRISENAME, BAH, VALID) "
              "values (-40, 'TEnterpriseDAO', 1, '旧企业', '备-1', 1)");
    host.exec(
        "insert into PLRM.CQJY_KFS(CQJY_KFSSN, ID, CLASS, UPDATECOUNT, KFSNAME, ENTERPRISESN, ZX_FLAG_KFS, "
        "KFSDJH) values (-41, -41, 'TCQJY_KFSDAO', 1, '旧企业', -40, -1, 1001)");
    // Reading nextval uses up a key itself, so the second reading at the end is exactly one higher
    // if the save drew none. With 5 here, 6 is expected there; 7 would mean that the save took a
    // key.
    const QString nextEnterpriseKey = host.value("select PLRM.UM_GERSN.nextval from dual");
    TClientDataSet application;
    // The join puts ENTERPRISENAME and BAH beside the developer's columns because the form shows
    // fields of both rows. The enterprise's key is at hand as ENTERPRISESN; the ID in the result
    // is the developer's.
    ASSERT_TRUE(host.service().GetQueryBySQL(
        application, "select k.*, e.ENTERPRISENAME, e.BAH from PLRM.CQJY_KFS k, PLRM.UM_ENTERPRISE e "
                     "where k.ENTERPRISESN = e.ID and k.CQJY_KFSSN = -41"));
    TpcDevLogin form;
    form.BindDataService(&host.service());
    host.user().expectForm("frmcorporation", [&](QDialog& f) {
        EXPECT_EQ(control<QLineEdit>(f, "KfsNamew")->text(), "旧企业");
        EXPECT_EQ(control<QLineEdit>(f, "BAHW")->text(), "备-1");
        control<QLineEdit>(f, "KfsNamew")->setText("新企业'名");
        control<QPushButton>(f, "btnOK")->click();
        return 2;
    });
    // Passing a dataset instead of nullptr selects the edit path, which must keep the stored keys
    // -41 and -40.
    ASSERT_EQ(form.ShowCorporationForm(&application), 1);
    // One edited name reaches both tables, while keys, flag and number come out as they were
    // inserted.
    EXPECT_EQ(
        host.value(
            "select KFSNAME||'|'||CQJY_KFSSN||'|'||ID||'|'||ENTERPRISESN||'|'||ZX_FLAG_KFS||'|'||KFSDJH "
            "from PLRM.CQJY_KFS"),
        "新企业'名|-41|-41|-40|-1|1001");
    EXPECT_EQ(host.value("select ENTERPRISENAME||'|'||ID||'|'||BAH from PLRM.UM_ENTERPRISE"),
              "新企业'名|-40|备-1");
    EXPECT_EQ(host.count("PLRM.CQJY_KFS_REQUEST"), 1);
    EXPECT_EQ(host.value("select CQJY_KFSSN from PLRM.CQJY_KFS_REQUEST"), "-41");
    EXPECT_EQ(host.value("select PLRM.UM_GERSN.nextval from dual").toLongLong(),
              nextEnterpriseKey.toLongLong() + 1)
        << "no key was drawn";
    // The 1001 in the row above was inserted directly and not drawn from the rule, so the rule
    // still has 1001 to give unless the save took it.
    EXPECT_EQ(host.service().UserManagerService()->NextReservedNumber(0, kRule), "1001")
        << "no number was taken";
}

TEST(Corporation, CancelWritesNothing) {
    TestHost host;
    TpcDevLogin form;
    form.BindDataService(&host.service());
    host.user().expectForm("frmcorporation", [&](QDialog& f) {
        control<QLineEdit>(f, "KfsNamew")->setText("乙公司");
        control<QPushButton>(f, "btnCancel")->click();
        // Answers 1 on purpose, yet the result below is 2: the Cancel click has already closed the
        // form, so this value is not used.
        return 1;
    });
    EXPECT_EQ(form.ShowCorporationForm(nullptr), 2);
    EXPECT_EQ(host.count("PLRM.UM_ENTERPRISE"), 0);
    EXPECT_EQ(host.count("PLRM.CQJY_KFS"), 0);
    EXPECT_EQ(host.count("PLRM.CQJY_KFS_REQUEST"), 0);
}

TEST(Corporation, ConfirmingTheApplicationUnchangedChangesNoStoredColumn) {
    // The columns one control feeds in the developer row and in the enterprise row, and a date with
    // a time of day in each (the date edits show the day only).
    struct Case {
        const char* title;
        const char* developer;  // assignments for PLRM.CQJY_KFS
        const char* enterprise; // for PLRM.UM_ENTERPRISE
    };
    // The cases cover a value in only one of the two rows, in either direction, and different
    // values in both, where a single control can show just one. The times matter too: if the day
    // shown were written back, 2010-05-18 09:30:00 would turn into midnight and the row comparison
    // would fail.
    const Case cases[] = {
        {"developer filled, enterprise empty",
         "LXDH='111', QYDZ='甲路', WORK_ADDRESS='甲路', MESSAGE_ADDRESS='通讯甲', EMAIL_BOX='a@dev', "
         "DJ_DATE_KFS=to_date('2010-05-18 09:30:00','yyyy-mm-dd hh24:mi:ss'), "
         "BUSINESS_END_DATE=to_date('2030-01-02 08:15:00','yyyy-mm-dd hh24:mi:ss')",
         "TEL=null, ADDRESS=null, TXDZ=null, E_MAIL=null, REG_DATE=null, LINKMAN=null"},
        {"enterprise filled, developer empty",
         "LXDH=null, QYDZ=null, WORK_ADDRESS=null, MESSAGE_ADDRESS=null, EMAIL_BOX=null, DJ_DATE_KFS=null, "
         "BUSINESS_REG_DATE=null, LXR=null",
         "TEL='222', ADDRESS='乙路', TXDZ='通讯乙', E_MAIL='b@ent', "
         "REG_DATE=to_date('2011-06-07 14:45:00','yyyy-mm-dd hh24:mi:ss')"},
        {"both filled and differing",
         "LXDH='111', QYDZ='甲路', WORK_ADDRESS='丙路', EMAIL_BOX='a@dev', "
         "DJ_DATE_KFS=to_date('2010-05-18 09:30:00','yyyy-mm-dd hh24:mi:ss')",
         "TEL='222', ADDRESS='乙路', E_MAIL='b@ent', LINKMAN='丁', "
         "REG_DATE=to_date('2011-06-07 14:45:00','yyyy-mm-dd hh24:mi:ss')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TestHost host;
        const HostContext& context = host.loginDeveloper();
        const QString developer =
            host.value("select CQJY_KFSSN from PLRM.CQJY_KFS where ENTERPRISESN = " + context.EnterpriseId());
        host.exec(QString("update PLRM.CQJY_KFS set %1 where CQJY_KFSSN = %2").arg(c.developer, developer));
        host.exec(QString("update PLRM.UM_ENTERPRISE set %1 where ID = %2")
                      .arg(c.enterprise, context.EnterpriseId()));
        // Selects every column, so a change in one that the cases do not mention is caught as
        // well.
        const QString kfsRow = "select * from PLRM.CQJY_KFS where CQJY_KFSSN = " + developer;
        const QString entRow = "select * from PLRM.UM_ENTERPRISE where ID = " + context.EnterpriseId();
        // Taken after the updates above and before the form opens, so the differing values
        // themselves are what must survive.
        const QString kfsBefore = host.wholeRow(kfsRow);
        const QString entBefore = host.wholeRow(entRow);

        TpcDevLogin login;
        host.bind(login);
        host.user().expectForm("frmcorporation", [&](QDialog& f) {
            // A value of either row is shown, never blanked by the other's NULL.
            const QString phone = control<QLineEdit>(f, "LXDHW")->text();
            EXPECT_FALSE(phone.isEmpty());
            control<QPushButton>(f, "btnOK")->click();
            return 2;
        });
        // Confirming counts as success even when no column changes; the request row is the only
        // trace it leaves.
        EXPECT_TRUE(login.ShowDevInfoForm());
        EXPECT_EQ(host.wholeRow(kfsRow), kfsBefore);
        EXPECT_EQ(host.wholeRow(entRow), entBefore);
        EXPECT_EQ(host.count("PLRM.CQJY_KFS_REQUEST"), 1) << "the change is requested";
    }
}

TEST(Corporation, AnEditedControlFeedsEveryColumnItIsBoundTo) {
    TestHost host;
    const HostContext& context = host.loginDeveloper();
    // There is no where clause here or in the next update: every row gets the value, including
    // those of the logged-in developer.
    host.exec("update PLRM.CQJY_KFS set LXDH='111'");
    host.exec("update PLRM.UM_ENTERPRISE set TEL='222'");
    TpcDevLogin login;
    host.bind(login);
    host.user().expectForm("frmcorporation", [&](QDialog& f) {
        // A later QString::arg would replace the %1 and an unescaped quote would end the SQL
        // literal, so both have to arrive intact in both columns.
        control<QLineEdit>(f, "LXDHW")->setText("333%1'");
        control<QPushButton>(f, "btnOK")->click();
        return 2;
    });
    EXPECT_TRUE(login.ShowDevInfoForm());
    EXPECT_EQ(host.value("select LXDH from PLRM.CQJY_KFS where ENTERPRISESN = " + context.EnterpriseId()),
              "333%1'");
    EXPECT_EQ(host.value("select TEL from PLRM.UM_ENTERPRISE where ID = " + context.EnterpriseId()),
              "333%1'");
}

TEST(Corporation, ACharacterOutsideTheCodePageIsRefusedWithItsField) {
    TestHost host;
    TpcDevLogin form;
    form.BindDataService(&host.service());
    host.user().expectForm("frmcorporation", [&](QDialog& f) {
        control<QLineEdit>(f, "KfsNamew")->setText("甲公司");
        // Only this edit holds a refused character, while the company name before it is valid, so
        // the focus check shows that the right control was found.
        control<QLineEdit>(f, "LXRW")->setText("张😀");
        control<QPushButton>(f, "btnOK")->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(control<QLineEdit>(f, "LXRW")->hasFocus());
        return 2;
    });
    EXPECT_EQ(form.ShowCorporationForm(nullptr), 2);
    ASSERT_EQ(host.user().messages().size(), 1u);
    EXPECT_EQ(host.user().lastMessage().title, "数据检查提示");
    // The emoji takes two UTF-16 units in a QString; the message has to quote the whole pair and
    // not one half of it.
    EXPECT_EQ(host.user().lastMessage().text, "联系人中的字符“😀”无法保存，请改用其他字符！");
    EXPECT_EQ(host.count("PLRM.UM_ENTERPRISE"), 0);
    EXPECT_EQ(host.count("PLRM.CQJY_KFS"), 0);
}

TEST(Corporation, AFailureAtEveryStepOfTheRegistrationStoresNothingAndGivesTheNumberBack) {
    // Shared by all attempts on purpose: a row or number left behind by any failed one would show
    // in the checks at the end.
    TestHost host;
    const int statements = failEveryStepOfCommit(
        host,
        [&] {
            TpcDevLogin login;
            login.BindDataService(&host.service());
            // Registered anew for every attempt, together with a new controller, so no attempt
            // leans on the state of the one before.
            host.user().expectForm("frmcorporation", [&](QDialog& f) {
                control<QLineEdit>(f, "KfsNamew")->setText("甲公司");
                control<QPushButton>(f, "btnOK")->click();
                return 2;
            });
            // The result is ignored because it differs between a failed attempt and the one that
            // finally goes through; the second callback and the final checks judge the outcome.
            login.ShowCorporationForm(nullptr);
        },
        [](const ScriptedUser& user) {
            ASSERT_EQ(user.messages().size(), 1u);
            EXPECT_EQ(user.lastMessage().text, "开发商申请资料提交失败！请稍后再试。");
            EXPECT_EQ(user.lastMessage().title, "开发商资料申请");
            EXPECT_EQ(user.lastMessage().kind, "warning");
        });
    // The enterprise, developer and request rows need at least one statement each. A smaller count
    // would mean that the faults never reached all the writes.
    EXPECT_GE(statements, 3);
    EXPECT_EQ(host.value("select KFSNAME||'|'||KFSDJH from PLRM.CQJY_KFS"), "甲公司|1001")
        << "the number given back by every failed attempt is the one stored";
    EXPECT_EQ(host.count("PLRM.CQJY_KFS_REQUEST"), 1);
}
