/*
 * Walks through the building page of the first registration wizard: searching, picking, refusing,
 * changing and deleting buildings. Each test queues the type dialog, and run() then opens the
 * wizard, wires its search and calls the test's steps while the form is open. A pick moves the
 * current search row into the application record, the building grid and the pair lists, and the
 * tests check that these three stay in step. Deleting only changes states, so picking the same
 * building again can bring back the old record. Test data is altered directly in the database,
 * which takes effect with the next search.
 */
#include "TestHost.h"
#include "applications/Form_RightsRegistryDev.h"
#include "applications/upcFirstRegApply.h"
#include "config/TpcConfigXML.h"
#include "controls/TInstantExposer.h"
#include "data/DemoData.h"
#include "data/TClientDataSet.h"
#include "dialogs/Form_Addridgepoleinfor_Detail.h"
#include "model/DomainRecords.h"
#include "register/Form_updateFHinfo.h"
#include "search/TSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// These names select the configured group of queries and the query in it, so they have to match
// the configuration letter for letter.
const QString kGroup = "开发商通用资料查询数据集";
const QString kQuery = "商品房资料-商品房初始登记查档";
const QString kPickTitle = "商品房资料查询提示";

using Drive = std::function<void(TpcFirstRegApply&, TfrmRightsRegistryDev&)>;

class FirstRegBuildings : public ::testing::Test {
protected:
    void SetUp() override { host.loginDeveloper(); }

    // The search as the wizard's loading step sets it up.
    static void setUpSearch(TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
        const auto& u = f.ui();
        // The group is downloaded before the combo box is filled from it, and both come before
        // Init, which works on the controls assigned below.
        c.ConfigXML->DownloadDefineDatasetGroup(c.AppName, TpcConfigXML::DefineKind(), kGroup);
        c.ConfigXML->GetXMLConfigForItems(c.AppName, kGroup, u.cbSearchType);
        TSearch* s = f.Search();
        s->AppName = c.AppName;
        s->DefineDataSet = kGroup;
        s->ConfigXML = c.ConfigXML;
        s->DataService = c.DataService;
        s->VCLTargetDBName = u.cbSearchType;
        s->VCLCondition = u.cbConditions;
        s->VCLExpresstion = u.cbRelation;
        s->VCLSearchValue = u.editValue;
        s->VCLStartDate = u.dateEditStartDate;
        s->VCLEndDate = u.dateEditEndDate;
        s->Init();
        // Selected after Init, once the list of queries and the search object are ready.
        u.cbSearchType->setCurrentText(kQuery);
        // Starts disabled so that only a search with results can be the reason for finding it
        // enabled later.
        u.btnAddSearch->setEnabled(false);
    }

    // Searches one field ("" with "%": everything) and returns the building numbers found.
    static QStringList search(TpcFirstRegApply& c, TfrmRightsRegistryDev& f, const QString& relation,
                              const QString& value) {
        const auto& u = f.ui();
        // Chosen by the field name stored with the entry, so the test does not depend on the label
        // or the order of the conditions.
        u.cbConditions->setCurrentIndex(u.cbConditions->findData("SPFDH"));
        if (!relation.isEmpty())
            u.cbRelation->setCurrentText(relation);
        u.editValue->setText(value);
        c.DoSearchBuild();
        QStringList numbers;
        // An inactive dataset has no rows to walk through and gives an empty list, the same answer
        // as a search that found nothing.
        if (!c.SearchData->Active())
            return numbers;
        for (c.SearchData->First(); !c.SearchData->Eof(); c.SearchData->Next())
            numbers << c.SearchData->FieldByName("SPFDH").AsString();
        return numbers;
    }

    // Picks the search row of that building number.
    void pick(TpcFirstRegApply& c, const QString& number) {
        // ASSERT leaves this helper only, not the calling test, but it does prevent the pick from
        // being made on whatever row happens to be current.
        ASSERT_TRUE(c.SearchData->Locate("SPFDH", number)) << number.toStdString();
        c.DoAddFromSearch();
    }

    // The type dialog comes before the wizard, so a test has to queue frmSelectQQType before it
    // calls this. Capturing by reference is fine, as ShowHouseRegForm returns only after the form
    // has closed.
    void run(TpcFirstRegApply& c, const Drive& drive) {
        host.bind(c);
        host.user().expectForm("frmRightsRegistryDev", [&](QDialog& d) {
            auto& f = static_cast<TfrmRightsRegistryDev&>(d);
            setUpSearch(c, f);
            drive(c, f);
            return 2;
        });
        c.ShowHouseRegForm();
    }

    // Gives the building's state followed by each different state among its units, raised by 100
    // to tell the two apart. A building whose units all share one state gives two entries, however
    // many units it has; a third entry means that some unit was left behind.
    static QList<int> states(const TCQJY_SPF& b) {
        QList<int> out{b.RecordState()};
        for (const TCQJY_FWFHB* u : b.GetCQJY_FWFHBList().All())
            if (!out.contains(100 + u->RecordState()))
                out << 100 + u->RecordState();
        return out;
    }

    TestHost host;
};

TEST_F(FirstRegBuildings, TheSearchFindsOnlyTheDevelopersBuildings) {
    // Adds buildings that belong to someone else, without which a search that forgot to limit
    // itself to the developer would go unnoticed.
    host.addOtherDeveloper();
    TpcFirstRegApply c;
    c.IsEdit = false;
    host.user().expectForm("frmSelectQQType", [](QDialog&) { return 1; });
    run(c, [&](TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
        const auto& u = f.ui();
        // The wizard opens on every building of the developer; nothing entered keeps those rows.
        const QStringList opening = search(c, f, "", "%");
        EXPECT_FALSE(opening.isEmpty());
        // An empty value must not narrow the result or clear the grid: the rows of the search
        // before it are expected again.
        EXPECT_EQ(search(c, f, "", ""), opening) << "nothing entered";
        // The values with quotes have to be compared as plain text. If the quote in 1栋' or '1'='1
        // ended the value, the condition would hold for every row and both buildings would appear
        // instead of none.
        const struct {
            const char* story;
            QString relation;
            QString value;
            QStringList found;
        } cases[] = {
            {"everything", "", "%", {"1栋", "2栋"}},
            {"contains", "包含", "栋", {"1栋", "2栋"}},
            {"an OR in the value", "等于", "1栋' or '1'='1", {}},
            {"an AND in the value", "包含", "1栋' and '1'='1", {}},
            {"a quote", "等于", "1'栋", {}},
            {"equal", "等于", "2栋", {"2栋"}},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.story);
            EXPECT_EQ(search(c, f, k.relation, k.value), k.found);
            // The add button follows the result: enabled with rows, disabled again as soon as a
            // search finds nothing.
            EXPECT_EQ(u.btnAddSearch->isEnabled(), !k.found.isEmpty());
            for (c.SearchData->First(); !c.SearchData->Eof(); c.SearchData->Next())
                EXPECT_EQ(c.SearchData->FieldByName("CQJY_KFSID").AsInteger(), host.demo().developerSn);
        }
        // A double click on the empty grid picks nothing.
        search(c, f, "等于", "无此栋");
        // The grid is empty after the search above, so there is no current row, and the record
        // must stay without buildings.
        c.DoAddFromSearch();
        EXPECT_EQ(c.ApplyRecord()->GetCQJY_SPFList().Count(), 0);
        // Enter in the value runs the search.
        u.editValue->setText("%");
        // The key event is sent straight to the edit, so neither focus nor a visible window is
        // needed. Two rows, after a search that had none, prove that it started a search.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(u.editValue, &enter);
        EXPECT_EQ(c.SearchData->RecordCount(), 2);
    });
}

TEST_F(FirstRegBuildings, RefusedPicksChangeNothing) {
    QStringList keys;
    QString why;
    // Creates a second community of the same developer. Its building 9栋 appears in the search but
    // may not be combined with those of the demo community.
    ASSERT_TRUE(DemoData::addCommunity(host.service(), host.demo(), "示范东苑", {"9栋"}, &keys, &why))
        << why.toStdString();
    const qint64 b1 = host.demo().buildingSn[0];
    const qint64 b2 = host.demo().buildingSn[1];
    TpcFirstRegApply c;
    host.user().expectForm("frmSelectQQType", [](QDialog&) { return 1; });
    run(c, [&](TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
        search(c, f, "", "%");
        // One accepted building is the starting point for all cases: each refusal must leave
        // exactly this one in the record, the grid and the pair lists.
        pick(c, "1栋");
        ASSERT_EQ(c.ApplyRecord()->GetCQJY_SPFList().Count(), 1);
        EXPECT_EQ(c.CommunityID, host.demo().communityId) << "the first pick fixes the community";
        EXPECT_EQ(c.Community()->AsString("COMMUNITYNAME"), host.demo().communityName);
        // Each case changes the second building in the database, if need be, and then picks a row.
        // The last two differ in what is equal: first the very same building, then another one
        // that merely carries the number 1栋.
        const struct {
            const char* story;
            QString number;
            QString before; // statement run before the search
            QString title;
            QString text;
        } cases[] = {
            {"busy", "2栋", QString("update PLRM.CQJY_SPF set ZX_FLAG_SPF=-1 where CQJY_SPFSN=%1").arg(b2),
             kPickTitle, "选择的商品房正处于业务处理中，请重新选择！"},
            {"all confirmed", "2栋",
             QString("update PLRM.CQJY_SPF set QQ_FLAG=2 where CQJY_SPFSN=%1").arg(b2), kPickTitle,
             "选择的商品房已全部确权，请重新选择！"},
            {"partly confirmed", "2栋",
             QString("update PLRM.CQJY_SPF set QQ_FLAG=1 where CQJY_SPFSN=%1").arg(b2), kPickTitle,
             "该栋所有的分户都已确权或确权处理中！"},
            {"another community", "9栋", "", kPickTitle, "选择的商品房不来自同一个小区！"},
            {"the same building twice", "1栋", "", "提示", "该数据已选择!!"},
            {"another building with the same number", "2栋",
             QString("update PLRM.CQJY_SPF set SPFDH='1栋' where CQJY_SPFSN=%1").arg(b2), "提示",
             "该数据已选择!!"},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.story);
            // Puts the second building back to free, unconfirmed and numbered 2栋, since the change
            // made for one case would otherwise still be in force in the next.
            host.exec(
                QString("update PLRM.CQJY_SPF set ZX_FLAG_SPF=1, QQ_FLAG=0, SPFDH='2栋' where CQJY_SPFSN=%1")
                    .arg(b2));
            if (!k.before.isEmpty())
                host.exec(k.before);
            // Searches again after the update, because the rows from the earlier search still hold
            // the old flags and number.
            search(c, f, "", "%");
            host.user().clearMessages();
            // In the case that renames the second building there is no 2栋 left to locate, so the
            // shared number 1栋 is used.
            pick(c, k.before.contains("SPFDH") ? "1栋" : k.number);
            if (k.before.contains("SPFDH")) {
                // The second row of that number is the other building.
                c.SearchData->Last();
                c.DoAddFromSearch();
            }
            // Stops here if nothing was reported, as lastMessage() below needs at least one
            // message.
            ASSERT_FALSE(host.user().messages().empty());
            EXPECT_EQ(host.user().lastMessage().title, k.title);
            EXPECT_EQ(host.user().lastMessage().text, k.text);
            EXPECT_EQ(host.user().lastMessage().kind, "提示");
            // The counts cover grid, record and pair lists separately, so a refusal that came too
            // late and had already filled one of them is caught.
            EXPECT_EQ(c.BuildingData->RecordCount(), 1);
            EXPECT_EQ(c.ApplyRecord()->GetCQJY_SPFList().Count(), 1);
            EXPECT_EQ(c.PairLists.size(), 1);
            EXPECT_EQ(c.CommunityID, host.demo().communityId);
        }
        (void)b1;
    });
}

TEST_F(FirstRegBuildings, APickLoadsTheFreeUnitsWithTheirStatus) {
    const qint64 b1 = host.demo().buildingSn[0];
    const QStringList units = host.column(
        QString("select CHILDID from PLRM.CQJY_SPF_FWFHB where PARENTID=%1 order by CHILDID").arg(b1));
    // Four different units are altered below, one for each situation, so a smaller building would
    // not do.
    ASSERT_GE(units.size(), 4);
    // The first unit is confirmed and must not be loaded at all. The others stay in the list: one
    // on floor 0, one seized and one whose flag is null, which must not make it drop out of the
    // query.
    host.exec("update PLRM.CQJY_FWFHB set QQ_FLAG_FWFHB=1 where CQJY_FWFHSN=" + units[0]);
    host.exec("update PLRM.CQJY_FWFHB set DISPLAYLAYER='0' where CQJY_FWFHSN=" + units[1]);
    host.exec("update PLRM.CQJY_FWFHB set CF_FLAG_FWFHB=1 where CQJY_FWFHSN=" + units[2]);
    host.exec("update PLRM.CQJY_FWFHB set ZX_FLAG_FWFHB=null where CQJY_FWFHSN=" + units[3]);
    // Both rounds use the same altered units and differ only in SOURCESPF, so a difference in the
    // pair lists can come from that setting alone.
    for (const bool devCopies : {true, false}) {
        SCOPED_TRACE(devCopies ? "developer copies" : "register");
        TpcFirstRegApply c;
        host.user().expectForm("frmSelectQQType", [](QDialog&) { return 1; });
        if (devCopies)
            c.ApplyRecord()->Set("SOURCESPF", "DEVSPF");
        run(c, [&](TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
            search(c, f, "", "%");
            pick(c, "1栋");
            TCQJY_SPF* b = c.ApplyRecord()->GetCQJY_SPFList().First();
            ASSERT_NE(b, nullptr);
            // A freshly picked building is marked as taken over, which sets it apart from one that
            // was loaded with the application.
            EXPECT_EQ(b->RecordState(), TBasicDTO::stTakenOver);
            EXPECT_EQ(b->GetCQJY_KFS().AsInteger("CQJY_KFSSN"), host.demo().developerSn);
            const auto list = b->GetCQJY_FWFHBList().All();
            ASSERT_EQ(list.size(), host.demo().unitsPerBuilding - 1) << "the confirmed unit stays out";
            // The query names no order: units are found by their keys.
            const auto unit = [](const auto& units, const QString& key) -> TCQJY_FWFHB* {
                for (TCQJY_FWFHB* u : units)
                    if (u->AsString("CQJY_FWFHSN") == key)
                        return u;
                ADD_FAILURE() << "no unit " << key.toStdString();
                return nullptr;
            };
            // The caller owns the record that GetDetailHouse returns, hence the unique_ptr.
            const std::unique_ptr<TCQJY_SPF> fresh(c.GetDetailHouse(QString::number(b1)));
            TCQJY_FWFHB* groundFloor = unit(fresh->GetCQJY_FWFHBList().All(), units[1]);
            ASSERT_NE(groundFloor, nullptr);
            // FH_WHOLE is the displayed floor followed by the unit number: floor 0 and number 101
            // give 0101.
            EXPECT_EQ(groundFloor->AsString("FH_WHOLE"), "0" + groundFloor->AsString("FH"))
                << "FH_WHOLE keeps the 0";
            TCQJY_FWFHB* seized = unit(list, units[2]);
            TCQJY_FWFHB* plain = unit(list, units[3]);
            ASSERT_TRUE(seized && plain);
            EXPECT_EQ(seized->AsString("ZT"), "查封");
            // The null flag reads as neither confirmed nor sold, the same as for an ordinary free
            // unit.
            EXPECT_EQ(plain->AsString("ZT"), "未确权未售");
            ASSERT_EQ(c.PairLists.size(), 1);
            EXPECT_EQ(c.PairLists[0].first, QString::number(b1));
            const auto& pairs = *c.PairLists[0].second;
            // Pairs are made only when the source is the developer's copies; otherwise the
            // building still gets its entry, but with an empty list.
            ASSERT_EQ(pairs.GetCount(), devCopies ? static_cast<int>(list.size()) : 0);
            if (devCopies) {
                // Pairs are matched by position, so the index of the floor 0 unit in the
                // building's list must lead to the pair of the same unit.
                const auto at = std::find(list.begin(), list.end(), unit(list, units[1])) - list.begin();
                ASSERT_LT(at, static_cast<qsizetype>(list.size()));
                // Compares pointers: the pair refers to the unit in the application record itself
                // and not to a copy, so later changes to the unit are seen through both.
                EXPECT_EQ(pairs.GetItems(static_cast<int>(at))->regHouse, list[at]);
                EXPECT_EQ(pairs.GetItems(static_cast<int>(at))->jyHouse->AsString("FH_WHOLE"),
                          list[at]->AsString("FH"))
                    << "the copy leaves the floor 0 out";
                EXPECT_EQ(pairs.GetItems(static_cast<int>(at))->chHouse, nullptr);
            }
            EXPECT_EQ(f.ui().XMZL_SPFQQW->text(), b->AsString("XMZL_SPF"));
            EXPECT_TRUE(f.ui().bcrCollect->isChecked());
        });
    }
}

TEST_F(FirstRegBuildings, DeletingAndPickingAgain) {
    // A building that was part of the loaded application, changed or not, becomes deleted, while
    // one that was only picked in this session becomes removed. The units go the same way as their
    // building.
    const struct {
        const char* story;
        quint8 state; // the building's state before the delete
        quint8 deleted;
        quint8 unitsDeleted;
    } cases[] = {
        {"loaded", TBasicDTO::stLoaded, TBasicDTO::stDeleted, TBasicDTO::stDeleted},
        {"changed", TBasicDTO::stChanged, TBasicDTO::stDeleted, TBasicDTO::stDeleted},
        {"picked", TBasicDTO::stTakenOver, TBasicDTO::stRemoved, TBasicDTO::stRemoved},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.story);
        TpcFirstRegApply c;
        host.user().expectForm("frmSelectQQType", [](QDialog&) { return 1; });
        run(c, [&](TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
            const auto& u = f.ui();
            search(c, f, "", "%");
            pick(c, "1栋");
            pick(c, "2栋");
            TCQJY_SPF* b = c.ApplyRecord()->GetCQJY_SPFList().First();
            const QString key = QString::number(b->AsInteger("CQJY_SPFSN"));
            const QString other = QString::number(host.demo().buildingSn[1]);
            // The pick left the building as taken over; the state is overwritten to play the
            // situation of the case, and it is also the state a second pick must restore.
            b->SetRecordState(k.state);
            // This common part belongs to the building alone, so it has to disappear with it. The
            // next one is shared by two buildings and may lose only the entry for the deleted one.
            TCQDJ_HOUSEPUBLIC* own = c.PublicParts.Add();
            own->Set("GYLX", "本栋共有");
            own->SPFSNList.SetItems({key});
            own->SPFDHList.SetItems({"1栋"});
            own->SetRecordState(TBasicDTO::stLoaded);
            TCQDJ_HOUSEPUBLIC* zone = c.PublicParts.Add();
            zone->Set("GYLX", "小区共有");
            zone->SPFSNList.SetItems({other, key});
            zone->SPFDHList.SetItems({"2栋", "1栋"});
            zone->SetRecordState(TBasicDTO::stLoaded);

            ASSERT_TRUE(c.BuildingData->Locate("cqjy_spfsn", key));
            // A no must leave everything as it is, so the same delete can be repeated with a yes
            // right after it.
            host.user().answer(false);
            c.DoDelBuild();
            EXPECT_EQ(b->RecordState(), k.state) << "No keeps it";
            host.user().answer(true);
            host.user().clearMessages();
            c.DoDelBuild();
            EXPECT_EQ(host.user().lastMessage().title, "分栋资料删除提示");
            EXPECT_EQ(host.user().lastMessage().text, "确认删除栋号为[1栋]的商品房吗？");
            // Exactly two entries: the building's new state and one state that all its units
            // share.
            EXPECT_EQ(states(*b), (QList<int>{k.deleted, 100 + k.unitsDeleted}));
            EXPECT_EQ(own->RecordState(), TBasicDTO::stRemoved);
            // Key and number sit at the same position in two lists, and both have to go together;
            // otherwise the remaining key would be paired with the wrong number.
            EXPECT_EQ(zone->SPFSNList.GetItems(), QStringList{other});
            EXPECT_EQ(zone->SPFDHList.GetItems(), QStringList{"2栋"});
            EXPECT_EQ(c.BuildingData->RecordCount(), 1);
            EXPECT_EQ(c.PairLists.size(), 1);
            EXPECT_TRUE(u.btn_DelBuild->isEnabled());

            // The deleted building is still in the record, so this pick must revive it instead of
            // being refused as already selected.
            pick(c, "1栋");
            EXPECT_EQ(c.ApplyRecord()->GetCQJY_SPFList().Count(), 2) << "never a second record";
            // The building returns to its state from before the delete, not to taken over, and its
            // units to loaded.
            EXPECT_EQ(states(*b), (QList<int>{k.state, 100 + TBasicDTO::stLoaded}));
            EXPECT_EQ(own->RecordState(), TBasicDTO::stLoaded);
            // The key and the number are added to the shared part again, at the end of both lists,
            // so the pairs still match.
            EXPECT_EQ(zone->SPFSNList.GetItems(), (QStringList{other, key}));
            EXPECT_EQ(zone->SPFDHList.GetItems(), (QStringList{"2栋", "1栋"}));
            EXPECT_EQ(c.BuildingData->RecordCount(), 2);
            EXPECT_EQ(c.PairLists.size(), 2);

            // Removing both empties the grid and its buttons.
            for (int i = 0; i < 2; ++i) {
                host.user().answer(true);
                // Moves to a row before each delete, as the delete acts on the current row of the
                // grid.
                c.BuildingData->First();
                c.DoDelBuild();
            }
            EXPECT_TRUE(c.BuildingData->IsEmpty());
            // With no row left there is nothing to delete or change, so both buttons are disabled
            // and the unit list is empty.
            EXPECT_FALSE(u.btn_DelBuild->isEnabled());
            EXPECT_FALSE(u.btn_ModifyBuild->isEnabled());
            EXPECT_EQ(f.exHouse()->Count(), 0);
        });
    }
}

TEST_F(FirstRegBuildings, ChangingABuilding) {
    TpcFirstRegApply c;
    host.user().expectForm("frmSelectQQType", [](QDialog&) { return 1; });
    run(c, [&](TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
        search(c, f, "", "%");
        pick(c, "1栋");
        pick(c, "2栋");
        TCQJY_SPF* b1 = c.ApplyRecord()->GetCQJY_SPFList()[0];
        TCQJY_SPF* b2 = c.ApplyRecord()->GetCQJY_SPFList()[1];
        // Set back from taken over to loaded, so that the edit below can be seen as a step to
        // changed.
        b1->SetRecordState(TBasicDTO::stLoaded);
        ASSERT_TRUE(c.BuildingData->Locate("SPFDH", "1栋"));
        // A used number is refused and put back; the dialog stays open.
        host.user().expectForm("frmAddridgepoleinfor_Detail", [&](QDialog& d) {
            const auto& u = static_cast<TfrmAddridgepoleinfor_Detail&>(d).ui();
            EXPECT_TRUE(u.btnChooseDev->isHidden());
            EXPECT_EQ(u.edtKFSName->text(), b1->GetCQJY_KFS().AsString("KFSNAME"));
            EXPECT_EQ(u.SYNX1W->Date(), QDate::currentDate());
            // The proposed term starts today and ends 60 days later.
            EXPECT_EQ(u.SYNX2W->Date(), QDate::currentDate().addDays(60));
            u.SPFDHW->setText("2栋");
            host.user().clearMessages();
            // The click reports the used number and the dialog stays open, so the same driver can
            // go on and correct the input.
            u.btnOK->click();
            EXPECT_EQ(host.user().lastMessage().title, "登记商品房提示");
            EXPECT_EQ(host.user().lastMessage().text, "此栋号已存在，不能修改为此栋号！");
            EXPECT_EQ(u.SPFDHW->text(), "1栋");
            // A deleted building's number is free.
            b2->SetRecordState(TBasicDTO::stDeleted);
            u.SPFDHW->setText("2栋");
            u.XMZL_SPFW->setText("新路8号");
            // An emptied area must reach the units as an entry on their null list, while the 12.5
            // below must reach them as a number.
            u.GYMJW->setText("");
            u.ZYMJW->setText("12.5");
            u.HAVE_DT_FLAGW->setChecked(false);
            u.btnOK->click();
            return 0;
        });
        // Opens the dialog queued above; its driver, with the checks in it, runs inside this call.
        c.DoModifyBuild();
        EXPECT_EQ(b1->RecordState(), TBasicDTO::stChanged);
        EXPECT_EQ(b1->AsString("SPFDH"), "2栋");
        EXPECT_EQ(b1->AsInteger("HAVE_DT_FLAG"), 0);
        // The grid holds its own copy of the number and the address, so it has to be updated
        // together with the record.
        EXPECT_EQ(c.BuildingData->FieldByName("SPFDH").AsString(), "2栋");
        EXPECT_EQ(c.BuildingData->FieldByName("XMZL_SPF").AsString(), "新路8号");
        for (const TCQJY_FWFHB* unit : b1->GetCQJY_FWFHBList().All()) {
            // The units receive new values but stay loaded; only the building is marked as
            // changed.
            EXPECT_EQ(unit->RecordState(), TBasicDTO::stLoaded);
            EXPECT_TRUE(unit->GetNullList().contains("GYDMJ_FWFHB"));
            EXPECT_DOUBLE_EQ(unit->AsFloat("ZYDMJ_FWFHB"), 12.5);
            // The unit's address is rebuilt from the new address, the new building number, the
            // displayed floor and the unit number: floor 3 and unit 301 give 新路8号2栋3301.
            EXPECT_EQ(unit->AsString("FWZL_FWFHB"),
                      "新路8号2栋" + unit->AsString("DISPLAYLAYER") + unit->AsString("FH"));
        }
        // The locked view only shows the building.
        c.PageLocked = true;
        host.user().expectForm("frmAddridgepoleinfor_Detail", [&](QDialog& d) {
            const auto& u = static_cast<TfrmAddridgepoleinfor_Detail&>(d).ui();
            // When the page is locked, OK is hidden and the only way out is the cancel button, now
            // labelled 关闭, so nothing can be written back.
            EXPECT_TRUE(u.btnOK->isHidden());
            EXPECT_EQ(u.btnCancel->text(), "关闭");
            u.btnCancel->click();
            return 0;
        });
        c.DoModifyBuild();
        EXPECT_EQ(b1->AsString("SPFDH"), "2栋");
    });
}

// The whole walk: two buildings of the community, one changed, one deleted and picked again, then
// the unit page with every live unit selected.
TEST_F(FirstRegBuildings, PickChangeDeleteAndReachTheUnits) {
    TpcFirstRegApply c;
    host.user().expectForm("frmSelectQQType", [](QDialog&) { return 1; });
    run(c, [&](TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
        const auto& u = f.ui();
        search(c, f, "", "%");
        pick(c, "1栋");
        pick(c, "2栋");
        EXPECT_EQ(c.BuildingData->RecordCount(), 2);
        TCQJY_SPF* b2 = c.ApplyRecord()->GetCQJY_SPFList()[1];
        // One unit is taken out by hand, so that the unit page has something it must leave out.
        b2->GetCQJY_FWFHBList().First()->SetRecordState(TBasicDTO::stRemoved);
        host.user().answer(true);
        ASSERT_TRUE(c.BuildingData->Locate("SPFDH", "1栋"));
        c.DoDelBuild();
        pick(c, "1栋");
        EXPECT_EQ(c.BuildingData->RecordCount(), 2);
        u.btn_next->click();
        EXPECT_EQ(u.Page->currentIndex(), 1);
        // All units of both buildings less the one removed: with 8 units per building this is 2 *
        // 8 - 1 = 15.
        const int live = 2 * host.demo().unitsPerBuilding - 1;
        EXPECT_EQ(f.exHouse()->Count(), live);
        EXPECT_EQ(u.editCheckHouseCount->text(), QString::number(live));
        for (const TCQJY_SPF* b : c.ApplyRecord()->GetCQJY_SPFList().All()) {
            // The building deleted and picked again must end up the same as the one that was never
            // touched.
            EXPECT_EQ(b->RecordState(), TBasicDTO::stTakenOver);
            for (const TCQJY_FWFHB* unit : b->GetCQJY_FWFHBList().All())
                EXPECT_EQ(unit->Selected, unit->IsLive());
        }
        // Survey mode shows the current building only; the selected-only view.
        c.UseSurveySystem = true;
        // The list is rebuilt only on refresh, so switching the mode has no effect on its count
        // before this call.
        c.RefreshHouse();
        EXPECT_EQ(f.exHouse()->Count(), c.CurBuilding->GetCQJY_FWFHBList().Live().size());
        c.UseSurveySystem = false;
        // The unit removed earlier belongs to the other building, so this one is live and the view
        // of selected units shrinks by exactly one.
        c.ApplyRecord()->GetCQJY_SPFList()[0]->GetCQJY_FWFHBList().First()->Selected = false;
        c.DoShowChecked();
        EXPECT_EQ(f.exHouse()->Count(), live - 1);
    });
}

} // namespace
