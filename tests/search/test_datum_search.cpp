/*
 * Drives the dialog of TvqDatumSearch without a user. A handler is registered on the host,
 * ShowDatumSearchForm opens the dialog, and the handler finds the controls by object name, types,
 * clicks and ends the dialog. Found rows land in a dataset that the caller owns, and after a
 * choice that dataset stands on the chosen row, so checks are made both inside the handler and
 * after the call. The handler has to be registered before the call, since the dialog runs within
 * it.
 */
#include "TestHost.h"
#include "config/TpcConfigXML.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "search/TvqDatumSearch.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Seven surveyed buildings of the enterprise 601 (commission 11, results accepted) and one of the
// enterprise 602.
void addSurveyedBuildings(TestHost& host) {
    // Department 71, employee 72 and user 73 link commission 11 to the enterprise 601, the value
    // the tests pass as the search parameter.
    host.exec(
        "insert into PLRM.UM_DEPARTMENT (DEPARTMENTSN, DEPARTMENTNAME, ENTERPRISEID) values (71, '部', 601)");
    host.exec("insert into PLRM.UM_EMPLOYEE (EMPLOYEESN, EMPLOYEENAME, DEPARTMENTSN) values (72, '员', 71)");
    host.exec("insert into PLRM.UM_SYSUSER (SYSUSERSN, LOGINNAME, EMPLOYEESN) values (73, 'u73', 72)");
    host.exec("insert into PLRM.FCCH_CHGL_REQUEST (FCCH_CHGLSN, ID, GCMC, ZX_FLAG, SYSUSERSN, WTLX) "
              "values (11, 11, '甲项目', 1, 73, '商品房预测')");
    host.exec("insert into PLRM.FCCH_CHGL (FCCH_CHGLSN, ID, GCMC, CHLX, YJ_FLAG) values (11, 11, '甲项目', "
              "'商品房预测', 3)");
    // Commission 12 names user 999, for whom no row is added here, so its building cannot be
    // traced to 601.
    host.exec("insert into PLRM.FCCH_CHGL_REQUEST (FCCH_CHGLSN, ID, GCMC, ZX_FLAG, SYSUSERSN, WTLX) "
              "values (12, 12, '乙项目', 1, 999, '商品房预测')");
    host.exec("insert into PLRM.FCCH_CHGL (FCCH_CHGLSN, ID, GCMC, CHLX, YJ_FLAG) values (12, 12, '乙项目', "
              "'商品房预测', 3)");
    for (int i = 1; i <= 7; ++i) {
        // The keys run from 201 to 207: for i = 3 the building is 203, '3栋' at '幸福路3号'. The tests
        // rely on this to tell which row was chosen.
        host.exec(
            QStringLiteral(
                "insert into PLRM.FCCH_CQJY_SPF (FCCH_SPFSN, ID, ZT, SPFDH, XMZL_SPF, SPFCS, FCCH_CHGLSN) "
                "values (%1, %1, '完成', '%2栋', '幸福路%2号', 6, 11)")
                .arg(200 + i)
                .arg(i));
    }
    host.exec("insert into PLRM.FCCH_CQJY_SPF (FCCH_SPFSN, ID, ZT, SPFDH, XMZL_SPF, FCCH_CHGLSN) "
              "values (300, 300, '完成', '别人的栋', '别处', 12)");
}

// A wrong button name is reported here, with the name, before the caller uses the pointer.
QPushButton* buttonOf(QDialog& form, const char* name) {
    auto* b = form.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

QString pageText(QDialog& form) {
    return form.findChild<QLabel*>("lbSearchTips1")->text();
}

} // namespace

TEST(DatumSearch, PagesThroughTheResultAndChoosesARowHeadless) {
    TestHost host;
    addSurveyedBuildings(host);
    TpcConfigXML config(&host.service());
    TClientDataSet result;
    // The search keeps pointers to the dataset and the configuration, so both are declared before
    // it and outlive it.
    TvqDatumSearch search;
    search.DataSet = &result;
    search.ConfigXML = &config;
    search.DataService = &host.service();
    search.DefineDataSet = "开发商通用资料查询数据集";
    search.QueryName = "开发商预测分栋资料查询";
    search.Caption = "房产测绘资料查询";
    search.Hint = "搜索完毕时请选择搜索结果并返回";
    search.SetParam(":ENTERPRISEID", "601");

    host.user().expectForm("frmDatumSearch", [&](QDialog& form) {
        EXPECT_EQ(form.windowTitle(), "房产测绘资料查询");
        EXPECT_EQ(form.findChild<QLabel*>("lbHint")->text(), "搜索完毕时请选择搜索结果并返回");
        auto* grid = form.findChild<TSkinColorDBGrid*>("gdMain");
        grid->setFixedHeight(22 * 4); // four rows of 22 pixels: three to a page
        // Choosing before any search is refused.
        buttonOf(form, "btnOK")->click();
        EXPECT_EQ(host.user().lastMessage().text, "未查到任何数据！");
        EXPECT_TRUE(form.isVisible());

        form.findChild<QLineEdit*>("edSearchValue")->setText("%");
        buttonOf(form, "btnSearch")->click();
        // Seven rows at three to a page make three pages of 3, 3 and 1.
        EXPECT_EQ(pageText(form), "合计7条，当前页：1/3");
        EXPECT_EQ(result.RecordCount(), 3);
        EXPECT_FALSE(buttonOf(form, "btnPreV")->isEnabled());
        buttonOf(form, "btnNext")->click();
        buttonOf(form, "btnNext")->click();
        EXPECT_EQ(pageText(form), "合计7条，当前页：3/3");
        EXPECT_EQ(result.RecordCount(), 1);
        EXPECT_FALSE(buttonOf(form, "btnNext")->isEnabled());
        buttonOf(form, "btnPreV")->click();
        EXPECT_EQ(pageText(form), "合计7条，当前页：2/3");
        // Row numbers start at 0, so on page 2, which holds the rows 4 to 6, this is the fifth
        // building, key 205.
        grid->selectRow(1);
        buttonOf(form, "btnOK")->click();
        return 2;
    });
    // With false the dialog opens without searching, which is why choosing was refused at first.
    // The result is true although the handler returned 2: the click on the OK button decides.
    ASSERT_TRUE(search.ShowDatumSearchForm(false));
    // The chosen row is the current row of the dataset: the fifth building by the query's order.
    EXPECT_EQ(result.FieldByName("FCCH_SPFSN").AsString(), "205");
    EXPECT_EQ(result.FieldByName("CHZT").AsString(), "有效");

    // A search by a field finds only what it says; the other enterprise's building never shows.
    host.user().expectForm("frmDatumSearch", [&](QDialog& form) {
        auto* field = form.findChild<QComboBox*>("cbSearchItem");
        field->setCurrentIndex(field->findText("栋号"));
        auto* cmp = form.findChild<QComboBox*>("cbCondition");
        cmp->setCurrentIndex(cmp->findText("等于"));
        // The building exists under the other commission, so finding nothing shows that the
        // enterprise limit still applies. An empty result reads page 0 of 0.
        form.findChild<QLineEdit*>("edSearchValue")->setText("别人的栋");
        buttonOf(form, "btnSearch")->click();
        EXPECT_EQ(pageText(form), "合计0条，当前页：0/0");
        EXPECT_TRUE(result.IsEmpty());
        form.findChild<QLineEdit*>("edSearchValue")->setText("3栋");
        buttonOf(form, "btnSearch")->click();
        EXPECT_EQ(pageText(form), "合计1条，当前页：1/1");
        buttonOf(form, "btnCancel")->click();
        return 2;
    });
    // Cancelling gives false even though the last search had found a row.
    EXPECT_FALSE(search.ShowDatumSearchForm(false));
}

TEST(DatumSearch, SearchAtOnceListsEveryRowAndADoubleClickChooses) {
    TestHost host;
    addSurveyedBuildings(host);
    TClientDataSet result;
    TvqDatumSearch search;
    search.DataSet = &result;
    search.DataService = &host.service(); // no configuration controller: the dialog reads its own
    search.DataSetName = "测绘房屋整栋资料";
    search.SetParam(":ENTERPRISEID", "601"); // the other enterprise's building is not listed
    host.user().expectForm("frmDatumSearch", [&](QDialog& form) {
        EXPECT_EQ(form.windowTitle(), "资料查询");
        // The number of pages depends on the grid's height, which is not fixed here, so the check
        // stops before it.
        EXPECT_TRUE(pageText(form).startsWith("合计7条，当前页：1/"));
        auto* grid = form.findChild<TSkinColorDBGrid*>("gdMain");
        EXPECT_EQ(grid->FmtFileName(), "sys\\通用资料查询模块-测绘房屋整栋资料.fmt");
        grid->selectRow(2);
        // Sends the view's signal in place of a mouse event. The row is selected first because the
        // signal carries the current index; index 2 is the third building, 203.
        emit grid->doubleClicked(grid->currentIndex());
        return 2;
    });
    ASSERT_TRUE(search.ShowDatumSearchForm(true));
    EXPECT_EQ(result.FieldByName("FCCH_SPFID").AsString(), "203");
    EXPECT_EQ(result.FieldByName("CQJY_SPFSN").AsString(), ""); // no register building made from it yet
    EXPECT_EQ(result.FieldByName("ZT").AsString(), "完成");
}

TEST(DatumSearch, AFailedSearchIsToldWithItsReasonAndThePageKeepsItsRows) {
    TestHost host;
    addSurveyedBuildings(host);
    TClientDataSet result;
    TvqDatumSearch search;
    search.DataSet = &result;
    search.DataService = &host.service();
    search.DataSetName = "测绘房屋整栋资料";
    search.SetParam(":ENTERPRISEID", "601");
    host.user().expectForm("frmDatumSearch", [&](QDialog& form) {
        EXPECT_EQ(result.RecordCount(), 7);
        const QString page = pageText(form);
        // The rows are already listed when the table is renamed, so it is the next search that
        // fails.
        EXPECT_TRUE(host.service().engine().executeNative("ALTER TABLE FCCH_CHGL RENAME TO FCCH_CHGL_GONE"));
        form.findChild<QLineEdit*>("edSearchValue")->setText("%");
        buttonOf(form, "btnSearch")->click();
        const ScriptedUser::Message m = host.user().lastMessage();
        EXPECT_EQ(m.title, "资料查询提示");
        EXPECT_EQ(m.kind, "error");
        EXPECT_TRUE(m.text.startsWith("查询失败：")) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains("FCCH_CHGL", Qt::CaseInsensitive)) << m.text.toStdString();
        // The old rows and the old page text must both survive, so that the label still describes
        // what the grid shows.
        EXPECT_EQ(result.RecordCount(), 7);
        EXPECT_EQ(pageText(form), page);
        return 2;
    });
    EXPECT_FALSE(search.ShowDatumSearchForm(true));
}

TEST(DatumSearch, AQueryThatIsNotConfiguredIsReportedWithoutADialog) {
    TestHost host;
    TClientDataSet result;
    TvqDatumSearch search;
    search.DataSet = &result;
    search.DataService = &host.service();
    search.DataSetName = "没有这个查询";
    EXPECT_FALSE(search.ShowDatumSearchForm(false));
    EXPECT_EQ(host.user().lastMessage().text, "查询配置未找到，请注意检查。");
    // No handler is registered in this test, as the missing query must be noticed before a form
    // opens.
    EXPECT_TRUE(host.user().formsShown().empty());
}
