/*
 * Takes the demo developer through the surveying menu, from commissioning a survey to checking its
 * results, and reads the tables after the steps to see the flags move. run() starts a menu entry
 * by its object name; the drivers for the windows it opens are registered beforehand, in the order
 * in which they appear. Later steps use keys written by earlier ones, so the story cannot be
 * reordered. Two further tests cover the paging of the searches behind the menu and what the demo
 * data contains with and without a login.
 */
#include "SurveyingFixture.h"
#include "config/TpcConfigXML.h"
#include "data/TdmBasicService.h"
#include "package/QuorlithPackage.h"
#include "search/TvqDatumSearch.h"
#include "surveying/Form_CHGLFruit.h"
#include "surveying/Form_selectCHGS.h"
#include "util/SqlText.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace surveying;

namespace {

// Runs a menu entry of the plug-in as the shell does for the logged-in user.
void run(TestHost& host, const char* objectName) {
    for (const PluginEntry& e : QuorlithPackage::Entries()) {
        if (e.ObjectName == QLatin1String(objectName)) {
            EXPECT_EQ(e.Menu, MenuArea::Surveying);
            // Being inside a helper, this ASSERT ends run() and not the calling test, which goes
            // on and fails at its next check.
            ASSERT_TRUE(e.AvailableTo(host.context()));
            e.Run(host.context());
            return;
        }
    }
    ADD_FAILURE() << "no entry " << objectName;
}

// Fills in the commission form and confirms it. The driver copies its arguments but keeps shown as
// a plain pointer, so that list has to live until the form has run.
ScriptedUser::FormDriver commissionWindow(const QString& project, int company, QStringList* shown = nullptr) {
    return [=](QDialog& form) {
        const Ui::TFormselectCHGS& ui = static_cast<TFormselectCHGS&>(form).ui();
        // Recorded before the fields are overwritten, so it tells what the form was opened with.
        if (shown)
            *shown = {form.windowTitle(), ui.GCMCw->text(), ui.cbochgs->currentText()};
        ui.GCMCw->setText(project);
        ui.FWZLw->setText("示范区示范路1号");
        ui.cbochgs->setCurrentIndex(company);
        ui.bt_ok->click();
        return 2;
    };
}

// The verdict is a position in the list of the window that is open, not a fixed meaning: index 0
// accepts the results from the check entry and returns them from the return entry.
ScriptedUser::FormDriver checkWindow(int verdict, const QString& opinion) {
    return [=](QDialog& form) {
        const Ui::TfrmCHGLFruit& ui = static_cast<TfrmCHGLFruit&>(form).ui();
        ui.cbCheckResult->setCurrentIndex(verdict);
        ui.BZW->setPlainText(opinion);
        ui.btn_commit->click();
        return 2;
    };
}

QString lastText(TestHost& host) {
    return host.user().lastMessage().text;
}

} // namespace

// The demo developer, through its menu: commissions, changes and submits; draws up and withdraws a
// change of its valid commission; accepts and then returns its delivered project.
TEST(SurveyingStory, TheDemoDeveloperCommissionsChangesSubmitsAndChecksResults) {
    TestHost host;
    host.loginDeveloper();
    const DemoKeys other = host.addOtherDeveloper();
    addCommission(host, 990, -1, other.sysUserSn, host.demo().surveyorIds.first()); // never offered
    const QString demo = QString::number(host.demo().commissionSn);
    // The limit of 900 keeps the other developer's commission 990 out, so the list holds just the
    // pending rows that the menu steps create.
    const auto pendingKeys = [&] {
        return host.column(
            "select FCCH_CHGLSN from PLRM.FCCH_CHGL_REQUEST where ZX_FLAG = -1 and FCCH_CHGLSN < 900");
    };

    host.user().expectForm("FormselectCHGS", commissionWindow("新项目", 1));
    run(host, "actSurveyCommission");
    EXPECT_EQ(lastText(host), "新建委托测绘申请表成功");
    ASSERT_EQ(pendingKeys().size(), 1);
    const QString mine = pendingKeys().first();

    QStringList shown;
    // Checks what the search offers before choosing, then passes the form on to the ordinary
    // driver and returns its result.
    host.user().expectForm("frmDatumSearch", [&](QDialog& form) {
        EXPECT_EQ(offered(form), QStringList{mine}) << "only the enterprise's pending commissions";
        return choose(mine)(form);
    });
    // This form opens after the search, so it is registered second. It must come up with the
    // values saved by the first step, including the surveyor picked at index 1, and then changes
    // the surveyor to index 0.
    host.user().expectForm("FormselectCHGS", commissionWindow("新项目二期", 0, &shown));
    run(host, "actSurveyCommissionEdit");
    EXPECT_EQ(shown, QStringList({"修改委托测绘项目", "新项目", "示范测绘研究院"}));
    EXPECT_EQ(lastText(host), "修改委托测绘申请表成功");

    host.user().expectForm("frmDatumSearch", choose(mine));
    host.user().answer(true);
    run(host, "actSurveyCommissionSubmit");
    EXPECT_EQ(lastText(host), "提交委托成功");
    // Submitting moves ZX_FLAG from -1 to 1. The name and the surveyor are those of the edit,
    // which shows that the edit was stored and not just displayed.
    EXPECT_EQ(
        host.wholeRow("select GCMC, ZX_FLAG, CHGSID from PLRM.FCCH_CHGL_REQUEST where FCCH_CHGLSN = " + mine),
        "GCMC=新项目二期|ZX_FLAG=1|CHGSID=" + host.demo().surveyorIds.first());

    host.user().expectForm("frmDatumSearch", choose(demo));
    host.user().expectForm("FormselectCHGS", commissionWindow("示范花园一期变更", 0));
    run(host, "actSurveyCommissionChange");
    EXPECT_EQ(lastText(host), "变更委托测绘申请表成功");
    // The first commission has been submitted and no longer counts as pending, so the single key
    // left is the change. OLDCHGLSN ties it to the commission it was drawn up from.
    ASSERT_EQ(pendingKeys().size(), 1);
    const QString change = pendingKeys().first();
    EXPECT_EQ(host.value("select OLDCHGLSN from PLRM.FCCH_CHGL_REQUEST where FCCH_CHGLSN = " + change), demo);

    host.user().expectForm("frmDatumSearch", choose(change));
    host.user().answer(true);
    run(host, "actSurveyCommissionCancel");
    // Cancelling produces two messages, the question and then the result, so the question is the
    // last but one.
    EXPECT_EQ(host.user().messages().at(host.user().messages().size() - 2).title, "取消委托提示");
    EXPECT_EQ(lastText(host), "取消委托成功");
    EXPECT_TRUE(pendingKeys().isEmpty());
    // Withdrawing the change must leave the commission behind it in force, with its flag at 2.
    EXPECT_EQ(host.value("select ZX_FLAG from PLRM.FCCH_CHGL_REQUEST where FCCH_CHGLSN = " + demo), "2");

    host.user().expectForm("frmDatumSearch", choose(demo));
    host.user().expectForm("frmCHGLFruit", checkWindow(0, "成果齐全"));
    run(host, "actSurveyResultCheck");
    EXPECT_EQ(lastText(host), "接收测绘成果提交成功");
    EXPECT_EQ(host.value("select YJ_FLAG from PLRM.FCCH_CHGL where FCCH_CHGLSN = " + demo), "3");

    host.user().expectForm("frmDatumSearch", choose(demo));
    host.user().expectForm("frmCHGLFruit", checkWindow(0, "整体退件"));
    run(host, "actSurveyResultReturn");
    EXPECT_EQ(lastText(host), "测绘成果退件提交成功");
    EXPECT_EQ(host.value("select YJ_FLAG from PLRM.FCCH_CHGL where FCCH_CHGLSN = " + demo), "4");
    // Both decisions are logged in the order they were taken, each with the opinion typed into its
    // window.
    EXPECT_EQ(host.column("select LOGS from PLRM.UM_LOG order by ID"),
              QStringList(
                  {"接收测绘成果资料。操作员意见为：成果齐全。", "测绘成果退件。操作员意见为：整体退件。"}));
    EXPECT_EQ(host.value("select ZX_FLAG from PLRM.FCCH_CHGL_REQUEST where FCCH_CHGLSN = 990"), "-1");
}

// The searches behind the menu page through the enterprise's rows only.
TEST(SurveyingStory, ThePendingAndDeliveredSearchesPageThroughTheEnterprisesRows) {
    struct Case {
        const char* dataSet;
        QStringList keys; // the rows offered, by the query's order
    };
    TestHost host;
    host.loginDeveloper();
    const DemoKeys other = host.addOtherDeveloper();
    const qint64 user = host.demo().sysUserSn;
    const QString company = host.demo().surveyorIds.first();
    // Commissions 901 to 904 are pending and 905 is submitted; 903 to 905 also have a project. The
    // pending search must therefore give 904 down to 901, and the delivered one 905, 904, 903 and
    // the demo project. 906 and 907 belong to the other developer and would show a missing
    // enterprise filter.
    for (int sn = 901; sn <= 905; ++sn) {
        addCommission(host, sn, sn == 905 ? 1 : -1, user, company);
        if (sn >= 903)
            addProject(host, sn);
    }
    addCommission(host, 906, -1, other.sysUserSn, company);
    addCommission(host, 907, 1, other.sysUserSn, company);
    addProject(host, 907);
    const QString demo = QString::number(host.demo().commissionSn);
    const Case cases[] = {
        {"委托测绘管理查询集", {"904", "903", "902", "901"}},
        {"测绘成果项目查询集", {"905", "904", "903", demo}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataSet);
        TClientDataSet rows;
        TvqDatumSearch search;
        search.DataSet = &rows;
        search.DataService = &host.service();
        search.ConfigXML = host.context().ConfigXML;
        search.DefineDataSet = "开发商通用资料查询数据集";
        search.DataSetName = c.dataSet;
        search.SetParam(":ENTERPRISEID", host.context().EnterpriseId());
        host.user().expectForm("frmDatumSearch", [&](QDialog& form) {
            auto* grid = form.findChild<TSkinColorDBGrid*>("gdMain");
            // The page size follows from the grid's height and row height, so both are set before
            // the search is started. Two rows a page split the four results into two pages.
            grid->setFixedHeight(22 * 3); // two rows a page
            grid->SetDefaultRowHeight(22);
            form.findChild<QLineEdit*>("edSearchValue")->setText("%");
            form.findChild<QPushButton*>("btnSearch")->click();
            QStringList seen;
            for (int page = 1; page <= 2; ++page) {
                EXPECT_EQ(form.findChild<QLabel*>("lbSearchTips1")->text(),
                          QString("合计4条，当前页：%1/2").arg(page));
                // The data set holds the current page alone, so its rows are collected before the
                // next page is requested.
                for (rows.First(); !rows.Eof(); rows.Next())
                    seen << rows.FieldByName("FCCH_CHGLSN").AsString();
                form.findChild<QPushButton*>("btnNext")->click();
            }
            EXPECT_EQ(seen, c.keys);
            return 2;
        });
        EXPECT_FALSE(search.ShowDatumSearchForm(false));
    }
}

// The demo's commission names its login's user; without a login there is none.
TEST(SurveyingStory, TheDemoCommissionsOnlyWithALogin) {
    // The demo is loaded directly here, without the host's login. The two surveying companies must
    // exist either way, while the commission and its project need a user to belong to and are left
    // out when the login is empty.
    for (const QString& login : {QString("demo"), QString()}) {
        SCOPED_TRACE(login.toStdString());
        TestHost host;
        DemoKeys keys;
        QString error;
        ASSERT_TRUE(DemoData::load(host.service(), login, QString(), &keys, &error)) << error.toStdString();
        EXPECT_EQ(
            host.count(
                "select * from PLRM.UM_ENTERPRISE where ENTERPRISETYPE = '房地产测绘公司' and VALID = 1"),
            2);
        EXPECT_EQ(host.column("select SYSUSERSN||'|'||ZX_FLAG||'|'||CHGSID from PLRM.FCCH_CHGL_REQUEST"),
                  login.isEmpty()
                      ? QStringList()
                      : QStringList{QString("%1|1|%2").arg(keys.sysUserSn).arg(keys.surveyorIds.first())});
        EXPECT_EQ(host.column("select FCCH_CHGLSN from PLRM.FCCH_CHGL"),
                  login.isEmpty() ? QStringList() : QStringList{QString::number(keys.commissionSn)});
    }
}
