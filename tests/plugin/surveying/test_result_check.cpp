/*
 * Runs the TpcReceiveFruit window in which a developer accepts or returns a delivered project, and
 * checks its two effects: YJ_FLAG on the project in PLRM.FCCH_CHGL and a row in PLRM.UM_LOG. Check
 * logs in and points ChglSN at the demo's project; a test may set Mode or another key, registers a
 * driver that ends in verdict(), and calls ShowCHGLFruit. Where nothing may be stored, a
 * DatabaseSnapshot taken before the call is compared with one taken after it.
 */
#include "CommitFaults.h"
#include "SurveyingFixture.h"
#include "data/TdmBasicService.h"
#include "surveying/Form_CHGLFruit.h"
#include "surveying/upcReceiveFruit.h"
#include "util/SqlText.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace surveying;

namespace {

// The demo developer logged in, with its delivered project (the demo's valid commission).
struct Check {
    explicit Check(TestHost& h) : host(h) {
        host.loginDeveloper();
        host.bind(controller);
        controller.ChglSN = key();
    }
    QString key() const { return QString::number(host.demo().commissionSn); }

    TestHost& host;
    TpcReceiveFruit controller;
};

// The window as the user fills it: `verdict` is the combo's entry (-1: none shown).
ScriptedUser::FormDriver verdict(int entry, const QString& opinion, bool* visibleAfter = nullptr) {
    // Captures by value, because the driver may run after verdict() has returned. Only the pointer
    // visibleAfter is copied, so the bool it points to must live until the window has closed.
    return [=](QDialog& form) {
        const Ui::TfrmCHGLFruit& ui = static_cast<TfrmCHGLFruit&>(form).ui();
        // An index of -1 clears the combo, which stands for a user who has chosen nothing.
        ui.cbCheckResult->setCurrentIndex(entry);
        ui.BZW->setPlainText(opinion);
        ui.btn_commit->click();
        // Read right after the click and before the driver returns, so it tells whether the click
        // itself closed the window.
        if (visibleAfter)
            *visibleAfter = form.isVisible();
        return 2;
    };
}

QString logRow(TestHost& host) {
    // There is no where clause, because on a new host the submit under test writes the only log
    // row.
    return host.wholeRow(
        "select LOGS, LOGTYPE, SIGNDATE, SYSUSERCLASS, SYSUSERID, ENTITYSN, ENTITYTYPE, OPERSTATUS, "
        "ENTERPRISEID, CLASS, UPDATECOUNT from PLRM.UM_LOG");
}

} // namespace

TEST(SurveyingResultCheck, EachVerdictSetsTheProjectAndLogsTheOpinionOnOneLine) {
    struct Case {
        const char* mode;
        int entry; // the verdict combo's entry: 0 "接收", 1 "退回"
        const char* logs;
        const char* flag;
        const char* message;
    };
    // Without a mode the combo decides: entry 0 stores flag 3 and entry 1 stores flag 4. In 退件 the
    // combo is hidden and has no say, so entries 0 and -1 both store 4 with the same sentence.
    const Case cases[] = {
        {"", 0, "接收测绘成果资料。操作员意见为：面积'核对'无误100%。", "3", "接收测绘成果提交成功"},
        {"", 1, "退回测绘成果资料。操作员意见为：面积'核对'无误100%。", "4", "退回测绘成果提交成功"},
        {"退件", 0, "测绘成果退件。操作员意见为：面积'核对'无误100%。", "4", "测绘成果退件提交成功"},
        {"退件", -1, "测绘成果退件。操作员意见为：面积'核对'无误100%。", "4", "测绘成果退件提交成功"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.entry));
        TestHost host;
        Check f(host);
        f.controller.Mode = c.mode;
        host.user().expectForm("frmCHGLFruit", [&](QDialog& form) {
            const Ui::TfrmCHGLFruit& ui = static_cast<TfrmCHGLFruit&>(form).ui();
            EXPECT_EQ(form.windowTitle(), "测绘成果查验");
            const QStringList shown{ui.GCMCW->text(), ui.FWZLW->text(),    ui.WTRW->text(),
                                    ui.JSDWW->text(), ui.WT_DATEW->text(), ui.CHLXW->text()};
            EXPECT_EQ(shown, QStringList({"示范花园一期", "示范区示范路1号示范花园", "示范房地产开发有限公司",
                                          "示范房地产开发有限公司", "2024-03-15", "商品房预测"}));
            EXPECT_EQ(ui.JBRW->currentText(), "示范用户");
            EXPECT_EQ(ui.JB_DATEW->Date(), QDate::currentDate());
            EXPECT_EQ(ui.cbCheckResult->isVisible(), QString(c.mode) != "退件");
            EXPECT_EQ(ui.lblCheckResult->isVisible(), QString(c.mode) != "退件");
            EXPECT_EQ(ui.cbCheckResult->currentText(), "接收");
            // The opinion has a \r\n and a \n, and both are dropped with nothing put in their
            // place: the three lines become 面积'核对'无误100% in LOGS. The quotes and the percent sign
            // stay.
            return verdict(c.entry, "面积'核对'\r\n无误\n100%")(form);
        });
        EXPECT_TRUE(f.controller.ShowCHGLFruit());
        EXPECT_EQ(host.user().lastMessage().text, c.message);
        EXPECT_EQ(host.user().lastMessage().title, "提示");
        EXPECT_EQ(host.value("select YJ_FLAG from PLRM.FCCH_CHGL where FCCH_CHGLSN = " + f.key()), c.flag);
        EXPECT_EQ(logRow(host),
                  QString("LOGS=%1|LOGTYPE=测绘成果日志|SIGNDATE=|SYSUSERCLASS=TSysUserDAO|SYSUSERID=%2|"
                          "ENTITYSN=%3|ENTITYTYPE=TFCCHGL|OPERSTATUS=0|ENTERPRISEID=%4|CLASS=TLogDAO|"
                          "UPDATECOUNT=1")
                      .arg(QString::fromUtf8(c.logs), QString::number(host.demo().sysUserSn), f.key(),
                           host.demo().enterpriseId));
    }
}

TEST(SurveyingResultCheck, WhatCannotBeStoredIsRefusedBeforeAnythingIsSent) {
    const QString fits(483, QChar(u'测')); // the sentence around it takes 34 of LOGS' 1000 bytes
    struct Case {
        const char* title;
        const char* key; // "demo": the demo's project; "other": another developer's
        int entry;
        QString opinion;
        QString message; // empty: stored
        const char* flag;
    };
    // A Chinese character counts as two bytes: 483 of them make 966, which with the 34 of the
    // sentence fills the 1000 exactly, and 484 make 968 and are refused. 966 letters take one byte
    // each and fit as well.
    const Case cases[] = {
        {"an unknown key", "404", 0, "好", "对不起，没有找到该测绘项目，不能提交！", ""},
        {"another developer's project", "other", 0, "好", "对不起，没有找到该测绘项目，不能提交！", ""},
        {"a hostile key", "1' or '1'='1", 0, "好", "对不起，没有找到该测绘项目，不能提交！", ""},
        {"no verdict shown", "demo", -1, "好", "查验结果不能为空！", ""},
        {"an opinion one character too long", "demo", 0, fits + "测",
         "查验意见超出了最大长度966（一个汉字占两位）！", ""},
        {"an opinion that just fits", "demo", 0, fits, "", "3"},
        {"as many letters as bytes", "demo", 1, QString(966, 'a'), "", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TestHost host;
        Check f(host);
        const DemoKeys other = host.addOtherDeveloper();
        addCommission(host, 901, 1, other.sysUserSn, host.demo().surveyorIds.first());
        // Key 901 has both a commission and a delivered project, so it is refused for its owner
        // and not for a missing row. The project row names no user; the owner stands on the
        // commission.
        addProject(host, 901);
        const QString key = QString(c.key) == "demo" ? f.key() : QString(c.key) == "other" ? "901" : c.key;
        f.controller.ChglSN = key;
        // Taken after the rows above are added, so they do not count as differences.
        const DatabaseSnapshot before(host);
        bool open = false;
        host.user().expectForm("frmCHGLFruit", [&](QDialog& form) {
            if (!c.message.isEmpty() && QString(c.key) != "demo") {
                EXPECT_EQ(static_cast<TfrmCHGLFruit&>(form).ui().GCMCW->text(), "") << "no project is shown";
            }
            return verdict(c.entry, c.opinion, &open)(form);
        });
        EXPECT_EQ(f.controller.ShowCHGLFruit(), c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_EQ(host.value("select YJ_FLAG from PLRM.FCCH_CHGL where FCCH_CHGLSN = " + f.key()),
                      c.flag);
            // The fixed sentence has 17 characters, so the log holds 17 + 483 = 500 or 17 + 966 =
            // 983. An opinion cut short on the way would show here.
            EXPECT_EQ(host.value("select LOGS from PLRM.UM_LOG").size(), 17 + c.opinion.size());
            continue;
        }
        EXPECT_TRUE(open) << "the window stays open";
        EXPECT_EQ(host.user().lastMessage().text, c.message);
        EXPECT_EQ(before.differences(DatabaseSnapshot(host)), "");
    }
}

TEST(SurveyingResultCheck, AFailedBatchWritesNothingAndKeepsTheWindowOpen) {
    // A submit changes the project and adds a log row. Failing each of the first two statements in
    // turn shows that neither is kept without the other.
    for (int statement : {1, 2}) {
        SCOPED_TRACE(statement);
        TestHost host;
        Check f(host);
        const DatabaseSnapshot before(host);
        bool open = false;
        host.user().expectForm("frmCHGLFruit", [&](QDialog& form) {
            // Set inside the driver, when the window has already read the project, and cleared
            // before the second snapshot is taken.
            host.service().engine().faults().failStatement = statement;
            verdict(0, "好", &open)(form);
            host.service().engine().faults().failStatement = 0;
            return 2;
        });
        EXPECT_FALSE(f.controller.ShowCHGLFruit());
        EXPECT_TRUE(open);
        EXPECT_EQ(host.user().lastMessage().text, "接收测绘成果提交失败！");
        EXPECT_EQ(before.differences(DatabaseSnapshot(host)), "");
    }
}
