/*
 * Drives the first-registration wizard with scripted dialogs and checks what importing a surveying
 * result does to the units of one building. The fixture logs in, switches the surveying system on
 * and looks up the demo's 1栋; run() opens the wizard, searches for that building, adds it and
 * hands controller and form to the test body. Dialog handlers are queued before the action that
 * opens them, so chooseResult() and matching() come ahead of DoGetCH() or the button click. The
 * tests then read record states, the stored pair list and the database.
 */
#include "TestHost.h"
#include "applications/Form_RightsRegistryDev.h"
#include "applications/upcFirstRegApply.h"
#include "config/TpcConfigXML.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/DbEngine.h"
#include "data/DemoData.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "model/DomainRecords.h"
#include "register/Form_ViewFHT.h"
#include "register/Form_updateFHinfo.h"
#include "search/TSearch.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The same group name goes to the download, to the reading of the search types and to the search
// itself in run(), so all three must use this one value.
const QString kGroup = "开发商通用资料查询数据集";
using Drive = std::function<void(TpcFirstRegApply&, TfrmRightsRegistryDev&)>;
using Match = std::function<int(TPreShowDataList&)>;

// Title and text are joined with a bar, so one list comparison checks the number, order, title and
// wording of the messages.
QStringList texts(const ScriptedUser& user) {
    QStringList out;
    for (const auto& m : user.messages())
        out << m.title + "|" + m.text;
    return out;
}

// The controller is declared after the host and is therefore destroyed before it. The record
// pointer is null until run() has picked the building.
class FirstRegSurveying : public ::testing::Test {
protected:
    void SetUp() override {
        host.loginDeveloper();
        surveying(true);
        building1 = host.demo().buildingSn[0];
        // The building number is looked up within the demo's measured commission, so a 1栋 of
        // another commission cannot be taken.
        surveyed1 = host.value(QString("select FCCH_SPFSN from PLRM.FCCH_CQJY_SPF where SPFDH='1栋' and "
                                       "FCCH_CHGLSN=%1")
                                   .arg(host.demo().measuredCommissionSn));
        // Later queries paste this key into their SQL, so an empty one would break them; a fatal
        // failure here keeps the test body from running.
        ASSERT_FALSE(surveyed1.isEmpty());
    }

    // The surveyed unit of floor and room in the demo's surveyed 1栋.
    QString surveyedUnit(int floor, const QString& room) {
        // A unit belongs to the surveyed building only through the link table. Deleting the link
        // row therefore takes a unit out of the result while its own row stays in place.
        return host.value(
            QString("select f.FCCH_FWFHSN from PLRM.FCCH_CQJY_FWFHB f, PLRM.FCCH_CQJY_SPF_FWFHB l "
                    "where l.CHILDID=f.FCCH_FWFHSN and l.PARENTID=%1 and f.ZRC=%2 and f.FH='%3'")
                .arg(surveyed1)
                .arg(floor)
                .arg(room));
    }

    // A further surveyed unit of 1栋.
    void addSurveyed(int key, int floor, const QString& room) {
        // QString::arg replaces each occurrence of a marker, so the key fills both FCCH_FWFHSN and
        // ID, and the floor fills ZRC and DISPLAYLAYER. The area 77.5 is 60 plus 17.5 and is
        // looked for again after the commit.
        host.exec(
            QString("insert into PLRM.FCCH_CQJY_FWFHB (FCCH_FWFHSN, ID, ZT, ZRC, DISPLAYLAYER, FH, "
                    "FH_PREFIX, FH_POSTFIX, JZMJ_FWFHB, TNMJ_FWFHB, FTMJ_FWFHB, FWYT_FWFHB, FWHXJG) values "
                    "(%1, %1, '完成', %2, '%2', '%3', '', '', 77.5, 60, 17.5, '住宅', '两室一厅')")
                .arg(key)
                .arg(floor)
                .arg(room));
        // Without this link row the new unit would exist but not be part of the surveyed building.
        host.exec(QString("insert into PLRM.FCCH_CQJY_SPF_FWFHB (PARENTID, CHILDID) values (%1, %2)")
                      .arg(surveyed1)
                      .arg(key));
    }

    // This only updates, so the setting's row must already exist for the switch to have an effect.
    void surveying(bool on) {
        host.exec(
            QString("update PLRM.UM_APPVARIABLE set VARVALUE='%1' where VARNAME='启用Velmar企业版测绘系统'")
                .arg(on ? "是" : "否"));
    }

    // The surveying result the user picks in the search (by its building number), or cancels.
    void chooseResult(const QString& number, int* shown = nullptr) {
        // The handler runs later, when the dialog opens, so the number and the pointer are copied.
        // The counter behind the pointer must still exist at that time.
        host.user().expectForm("frmDatumSearch", [this, number, shown](QDialog& d) {
            if (shown)
                ++*shown;
            EXPECT_EQ(d.windowTitle(), "房产测绘资料查询");
            // Both ways out of this handler return 2; what sets a pick apart from a cancel is the
            // click on btnOK further down.
            if (number.isEmpty())
                return 2;
            // The percent sign is the SQL wildcard, so the search does not narrow by value and the
            // wanted row is picked out by the loop below.
            d.findChild<QLineEdit*>("edSearchValue")->setText("%");
            d.findChild<QPushButton*>("btnSearch")->click();
            auto* grid = d.findChild<TSkinColorDBGrid*>("gdMain");
            TClientDataSet* rows = grid->DataSet();
            int at = -1;
            int row = 0;
            // The row counter advances together with the dataset, so the position found can be
            // used as the grid row. If a number occurs twice, the last row wins; if it is missing,
            // the position stays -1 and the check below reports it.
            for (rows->First(); !rows->Eof(); rows->Next(), ++row) {
                if (rows->FieldByName("SPFDH").AsString() == number)
                    at = row;
            }
            EXPECT_GE(at, 0);
            grid->SetCurrentRow(at);
            d.findChild<QPushButton*>("btnOK")->click();
            return 2;
        });
    }

    // The callback's result becomes the dialog's result: 1 confirms the pairs, 2 cancels, and
    // TfrmUpdateFHinfo::mrRecd asks for a re-import. The callback is copied, but whatever it
    // captures by reference must live until the dialog opens.
    void matching(const Match& m) {
        host.user().expectForm("frmUpdateFHinfo", [m](QDialog& d) {
            auto& f = static_cast<TfrmUpdateFHinfo&>(d);
            return m(*f.PreShowList);
        });
    }

    // Runs the wizard over a new application that has 1栋 picked.
    void run(const Drive& drive, bool devCopies = true) {
        host.bind(c);
        // This overrides the value set in SetUp() and has to happen before the form opens, as the
        // wizard's comparison button depends on the setting.
        surveying(devCopies);
        // Accepting the kind dialog untouched keeps its preset pre-sale choice, which leads to the
        // whole-building wizard.
        host.user().expectForm("frmSelectQQType", [](QDialog&) { return 1; });
        // The handler runs inside ShowHouseRegForm() below, so capturing by reference is fine, and
        // the drive callback must do its work with the form before the return closes it.
        host.user().expectForm("frmRightsRegistryDev", [&](QDialog& d) {
            auto& f = static_cast<TfrmRightsRegistryDev&>(d);
            const auto& u = f.ui();
            // The definitions are downloaded before the search types are read from them, and the
            // search gets its controls and services before Init() is called.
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
            u.cbSearchType->setCurrentText("商品房资料-商品房初始登记查档");
            u.cbConditions->setCurrentIndex(u.cbConditions->findData("SPFDH"));
            u.editValue->setText("%");
            c.DoSearchBuild();
            // Locate() moves the dataset to the row of 1栋, and DoAddFromSearch() then adds that
            // row. The key check below confirms that the demo's building was taken.
            EXPECT_TRUE(c.SearchData->Locate("SPFDH", "1栋"));
            c.DoAddFromSearch();
            // This is a borrowed pointer to the controller's building. A re-import can put another
            // object in its place, so a test doing that must fetch it again.
            b = c.CurBuilding;
            EXPECT_EQ(b->AsInteger("CQJY_SPFSN"), building1);
            drive(c, f);
            return 2;
        });
        c.ShowHouseRegForm();
    }

    // Units in any record state are found, deleted ones too, and the first match wins. Imported
    // units are appended, so with two units 1-01 the register's own one is returned.
    TCQJY_FWFHB* unitAt(int floor, const QString& room) const {
        for (TCQJY_FWFHB* u : b->GetCQJY_FWFHBList().All())
            if (u->AsInteger("ZRC") == floor && u->AsString("FH") == room)
                return u;
        return nullptr;
    }

    // The lists are keyed by the building key written as text. The result refers to the
    // controller's own list, so its address can also show whether the list was replaced.
    const TPreShowDataList& pairs() const {
        for (const auto& e : c.PairLists)
            if (e.first == QString::number(b->AsInteger("CQJY_SPFSN")))
                return *e.second;
        throw std::runtime_error("no pairs");
    }

    // Counts of pairs: both sides, application side only, surveyed side only, matched by key.
    static QList<int> shape(const TPreShowDataList& list) {
        // The first three counts exclude each other and add up to the length of the list. The
        // fourth overlaps them, as a pair matched by key is counted there a second time.
        QList<int> out{0, 0, 0, 0};
        for (int i = 0; i < list.GetCount(); ++i) {
            const TPreShowData* p = list.GetItems(i);
            out[p->jyHouse && p->chHouse ? 0 : p->jyHouse ? 1 : 2] += 1;
            out[3] += p->MatchType == 1;
        }
        return out;
    }

    TestHost host;
    TpcFirstRegApply c;
    // Set by run() and not owned here.
    TCQJY_SPF* b = nullptr;
    qint64 building1 = 0;
    // Kept as text because it is pasted into SQL and compared with text fields.
    QString surveyed1;
};

// The first import has no surveyed keys to go by and pairs by floor and room. After it is
// confirmed the units carry those keys, and a second import pairs by them, without searching for a
// result again.
TEST_F(FirstRegSurveying, FirstByWholeNumberThenBySurveyedKeyWithoutAsking) {
    const int units = host.demo().unitsPerBuilding;
    // The surveying result lacks 6-02, has a 6-03 the register lacks and a second 1-01.
    const QString left = surveyedUnit(6, "02");
    ASSERT_FALSE(left.isEmpty());
    host.exec("delete from PLRM.FCCH_CQJY_SPF_FWFHB where CHILDID=" + left);
    addSurveyed(99001, 6, "03");
    addSurveyed(99002, 1, "01");
    run([&](TpcFirstRegApply&, TfrmRightsRegistryDev& f) {
        const QString first01 = surveyedUnit(1, "01");
        // Fetched before the import so that the same record can be checked afterwards; it stays in
        // the list with a deleted state.
        TCQJY_FWFHB* missing = unitAt(6, "02");
        ASSERT_NE(missing, nullptr);
        chooseResult("1栋");
        matching([&](TPreShowDataList& list) {
            // The result has one unit fewer and two more than the register. 6-02 is left on the
            // application side, while 6-03 and the second 1-01 are left on the surveyed side, and
            // nothing is matched by key yet.
            EXPECT_EQ(shape(list), (QList<int>{units - 1, 1, 2, 0}));
            for (int i = 0; i < list.GetCount(); ++i) {
                const TPreShowData* p = list.GetItems(i);
                // Floor 1 and room 01 give the whole number 101. The second surveyed 1-01 finds
                // its register unit taken and has no application side, so this condition skips it.
                if (p->jyHouse && p->chHouse && p->getjyWholeFH() == "101") {
                    EXPECT_EQ(QString::number(p->chHouse->AsInteger("FCCH_FWFHSN")), first01)
                        << "the first surveyed unit takes the register unit";
                }
            }
            return 1;
        });
        f.ui().btn_GetCH->click();
        EXPECT_TRUE(texts(host.user()).isEmpty()) << texts(host.user()).join("\n").toStdString();
        EXPECT_EQ(b->AsString("FCCH_SPFID"), surveyed1);

        const TCQJY_FWFHB* paired = unitAt(1, "01");
        EXPECT_EQ(paired->AsFloat("JZMJ_FWFHB"), 89.62);
        EXPECT_EQ(QString::number(paired->AsInteger("FCCH_FWFHSN")), first01);
        // A paired unit takes over the surveyed key while its state stays stLoaded, so the state
        // alone does not show that an import touched it.
        EXPECT_EQ(paired->RecordState(), TBasicDTO::stLoaded);
        EXPECT_EQ(missing->RecordState(), TBasicDTO::stDeleted);
        EXPECT_EQ(missing->AsInteger("FCCH_FWFHSN"), 0);
        QList<qint64> added;
        for (const TCQJY_FWFHB* u : b->GetCQJY_FWFHBList().All()) {
            if (u->RecordState() != TBasicDTO::stNew)
                continue;
            // Added units carry a surveyed key but still have 0 as their register key, and they
            // come in already selected.
            added << u->AsInteger("FCCH_FWFHSN");
            EXPECT_TRUE(u->Selected);
            EXPECT_EQ(u->AsInteger("CQJY_FWFHSN"), 0);
        }
        // The order in which units are added is not under test, so the keys are sorted before
        // comparing.
        std::sort(added.begin(), added.end());
        EXPECT_EQ(added, (QList<qint64>{99001, 99002}));
        // The list now covers the old units, including the deleted 6-02, and the two added ones.
        // The surveyed side of each pair is dropped once the import is confirmed.
        EXPECT_EQ(shape(pairs()), (QList<int>{0, units + 2, 0, 0})) << "kept without surveyed units";

        // The second comparison pairs by the surveyed key, the added units too.
        matching([&](TPreShowDataList& list) {
            // Of the units + 2 records only 6-02 has no surveyed key, so units + 1 pairs are found
            // by key and one stays without a partner.
            EXPECT_EQ(shape(list), (QList<int>{units + 1, 1, 0, units + 1}));
            return 2;
        });
        f.ui().btn_GetCH->click();
        EXPECT_EQ(b->GetCQJY_FWFHBList().Count(), units + 2) << "nothing added twice";
    });
}

// Each case forces the pair of unit 201 into one match type and one starting state, confirms, and
// checks the register unit, a possibly appended record and a displaced one.
TEST_F(FirstRegSurveying, WhatAConfirmedMatchDoesToTheRecords) {
    struct Case {
        const char* what;
        int matchType; // -1: the register unit is left without a surveyed unit
        quint8 before;
        quint8 oldAfter;
        // True when the surveyed unit goes into a further record of the building instead of the
        // register unit.
        bool joins;
    };
    // Pairing revives a dropped unit as stNew and a deleted one as stChanged. A unit set aside
    // ends as stDeleted when it was loaded and as stRemoved when it was new.
    const Case cases[] = {
        {"paired, loaded", 0, TBasicDTO::stLoaded, TBasicDTO::stLoaded, false},
        {"paired, dropped", 1, TBasicDTO::stRemoved, TBasicDTO::stNew, false},
        {"paired, deleted", 1, TBasicDTO::stDeleted, TBasicDTO::stChanged, false},
        {"manual 2", 2, TBasicDTO::stLoaded, TBasicDTO::stDeleted, true},
        {"manual 3 on a new unit", 3, TBasicDTO::stNew, TBasicDTO::stRemoved, true},
        {"manual 4", 4, TBasicDTO::stLoaded, TBasicDTO::stLoaded, false},
        {"register only", -1, TBasicDTO::stLoaded, TBasicDTO::stDeleted, false},
        {"register only, new", -1, TBasicDTO::stNew, TBasicDTO::stRemoved, false},
    };
    run([&](TpcFirstRegApply& c, TfrmRightsRegistryDev&) {
        // Added once ahead of the loop, so it is already part of the count taken at the start of
        // each case.
        TCQJY_FWFHB* displaced = b->GetCQJY_FWFHBList().Add();
        displaced->SetRecordState(TBasicDTO::stLoaded);
        const QString key = surveyedUnit(2, "01");
        for (const Case& k : cases) {
            SCOPED_TRACE(k.what);
            // With this key empty the import asks for a surveying result again; with it set, the
            // matching window would open straight away and the scripted search would go unused.
            b->Set("FCCH_SPFID", "");
            TCQJY_FWFHB* unit = nullptr;
            TCQJY_FWFHB* joined = nullptr;
            // Appended records go to the end, so this count is also the index of the first record
            // added by the import.
            const int before = b->GetCQJY_FWFHBList().Count();
            chooseResult("1栋");
            matching([&](TPreShowDataList& list) {
                for (int i = 0; i < list.GetCount(); ++i) {
                    TPreShowData* p = list.GetItems(i);
                    if (!p->jyHouse || p->getjyWholeFH() != "201")
                        continue;
                    unit = p->regHouse;
                    // State and area are set while the matching window is open, so the
                    // confirmation works on exactly these values. The area 1.0 serves as a marker:
                    // a later 89.62 must come from the surveyed unit.
                    unit->SetRecordState(k.before);
                    unit->Set("JZMJ_FWFHB", 1.0);
                    // Dropping the surveyed side turns the pair into one that only the register
                    // has.
                    if (k.matchType < 0)
                        p->chHouse = nullptr;
                    else
                        p->MatchType = k.matchType;
                    // Match type 4 also names the unit that is displaced by this one, and that
                    // unit is deleted on confirmation.
                    if (k.matchType == 4)
                        p->oldRegHouse = displaced;
                }
                return 1;
            });
            c.DoGetCH();
            // The pointer stays null if the matching window never opened or listed no unit 201,
            // and the lines below would then read through it.
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(unit->RecordState(), k.oldAfter);
            EXPECT_EQ(b->GetCQJY_FWFHBList().Count(), before + (k.joins ? 1 : 0));
            if (k.joins) {
                joined = b->GetCQJY_FWFHBList().Items(before);
                EXPECT_EQ(joined->RecordState(), TBasicDTO::stNew);
                // The appended record is new, yet it keeps the register key of the unit it
                // replaces.
                EXPECT_EQ(joined->AsInteger("CQJY_FWFHSN"), unit->AsInteger("CQJY_FWFHSN"));
            }
            // The surveyed values are expected in the appended record if there is one, otherwise
            // in the register unit itself.
            const TCQJY_FWFHB* takes = k.joins ? joined : unit;
            if (k.matchType < 0) {
                EXPECT_EQ(unit->AsInteger("FCCH_FWFHSN"), 0);
                EXPECT_EQ(unit->AsFloat("JZMJ_FWFHB"), 1.0);
            } else {
                EXPECT_EQ(QString::number(takes->AsInteger("FCCH_FWFHSN")), key);
                EXPECT_EQ(takes->AsFloat("JZMJ_FWFHB"), 89.62);
            }
            EXPECT_EQ(displaced->RecordState(),
                      k.matchType == 4 ? TBasicDTO::stDeleted : TBasicDTO::stLoaded);
            // Both states are put back because the building carries over to the next case.
            // Appended records stay in it, which is why the counts are compared with the one taken
            // before.
            displaced->SetRecordState(TBasicDTO::stLoaded);
            unit->SetRecordState(TBasicDTO::stLoaded);
        }
    });
}

TEST_F(FirstRegSurveying, InvalidResultsAndCancelsChangeNothing) {
    run([&](TpcFirstRegApply&, TfrmRightsRegistryDev& f) {
        const QList<int> pairsBefore = shape(pairs());
        // Compares the building key, the shape of the pair list and each unit, so a partly applied
        // import would show up as well.
        auto unchanged = [&] {
            EXPECT_EQ(b->AsString("FCCH_SPFID"), "");
            EXPECT_EQ(shape(pairs()), pairsBefore);
            for (const TCQJY_FWFHB* u : b->GetCQJY_FWFHBList().All()) {
                EXPECT_EQ(u->RecordState(), TBasicDTO::stLoaded);
                EXPECT_EQ(u->AsInteger("FCCH_FWFHSN"), 0);
            }
        };
        // With this flag at 4 the result can still be found and picked, but the import refuses it;
        // further down, 3 lets it through to the matching window.
        host.exec(QString("update PLRM.FCCH_CHGL set YJ_FLAG=4 where FCCH_CHGLSN=%1")
                      .arg(host.demo().measuredCommissionSn));
        int searches = 0;
        chooseResult("1栋", &searches);
        // The refused pick brings the search up again, so a second handler is queued that cancels
        // and ends the import.
        chooseResult("", &searches);
        f.ui().btn_GetCH->click();
        EXPECT_EQ(searches, 2) << "offered again";
        EXPECT_EQ(texts(host.user()), QStringList{"导入测绘成果提示|该状态不能做进行导入分户结构！"});
        EXPECT_EQ(host.user().lastMessage().kind, "提示");
        unchanged();

        host.exec(QString("update PLRM.FCCH_CHGL set YJ_FLAG=3 where FCCH_CHGLSN=%1")
                      .arg(host.demo().measuredCommissionSn));
        chooseResult("1栋");
        matching([](TPreShowDataList& list) {
            // The list is edited before the cancel to show that changes made in the window do not
            // reach the building or its stored pairs.
            list.GetItems(0)->MatchType = 2;
            return 2;
        });
        f.ui().btn_GetCH->click();
        unchanged();
    });
}

TEST_F(FirstRegSurveying, ReImportStartsFromTheRegisterAndARefusedReloadKeepsTheBuilding) {
    const int units = host.demo().unitsPerBuilding;
    run([&](TpcFirstRegApply& c, TfrmRightsRegistryDev&) {
        // A confirmed comparison, then the matching window asks for a re-import.
        chooseResult("1栋");
        matching([](TPreShowDataList&) { return 1; });
        c.DoGetCH();
        // Set so that the reload has something to lose; the loop below expects no unit to be
        // selected afterwards.
        unitAt(1, "01")->Selected = true;
        // The building already has a surveying result, so the matching window opens first. Its
        // answer makes the controller reload the building, ask for a result and open the matching
        // window a second time.
        matching([](TPreShowDataList&) { return TfrmUpdateFHinfo::mrRecd; });
        QList<int> reimported;
        chooseResult("1栋");
        matching([&](TPreShowDataList& list) {
            reimported = shape(list);
            return 2;
        });
        c.DoGetCH();
        // The last count is 0 because the reloaded units have no surveyed keys, although the
        // confirmed import had set them.
        EXPECT_EQ(reimported, (QList<int>{units, 0, 0, 0})) << "paired by whole number again";
        ASSERT_EQ(c.ApplyRecord()->GetCQJY_SPFList().Count(), 1);
        // The reload replaces the building, so the pointer kept by run() has to be fetched again
        // before anything is read through it.
        b = c.CurBuilding;
        EXPECT_EQ(b->RecordState(), TBasicDTO::stTakenOver);
        EXPECT_EQ(b->AsString("FCCH_SPFID"), "");
        for (const TCQJY_FWFHB* u : b->GetCQJY_FWFHBList().All()) {
            EXPECT_EQ(u->RecordState(), TBasicDTO::stLoaded);
            EXPECT_FALSE(u->Selected);
            EXPECT_EQ(u->AsInteger("FCCH_FWFHSN"), 0);
        }
        EXPECT_EQ(shape(pairs()), (QList<int>{0, units, 0, 0}));

        // The first turn marks the building as taken, the second changes its ID so that the reload
        // cannot find it. Each is refused with its own message.
        for (const char* refusal : {"qq", "gone"}) {
            SCOPED_TRACE(refusal);
            host.user().clearMessages();
            // The addresses of building and pair list are kept because a refused reload must leave
            // the same objects in place, not equal copies.
            TCQJY_SPF* held = c.CurBuilding;
            const TPreShowDataList* list = &pairs();
            host.exec(refusal == QString("qq")
                          ? QString("update PLRM.CQJY_SPF set QQ_FLAG=1 where CQJY_SPFSN=%1").arg(building1)
                          : QString("update PLRM.CQJY_SPF set ID=-1 where CQJY_SPFSN=%1").arg(building1));
            // Only the search is scripted: a refused reload must not get as far as the matching
            // window.
            chooseResult("1栋");
            c.DoReGetCH();
            EXPECT_EQ(texts(host.user()),
                      QStringList{refusal == QString("qq")
                                      ? "商品房资料查询提示|该栋所有的分户都已确权或确权处理中！"
                                      : "商品房资料查询提示|商品房资料丢失！"});
            EXPECT_EQ(c.CurBuilding, held);
            EXPECT_EQ(c.ApplyRecord()->GetCQJY_SPFList().Count(), 1);
            EXPECT_EQ(&pairs(), list);
            EXPECT_EQ(pairs().GetCount(), units);
            EXPECT_EQ(c.BuildingData->RecordCount(), 1);
            // Both columns are restored whichever one was changed, so the next refusal is met for
            // its own reason only.
            host.exec(QString("update PLRM.CQJY_SPF set QQ_FLAG=0, ID=CQJY_SPFSN where CQJY_SPFSN=%1")
                          .arg(building1));
        }
    });
}

TEST_F(FirstRegSurveying, FloorPlanOfTheCurrentUnit) {
    const QString planned =
        host.value(QString("select FCCH_FWFHSN from PLRM.FCCH_CHGL_FHT where FCCH_CHGLSN=%1")
                       .arg(host.demo().measuredCommissionSn));
    ASSERT_FALSE(planned.isEmpty());
    run([&](TpcFirstRegApply& c, TfrmRightsRegistryDev&) {
        TCQJY_FWFHB* u = unitAt(1, "01");
        ASSERT_TRUE(host.service().engine().executeNative(
            "INSERT INTO FCCH_FHT (FCCH_FHTSN, BH, FHT) VALUES (99071, 'F-71', " +
            TestHost::nativeBlob("89504E47") + ")"));
        // Ties the plan to the register unit itself, which is what the last case relies on when
        // the unit has no surveyed key.
        ASSERT_TRUE(host.service().engine().executeNative(
            QString("INSERT INTO FCCH_FHT_FWFHB (FCCH_FHTSN, CQJY_FWFHSN, ID) VALUES (99071, %1, 99071)")
                .arg(u->AsInteger("CQJY_FWFHSN"))));
        // The order matters, as the second case would reveal a plan left over from the first. It
        // also shows that a unit with a surveyed key does not fall back on the plan link, which
        // exists for all three cases.
        const struct {
            const char* what;
            QString surveyed;
            bool shown;
        } cases[] = {
            {"by the surveyed unit", planned, true},
            {"a surveyed unit without a plan, after one with a plan", "1", false},
            {"by the plan link", "0", true},
        };
        const QString work = TFrmFHT::WorkFileName();
        for (const auto& k : cases) {
            SCOPED_TRACE(k.what);
            host.user().clearMessages();
            u->Set("FCCH_FWFHSN", k.surveyed.toLongLong());
            c.CurUnit = u;
            bool file = false;
            if (k.shown)
                host.user().expectForm("FrmFHT", [&](QDialog&) {
                    // The file is measured while the form is open, the moment at which the plan
                    // has to be there.
                    file = QFileInfo(work).size() > 0;
                    return 2;
                });
            c.DoShowFHT();
            EXPECT_EQ(file, k.shown);
            EXPECT_EQ(texts(host.user()),
                      k.shown ? QStringList{} : QStringList{"房屋分户图|对不起，当前分户没有测绘分户图。"});
        }
        // Without a current unit the call does nothing at all, not even show the message about a
        // missing plan.
        c.CurUnit = nullptr;
        host.user().clearMessages();
        c.DoShowFHT();
        EXPECT_TRUE(host.user().messages().empty());
    });
}

TEST_F(FirstRegSurveying, AComparisonFollowedByACommitStoresTheComparedUnits) {
    // The surveying result lacks 6-02 and has a 6-03 the register lacks.
    const QString left = surveyedUnit(6, "02");
    host.exec("delete from PLRM.FCCH_CQJY_SPF_FWFHB where CHILDID=" + left);
    addSurveyed(99001, 6, "03");
    const QString first01 = surveyedUnit(1, "01");
    run([&](TpcFirstRegApply&, TfrmRightsRegistryDev& f) {
        chooseResult("1栋");
        matching([](TPreShowDataList&) { return 1; });
        f.ui().btn_GetCH->click();
        // Four steps lead over pages 0, 1, 2, 3 and 5, as the opinions page is skipped. The button
        // then confirms, and the fifth click commits.
        for (int i = 0; i < 4; ++i)
            f.ui().btn_next->click();
        ASSERT_EQ(f.ui().btn_next->text(), "确定(&O)");
        f.ui().btn_next->click();
    });
    EXPECT_TRUE(host.user().sawText("商品房初始登记整栋提交成功！"))
        << texts(host.user()).join("\n").toStdString();
    const QString app = host.value("select CQDJ_SPFQQSN from PLRM.CQDJ_SPFQQ");
    // The markers stand for column, building, floor and room. Each chained arg() call fills the
    // lowest marker left, so the calls must keep this order.
    const QString copy = QString("select %1 from PLRM.DEV_FWFHB f, PLRM.DEV_SPF_FWFHB r where "
                                 "r.CHILDID=f.CQJY_FWFHSN and r.PARENTID=%2 and f.ZRC=%3 and f.FH='%4'");
    EXPECT_EQ(host.value(copy.arg("f.FCCH_FWFHSN").arg(building1).arg(1).arg("01")), first01);
    EXPECT_EQ(host.value(copy.arg("f.JZMJ_FWFHB").arg(building1).arg(1).arg("01")), "89.62");
    EXPECT_TRUE(host.value(copy.arg("f.CQJY_FWFHSN").arg(building1).arg(6).arg("02")).isEmpty())
        << "the unit the result lacks leaves the copy";
    const QString added = host.value(copy.arg("f.CQJY_FWFHSN").arg(building1).arg(6).arg("03"));
    ASSERT_FALSE(added.isEmpty());
    EXPECT_LT(added.toLongLong(), 0) << "a new unit takes a key of its own";
    EXPECT_EQ(host.value("select JZMJ_FWFHB from PLRM.DEV_FWFHB where CQJY_FWFHSN=" + added), "77.5");
    // One unit left the building and one joined it, so the number of units linked to the
    // application equals the original one.
    EXPECT_EQ(host.count("select * from PLRM.CQDJ_SPFQQ_DEVFWFHB where PARENTID=" + app),
              host.demo().unitsPerBuilding);
    EXPECT_NE(host.value("select QQ_FLAG from PLRM.DEV_SPF where CQJY_SPFSN=" + QString::number(building1)),
              "2")
        << "a unit of the list left the building, so not all of it is held";
}

TEST_F(FirstRegSurveying, OnlyDeveloperCopyApplicationsCompare) {
    // With the surveying system a new application keeps developer copies and compares; without it
    // the comparison is neither shown nor offered.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        surveying(on);
        TpcFirstRegApply fresh;
        host.bind(fresh);
        // Both flags start out opposite to what is expected, so the checks fail if the wizard
        // never opens.
        bool enabled = !on;
        bool visible = !on;
        host.user().expectForm("frmSelectQQType", [](QDialog&) { return 1; });
        host.user().expectForm("frmRightsRegistryDev", [&](QDialog& d) {
            const auto& u = static_cast<TfrmRightsRegistryDev&>(d).ui();
            enabled = u.btn_GetCH->isEnabled();
            // isHidden() tells whether the button itself was hidden, while isVisible() would also
            // depend on its parents being shown.
            visible = !u.btn_GetCH->isHidden();
            return 2;
        });
        fresh.ShowHouseRegForm();
        EXPECT_EQ(fresh.ApplyRecord()->AsString("SOURCESPF"), on ? "DEVSPF" : "");
        EXPECT_EQ(enabled, on);
        EXPECT_EQ(visible, on);
    }
}

} // namespace
