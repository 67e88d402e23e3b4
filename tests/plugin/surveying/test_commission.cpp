/*
 * Runs TpcSelectCHGS through its windows and checks what it leaves in PLRM.FCCH_CHGL_REQUEST when
 * a commission is drawn up, edited, changed, submitted or withdrawn. A test makes a TestHost and
 * then a Commissions on it, which logs the developer in and binds the controller. It adds its own
 * rows, sets Mode and ChglSN, and registers the drivers that will play the user before it makes
 * the call that opens the windows, because the call returns only when they are done. After that
 * the stored rows and the messages told to the user are compared with the case.
 */
#include "SurveyingFixture.h"
#include "data/TdmBasicService.h"
#include "surveying/Form_selectCHGS.h"
#include "surveying/upcSelectCHGS.h"
#include "util/SqlText.h"

#include <QComboBox>
#include <QDate>
#include <gtest/gtest.h>
#include <utility>

using namespace surveying;

namespace {

// Set once when the program starts, in the yyyy-MM-dd form in which wholeRow gives WT_DATE, so it
// can be put straight into the expected row.
const QString kToday = QDate::currentDate().toString("yyyy-MM-dd");

// The demo developer logged in (two surveying companies, a valid commission) and another developer.
struct Commissions {
    explicit Commissions(TestHost& h) : host(h) {
        host.loginDeveloper();
        other = host.addOtherDeveloper();
        data.SetDataService(&host.service());
        host.bind(controller);
        controller.SetDataSet(&data);
    }
    QString surveyor(int i) const { return host.demo().surveyorIds.at(i); }
    qint64 user() const { return host.demo().sysUserSn; }
    QString demoKey() const { return QString::number(host.demo().commissionSn); }

    // Members are destroyed in reverse order, so the controller goes before the data set it was
    // given. The host is only referred to and must be declared before this struct in the test.
    TestHost& host;
    DemoKeys other;
    TClientDataSet data;
    TpcSelectCHGS controller;
};

// The stored commission as the surveying side reads it.
QString request(TestHost& host, const QString& key) {
    // The row comes back as "COLUMN=value" parts joined by "|", in the order of this select, with
    // nothing after "=" for a null. The expected text of a test has to follow the same column
    // order.
    return host.wholeRow(
        "select FCCH_CHGLSN, ID, WTR, JSDW, ZX_FLAG, WT_DATE, FWZL, GCMC, WTBMFLAG, CHGSID, WTLX, "
        "SYSUSERSN, OLDCHGLSN from PLRM.FCCH_CHGL_REQUEST where FCCH_CHGLSN = " +
        SqlText::quote(key));
}

// Holds a quote, a QString place marker, a percent sign and the end of one SQL statement with the
// start of another. Text pasted unquoted into a statement would break or alter it, and a second
// pass of arg() would replace the %1, so a row equal to this text shows that it travelled as plain
// data.
const QString kHostile = "O'Neil %1 50% '); delete from PLRM.FCCH_CHGL_REQUEST; --";

} // namespace

TEST(SurveyingCommission, EachModeStoresItsRowWithTheTextsAsTyped) {
    struct Case {
        const char* mode;
        int key;                // the pending commission changed ("修改"); 0: none
        bool changeOfDemo;      // "变更": the demo's valid commission is chosen first
        const char* shownWTR;   // what the window opens with
        const char* shownType;  // the surveying type it opens with
        int shownCompany;       // index of the company it opens with
        const char* expectDate; // the stored date
        const char* expectOld;  // OLDCHGLSN: "" none, "demo" the demo's commission
    };
    const Case cases[] = {
        {"新建", 0, false, "示范房地产开发有限公司", "商品房预测", 0, "today", ""},
        {"修改", 901, false, "旧委托人", "商品房实测", 1, "2020-01-02", ""},
        {"变更", 0, true, "示范房地产开发有限公司", "商品房预测", 0, "today", "demo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TestHost host;
        Commissions f(host);
        // Present in all three modes, so drawing up a new commission or a change must leave it
        // alone too. Its company is surveyor 1, so that 修改 has to open on index 1 and cannot pass
        // by showing the first entry.
        addCommission(host, 901, -1, f.user(), f.surveyor(1));
        f.controller.Mode = c.mode;
        if (c.key)
            f.controller.ChglSN = QString::number(c.key);
        // In 变更 ShowModalPage first lets the user search for the commission to change and only
        // then opens the commission window, so two drivers are needed.
        if (c.changeOfDemo)
            host.user().expectForm("frmDatumSearch", choose(f.demoKey()));
        host.user().expectForm("FormselectCHGS", [&](QDialog& form) {
            const Ui::TFormselectCHGS& ui = static_cast<TFormselectCHGS&>(form).ui();
            EXPECT_EQ(form.windowTitle(), QString(c.mode) + "委托测绘项目");
            EXPECT_EQ(ui.WTRw->text(), c.shownWTR);
            EXPECT_EQ(ui.wtlxw->currentText(), c.shownType);
            EXPECT_TRUE(ui.wtlxw->isEnabled());
            EXPECT_EQ(ui.cbochgs->count(), 2);
            EXPECT_EQ(ui.cbochgs->currentIndex(), c.shownCompany);
            ui.WTRw->setText(kHostile + "人");
            ui.JSDWw->setText(kHostile + "单位");
            ui.FWZLw->setText(kHostile + "坐落");
            ui.GCMCw->setText(kHostile + "项目");
            ui.wtlxw->setCurrentText("商品房实测");
            // Picks the other of the two companies, so that the stored CHGSID must come from the
            // combo: a window opened on 0 stores surveyor 1, and one opened on 1 stores surveyor
            // 0.
            ui.cbochgs->setCurrentIndex(1 - c.shownCompany);
            ui.bt_ok->click();
            return 2;
        });
        // Both drivers run inside this call, while the locals they capture by reference are still
        // alive. A failed ASSERT leaves the whole test, so the remaining modes are not tried.
        ASSERT_TRUE(f.controller.ShowModalPage());
        EXPECT_EQ(host.user().lastMessage().text, QString(c.mode) + "委托测绘申请表成功");
        EXPECT_EQ(host.user().lastMessage().title, "提示");

        // An edited commission keeps its key; for a new one or a change the controller leaves the
        // key it drew in NewChglSN.
        const QString key = c.key ? QString::number(c.key) : f.controller.NewChglSN;
        // toLongLong gives 0 for empty or non-numeric text, so this also stops the test when no
        // key was drawn, before the key is used to read the row.
        ASSERT_GT(key.toLongLong(), 0) << "the key is stored without a minus sign";
        const QString date = QString(c.expectDate) == "today" ? kToday : QString(c.expectDate);
        const QString old = QString(c.expectOld) == "demo" ? f.demoKey() : QString();
        // With several strings arg() fills all markers in one pass, so the %1 inside kHostile
        // stays as typed. For 修改 the date remains the 2020-01-02 of addCommission and OLDCHGLSN is
        // empty; for 变更 they are today and the demo's key.
        EXPECT_EQ(
            request(host, key),
            QString("FCCH_CHGLSN=%1|ID=%1|WTR=%2人|JSDW=%2单位|ZX_FLAG=-1|WT_DATE=%3|"
                    "FWZL=%2坐落|GCMC=%2项目|WTBMFLAG=KFSYC|CHGSID=%4|WTLX=商品房实测|"
                    "SYSUSERSN=%5|OLDCHGLSN=%6")
                .arg(key, kHostile, date, f.surveyor(1 - c.shownCompany), QString::number(f.user()), old));
        EXPECT_EQ(host.count("PLRM.FCCH_CHGL_REQUEST"), c.key ? 3 : 4)
            << "the demo's two, the fixture's, any new one";
        // A row stored by 新建 or 变更 does not appear here, since its key is below 900; the count
        // above accounts for it.
        EXPECT_EQ(statuses(host), QStringList{"901:-1"});
        EXPECT_EQ(host.value("select ZX_FLAG from PLRM.FCCH_CHGL_REQUEST where FCCH_CHGLSN = " + f.demoKey()),
                  "1")
            << "drawing up a change leaves the valid commission as it is";
    }
}

TEST(SurveyingCommission, AnUnknownModeSendsNothing) {
    TestHost host;
    Commissions f(host);
    // InitForm and MakeSQL are called directly, without ShowModalPage, so the test has to create
    // the window whose fields they work with.
    const auto scope = CreateForm(FormselectCHGS);
    f.controller.Mode = "删除";
    f.controller.InitForm();
    FormselectCHGS->ui().GCMCw->setText("项目");
    EXPECT_FALSE(f.controller.MakeSQL());
    EXPECT_EQ(f.controller.SQLText, "");
    EXPECT_EQ(host.count("PLRM.FCCH_CHGL_REQUEST"), 2);
    // The refusal is silent: MakeSQL returns false with an empty SQLText and tells the user
    // nothing.
    EXPECT_TRUE(host.user().messages().empty());
}

TEST(SurveyingCommission, AFailedBatchKeepsTheWindowOpenAndStoresNothing) {
    TestHost host;
    Commissions f(host);
    f.controller.Mode = "新建";
    host.user().expectForm("FormselectCHGS", [&](QDialog& form) {
        const Ui::TFormselectCHGS& ui = static_cast<TFormselectCHGS&>(form).ui();
        ui.GCMCw->setText("失败的项目");
        // The fault is set only around the click, so the reads that open the window and the counts
        // at the end of the test run normally.
        host.service().engine().faults().failStatement = 1;
        ui.bt_ok->click();
        host.service().engine().faults().failStatement = 0;
        EXPECT_TRUE(form.isVisible()) << "the window stays open for another try";
        EXPECT_EQ(host.user().lastMessage().text, "新建委托测绘申请表失败！");
        return 2;
    });
    // The result depends on what the click achieved, not on the driver's 2, which the drivers of
    // the successful tests return as well.
    EXPECT_FALSE(f.controller.ShowModalPage());
    // Only the key drawn for the row has moved on.
    EXPECT_EQ(host.count("select * from PLRM.FCCH_CHGL_REQUEST where GCMC = '失败的项目'"), 0);
    EXPECT_EQ(host.count("PLRM.FCCH_CHGL_REQUEST"), 2);
    EXPECT_EQ(host.count("PLRM.UM_LOG"), 0);
}

TEST(SurveyingCommission, AChangeIsDrawnUpOnlyForAValidCommissionWithoutAPendingChange) {
    struct Case {
        const char* title;
        QStringList choices; // keys chosen one after another; "" gives up
        QStringList told;    // the messages, in order
        bool chosen;         // ends with the demo's commission chosen
    };
    const QString notValid = "该状态不能做变更！";
    const QString pending = "请注意该测绘项目正被查档做变更测绘项目拟定，不能重新变更！";
    // 910 (status 0) and 912 (status -1) are refused for their status, while 911 is refused
    // because 912 names it in OLDCHGLSN and is still pending. Only the demo's commission, valid
    // and without such a successor, ends the choosing with true.
    const Case cases[] = {
        {"a changed commission, then a good one", {"910", "demo"}, {notValid}, true},
        {"a commission with a pending change, then a good one", {"911", "demo"}, {pending}, true},
        {"a pending commission, then giving up", {"912", ""}, {notValid}, false},
        {"giving up at once", {""}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TestHost host;
        Commissions f(host);
        addCommission(host, 910, 0, f.user(), f.surveyor(0));
        addCommission(host, 911, 2, f.user(), f.surveyor(0));
        addCommission(host, 912, -1, f.user(), f.surveyor(0), "911");
        addCommission(host, 920, 1, f.other.sysUserSn, f.surveyor(0)); // another developer's
        // The first search also checks the list itself. It is limited by developer but not by
        // status: 910 and 912 are offered, and are refused only after they have been chosen.
        host.user().expectForm("frmDatumSearch", [&](QDialog& form) {
            EXPECT_EQ(form.windowTitle(), "有效的测绘项目查询");
            QStringList keys = offered(form);
            // Both lists are sorted as text, because the order of the rows in the grid is not what
            // is being tested.
            keys.sort();
            QStringList expected{"910", "911", "912", f.demoKey(),
                                 QString::number(host.demo().measuredCommissionSn)};
            expected.sort();
            EXPECT_EQ(keys, expected) << "the enterprise's commissions only";
            // choose() only builds a driver; the trailing (form) runs it at once on the window
            // that is already open.
            return choose(c.choices.first() == "demo" ? f.demoKey() : c.choices.first())(form);
        });
        // After a refusal ChangeCD opens the search again, so each further choice needs a driver
        // of its own. {"910", "demo"} takes the one above and one from here; {""} adds none.
        for (const QString& key : c.choices.mid(1))
            host.user().expectForm("frmDatumSearch", choose(key == "demo" ? f.demoKey() : key));
        EXPECT_EQ(f.controller.ChangeCD(), c.chosen);
        QStringList told;
        for (const ScriptedUser::Message& m : host.user().messages()) {
            told << m.text;
            EXPECT_EQ(m.title, "测绘项目变更提示");
        }
        EXPECT_EQ(told, c.told);
        // Giving up leaves ChglSN empty, even if a commission was chosen and refused before.
        EXPECT_EQ(f.controller.ChglSN, c.chosen ? f.demoKey() : QString());
    }
}

TEST(SurveyingCommission, WithoutItsCompanyTheWindowDoesNotOpen) {
    struct Case {
        const char* title;
        const char* mode;
        bool removeCompanies;
    };
    const Case cases[] = {
        {"no surveying company at all", "新建", true},
        {"the commission's company is gone", "修改", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TestHost host;
        Commissions f(host);
        // No company has the key 99999, so in 修改 the list of companies can be read but the
        // commission's own is not in it.
        addCommission(host, 901, -1, f.user(), "99999");
        if (c.removeCompanies)
            host.exec("delete from PLRM.UM_ENTERPRISE where ENTERPRISETYPE = '房地产测绘公司'");
        f.controller.Mode = c.mode;
        f.controller.ChglSN = "901";
        EXPECT_FALSE(f.controller.ShowModalPage());
        // The companies are looked up before the window is shown, so the user sees the message and
        // no form.
        EXPECT_TRUE(host.user().formsShown().empty());
        EXPECT_EQ(host.user().lastMessage().text, "测绘公司查询失败！");
    }
}

TEST(SurveyingCommission, OnlyTheEnterprisesPendingCommissionIsChanged) {
    TestHost host;
    Commissions f(host);
    addCommission(host, 920, -1, f.other.sysUserSn, f.surveyor(0));
    const QString refused = "对不起，只有本企业拟定中的委托测绘才能修改！";
    // A text key against the NUMBER key finds nothing on the embedded engine; the server refuses
    // it as an invalid number, as Oracle does (ORA-01722), and the read is told as failed.
    const QString hostile = TestHost::onPostgres() ? "对不起，委托测绘读取失败，请稍后再试。" : refused;
    // In order: pending but another developer's, the developer's own but already valid, no such
    // row, and a text that is not a number. The first three get the same answer, so the message
    // does not tell a foreign key from an unknown one.
    const std::pair<QString, QString> cases[] = {
        {"920", refused}, {f.demoKey(), refused}, {"404", refused}, {"1' or '1'='1", hostile}};
    for (const auto& [key, says] : cases) {
        SCOPED_TRACE(key.toStdString());
        // All the cases share one host. Without this, a case that says nothing would pass on the
        // message left by the one before.
        host.user().clearMessages();
        f.controller.Mode = "修改";
        f.controller.ChglSN = key;
        EXPECT_FALSE(f.controller.ShowModalPage());
        EXPECT_TRUE(host.user().formsShown().empty());
        EXPECT_EQ(host.user().lastMessage().text, says);
    }
}

TEST(SurveyingCommission, SubmittingAndWithdrawingActOnThePendingCommissionAndItsPredecessor) {
    enum Action { Commit, Cancel };
    struct Case {
        const char* title;
        Action action;
        int key;
        int answer; // the answer to the question: -1 none asked, 0 no, 1 yes
        int failStatement;
        bool result;
        QString message;   // the last message; empty: the question
        QStringList after; // 930 valid, 931 its pending change, 932 pending, 933 submitted, 934 another's
    };
    const QStringList before{"930:1", "931:-1", "932:-1", "933:1", "934:-1"};
    const QString refusedCommit = "对不起，只有本企业拟定中的委托测绘才能提交！";
    const QString refusedCancel = "对不起，只有本企业拟定中的委托测绘才能取消！";
    // Submitting 931 makes it valid (1) and its predecessor 930 changed (0); withdrawing it
    // deletes the row and sets 930 to 2. 932 has no predecessor, so only its own row changes. In
    // the last two cases the second statement fails and `after` equals `before`, so the first one
    // must be undone with it.
    const Case cases[] = {
        {"submit a change",
         Commit,
         931,
         1,
         0,
         true,
         "提交委托成功",
         {"930:0", "931:1", "932:-1", "933:1", "934:-1"}},
        {"submit a new one",
         Commit,
         932,
         1,
         0,
         true,
         "提交委托成功",
         {"930:1", "931:-1", "932:1", "933:1", "934:-1"}},
        {"the user says no", Commit, 931, 0, 0, false, "", before},
        {"withdraw a change",
         Cancel,
         931,
         -1,
         0,
         true,
         "取消委托成功",
         {"930:2", "932:-1", "933:1", "934:-1"}},
        {"withdraw a new one",
         Cancel,
         932,
         -1,
         0,
         true,
         "取消委托成功",
         {"930:1", "931:-1", "933:1", "934:-1"}},
        {"submit a submitted one", Commit, 933, -1, 0, false, refusedCommit, before},
        {"submit another's", Commit, 934, -1, 0, false, refusedCommit, before},
        {"withdraw a submitted one", Cancel, 933, -1, 0, false, refusedCancel, before},
        {"withdraw another's", Cancel, 934, -1, 0, false, refusedCancel, before},
        {"submit, second statement fails", Commit, 931, 1, 2, false, "提交委托失败！", before},
        {"withdraw, second statement fails", Cancel, 931, -1, 2, false, "取消委托失败！", before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TestHost host;
        Commissions f(host);
        addCommission(host, 930, 1, f.user(), f.surveyor(0));
        addCommission(host, 931, -1, f.user(), f.surveyor(0), "930");
        addCommission(host, 932, -1, f.user(), f.surveyor(0));
        addCommission(host, 933, 1, f.user(), f.surveyor(0));
        addCommission(host, 934, -1, f.other.sysUserSn, f.surveyor(0));
        // An answer is prepared only where the question is due. Withdrawing asks nothing, and a
        // commission that may not be submitted is refused before the question.
        if (c.answer >= 0)
            host.user().answer(c.answer == 1);
        f.controller.ChglSN = QString::number(c.key);
        host.service().engine().faults().failStatement = c.failStatement;
        EXPECT_EQ(c.action == Commit ? f.controller.CommitWt() : f.controller.CancelWt(), c.result);
        // Cleared before statuses() runs, which sends a statement of its own.
        host.service().engine().faults().failStatement = 0;
        EXPECT_EQ(statuses(host), c.after);
        // When the user says no, nothing follows the question, so the question itself is the last
        // message.
        const ScriptedUser::Message last = host.user().lastMessage();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(last.text, c.message);
            EXPECT_EQ(last.title, "提示");
        } else {
            EXPECT_EQ(last.text, "请问是否提交委托测绘吗？提交后不能再进行修改，请确定");
        }
        // The question comes first, under its own title; the outcome follows it under 提示.
        if (c.answer >= 0) {
            EXPECT_EQ(host.user().messages().front().title, "提交委托提示");
        }
    }
}

// Presets ChglSN and calls InitForm and FillCompobox directly, so no search window comes in
// between. That lets the test open 变更 on a row of any status, even -1, which ChangeCD would
// refuse.
TEST(SurveyingCommission, StatusFourFixesTheSurveyingType) {
    struct Case {
        int status;
        bool typeEnabled;
    };
    for (const Case& c : {Case{4, false}, Case{-1, true}, Case{1, true}}) {
        SCOPED_TRACE(c.status);
        TestHost host;
        Commissions f(host);
        addCommission(host, 901, c.status, f.user(), f.surveyor(1));
        const auto scope = CreateForm(FormselectCHGS);
        f.controller.Mode = "变更";
        f.controller.ChglSN = "901";
        f.controller.InitForm();
        ASSERT_TRUE(f.controller.FillCompobox());
        const Ui::TFormselectCHGS& ui = FormselectCHGS->ui();
        EXPECT_EQ(ui.wtlxw->isEnabled(), c.typeEnabled);
        EXPECT_EQ(ui.wtlxw->currentText(), "商品房实测");
        EXPECT_EQ(ui.GCMCw->text(), "旧项目901");
        // The name of surveyor 1, whom addCommission put on the row; it is the second entry, so
        // the combo must have been moved to it.
        EXPECT_EQ(ui.cbochgs->currentText(), "示范测绘研究院");
    }
}

// The two added names differ only in letter case. A lookup that ignores case would give one ID for
// both, and one of the two passes would then read back the wrong name.
TEST(SurveyingCommission, TheChosenCompanyIsTheOneOfItsName) {
    TestHost host;
    Commissions f(host);
    host.exec("insert into PLRM.UM_ENTERPRISE (ID, ENTERPRISENAME, ENTERPRISETYPE, VALID) values (801, "
              "'Alpha测绘', "
              "'房地产测绘公司', 1)");
    host.exec("insert into PLRM.UM_ENTERPRISE (ID, ENTERPRISENAME, ENTERPRISETYPE, VALID) values (802, "
              "'ALPHA测绘', "
              "'房地产测绘公司', 1)");
    for (const char* name : {"ALPHA测绘", "Alpha测绘", "示范测绘研究院"}) {
        SCOPED_TRACE(name);
        f.controller.Mode = "新建";
        host.user().expectForm("FormselectCHGS", [&](QDialog& form) {
            const Ui::TFormselectCHGS& ui = static_cast<TFormselectCHGS&>(form).ui();
            // findText matches the whole text and respects case by default, so it tells the two
            // similar entries apart.
            ui.cbochgs->setCurrentIndex(ui.cbochgs->findText(name));
            ui.bt_ok->click();
            return 2;
        });
        ASSERT_TRUE(f.controller.ShowModalPage());
        // Goes from the stored CHGSID back to the name. NewChglSN is the key drawn in this pass,
        // so the commissions stored by earlier passes do not matter.
        EXPECT_EQ(
            host.value("select e.ENTERPRISENAME from PLRM.FCCH_CHGL_REQUEST r, PLRM.UM_ENTERPRISE e where "
                       "e.ID = r.CHGSID and r.FCCH_CHGLSN = " +
                       SqlText::quote(f.controller.NewChglSN)),
            name);
    }
}
