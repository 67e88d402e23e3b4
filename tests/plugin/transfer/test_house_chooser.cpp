/*
 * Drives the house chooser, a dialog that leads from a community to a building and on to a unit,
 * and checks its lists, its refusals and the menu entries that open it. World prepares a logged-in
 * developer with an issued permit and runs the dialog: the standard set-up comes first, then the
 * test's own changes, then a driver acting on the open form. pick() selects a grid row as a click
 * would, and Next moves on or finishes. An accepted choice gives result 1 and a form left open
 * gives 2, so many tests read a refusal from the result and the last message.
 */
#include "TestHost.h"
#include "config/TIniFile.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/PluginEntry.h"
#include "forms/RecordBinding.h"
#include "package/QuorlithPackage.h"
#include "search/TSearch.h"
#include "transfer/Form_ChooseHouse_2.h"
#include "transfer/HouseChoice.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The cast is unchecked and relies on the driver having been registered for "frmChooseHouse2".
TfrmChooseHouse2& chooser(QDialog& f) {
    return static_cast<TfrmChooseHouse2&>(f);
}

// Makes the row of `ds` whose `field` is `value` the grid's current row, as a click would.
bool pick(TSkinColorDBGrid* grid, TClientDataSet* ds, const QString& field, const QString& value) {
    // Row number and data set cursor advance together, so both stand on the match when the grid is
    // told. With duplicates the first one wins. Without a match the grid keeps its row, but the
    // cursor is left at the end.
    int row = 0;
    for (ds->First(); !ds->Eof(); ds->Next(), ++row) {
        if (ds->FieldByName(field).AsString() == value) {
            grid->SetCurrentRow(row);
            return true;
        }
    }
    return false;
}

// Walks the data set itself and leaves its cursor behind the last row, so a test that wants to go
// on with Next has to pick a row again.
QStringList values(TClientDataSet* ds, const QString& field) {
    QStringList list;
    for (ds->First(); !ds->Eof(); ds->Next())
        list << ds->FieldByName(field).AsString();
    return list;
}

QString text(QDialog& f, const char* name) {
    return RecordBinding::controlText(RecordBinding::findControl(&f, name));
}

QString num(qint64 n) {
    return QString::number(n);
}

// The demo developer logged in, with the demo's issued permit over 8栋 and its free units.
struct World {
    // The permit and building keys are read after the demo applications have been added. The unit
    // is the one with the lowest CHILDID, which makes the choice the same in each fresh World.
    World() {
        host.loginDeveloper();
        host.addDemoApplications();
        building = host.demo().issuedBuildingSn;
        permit = host.demo().issuedPermitSn;
        unit = host.value("select min(CHILDID) from PLRM.CQJY_SPF_FWFHB where PARENTID=" + num(building));
    }
    // Runs the chooser set up as `setUp` does (the sale-contract drafting unless changed), with
    // `drive` acting in it; the form's result.
    int run(const std::function<void(TfrmChooseHouse2&)>& setUp,
            const std::function<void(TfrmChooseHouse2&)>& drive, bool sample = false) {
        // The 2 is the result for a form that is still open after driving. When Next has already
        // accepted the choice, run() reports 1 instead.
        host.user().expectForm("frmChooseHouse2", [&](QDialog& f) {
            drive(chooser(f));
            return 2;
        });
        // Kept in a variable for the rest of run(), because frmChooseHouse2 is used up to the last
        // line.
        const auto scope = CreateForm(frmChooseHouse2);
        if (sample)
            HouseChoice::SetUpForSampleContract(*frmChooseHouse2, host.context());
        else
            HouseChoice::SetUpForSaleContract(*frmChooseHouse2, host.context());
        // Runs after the standard set-up, so that what a test changes, such as a filter or the
        // page count, is not overwritten by the defaults.
        if (setUp)
            setUp(*frmChooseHouse2);
        const int result = frmChooseHouse2->ShowModal();
        // The unit is read while the form still exists, and only from a three-page choice; a
        // choice that ends at the building has no unit. Otherwise chosen keeps its value, which is
        // empty in a new World.
        if (result == 1 && frmChooseHouse2->GetPageCount() == 3)
            chosen = frmChooseHouse2->House()->FieldByName("CQJY_FWFHSN").AsString();
        return result;
    }
    // Community and building steps, to the page after `building`'s.
    void toUnits(TfrmChooseHouse2& form, qint64 b) {
        // A failed ASSERT here ends toUnits() alone, and the caller carries on with the form
        // wherever it stopped. In the sample chooser, which ends at the building, the second Next
        // already completes the choice.
        ASSERT_TRUE(pick(form.ui().gdMain, form.Communities(), "ID", host.demo().communityId));
        form.ui().btnNext->click();
        ASSERT_TRUE(pick(form.ui().gdBuilding, form.Building(), "CQJY_SPFSN", num(b)));
        form.ui().btnNext->click();
    }
    // The whole drafting choice of `unit`; stays on the unit page when refused.
    int chooseUnit(const std::function<void(TfrmChooseHouse2&)>& setUp = {}) {
        return run(setUp, [&](TfrmChooseHouse2& form) {
            toUnits(form, building);
            ASSERT_TRUE(pick(form.ui().gdHouse, form.House(), "CQJY_FWFHSN", unit));
            form.ui().btnNext->click();
            // An accepted choice closes the form, so one that is still visible has been refused
            // and must not have moved back a page.
            if (form.isVisible()) {
                EXPECT_EQ(form.ui().page->currentIndex(), 2) << "a refusal leaves the unit page shown";
            }
        });
    }
    TestHost host;
    qint64 building = 0;
    qint64 permit = 0;
    QString unit;
    QString chosen;
};

const QString kOverdueFlag = "是否允许逾期的预售许可证进行合同备案";

} // namespace

// Each case changes the demo data of a fresh World and then tries to draft a contract for the same
// unit. An empty title means that no check refuses and the confirmation is reached, where the
// answer decides. Together the cases cover the contract, the lock, the initial registration, the
// permit's state and its end date.
TEST(HouseChooser, DraftingChecksRunInOrderAndTheFirstFailureIsShown) {
    struct Case {
        const char* story;
        QStringList setup; // {u} the unit chosen, {b} its building, {p} the building's permit
        bool yes;          // the answer to the confirmation, when it is asked
        QString title;     // the refusal shown; empty: the confirmation is asked
        QString text;
    };
    // %1 is the contract number and %2 the validity flag. The key 9001 is repeated in the link
    // below, which joins the contract to the unit. Flags -1 and 0 block the unit, 2 does not.
    const QString contract =
        "insert into PLRM.CQJY_YSHT (CONTRACTSN, CONTRACTNO, VALID_FLAG) values (9001, %1, %2)";
    const QString link = "insert into PLRM.CQJY_YSHT_FWFHB (CONTRACTSN, CQJY_FWFHSN) values (9001, {u})";
    // A permit counts as overdue once its end date plus one day has passed. Yesterday's midnight
    // plus a day is today's midnight, which is over at any hour; an end at today's midnight lasts
    // until tomorrow. An end 23 hours ago leaves one hour, and one 25 hours ago is an hour too
    // late.
    const QString expire = "update PLRM.CQJY_YSXKZ set YXQ_E=trunc(sysdate)-1 where ID={p}";
    // Only the value 否 makes an overdue permit a reason to refuse. With another value, or with the
    // row deleted, the choice goes through to the confirmation.
    const QString flag = "update PLRM.UM_PUBLICFLAG set VALUE=%1 where FLAG='" + kOverdueFlag + "'";
    const QString unitSet = "update PLRM.CQJY_FWFHB set %1 where CQJY_FWFHSN={u}";
    // Removes the link between permit and building and leaves the permit itself. Used alone it
    // leads to a refusal; together with a confirmed initial registration it must make no
    // difference.
    const QString noPermit = "delete from PLRM.CQJY_YSXKZ_SPF where CHILDID={b}";
    const std::vector<Case> cases = {
        {"a contract being drawn up has no number yet",
         {contract.arg("null", "-1"), link},
         true,
         "选择提示",
         "此分户已经签订合同，合同编号为"},
        {"a contract in force shows its number",
         {contract.arg("'HT0001'", "0"), link},
         true,
         "选择提示",
         "此分户已经签订合同，合同编号为HT0001"},
        {"a cancelled contract does not block", {contract.arg("'HT0002'", "2"), link}, true, "", ""},
        {"a locked unit",
         {unitSet.arg("SELF_OWN_FLAG=3")},
         true,
         "选择提示",
         "此分户已被锁定,无法拟定预售合同!"},
        {"confirmed by initial registration, the permit is not looked at",
         {unitSet.arg("QQ_FLAG_FWFHB=1"), noPermit},
         true,
         "",
         ""},
        {"an expired permit with the flag 否",
         {expire, flag.arg("'否'")},
         true,
         "选择提示",
         "此分户预售期限已过,无法拟定预售合同!"},
        {"an expired permit without the flag row",
         {expire, "delete from PLRM.UM_PUBLICFLAG where FLAG='" + kOverdueFlag + "'"},
         true,
         "",
         ""},
        {"an expired permit with another flag value", {expire, flag.arg("'不限'")}, true, "", ""},
        {"a permit ending today is still in force",
         {"update PLRM.CQJY_YSXKZ set YXQ_E=trunc(sysdate) where ID={p}", flag.arg("'否'")},
         true,
         "",
         ""},
        // The day count is a fraction at any time of day: its text must still begin with "-" only
        // once the end date plus one day has passed.
        {"a permit ended 23 hours ago is still in force",
         {"update PLRM.CQJY_YSXKZ set YXQ_E=sysdate-23/24 where ID={p}", flag.arg("'否'")},
         true,
         "",
         ""},
        {"a permit ended 25 hours ago is overdue",
         {"update PLRM.CQJY_YSXKZ set YXQ_E=sysdate-25/24 where ID={p}", flag.arg("'否'")},
         true,
         "选择提示",
         "此分户预售期限已过,无法拟定预售合同!"},
        {"no permit", {noPermit}, true, "选择提示", "此分户预售证状态不是有效的,无法拟定预售合同!"},
        {"a permit not issued",
         {"update PLRM.CQJY_YSXKZ set ZX_FLAG_YSXKZ=0 where ID={p}"},
         true,
         "选择提示",
         "此分户预售证状态不是有效的,无法拟定预售合同!"},
        {"the confirmation answered no", {}, false, "", ""},
        {"the confirmation answered yes", {}, true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        World world;
        TestHost& host = world.host;
        // The statement is copied because replace() changes the string in place and the case is
        // const. The placeholders are filled in here since the keys are known only once this
        // round's World exists.
        for (QString sql : c.setup)
            host.exec(sql.replace("{u}", world.unit)
                          .replace("{b}", num(world.building))
                          .replace("{p}", num(world.permit)));
        // An answer is prepared only for the cases that should reach the confirmation; a refusal
        // must come without a question.
        if (c.title.isEmpty())
            host.user().answer(c.yes);
        const int result = world.chooseUnit();
        const ScriptedUser::Message shown = host.user().lastMessage();
        if (!c.title.isEmpty()) {
            EXPECT_EQ(result, 2);
            EXPECT_EQ(shown.title, c.title);
            EXPECT_EQ(shown.text, c.text);
            EXPECT_EQ(shown.kind, "提示");
        } else {
            EXPECT_EQ(result, c.yes ? 1 : 2);
            // The unit's label is read from the view, so the question is checked against the data
            // and not against a fixed text.
            const QString house =
                host.value("select FHFH from PLRM.RW4_CQJY_ALLSPFFHDATA where CQJY_FWFHSN=" + world.unit);
            EXPECT_EQ(shown.title, "选择提示");
            EXPECT_EQ(shown.text, "您当前选择的房号是:" + house + ",你确定要拟定合同吗?");
            EXPECT_EQ(shown.kind, "选择");
            if (c.yes) {
                EXPECT_EQ(world.chosen, world.unit);
            }
        }
    }
}

// Of the nine states tried, 1 and -5 may be drafted and the other seven are refused with one
// common message.
TEST(HouseChooser, OnlyAFreeOrDepositReservedUnitMayBeDrafted) {
    for (const int state : {1, -5, -4, -1, -2, -3, -6, -7, 0}) {
        SCOPED_TRACE(state);
        World world;
        world.host.exec(QString("update PLRM.CQJY_FWFHB set ZX_FLAG_FWFHB=%1 where CQJY_FWFHSN=%2")
                            .arg(state)
                            .arg(world.unit));
        const bool free = state == 1 || state == -5;
        if (free)
            world.host.user().answer(true);
        // The usual list leaves out units that are not for sale, so they could not be picked at
        // all. The filter that accepts everything brings them onto the page, and the check behind
        // Next has to do the refusing.
        const int result = world.chooseUnit([](TfrmChooseHouse2& form) { form.SellingFilter = "1=1"; });
        EXPECT_EQ(result, free ? 1 : 2);
        if (!free) {
            EXPECT_EQ(world.host.user().lastMessage().title, "提示");
            EXPECT_EQ(world.host.user().lastMessage().text, "此分户处于其他业务处理中,无法拟定预售合同!");
        }
    }
}

// The flag is set to 否 so that the expired permit would be refused on its own. Its key is 1 in one
// round and 99999 in the other, placing it before and then after the valid one; passing both times
// shows that the result does not hang on which permit is read first.
TEST(HouseChooser, ABuildingUnderSeveralPermitsPassesWhenAnyIsInForce) {
    for (const bool expiredFirst : {true, false}) {
        SCOPED_TRACE(expiredFirst);
        World world;
        TestHost& host = world.host;
        host.exec("update PLRM.UM_PUBLICFLAG set VALUE='否' where FLAG='" + kOverdueFlag + "'");
        // A second, expired permit over the same building, whose key sorts before or after the
        // one in force.
        const QString other = expiredFirst ? "1" : "99999";
        host.exec("insert into PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, ID, ZX_FLAG_YSXKZ, YXQ_E) values (" + other +
                  ", " + other + ", 1, trunc(sysdate)-30)");
        host.exec("insert into PLRM.CQJY_YSXKZ_SPF (ID, PARENTID, CHILDID) values (" + other + ", " + other +
                  ", " + num(world.building) + ")");
        host.user().answer(true);
        EXPECT_EQ(world.chooseUnit(), 1);
    }
}

// A request flagged 1 or -1 blocks the building. Flags 0 and 2 do not, nor does a building without
// a request.
TEST(HouseChooser, TheSampleChoiceRefusesABuildingWithASampleApprovedOrPending) {
    struct Case {
        QString flag; // the building's sample request; empty: none
        bool refused;
    };
    for (const Case& c :
         {Case{"1", true}, Case{"-1", true}, Case{"0", false}, Case{"2", false}, Case{"", false}}) {
        SCOPED_TRACE(c.flag.toStdString());
        World world;
        TestHost& host = world.host;
        if (!c.flag.isEmpty())
            host.exec(QString("insert into PLRM.CQJY_YSHT_TEMP_REQUEST (CQJY_YSHT_TEMPSN, CQJY_SPFSN, "
                              "VALID_FLAG) values "
                              "(1, %1, %2)")
                          .arg(world.building)
                          .arg(c.flag));
        const int result = world.run(
            {},
            [&](TfrmChooseHouse2& form) {
                // The second Next inside toUnits() is the final step here. If the building is
                // refused, the form stays open on page index 1, the building page.
                world.toUnits(form, world.building);
                if (form.isVisible()) {
                    EXPECT_EQ(form.ui().page->currentIndex(), 1);
                }
            },
            true);
        EXPECT_EQ(result, c.refused ? 2 : 1);
        if (c.refused) {
            EXPECT_EQ(host.user().lastMessage().title, "选择提示");
            EXPECT_EQ(host.user().lastMessage().text, "此分栋已经拟定了样本合同!");
        } else {
            // Unlike the sale contract, the sample choice asks for no confirmation, so an accepted
            // building leaves no message at all.
            EXPECT_TRUE(host.user().messages().empty());
        }
    }
}

// The first building is given the state -1, which the default list hides. That makes it possible
// to tell a filter that replaces the default from one that is added to it.
TEST(HouseChooser, BuildingListFollowsItsFilters) {
    World world;
    TestHost& host = world.host;
    const QList<qint64> all = host.demo().buildingSn;
    ASSERT_GE(all.size(), 2);
    // The first demo building is being applied for: not listed by default.
    host.exec("update PLRM.CQJY_SPF set ZX_FLAG_SPF=-1 where CQJY_SPFSN=" + num(all[0]));
    struct Case {
        const char* story;
        QString allBuildings, filter;
        bool firstListed, secondListed;
    };
    const QString onlySecond = "spf_not_first";
    // The host's filter excludes the second building and the first then appears in spite of its
    // state, so the filter takes the place of the default condition. With AllBuildings at "1" the
    // same filter has no effect and both are listed.
    const std::vector<Case> cases = {
        {"default: buildings in use", "", "", false, true},
        {"a filter of the host", "", "cqjy_spfsn<>" + num(all[1]), true, false},
        {"every building, the filter ignored", "1", "cqjy_spfsn<>" + num(all[1]), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        world.run(
            [&](TfrmChooseHouse2& form) {
                form.AllBuildings = c.allBuildings;
                form.BuildingFilter = c.filter;
            },
            [&](TfrmChooseHouse2& form) {
                ASSERT_TRUE(pick(form.ui().gdMain, form.Communities(), "ID", host.demo().communityId));
                form.ui().btnNext->click();
                const QStringList listed = values(form.Building(), "CQJY_SPFSN");
                EXPECT_EQ(listed.contains(num(all[0])), c.firstListed);
                EXPECT_EQ(listed.contains(num(all[1])), c.secondListed);
                // The total is compared with the number of rows actually listed, so it has to
                // follow the filter too.
                EXPECT_EQ(form.ui().bsSkinStdLabel2->text(), "总宗数：" + QString::number(listed.size()));
            });
    }
}

// Joining the assignments to the buildings yields the first building twice, and the lists must
// still show it and its community once. The second building is assigned to another agency, number
// 777, and must be missing.
TEST(HouseChooser, AnAgencySeesItsOwnBuildingsOnceEach) {
    TestHost host;
    host.loginDeveloper();
    host.addDemoApplications();
    const QString agent = num(host.demo().agentSn);
    const QList<qint64> b = host.demo().buildingSn;
    // Two assignments of the first building to the agency, one of the second to another agency.
    host.exec("insert into PLRM.CQJY_AGENTSET (CQJY_AGENTSETSN, AGENT_OBJECTSN, AGENT_OBJECT_TYPE, "
              "CQJY_AGENTSN) values "
              "(1, " +
              num(b[0]) + ", 'PLRM.CQJY_SPF', " + agent + ")");
    host.exec("insert into PLRM.CQJY_AGENTSET (CQJY_AGENTSETSN, AGENT_OBJECTSN, AGENT_OBJECT_TYPE, "
              "CQJY_AGENTSN) values "
              "(2, " +
              num(b[0]) + ", 'PLRM.CQJY_SPF', " + agent + ")");
    host.exec("insert into PLRM.CQJY_AGENTSET (CQJY_AGENTSETSN, AGENT_OBJECTSN, AGENT_OBJECT_TYPE, "
              "CQJY_AGENTSN) values "
              "(3, " +
              num(b[1]) + ", 'PLRM.CQJY_SPF', 777)");
    // The login is changed after the assignments are in place, so the chooser below runs as the
    // agency over the developer's data.
    host.loginAgency();
    host.user().expectForm("frmChooseHouse2", [&](QDialog& f) {
        TfrmChooseHouse2& form = chooser(f);
        EXPECT_EQ(values(form.Communities(), "ID"), QStringList{host.demo().communityId});
        EXPECT_TRUE(pick(form.ui().gdMain, form.Communities(), "ID", host.demo().communityId));
        form.ui().btnNext->click();
        EXPECT_EQ(values(form.Building(), "CQJY_SPFSN"), QStringList{num(b[0])});
        return 2;
    });
    TClientDataSet row;
    EXPECT_FALSE(HouseChoice::ChooseSaleContractUnit(host.context(), row));
}

// Unit 0 is set to state -4 and unit 1 to state 0, so the saleable list must start at the third
// unit. The other list shows all units without a filter and only unit 0 with the filter on -4.
TEST(HouseChooser, UnitListsOfTheSaleableAndTheOtherChoice) {
    World world;
    TestHost& host = world.host;
    const QStringList units =
        host.column("select CHILDID from PLRM.CQJY_SPF_FWFHB where PARENTID=" + num(world.building) +
                    " order by CHILDID");
    ASSERT_GE(units.size(), 3);
    host.exec("update PLRM.CQJY_FWFHB set ZX_FLAG_FWFHB=-4 where CQJY_FWFHSN=" + units[0]);
    host.exec("update PLRM.CQJY_FWFHB set ZX_FLAG_FWFHB=0 where CQJY_FWFHSN=" + units[1]);
    struct Case {
        QString soldFilter, edition, view;
        QStringList sold; // the units of the other choice
    };
    const std::vector<Case> cases = {
        {"", "", "PLRM.RW4_CQJY_ALLSPFFHDATA_kfs", units},
        {"zx_flag_fwfhb=-4", "Norv版", "PLRM.RW4_cqjy_allspffhdata_fast", {units[0]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition.toStdString());
        // The edition word comes from the contract settings of the options file.
        TIniFile options(host.path("sys\\options.ini"));
        // Written before the form is opened, since the edition word decides which view the units
        // are read from: an empty one gives the view ending in _kfs, "Norv版" the one ending in
        // _fast.
        ASSERT_TRUE(options.WriteString("合同设置", "EditionWord", c.edition));
        world.run([&](TfrmChooseHouse2& form) { form.SoldFilter = c.soldFilter; },
                  [&](TfrmChooseHouse2& form) {
                      world.toUnits(form, world.building);
                      EXPECT_TRUE(form.ui().cbSellingFHB->isVisible());
                      EXPECT_TRUE(form.ui().cbSellingFHB->isChecked());
                      EXPECT_EQ(form.ui().btnNext->text(), "选择(&S)");
                      EXPECT_TRUE(form.House()->CommandText().contains(c.view));
                      // The saleable units are compared in their listed order, unlike the other
                      // list further down, where both sides are sorted first because its order is
                      // not part of the check.
                      const QStringList selling = values(form.House(), "CQJY_FWFHSN");
                      EXPECT_EQ(selling, units.mid(2));
                      EXPECT_EQ(form.ui().bsSkinStdLabel3->text(),
                                "总宗数：" + QString::number(selling.size()));

                      form.ui().cbSoldFHB->click();
                      QStringList sold = values(form.House(), "CQJY_FWFHSN");
                      sold.sort();
                      QStringList expected = c.sold;
                      expected.sort();
                      EXPECT_EQ(sold, expected);
                      // Next is disabled as long as the other list is shown and has to come back
                      // with the saleable one.
                      EXPECT_FALSE(form.ui().btnNext->isEnabled()) << "units not for sale cannot be chosen";
                      form.ui().cbSellingFHB->click();
                      EXPECT_TRUE(form.ui().btnNext->isEnabled());
                      EXPECT_EQ(values(form.House(), "CQJY_FWFHSN"), units.mid(2));

                      // Leaves the page while the list that disables Next is showing. The building
                      // page must get a working Next again, or the user would be stuck there, and
                      // returning must start with the saleable units.
                      form.ui().cbSoldFHB->click();
                      form.ui().btnPreV->click();
                      EXPECT_TRUE(form.ui().btnNext->isEnabled());
                      EXPECT_FALSE(form.ui().cbSellingFHB->isVisible());
                      EXPECT_EQ(form.ui().page->currentIndex(), 1);
                      form.ui().btnNext->click();
                      EXPECT_TRUE(form.ui().cbSellingFHB->isChecked())
                          << "coming back shows the saleable units again";
                      EXPECT_EQ(values(form.House(), "CQJY_FWFHSN"), units.mid(2));
                  });
    }
}

// Thirty communities at 12 a page make three pages of 12, 12 and 6. The other developer's
// community would raise the total to 31 if the search were not limited to the user's enterprise.
TEST(HouseChooser, CommunityPagesFollowTheGridAndTheButtons) {
    TestHost host;
    DeveloperSpec spec;
    spec.enterpriseName = "七号开发商";
    spec.position = "坐落";
    spec.buildings = 0;
    spec.communityName = "小区001";
    // Pads the number to three digits, giving 小区002 to 小区030; together with the first community
    // that makes 30.
    for (int i = 2; i <= 30; ++i)
        spec.moreCommunities << QString("小区%1").arg(i, 3, 10, QChar('0'));
    host.loginDeveloper(spec);
    host.addOtherDeveloper("八号开发商", "别家花园", 0);
    host.user().expectForm("frmChooseHouse2", [&](QDialog& f) {
        TfrmChooseHouse2& form = chooser(f);
        TSearch& search = *form.SearchControl();
        EXPECT_EQ(form.ui().edSearchValue->text(), "%");
        // The page size of 12 is worked out from these heights when the search runs, so they are
        // set before the button is clicked.
        form.ui().gdMain->setFixedHeight(252);
        form.ui().gdMain->SetDefaultRowHeight(18);
        form.ui().btnSearch->click();
        EXPECT_EQ(search.PageSize, 12);
        EXPECT_EQ(form.ui().lbSearchTips1->text(), "总宗数：30");
        EXPECT_EQ(search.PageCount, 3);
        EXPECT_EQ(form.Communities()->RecordCount(), 12);
        EXPECT_FALSE(values(form.Communities(), "COMMUNITYNAME").contains("别家花园"));
        // On the first page there is nothing to go back to, just as the forward button is disabled
        // on the last one.
        EXPECT_FALSE(form.ui().btnPriorPage->isEnabled());
        form.ui().btnNextPage->click();
        EXPECT_EQ(search.PageIndex, 2);
        form.ui().btnLastPage->click();
        EXPECT_EQ(search.PageIndex, 3);
        EXPECT_EQ(form.Communities()->RecordCount(), 6);
        EXPECT_FALSE(form.ui().btnNextPage->isEnabled());
        form.ui().btnPriorPage->click();
        EXPECT_EQ(search.PageIndex, 2);
        form.ui().btnFirstPage->click();
        EXPECT_EQ(search.PageIndex, 1);
        EXPECT_EQ(values(form.Communities(), "COMMUNITYNAME").size(), 12);

        // A search that finds nothing.
        form.ui().edSearchValue->setText("没有这个小区");
        form.ui().btnSearch->click();
        EXPECT_EQ(form.ui().lbSearchTips1->text(), "总宗数：0");
        // An empty result has page index 0 and not 1.
        EXPECT_EQ(search.PageIndex, 0);
        // Cleared so that the message checked next is surely the one Next produces. Without a
        // community to go by, Next must stay on page index 0.
        host.user().clearMessages();
        form.ui().btnNext->click();
        EXPECT_EQ(host.user().lastMessage().title, "资料查询提示");
        EXPECT_EQ(host.user().lastMessage().text, "未查到任何数据！");
        EXPECT_EQ(form.ui().page->currentIndex(), 0);
        return 2;
    });
    TClientDataSet row;
    EXPECT_FALSE(HouseChoice::ChooseSaleContractUnit(host.context(), row));
}

// An unknown query name leaves the search without conditions. The form still opens, with the
// condition box empty and disabled, and Next answers as it does for an empty result.
TEST(HouseChooser, AQueryNotConfiguredLeavesTheSearchEmpty) {
    World world;
    world.run([](TfrmChooseHouse2& form) { form.SearchObjName = "没有的查询"; },
              [&](TfrmChooseHouse2& form) {
                  EXPECT_EQ(form.ui().cbCondition->count(), 0);
                  EXPECT_FALSE(form.ui().cbCondition->isEnabled());
                  form.ui().btnNext->click();
                  EXPECT_EQ(world.host.user().lastMessage().text, "未查到任何数据！");
                  EXPECT_EQ(form.ui().page->currentIndex(), 0);
              });
}

// The page counts 0, 1, 3 and 7 must all lead through three pages. The unit carries a contract in
// force, which would stop a sale contract, so reaching result 1 without a message shows that this
// mode skips both the checks and the confirmation.
TEST(HouseChooser, TransferModeAsksNothingAndAnyStepCountButTwoIsThree) {
    for (const int pages : {0, 1, 3, 7}) {
        SCOPED_TRACE(pages);
        World world;
        // A unit with a live contract: the transfer choice does not look.
        world.host.exec(
            "insert into PLRM.CQJY_YSHT (CONTRACTSN, CONTRACTNO, VALID_FLAG) values (9001, 'HT1', 0)");
        world.host.exec("insert into PLRM.CQJY_YSHT_FWFHB (CONTRACTSN, CQJY_FWFHSN) values (9001, " +
                        world.unit + ")");
        const int result = world.run(
            [&](TfrmChooseHouse2& form) {
                // Set on top of the sale-contract set-up that run() has already made, so the mode
                // alone has to switch the title, the two list buttons and the checks.
                form.ChooseMode = "待办证业务申请";
                form.PageCount = pages;
            },
            [&](TfrmChooseHouse2& form) {
                EXPECT_EQ(form.windowTitle(), "选择分户，提交办证申请");
                world.toUnits(form, world.building);
                EXPECT_EQ(form.ui().page->currentIndex(), 2);
                EXPECT_FALSE(form.ui().cbSellingFHB->isVisible());
                EXPECT_FALSE(form.ui().cbSoldFHB->isVisible());
                ASSERT_TRUE(pick(form.ui().gdHouse, form.House(), "CQJY_FWFHSN", world.unit));
                form.ui().btnNext->click();
            });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(world.chosen, world.unit);
        EXPECT_TRUE(world.host.user().messages().empty());
    }
}

// The filter becomes part of the statement that lists the buildings, so the unknown column comes
// to light only when Next leaves the community page. The failure has to be reported as an error
// while the form stays usable.
TEST(HouseChooser, AStatementTheEngineRefusesIsToldAndTheFormStaysOpen) {
    World world;
    world.run([](TfrmChooseHouse2& form) { form.BuildingFilter = "no_such_column=1"; },
              [&](TfrmChooseHouse2& form) {
                  ASSERT_TRUE(
                      pick(form.ui().gdMain, form.Communities(), "ID", world.host.demo().communityId));
                  form.ui().btnNext->click();
                  EXPECT_TRUE(form.isVisible());
                  EXPECT_EQ(world.host.user().lastMessage().kind, "error");
                  EXPECT_EQ(world.host.user().lastMessage().title, "资料查询提示");
                  // The second Next ends in the no-data message and does not repeat the error.
                  form.ui().btnNext->click();
                  EXPECT_EQ(world.host.user().lastMessage().text, "未查到任何数据！");
              });
}

// Through the menu, as the demo developer: a new sale contract of a free unit of 8栋 up to its
// confirmed unit row; a unit with a contract shows its number instead.
TEST(HouseChooser, TheDraftingEntryChoosesAFreeUnitAndRefusesOneUnderContract) {
    World world;
    TestHost& host = world.host;
    // Run() finds an entry by name among those installed here. The list is emptied at the end so
    // that it does not carry over into other tests.
    PluginEntries::Install(QuorlithPackage::Entries());
    const auto drive = [&](const QString& unit) {
        // The unit is captured by value, because this driver runs after drive() has returned and
        // its parameter is gone.
        host.user().expectForm("frmChooseHouse2", [&, unit](QDialog& f) {
            TfrmChooseHouse2& form = chooser(f);
            EXPECT_EQ(form.windowTitle(), "选择商品房,拟定合同");
            world.toUnits(form, world.building);
            EXPECT_TRUE(pick(form.ui().gdHouse, form.House(), "CQJY_FWFHSN", unit));
            form.ui().btnNext->click();
            return 2;
        });
    };
    // One answer is enough for both runs: the second is refused because of the contract before the
    // question comes up.
    host.user().answer(true);
    drive(world.unit);
    // Confirmed, the contract form opens on the chosen unit.
    const QString door =
        host.value("select FHFH from PLRM.RW4_CQJY_ALLSPFFHDATA where CQJY_FWFHSN=" + world.unit);
    host.user().expectForm("frmmemorandum", [&](QDialog& f) {
        EXPECT_EQ(text(f, "Third_House_NoW"), "8栋");
        EXPECT_EQ(text(f, "Third_Door_NoW"), door);
        // If both the view and the field were blank, the comparison above would pass without
        // showing anything.
        EXPECT_FALSE(door.isEmpty());
        return 2;
    });
    ASSERT_TRUE(PluginEntries::Run("actDraftSaleContract", host.context()));
    // The last message is still the confirmation, so opening the contract form has added none of
    // its own.
    EXPECT_EQ(host.user().lastMessage().kind, "选择");

    host.exec("insert into PLRM.CQJY_YSHT (CONTRACTSN, CONTRACTNO, VALID_FLAG) values (9001, 'HT0009', 0)");
    host.exec("insert into PLRM.CQJY_YSHT_FWFHB (CONTRACTSN, CQJY_FWFHSN) values (9001, " + world.unit + ")");
    // No contract form is registered this time, since a refused choice must not open one.
    drive(world.unit);
    ASSERT_TRUE(PluginEntries::Run("actDraftSaleContract", host.context()));
    EXPECT_EQ(host.user().lastMessage().text, "此分户已经签订合同，合同编号为HT0009");

    PluginEntries::Install({});
}

// The sample entry opens the sample form on the chosen building.
TEST(HouseChooser, TheSampleEntryOpensTheSampleFormOfTheChosenBuilding) {
    World world;
    TestHost& host = world.host;
    PluginEntries::Install(QuorlithPackage::Entries());
    host.user().expectForm("frmChooseHouse2", [&](QDialog& f) {
        TfrmChooseHouse2& form = chooser(f);
        EXPECT_TRUE(pick(form.ui().gdMain, form.Communities(), "ID", host.demo().communityId));
        form.ui().btnNext->click();
        EXPECT_TRUE(pick(form.ui().gdBuilding, form.Building(), "CQJY_SPFSN", num(world.building)));
        // The sample choice ends with the building, so this click accepts it and the sample form
        // follows. No answer is prepared because nothing is asked.
        form.ui().btnNext->click();
        return 2;
    });
    host.user().expectForm("frmmemorandum", [&](QDialog& f) {
        EXPECT_EQ(text(f, "Third_House_NoW"), "8栋");
        return 2;
    });
    ASSERT_TRUE(PluginEntries::Run("actDraftSampleContract", host.context()));
    PluginEntries::Install({});
}

// The form is created but not shown, so these values come from its initial state and its getters
// and not from a search or a set-up for a contract.
TEST(HouseChooser, BlankNamesAndStepCountsGetTheirDefaults) {
    TestHost host;
    const auto scope = CreateForm(frmChooseHouse2);
    TfrmChooseHouse2& form = *frmChooseHouse2;
    // A name made up of blanks counts as missing and gets the default, as does the data set name,
    // which is left untouched here. Names that are set come back unchanged.
    form.AppName = "  ";
    EXPECT_EQ(form.GetAppName(), "Halvenmoor");
    EXPECT_EQ(form.GetDefineDataSet(), "交易登记通用资料查询数据集");
    form.AppName = "其他应用";
    form.DefineDataSet = "开发商通用资料查询数据集";
    EXPECT_EQ(form.GetAppName(), "其他应用");
    EXPECT_EQ(form.GetDefineDataSet(), "开发商通用资料查询数据集");
    for (const int pages : {0, 1, 3, 7}) {
        form.PageCount = pages;
        // The getter also corrects the field: after 7 is set, GetPageCount() gives 3 and PageCount
        // then reads 3 as well. Only 2 is kept as a shorter choice.
        EXPECT_EQ(form.GetPageCount(), 3);
        EXPECT_EQ(form.PageCount, 3);
    }
    form.PageCount = 2;
    EXPECT_EQ(form.GetPageCount(), 2);
    EXPECT_EQ(form.windowTitle(), "选择商品房,拟定合同");
    EXPECT_EQ(form.ui().lbSearchTips1->text(), "宗数：0，页数：0/0");
    EXPECT_FALSE(form.ui().btnPreV->isEnabled());
}
