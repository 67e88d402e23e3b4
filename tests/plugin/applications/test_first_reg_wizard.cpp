/*
 * Runs the first-registration wizard with scripted dialogs and checks which form an application
 * gets, how its pages follow each other, what a view-only or locked application may still change,
 * and how unit areas are added up. The records and the application row are prepared before the
 * form opens, and the widgets are checked inside the dialog handler, while they exist. The host
 * and its database are shared by the cases of a test, so rows, settings and messages of one case
 * must be cleared or set anew for the next. Values the wizard writes back are read from the record
 * after it has closed.
 */
#include "TestHost.h"
#include "applications/ApplicationsEntries.h"
#include "applications/Form_PermitRegisterDev.h"
#include "applications/Form_RightsRegistryDev.h"
#include "applications/Form_SelectQQType.h"
#include "applications/upcFirstRegApply.h"
#include "controls/TInstantExposer.h"
#include "controls/TSkinColorDBGrid.h"
#include "controls/TVqSkinCombobox.h"
#include "controls/TbsSkinDateEdit.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/PluginEntry.h"
#include "model/DomainRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Dialogs are scripted and recorded under these names, so the spelling must match exactly,
// including the lower case in kPermit.
const QString kWizard = "frmRightsRegistryDev";
const QString kKind = "frmSelectQQType";
const QString kPermit = "frmpermitregisterDev";
const QString kTitle = "房屋所有权初始登记设立";
// The ampersand marks the shortcut key in Qt and is part of what text() returns, so it belongs in
// the expected captions.
const QString kNext = "下一步(&N)";
const QString kConfirm = "确定(&O)";

using Drive = std::function<void(TfrmRightsRegistryDev&)>;

// Only the host is shared here. Each test makes its own controllers, which are gone before the
// host is destroyed.
class FirstRegWizard : public ::testing::Test {
protected:
    void SetUp() override { host.loginDeveloper(); }

    // The stored row of an application being opened, as the host hands it over.
    std::unique_ptr<TClientDataSet> applicationRow(const QString& key, const QString& kind) {
        // The row is selected from constants, so no stored application is needed. Both arguments
        // are pasted in as SQL: "null" gives a NULL kind, while an empty string would break the
        // statement.
        auto row = std::make_unique<TClientDataSet>();
        EXPECT_TRUE(host.service().GetQueryBySQL(
            *row,
            QStringLiteral("select %1 as cqdj_spfqqsn, %2 as xf_flag_ysxkz, 0 as cqjy_ysxkzsn from dual")
                .arg(key, kind),
            -1));
        return row;
    }

    // Two buildings of the application, the second deleted; the first with two units.
    TCQJY_SPF* prepare(TpcFirstRegApply& c) {
        // The records are added straight to the application, without a search. The building
        // returned is the live one; its two units have an area of 90 each and are not selected.
        TCQJY_SPF* building = c.ApplyRecord()->GetCQJY_SPFList().Add();
        building->Set("SPFDH", "1号楼");
        building->Set("XMZL_SPF", "示范路1号");
        for (int i = 0; i < 2; ++i)
            building->GetCQJY_FWFHBList().Add()->Set("JZMJ_FWFHB", 90);
        TCQJY_SPF* gone = c.ApplyRecord()->GetCQJY_SPFList().Add();
        gone->Set("SPFDH", "2号楼");
        // The deleted building stays in the list, so the wizard has to pass over it when it offers
        // buildings on the units page.
        gone->SetRecordState(TBasicDTO::stDeleted);
        return building;
    }

    // The picked buildings as the search would leave them; `none` leaves the grid empty.
    void pickBuildings(TpcFirstRegApply& c, bool none = false) {
        // The dataset exists only while the wizard is open, so this must be called from inside the
        // drive callback. The condition 1=0 yields the columns without any rows.
        ASSERT_TRUE(host.service().GetQueryBySQL(
            *c.BuildingData, none ? "select * from PLRM.CQJY_SPF where 1=0" : "select * from PLRM.CQJY_SPF",
            -1));
    }

    // The handler runs inside ShowHouseRegForm(), so the callback may be captured by reference.
    // Returning 2 closes the wizard without a commit.
    bool run(TpcFirstRegApply& c, const Drive& drive) {
        host.user().expectForm(kWizard, [&](QDialog& d) {
            drive(static_cast<TfrmRightsRegistryDev&>(d));
            return 2;
        });
        return c.ShowHouseRegForm();
    }

    // An opened pre-sale application, so that no kind dialog comes first.
    void bindOpened(TpcFirstRegApply& c, TClientDataSet& row) {
        host.bind(c);
        c.IsEdit = true;
        // Only a plain pointer is handed over, so the caller must keep the row alive for as long
        // as the wizard runs.
        c.ApplicationRow = &row;
    }

    TestHost host;
};

// A new application asks for the kind in a dialog, an opened one takes it from its row: "1" means
// spot sale, while "0" and NULL both mean pre-sale. Closing the dialog opens no wizard.
TEST_F(FirstRegWizard, TheKindOfHousingChoosesTheWizard) {
    struct Case {
        const char* story;
        bool isEdit;
        QString kindFlag; // xf_flag_ysxkz of an opened application
        int dialog;       // new application: 0 closed, 1 pre-sale, 2 spot sale
        QString form;     // the wizard shown, empty: none
        QString caption;
    } cases[] = {
        {"new, pre-sale", false, "", 1, kWizard, "商品房初始登记整栋登记"},
        {"new, spot sale", false, "", 2, kPermit, "商品房现售申请登记"},
        {"new, dialog closed", false, "", 0, "", ""},
        {"opened spot sale", true, "1", 0, kPermit, "商品房现售申请登记"},
        {"opened pre-sale", true, "0", 0, kWizard, "商品房初始登记整栋登记"},
        {"opened without kind", true, "null", 0, kWizard, "商品房初始登记整栋登记"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.story);
        TpcFirstRegApply c;
        host.bind(c);
        // New applications get a row as well, with "0" in place of the empty flag that would break
        // the SQL. The spot-sale case shows that this flag is ignored unless IsEdit is set.
        const auto row = applicationRow("70001", k.isEdit ? k.kindFlag : "0");
        c.IsEdit = k.isEdit;
        c.ApplicationRow = row.get();
        host.user().clearMessages();
        // The host remembers the forms of all cases, so only those shown from this point on belong
        // to the current one.
        const size_t shownBefore = host.user().formsShown().size();
        if (!k.isEdit) {
            host.user().expectForm(kKind, [&](QDialog& d) {
                const auto& u = static_cast<TfrmSelectQQType&>(d).ui();
                EXPECT_EQ(d.windowTitle(), "商品房确权申请");
                // Pre-sale is preset, so confirming the dialog untouched starts the whole-building
                // wizard.
                EXPECT_TRUE(u.rbPresell->isChecked());
                EXPECT_FALSE(u.rbSell->isChecked());
                if (k.dialog == 0)
                    return 2;
                (k.dialog == 1 ? u.rbPresell : u.rbSell)->setChecked(true);
                // Both choices end the same way, so it is the checked radio button that tells
                // pre-sale from spot sale.
                u.btnOK->click();
                return 0;
            });
        }
        if (!k.form.isEmpty()) {
            host.user().expectForm(k.form, [&](QDialog& d) {
                EXPECT_EQ(d.windowTitle(), k.caption);
                // The cast is valid for the whole-building wizard only; the permit form is checked
                // by its caption alone.
                if (k.form == kWizard) {
                    const auto& u = static_cast<TfrmRightsRegistryDev&>(d).ui();
                    EXPECT_EQ(u.Page->currentIndex(), 0);
                    EXPECT_FALSE(u.btn_pre->isEnabled());
                    EXPECT_TRUE(u.btn_AddBuild->isHidden());
                    EXPECT_TRUE(u.btn_AddHouse->isHidden());
                    EXPECT_TRUE(u.btn_DelHouse->isHidden());
                    EXPECT_FALSE(u.btn_ModifyHouse->isEnabled());
                    EXPECT_TRUE(u.crbShowChecked->isHidden());
                }
                return 2;
            });
        }
        EXPECT_FALSE(c.ShowHouseRegForm());
        const auto& shown = host.user().formsShown();
        std::vector<QString> expected;
        if (!k.isEdit)
            expected.push_back(kKind);
        if (!k.form.isEmpty())
            expected.push_back(k.form);
        // Comparing the complete sequence also catches a form that was opened in addition or in
        // the wrong order.
        EXPECT_EQ(std::vector<QString>(shown.begin() + static_cast<long>(shownBefore), shown.end()),
                  expected);
        // The global form pointers and the controller's datasets must be gone once the wizard
        // closes, whichever form was shown.
        EXPECT_EQ(frmRightsRegistryDev, nullptr);
        EXPECT_EQ(frmSelectQQType, nullptr);
        EXPECT_EQ(c.BuildingData, nullptr);
        EXPECT_EQ(c.SearchData, nullptr);
        EXPECT_TRUE(host.user().messages().empty());
    }
}

// The steps of a story share one open wizard, so each starts on the page where the one before it
// ended. Reordering or removing a step changes what the following ones expect.
TEST_F(FirstRegWizard, PageFlow) {
    enum Action { Next, Back };
    struct Step {
        const char* story;
        Action action;
        // Runs right before the click and prepares the page that the click is about to leave.
        std::function<void(TpcFirstRegApply&, TfrmRightsRegistryDev&)> before;
        // The page expected after the click, which is the old one when the step is refused.
        int page;
        QString message; // shown with the wizard's title; empty: none
        QString next;
        bool preEnabled;
    };
    const auto nothing = [](TpcFirstRegApply&, TfrmRightsRegistryDev&) {};
    // Only live units are put on display; leaving the units page requires at least one to be
    // shown.
    const auto showUnits = [](TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
        f.exHouse()->SetSubjects(c.ApplyRecord()->GetCQJY_SPFList().First()->GetCQJY_FWFHBList().Live());
    };
    // Selects the first n units and displays all of them. The building has two, so 1 gives the
    // allowed choice in single-unit mode and 2 the refused one.
    const auto selectUnits = [](int n) {
        return [n](TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
            auto units = c.ApplyRecord()->GetCQJY_SPFList().First()->GetCQJY_FWFHBList().All();
            for (int i = 0; i < units.size(); ++i)
                units[i]->Selected = i < n;
            f.exHouse()->SetSubjects(units);
        };
    };
    struct Story {
        const char* name;
        bool singleUnit;
        bool noBuilding;
        std::vector<Step> steps;
    };
    // The walk runs 0, 1, 2, 3, 5 and back the same way, passing over page 4 in both directions.
    // In single-unit mode one selected unit leads from page 1 straight to 5, yet going back from
    // there leads to 3 and not to 1.
    const Story stories[] = {
        {"whole walk",
         false,
         false,
         {
             {"back on page 0 stays", Back, nothing, 0, "", kNext, false},
             {"no unit shown", Next, nothing, 1, "", kNext, true},
             {"units page without units", Next, [](auto&, TfrmRightsRegistryDev& f) { f.exHouse()->Clear(); },
              1, "请添加分户记录！", kNext, true},
             {"units shown", Next, showUnits, 2, "", kNext, true},
             {"a base area that is no number", Next,
              [](auto&, TfrmRightsRegistryDev& f) { f.ui().JJMJW->setText("abc"); }, 2, "", kNext, true},
             {"main data", Next, [](auto&, TfrmRightsRegistryDev& f) { f.ui().JJMJW->setText("120.5"); }, 3,
              "", kNext, true},
             {"land page skips the opinions", Next, nothing, 5, "", kConfirm, true},
             {"back from the last page", Back, nothing, 3, "", kNext, true},
             {"back to main data", Back, nothing, 2, "", kNext, true},
             {"back to units", Back, nothing, 1, "", kNext, true},
             {"back from units", Back, nothing, 0, "", kNext, false},
         }},
        {"no building",
         false,
         true,
         {{"search page without building", Next, nothing, 0, "请添加分栋！", kNext, false}}},
        {"single unit, one selected",
         true,
         false,
         {{"to units", Next, nothing, 1, "", kNext, true},
          {"one unit jumps to the last page", Next, selectUnits(1), 5, "", kConfirm, true},
          {"back", Back, nothing, 3, "", kNext, true}}},
        {"single unit, two selected",
         true,
         false,
         {{"to units", Next, selectUnits(2), 1, "", kNext, true},
          {"two units", Next, nothing, 1, "只能选择一个分户！", kNext, true}}},
    };
    for (const Story& s : stories) {
        SCOPED_TRACE(s.name);
        TpcFirstRegApply c;
        const auto row = applicationRow("70001", "0");
        bindOpened(c, *row);
        // The mode is set before the form opens, and a new controller per story keeps it from
        // carrying over.
        c.SingleUnitMode = s.singleUnit;
        prepare(c);
        run(c, [&](TfrmRightsRegistryDev& f) {
            const auto& u = f.ui();
            // Without a picked building the first page refuses to go on, so the dataset is filled
            // before the first step.
            pickBuildings(c, s.noBuilding);
            u.JZJGW->setCurrentIndex(u.JZJGW->findText("砖混结构"));
            u.csw->setText("6");
            for (const Step& step : s.steps) {
                SCOPED_TRACE(step.story);
                // Messages are cleared ahead of the preparation, so one caused by the preparation
                // would be counted against the step too.
                host.user().clearMessages();
                step.before(c, f);
                (step.action == Next ? u.btn_next : u.btn_pre)->click();
                EXPECT_EQ(u.Page->currentIndex(), step.page);
                EXPECT_EQ(u.btn_next->text(), step.next);
                EXPECT_TRUE(u.btn_next->isEnabled());
                EXPECT_EQ(u.btn_pre->isEnabled(), step.preEnabled);
                // A refused step must show exactly one message. The step with the invalid base
                // area expects none by its text, but is exempt from the check for silence below.
                if (!step.message.isEmpty()) {
                    ASSERT_EQ(host.user().messages().size(), 1u);
                    EXPECT_EQ(host.user().lastMessage().title, kTitle);
                    EXPECT_EQ(host.user().lastMessage().text, step.message);
                    EXPECT_EQ(host.user().lastMessage().kind, "提示");
                } else if (QString(step.story) != "a base area that is no number") {
                    EXPECT_TRUE(host.user().messages().empty());
                }
                if (step.page == 1 && step.action == Next && step.message.isEmpty()) {
                    EXPECT_EQ(u.SelectFD->count(), 1); // the deleted building is left out
                }
            }
            // Next on the last page no longer walks the pages.
            if (u.Page->currentIndex() == 5) {
                u.btn_next->click();
                EXPECT_EQ(u.Page->currentIndex(), 5);
            }
        });
        if (QString(s.name) == "whole walk") {
            // Structure and number of floors are entered in two controls and stored in one field,
            // joined by a hyphen: 砖混结构 and 6 become 砖混结构-6.
            EXPECT_EQ(c.ApplyRecord()->AsString("JZJG"), "砖混结构-6");
            // The invalid entry left the wizard on its page, and the number typed after it is the
            // one that is stored.
            EXPECT_DOUBLE_EQ(c.ApplyRecord()->AsFloat("JJMJ"), 120.5);
        }
        EXPECT_EQ(c.BuildingData, nullptr);
    }
}

// View-only and a surveying still under way both lock the building page, but only view-only closes
// the other pages and the commit too.
TEST_F(FirstRegWizard, ViewOnlyAndTheSurveyingLock) {
    struct Case {
        const char* story;
        QString viewOnly;
        bool surveySystem;
        QString statement; // a surveying row put in first; empty: none
        // A surveying row locks only if it names application 70001, is not finished and the
        // surveying system is on. The last three cases each break one of these conditions.
        bool locked;
    } cases[] = {
        {"view only", "1", false, "", true},
        {"running surveying", "", true,
         "INSERT INTO PLRM.FCCH_CHGL (FCCH_CHGLSN, CHLX, CHWC_FLAG, WTSN) VALUES (80001, '商品房实测', 0, "
         "70001)",
         true},
        {"active surveying request", "", true,
         "INSERT INTO PLRM.FCCH_CHGL_REQUEST (FCCH_CHGLSN, WTLX, ZX_FLAG, WTSN) VALUES (80002, '商品房实测', "
         "1, "
         "70001)",
         true},
        {"surveying finished with 9", "", true,
         "INSERT INTO PLRM.FCCH_CHGL (FCCH_CHGLSN, CHLX, CHWC_FLAG, WTSN) VALUES (80003, '商品房实测', 9, "
         "70001)",
         false},
        {"surveying of another application", "", true,
         "INSERT INTO PLRM.FCCH_CHGL (FCCH_CHGLSN, CHLX, CHWC_FLAG, WTSN) VALUES (80004, '商品房实测', 0, "
         "70002)",
         false},
        {"surveying system off", "", false,
         "INSERT INTO PLRM.FCCH_CHGL (FCCH_CHGLSN, CHLX, CHWC_FLAG, WTSN) VALUES (80005, '商品房实测', 0, "
         "70001)",
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.story);
        // The database outlives the case, so rows of earlier cases are removed first; otherwise
        // the running surveying of the second case would keep locking the later ones. The table
        // uses keys from 80001 to 80005.
        host.exec("DELETE FROM PLRM.FCCH_CHGL WHERE FCCH_CHGLSN >= 80001");
        host.exec("DELETE FROM PLRM.FCCH_CHGL_REQUEST WHERE FCCH_CHGLSN >= 80001");
        if (!k.statement.isEmpty())
            host.exec(k.statement);
        TpcFirstRegApply c;
        const auto row = applicationRow("70001", "0");
        bindOpened(c, *row);
        c.ViewOnly = k.viewOnly;
        host.exec(
            QString("update PLRM.UM_APPVARIABLE set VARVALUE='%1' where VARNAME='启用Velmar企业版测绘系统'")
                .arg(k.surveySystem ? "是" : "否"));
        prepare(c);
        const bool view = k.viewOnly == "1";
        int designedX = 0;
        {
            // A separate form is built only to read the button's designed position, and the block
            // ends its life before the wizard opens.
            TfrmRightsRegistryDev designed;
            designedX = designed.ui().btn_ModifyBuild->x();
        }
        host.user().clearMessages();
        run(c, [&](TfrmRightsRegistryDev& f) {
            const auto& u = f.ui();
            // Under the lock the modify button only displays: it gets another caption and sits 81
            // pixels to the right of its designed place.
            EXPECT_EQ(u.btn_ModifyBuild->text(), k.locked ? "显示信息" : "修改(&E)");
            EXPECT_EQ(u.btn_ModifyBuild->x(), designedX + (k.locked ? 81 : 0));
            for (QWidget* w : std::initializer_list<QWidget*>{u.btn_PublicReg, u.btn_PublicDel,
                                                              u.btnAddSearch, u.btn_DelBuild})
                EXPECT_EQ(w->isHidden(), k.locked) << w->objectName().toStdString();
            EXPECT_EQ(u.editValue->isEnabled(), !k.locked);
            EXPECT_EQ(u.btn_Search->isEnabled(), !k.locked);
            // The other pages stay editable under the lock alone.
            for (QWidget* w : std::initializer_list<QWidget*>{u.XMZL_SPFQQW, u.JZJGW, u.DCRW, u.DCDATEW,
                                                              u.SelectFD, u.QQDJZH1W})
                EXPECT_EQ(w->isEnabled(), !view) << w->objectName().toStdString();
            // The memo fields are made read-only rather than disabled, so they need a check of
            // their own.
            for (QPlainTextEdit* m : {u.BZ_SPFQQW, u.DCYJW, u.SHYJW})
                EXPECT_EQ(m->isReadOnly(), view);
            if (view) {
                for (TSkinColorDBGrid* g : {u.GridSearch, u.GridBuild, u.GridHouse, u.OTHERBASEDBGrid})
                    EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);
            }
            EXPECT_TRUE(u.btn_pre->isEnabled() == false);

            // Walking to the last page: a shown application never gets the commit button.
            pickBuildings(c);
            // The units page does not let go without units on display, so the walk below would
            // stop at page 1.
            f.exHouse()->SetSubjects(c.ApplyRecord()->GetCQJY_SPFList().First()->GetCQJY_FWFHBList().Live());
            for (int page : {1, 2, 3, 5}) {
                u.btn_next->click();
                EXPECT_EQ(u.Page->currentIndex(), page);
            }
            // On the last page a view-only application has the button disabled and still labelled
            // as the next step. An application locked only by a surveying can be confirmed as
            // usual.
            EXPECT_EQ(u.btn_next->isEnabled(), !view);
            EXPECT_EQ(u.btn_next->text(), view ? kNext : kConfirm);
            u.btn_pre->click();
            EXPECT_EQ(u.Page->currentIndex(), 3);
            // Going back must enable the button again, or a view-only reader could not return to
            // the last page.
            EXPECT_TRUE(u.btn_next->isEnabled());
        });
        // The flag covers both reasons for the lock, view-only included.
        EXPECT_EQ(c.PageLocked, k.locked);
        EXPECT_TRUE(host.user().messages().empty());
    }
}

TEST_F(FirstRegWizard, TotalsCountLiveUnits) {
    // A unit in every record state, selected or not, each with its own areas.
    TpcFirstRegApply c;
    const auto row = applicationRow("70001", "0");
    bindOpened(c, *row);
    TCQJY_SPF* building = c.ApplyRecord()->GetCQJY_SPFList().Add();
    building->Set("SPFDH", "1号楼");
    building->Set("XMZL_SPF", "示范路1号");
    TCQJY_SPF* other = c.ApplyRecord()->GetCQJY_SPFList().Add();
    // It adds nothing to the areas but one to the counts, which shows that the totals run over all
    // buildings of the application.
    other->GetCQJY_FWFHBList().Add()->Selected = true; // another building's live selected unit, no areas
    // States 2 and 5 are not live, so their areas must not turn up in any total.
    for (quint8 state = 0; state <= 5; ++state) {
        for (bool selected : {false, true}) {
            TCQJY_FWFHB* unit = building->GetCQJY_FWFHBList().Add();
            unit->SetRecordState(state);
            unit->Selected = selected;
            // Selected units weigh a hundred times as much, so a total shows which units went into
            // it. State 3 gives 4 when unselected and 400 when selected.
            const double base = (state + 1) * (selected ? 100 : 1);
            // The other areas are fixed multiples of the first. From a selected total of 1200
            // follow 600 inner, 300 shared, 2400 residential, 120 apportioned and 240 base area.
            unit->Set("JZMJ_FWFHB", base);
            unit->Set("TNMJ_FWFHB", base / 2);
            unit->Set("GYDMJ_FWFHB", base / 4);
            unit->Set("ZZMJ_FWFHB", base * 2);
            unit->Set("FTMJ_FWFHB", base / 10);
            unit->Set("JJMJ_FWFHB", base / 5);
        }
    }
    // Live states 0, 1, 3, 4: selected areas 100+200+400+500 = 1200; all live 1212.
    struct Case {
        // Tells whether the collecting box is ticked; when it is not, the entered values must stay
        // as they are.
        bool collect;
        QString area, inner, shared, residential, apportioned, baseArea, count;
    } cases[] = {
        {false, "7", "7", "7", "7", "7", "7", "7"},
        {true, "1200", "600", "300", "2400", "120", "240", "5"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.collect);
        run(c, [&](TfrmRightsRegistryDev& f) {
            const auto& u = f.ui();
            // All fields start with 7, a value none of the totals has, so it is plain whether a
            // field was overwritten.
            for (QLineEdit* e : {u.JZZMJ_SPFQQW, u.ZYJZMJ_SPFQQW, u.TNJZMJ_SPFQQW, u.ZGYJZMJ_SPFQQW,
                                 u.ZZMJ_SPFQQW, u.FTMJ_SPFQQW, u.JJMJW, u.ZTSW, u.ZYTSW})
                e->setText("7");
            u.bcrCollect->setChecked(k.collect);
            c.AutoUpdate();
            EXPECT_EQ(u.JZZMJ_SPFQQW->text(), k.area);
            EXPECT_EQ(u.ZYJZMJ_SPFQQW->text(), k.area);
            EXPECT_EQ(u.TNJZMJ_SPFQQW->text(), k.inner);
            EXPECT_EQ(u.ZGYJZMJ_SPFQQW->text(), k.shared);
            EXPECT_EQ(u.ZZMJ_SPFQQW->text(), k.residential);
            EXPECT_EQ(u.FTMJ_SPFQQW->text(), k.apportioned);
            EXPECT_EQ(u.JJMJW->text(), k.baseArea);
            EXPECT_EQ(u.ZTSW->text(), k.count);
            // Four live selected units of this building and the one of the other building make 5.
            EXPECT_EQ(u.ZYTSW->text(), k.count);

            c.CurBuilding = building;
            c.RefreshTop();
            EXPECT_EQ(u.XMZL_SPF->text(), "示范路1号");
            EXPECT_EQ(u.SPFDH->text(), "1号楼");
            // Eight live units here and one in the other building make 9. The counts cover the
            // whole application, although address and number above come from the current building.
            EXPECT_EQ(u.editTotalHouseCount->text(), "9");
            EXPECT_EQ(u.editCheckHouseCount->text(), "5");
            EXPECT_EQ(u.KFSNAME->text(), c.Developer->AsString("KFSNAME"));
            EXPECT_FALSE(u.KFSNAME->text().isEmpty());
        });
    }
    // Both runs use the same record, so this relies on the collecting case being the last one in
    // the table.
    EXPECT_DOUBLE_EQ(c.ApplyRecord()->AsFloat("JZZMJ_SPFQQ"), 1200);
    EXPECT_EQ(c.ApplyRecord()->AsInteger("ZTS"), 5);

    // Here the totals are those of one building and include unselected units: 1200 plus 1, 2, 4
    // and 5 gives 1212. The count is 8, two units for each of the four live states.
    c.CurBuilding = building;
    c.UpdateBuildArea();
    EXPECT_DOUBLE_EQ(building->AsFloat("JZZMJ"), 1212);
    EXPECT_DOUBLE_EQ(building->AsFloat("TNJZMJ"), 606);
    EXPECT_DOUBLE_EQ(building->AsFloat("FTMJ"), 121.2);
    EXPECT_EQ(building->AsInteger("FWZTS"), 8);
}

// With nothing selected the counts are set to 0, but the area fields are left alone, so an area
// entered by hand is not overwritten with zero.
TEST_F(FirstRegWizard, NoUnitSelectedShowsZeroAndKeepsTheAreas) {
    TpcFirstRegApply c;
    const auto row = applicationRow("70001", "0");
    bindOpened(c, *row);
    prepare(c);
    run(c, [&](TfrmRightsRegistryDev& f) {
        const auto& u = f.ui();
        u.JZZMJ_SPFQQW->setText("55");
        u.bcrCollect->setChecked(true);
        c.AutoUpdate();
        EXPECT_EQ(u.JZZMJ_SPFQQW->text(), "55");
        EXPECT_EQ(u.ZTSW->text(), "0");
        EXPECT_EQ(u.ZYTSW->text(), "0");
    });
}

// Goes through the entry used by the applications list, which is given only the host's context,
// and expects the kind dialog followed by the wizard.
TEST_F(FirstRegWizard, TheListsNewStartsANewApplication) {
    host.user().expectForm(kKind, [](QDialog& d) {
        // Confirmed without touching the choice, so the preset pre-sale kind decides which wizard
        // the next handler meets.
        static_cast<TfrmSelectQQType&>(d).ui().btnOK->click();
        return 0;
    });
    host.user().expectForm(kWizard, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "商品房初始登记整栋登记");
        EXPECT_EQ(static_cast<TfrmRightsRegistryDev&>(d).ui().Page->currentIndex(), 0);
        return 2;
    });
    // The wizard is closed without a commit, so the entry reports false, and no message may appear
    // on the way.
    EXPECT_FALSE(ApplicationsEntries::NewFirstRegistration(host.context()));
    EXPECT_TRUE(host.user().messages().empty());
}

} // namespace
