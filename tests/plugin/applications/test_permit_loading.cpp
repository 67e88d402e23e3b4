/*
 * Drives the permit wizard through a scripted user and checks what each way into it loads and
 * stores: opening a drawn-up application, changing an issued permit, viewing, starting anew, and
 * reading a permit tree by key. Expected forms are queued before the call that shows them, and the
 * checks on a form run inside its driver while it is open. Record states are flattened to one
 * string so that a whole tree compares at once. Where something is committed, the rows are counted
 * or read back afterwards.
 */
#include "TestHost.h"
#include "applications/ApplicationsEntries.h"
#include "applications/Form_PermitRegisterDev.h"
#include "applications/upcPresellApply.h"
#include "controls/TInstantExposer.h"
#include "controls/TSkinColorDBGrid.h"
#include "controls/TvqDJZHControl.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "model/DomainRecords.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kForm = "frmpermitregisterDev";

// Lists every row of the configured search and chooses the permit of `key` (cancels when empty).
ScriptedUser::FormDriver pick(const QString& key) {
    // The key is captured by value because the driver runs later, when the search form appears,
    // and the caller's argument may be gone by then.
    return [key](QDialog& form) {
        auto* grid = form.findChild<TSkinColorDBGrid*>("gdMain");
        grid->setFixedHeight(2000);
        form.findChild<QLineEdit*>("edSearchValue")->setText("%");
        form.findChild<QPushButton*>("btnSearch")->click();
        TClientDataSet* rows = grid->DataSet();
        int row = -1;
        // Counts rows in dataset order, which is the index selectRow takes. The loop does not stop
        // at a match, so with duplicate keys the last row would win.
        int i = 0;
        for (rows->First(); !rows->Eof(); rows->Next(), ++i) {
            if (rows->FieldByName("CQJY_YSXKZSN").AsString() == key)
                row = i;
        }
        // A key that is not listed fails the expectation, but the form is still cancelled so that
        // the modal dialog ends and the test can go on.
        if (row < 0) {
            EXPECT_TRUE(key.isEmpty()) << key.toStdString() << " is not offered";
            form.findChild<QPushButton*>("btnCancel")->click();
            return 2;
        }
        grid->selectRow(row);
        form.findChild<QPushButton*>("btnOK")->click();
        return 2;
    };
}

// Flattens the tree in a fixed order: the permit's state, "a" plus the state of each account, then
// "b" plus the state of each building followed by the bare states of its units. "1 a3 b3 3 3 3 3"
// is a permit in state 1 with one account, one building and four units, all in state 3.
QString states(const TCQJY_YSXKZ& permit) {
    QStringList out{QString::number(permit.RecordState())};
    for (const TCQJY_PRESALEACCOUNT* a : permit.GetPRESALEACCOUNTList().All())
        out << "a" + QString::number(a->RecordState());
    for (const TCQJY_SPF* b : permit.GetCQJY_SPFList().All()) {
        out << "b" + QString::number(b->RecordState());
        for (const TCQJY_FWFHB* u : b->GetCQJY_FWFHBList().All())
            out << QString::number(u->RecordState());
    }
    return out.join(' ');
}

class PermitLoading : public ::testing::Test {
protected:
    // Runs before each test on a new host, so rows inserted or updated by one test do not reach
    // the next. The issued key is kept as text for building SQL and for comparing with grid
    // values.
    void SetUp() override {
        host.loginDeveloper();
        host.addDemoApplications();
        issued = QString::number(host.demo().issuedPermitSn);
    }

    TestHost host;
    QString issued;
};

TEST_F(PermitLoading, OpeningAndChangingLoadTheApplicationAndCommitByItsKind) {
    const QString drawnUp = host.demo().permitApplicationSn.first();
    // The string states is compared with the result of the function of the same name, building
    // with the SPFDH of the current building, and buildings with the number of entries in exBuild.
    struct Case {
        const char* name;
        bool open;
        QString states;
        QString building;
        int buildings;
    } cases[] = {
        {"open", true, "1 a3 b3 3 3 3 3", "3栋", 1},
        // 8栋 and 9栋 of the issued permit, 9栋 with as many units as a building of the community
        {"change", false,
         "0 a3 b0" + QString(" 0").repeated(host.demo().issuedUnitSn.size()) + " b0" +
             QString(" 0").repeated(host.demo().unitsPerBuilding),
         "8栋", 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Both cases share one host and the change adds a permit, so the counts are taken afresh
        // in each pass.
        const int permitsBefore = host.count("PLRM.CQJY_YSXKZ");
        const int requestsBefore = host.count("PLRM.CQJY_YSXKZ_REQUEST");
        // Declared before the controller, which keeps a pointer to it in ApplyDataSet, so that it
        // is destroyed after the controller.
        TClientDataSet row;
        TpcPresellApply c;
        host.bind(c);
        // An existing application is handed over as a dataset row together with IsEdit. A change
        // sets neither and gets its permit from the search form, which therefore has to be queued
        // ahead of the wizard.
        if (k.open) {
            ASSERT_TRUE(host.service().GetQueryBySQL(
                row, "select * from plrm.RW4_CQJY_ALLYSXKZDATA_REQ where cqjy_ysxkzsn=" + drawnUp, -1));
            c.IsEdit = true;
            c.ApplyDataSet = &row;
        } else {
            host.user().expectForm("frmDatumSearch", pick(issued));
        }
        host.user().expectForm(kForm, [&](QDialog& d) {
            auto& f = static_cast<TfrmpermitregisterDev&>(d);
            const auto& u = f.ui();
            EXPECT_EQ(u.ComName->text(), host.demo().communityName);
            EXPECT_FALSE(u.btn_ChooseCom->isEnabled());
            EXPECT_EQ(f.vqDJZHCtrl()->IsModify, k.open);
            EXPECT_EQ(f.exBuild()->Count(), k.buildings);
            if (auto* shown = static_cast<TCQJY_SPF*>(f.exBuild()->CurrentObject())) {
                EXPECT_EQ(shown->AsString("SPFDH"), k.building);
            }
            // Read before the driver edits anything, so these are the states as loaded. For a
            // change the permit, buildings and units are 0 while the linked account stays 3.
            EXPECT_EQ(states(*c.PermitRecord()), k.states);
            EXPECT_EQ(f.exHouse()->Count(), k.open ? 4 : host.demo().issuedUnitSn.size());
            u.crbCheckDJZH->setChecked(false);
            u.DJZH2W->setText("0001");
            // Presses Next until the form has a result, four times at most, so a page that refuses
            // to advance cannot hang the test. If there is still no result, 2 is returned and the
            // check on stored fails.
            for (int i = 0; i < 4 && d.result() == 0; ++i)
                u.btn_Next->click();
            return d.result() == 0 ? 2 : d.result();
        });
        const bool stored = c.ShowPreSellForm(k.open ? "申请" : "变更");
        if (k.open) {
            EXPECT_TRUE(stored) << host.user().lastMessage().text.toStdString();
            EXPECT_EQ(host.count("PLRM.CQJY_YSXKZ"), permitsBefore);
            EXPECT_EQ(host.count("PLRM.CQJY_YSXKZ_REQUEST"), requestsBefore) << "no request row";
        } else {
            // The change is a new permit pointing at the issued one, with a request of type 1, its
            // building and units under their register keys as copies, and the issued permit's
            // account linked to it as well.
            EXPECT_TRUE(stored) << host.user().lastMessage().text.toStdString();
            EXPECT_EQ(host.count("PLRM.CQJY_YSXKZ"), permitsBefore + 1);
            const QString change =
                host.value("select CQJY_YSXKZSN from PLRM.CQJY_YSXKZ where OLDYSXKZSN=" + issued);
            // The statements below are built by appending this key, so an empty one would give
            // broken SQL instead of a clear failure.
            ASSERT_FALSE(change.isEmpty());
            EXPECT_EQ(
                host.value(
                    "select ZX_FLAG_YSXKZ || '|' || SOURCESPF from PLRM.CQJY_YSXKZ where CQJY_YSXKZSN=" +
                    change),
                "-6|DEVSPF");
            EXPECT_EQ(
                host.value("select REQUEST_TYPE from PLRM.CQJY_YSXKZ_REQUEST where CQJY_YSXKZSN=" + change),
                "1");
            // count takes a full select here and a bare table name above.
            EXPECT_EQ(host.count("select * from PLRM.CQJY_YSXKZ_DEVSPF where PARENTID=" + change +
                                 " and CHILDID=" + QString::number(host.demo().issuedBuildingSn)),
                      1);
            EXPECT_EQ(host.count("select * from PLRM.CQJY_YSXKZ_PRESALEACCOUNT where PARENTID=" + change), 1);
            // The issued permit and its register rows stay as they were.
            EXPECT_EQ(host.value("select ZX_FLAG_YSXKZ from PLRM.CQJY_YSXKZ where CQJY_YSXKZSN=" + issued),
                      "1");
        }
    }
}

TEST_F(PermitLoading, TheChangePickLoopsUntilAValidPermitWithoutAPendingChange) {
    // Permit 9901 ended ten days ago. Permit 9902 runs for another twelve months, but 9903 names
    // it in OLDYSXKZSN with flag -6, the flag a stored change carries, so 9902 has a change
    // pending. Dates are relative to sysdate so the outcome does not depend on the day of the run.
    const QString invalid = "9901";
    const QString pending = "9902";
    host.exec("insert into PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, ID, XF_FLAG_YSXKZ, XMMC, ZX_FLAG_YSXKZ, "
              "CQJY_KFSSN, YXQ_E) "
              "values (" +
              invalid + ", " + invalid + ", 0, '过期', 1, " + QString::number(host.demo().developerSn) +
              ", trunc(sysdate)-10)");
    host.exec("insert into PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, ID, XF_FLAG_YSXKZ, XMMC, ZX_FLAG_YSXKZ, "
              "CQJY_KFSSN, YXQ_E) "
              "values (" +
              pending + ", " + pending + ", 0, '在变更', 1, " + QString::number(host.demo().developerSn) +
              ", add_months(trunc(sysdate),12))");
    host.exec("insert into PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, ID, XF_FLAG_YSXKZ, ZX_FLAG_YSXKZ, OLDYSXKZSN) "
              "values (9903, "
              "9903, 0, -6, " +
              pending + ")");
    struct Case {
        // Keys for successive searches. An empty one cancels and ends the loop; {invalid, issued}
        // is refused once with a message and then opens the wizard on the second pick.
        QStringList picks;
        QString message;
        bool opens;
    } cases[] = {
        {{""}, "", false},
        {{invalid, ""}, "该许可证无效，不能做变更！", false},
        {{pending, ""}, "请注意该预售项目正被查档做预售许可证变更拟定，不能重新变更！", false},
        {{invalid, issued}, "该许可证无效，不能做变更！", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.picks.join(',').toStdString());
        // The host is shared by the cases, so a message left from an earlier one could satisfy
        // sawText.
        host.user().clearMessages();
        for (const QString& key : k.picks)
            host.user().expectForm("frmDatumSearch", pick(key));
        bool shown = false;
        if (k.opens)
            host.user().expectForm(kForm, [&](QDialog& d) {
                shown = true;
                EXPECT_EQ(static_cast<TfrmpermitregisterDev&>(d).ui().XMMCW->text(), "示范花园八期");
                return 2;
            });
        // False even when the wizard opens, because its driver closes it without storing. The flag
        // shown tells the two outcomes apart.
        EXPECT_FALSE(ApplicationsEntries::ChangePermit(host.context()));
        EXPECT_EQ(shown, k.opens);
        if (!k.message.isEmpty()) {
            EXPECT_TRUE(host.user().sawText(k.message));
            EXPECT_EQ(host.user().lastMessage().title, "预售许可证变更提示");
        }
    }
}

TEST_F(PermitLoading, ViewingShowsTheApplicationWithEveryEditDisabled) {
    host.exec("update PLRM.CQJY_YSXKZ set ZX_FLAG_YSXKZ = -5 where CQJY_YSXKZSN = " +
              host.demo().permitApplicationSn.first());
    host.user().expectForm(kForm, [&](QDialog& d) {
        const auto& u = static_cast<TfrmpermitregisterDev&>(d).ui();
        EXPECT_EQ(u.btn_Close->text(), "退出");
        EXPECT_FALSE(u.XMMCW->isEnabled());
        EXPECT_EQ(u.XMMCW->text(), "示范花园三期");
        EXPECT_EQ(u.ProjectTypeW->currentText(), "预售项目");
        EXPECT_TRUE(u.btn_AddBuild->isHidden());
        return 2;
    });
    EXPECT_FALSE(
        ApplicationsEntries::ViewPermitApplication(host.context(), host.demo().permitApplicationSn.first()));
    // Proves that the wizard was really shown, since the checks inside the driver would otherwise
    // be skipped unnoticed.
    EXPECT_EQ(host.user().formsShown().back(), kForm);
}

TEST_F(PermitLoading, ANewApplicationStartsTodayForAYear) {
    // Neither IsEdit nor ApplyDataSet is set and no search is queued, so the wizard starts empty
    // with the community still to be chosen.
    TpcPresellApply c;
    host.bind(c);
    host.user().expectForm(kForm, [&](QDialog& d) {
        auto& f = static_cast<TfrmpermitregisterDev&>(d);
        const auto& u = f.ui();
        EXPECT_EQ(u.YXQ_BW->Date(), QDate::currentDate());
        EXPECT_EQ(u.YXQ_EW->Date(), QDate::currentDate().addYears(1));
        EXPECT_EQ(u.JB_DATEW->Date(), QDate::currentDate());
        EXPECT_EQ(u.TDYTW->currentIndex(), 0);
        EXPECT_FALSE(u.JBRW->currentText().isEmpty());
        EXPECT_FALSE(f.vqDJZHCtrl()->IsModify);
        EXPECT_TRUE(u.btn_ChooseCom->isEnabled());
        return 2;
    });
    EXPECT_FALSE(c.ShowPreSellForm("申请"));
}

TEST_F(PermitLoading, ThePermitTreeByKey) {
    TpcPresellApply c;
    host.bind(c);
    EXPECT_EQ(c.GetDetailPresellWithSn("424242"), nullptr);
    // Changes the flags of the units before the tree is read, as the text in ZT is checked against
    // them below.
    host.exec("update PLRM.CQJY_FWFHB set QQ_FLAG_FWFHB = -1, ZX_FLAG_FWFHB = null where CQJY_SPFSN = " +
              QString::number(host.demo().issuedBuildingSn));
    // The caller owns the returned tree.
    std::unique_ptr<TCQJY_YSXKZ> permit(c.GetDetailPresellWithSn(issued));
    ASSERT_NE(permit, nullptr);
    EXPECT_EQ(permit->AsString("XMMC"), "示范花园八期");
    ASSERT_EQ(permit->GetCQJY_SPFList().Count(), 2); // 8栋 and 9栋
    const TCQJY_SPF* building = permit->GetCQJY_SPFList().First();
    ASSERT_EQ(building->GetCQJY_FWFHBList().Count(), host.demo().issuedUnitSn.size());
    EXPECT_EQ(building->GetCQJY_FWFHBList().First()->AsString("ZT"), "确权中");
    // Read by key, the tree is in state 3 throughout, unlike the same permit loaded for a change,
    // where all but the account are 0.
    EXPECT_EQ(states(*permit), "3 a3 b3" + QString(" 3").repeated(host.demo().issuedUnitSn.size()) + " b3" +
                                   QString(" 3").repeated(host.demo().unitsPerBuilding));
}

} // namespace
