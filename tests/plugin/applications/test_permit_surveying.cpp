/*
 * Checks how surveyed units are imported into a building of a permit: the category the preview
 * gives them, what a confirmed import writes to units and building totals, and how the plan of a
 * unit is shown. Survey rows go into the database while register units are added to the building
 * in memory, and GetDetailHouse compares the two, so both must be in place before it is called.
 * The preview is read by a queued driver while it is open. The last test takes the same path
 * through the wizard's buttons and reads back the stored rows.
 */
#include "PermitUnitsFixture.h"
#include "controls/TSkinColorDBGrid.h"
#include "controls/TvqDJZHControl.h"
#include "data/DbEngine.h"
#include "register/Form_FHPreShow.h"
#include "register/Form_ViewFHT.h"

#include <QFileInfo>
#include <QMap>

namespace {

// Used as the parent key in the link rows and as the argument of the import. The seeding adds no
// row for the building itself.
constexpr int kSurveyedBuilding = 7001;
// The fixture's keys lie clear of the demo's.
constexpr int kBase = 8000;

// One surveyed unit of the fixture's surveyed building.
struct Surveyed {
    // Relative to kBase, so key 1 is stored as 8001.
    int key;
    int floor;
    QString room;
    // The other areas follow from this one in seed. 90.55 gives a measured 90.55 = 70 + 20.55 and
    // a predicted 91.55 = 71 + 20.55, so the two sets differ and a test can tell which one was
    // used.
    double area = 90.55;
    QString structure = "三室两厅";
    QString usage = "住宅";
    QString display = "1";
    QString prefix = QString();
    QString suffix = QString();
};

// A null string becomes the SQL word null and an empty one becomes '', so both kinds of blank can
// be seeded. The text is not escaped and must not contain a single quote.
QString lit(const QString& s) {
    return s.isNull() ? QStringLiteral("null") : "'" + s + "'";
}

void seed(TestHost& host, const QList<Surveyed>& units) {
    for (const Surveyed& s : units) {
        // All values go in through one arg call, which substitutes in a single pass, so a percent
        // sign inside a value is not taken for a placeholder.
        host.exec(
            QStringLiteral(
                "insert into PLRM.FCCH_CQJY_FWFHB (FCCH_FWFHSN, ID, ZT, ZRC, FH, DISPLAYLAYER, FH_PREFIX, "
                "FH_POSTFIX, FWHXJG, FWYT_FWFHB, JZMJ_FWFHB, TNMJ_FWFHB, FTMJ_FWFHB, YCJZMJ_FWFHB, "
                "YCTNMJ_FWFHB, YCFTMJ_FWFHB) values (%1, %1, '完成', %2, %3, %4, %5, %6, %7, %8, %9, 70, "
                "%10, %11, 71, %12)")
                .arg(QString::number(kBase + s.key), QString::number(s.floor), lit(s.room), lit(s.display),
                     lit(s.prefix), lit(s.suffix), lit(s.structure), lit(s.usage), QString::number(s.area),
                     QString::number(s.area - 70), QString::number(s.area + 1),
                     QString::number(s.area - 70)));
        // The link row makes the unit part of the surveyed building; the unit row itself does not
        // name its building.
        host.exec(QStringLiteral("insert into PLRM.FCCH_CQJY_SPF_FWFHB (PARENTID, CHILDID) values (%1, %2)")
                      .arg(kSurveyedBuilding)
                      .arg(kBase + s.key));
    }
}

// Both keys are relative to kBase. The blob is inserted as an SQL expression without quotes, so
// "NULL" gives a row whose plan is null. A failed assertion leaves this helper but does not stop
// the calling test.
void seedPlan(TestHost& host, int planKey, int surveyedUnit, const QString& blob) {
    ASSERT_TRUE(host.service().engine().executeNative(
        QStringLiteral("INSERT INTO FCCH_CHGL_FHT (FCCH_FHTSN, BH, FCCH_FWFHSN, FHT, ID) VALUES (%1, 'P-%1', "
                       "%2, %3, %1)")
            .arg(QString::number(kBase + planKey), QString::number(kBase + surveyedUnit), blob)));
}

// A register unit of a building as the wizard holds it.
TCQJY_FWFHB* unit(TCQJY_SPF& building, int floor, const QString& room, quint8 state = TBasicDTO::stLoaded,
                  double area = 90.55) {
    // The defaults repeat what seed writes for the same area, so a unit with the same floor and
    // room counts as equal until a test alters a field. The key is taken after the unit is added,
    // which makes the first one 501.
    TCQJY_FWFHB* u = building.GetCQJY_FWFHBList().Add();
    u->Set("CQJY_FWFHSN", 500 + building.GetCQJY_FWFHBList().Count());
    u->Set("ZRC", floor);
    u->Set("FH", room);
    u->Set("DISPLAYLAYER", "1");
    u->Set("FWHXJG", "三室两厅");
    u->Set("FWYT_FWFHB", "住宅");
    u->Set("JZMJ_FWFHB", area);
    u->Set("YCJZMJ_FWFHB", area + 1);
    u->Set("YCTNMJ_FWFHB", 71);
    u->Set("YCFTMJ_FWFHB", area - 70);
    u->Set("TNMJ_FWFHB", 70);
    u->Set("FTMJ_FWFHB", area - 70);
    u->SetRecordState(state);
    return u;
}

struct Import {
    // Prepares a controller whose permit holds one building without units. The host is kept by
    // reference and must outlive this object. IsSell selects which set of areas the import
    // compares and writes.
    explicit Import(TestHost& h, bool spotSale = false) : host(h) {
        host.loginDeveloper();
        host.bind(c);
        c.IsSell = spotSale;
        building = c.PermitRecord()->GetCQJY_SPFList().Add();
        // These two texts begin the address given to imported units, as in 示范路8栋101.
        building->Set("SPFDH", "8栋");
        building->Set("XMZL_SPF", "示范路");
        // Starting from the loaded state lets a test see whether the import marked the building as
        // changed.
        building->SetRecordState(TBasicDTO::stLoaded);
        c.CurSPF = building;
    }

    // Runs the import; the preview is confirmed or cancelled. Returns each preview row as
    // FCCH_FWFHSN -> "FHSTATUS|FH_WHOLE|ZRCFH|ExistFHT".
    QMap<QString, QString> run(bool confirm) {
        // This local map hides the member of the same name, which is what status reads. A caller
        // that wants to use status has to assign the result to the member first.
        QMap<QString, QString> shown;
        host.user().expectForm("frmFHPreShow", [&](QDialog& f) {
            auto& preview = static_cast<TfrmFHPreShow&>(f);
            EXPECT_EQ(f.windowTitle(), "批量导入分户结构预览");
            TClientDataSet* rows = preview.ui().grPreshow->DataSet();
            for (rows->First(); !rows->Eof(); rows->Next()) {
                auto v = [&](const char* name) { return rows->FieldByName(name).AsString(); };
                shown[QString::number(rows->FieldByName("FCCH_FWFHSN").AsInteger() - kBase)] =
                    v("FHSTATUS") + "|" + v("FH_WHOLE") + "|" + v("ZRCFH") + "|" + v("ExistFHT");
            }
            if (confirm) {
                // The answer must be waiting before the click, because committing asks for
                // confirmation.
                host.user().answer(true);
                preview.ui().btn_commit->click();
            }
            return 2;
        });
        // Shows the preview before it returns, so the driver above has to be queued first and
        // shown is filled by the next line.
        c.GetDetailHouse(*building, QString::number(kSurveyedBuilding));
        return shown;
    }

    // An unknown key gives an empty string, which matches none of the categories.
    QString status(const QString& key) const { return shown.value(key).section('|', 0, 0); }

    TestHost& host;
    TpcPresellApply c;
    TCQJY_SPF* building = nullptr;
    QMap<QString, QString> shown;
};

} // namespace

TEST(PermitSurveying, TheImportQueryGivesTheRoomTextsOracleGives) {
    TestHost host;
    Import w(host);
    // key, floor, room, area, structure, usage, display floor, prefix, suffix
    seed(host, {{1, 1, "11", 90, "x", "y", QString(), QString(), "A"},
                {2, 11, "1", 90, "x", "y", "", "", "A"},
                {3, 3, "01", 90, "x", "y", "0", "B", QString()},
                {4, 3, "02", 90, "x", "y", "3", "B", ""}});
    // Plan 61 belongs to unit 4, which makes it the one row with 有 in the last column.
    seedPlan(host, 61, 4, TestHost::nativeBlob("01"));
    const auto shown = w.run(false);
    EXPECT_EQ(shown.value("1"), "新增|11A|111|无");
    EXPECT_EQ(shown.value("2"), "新增|1A|111|无");
    EXPECT_EQ(shown.value("3"), "新增|B01|301|无");
    EXPECT_EQ(shown.value("4"), "新增|B302|302|有");
}

TEST(PermitSurveying, EachRegisterUnitGivesItsSurveyedUnitACategory) {
    // Starting from a register unit equal to the surveyed one, each case alters at most one thing
    // that decides the category, so a wrong result points at a single rule.
    struct Case {
        const char* what;
        bool spotSale;
        std::function<void(TCQJY_FWFHB&)> change; // of the register unit
        QString expected;
    };
    // 新增 means no register unit matches floor and room, 存在 that one matches with equal values, 修改
    // that a compared value differs, and 限制 that a flag bars the unit from being changed. Pre-sale
    // compares the predicted areas and spot sale the measured ones.
    const Case cases[] = {
        {"equal, areas with decimals", false, [](TCQJY_FWFHB&) {}, "存在"},
        {"predicted area", false, [](TCQJY_FWFHB& u) { u.Set("YCJZMJ_FWFHB", 91.56); }, "修改"},
        {"predicted shared area", false, [](TCQJY_FWFHB& u) { u.Set("YCFTMJ_FWFHB", 1); }, "修改"},
        {"predicted inner area", false, [](TCQJY_FWFHB& u) { u.Set("YCTNMJ_FWFHB", 1); }, "修改"},
        {"structure", false, [](TCQJY_FWFHB& u) { u.Set("FWHXJG", "两室一厅"); }, "修改"},
        {"usage", false, [](TCQJY_FWFHB& u) { u.Set("FWYT_FWFHB", "商业"); }, "修改"},
        {"display floor", false, [](TCQJY_FWFHB& u) { u.Set("DISPLAYLAYER", "2"); }, "修改"},
        {"a measured area does not count in pre-sale", false, [](TCQJY_FWFHB& u) { u.Set("JZMJ_FWFHB", 1); },
         "存在"},
        {"filed contract", false, [](TCQJY_FWFHB& u) { u.Set("YSHTBA_FLAG", 1); }, "限制"},
        {"confirmed rights", false, [](TCQJY_FWFHB& u) { u.Set("QQ_FLAG_FWFHB", 1); }, "限制"},
        {"seized", false, [](TCQJY_FWFHB& u) { u.Set("CF_FLAG_FWFHB", 1); }, "限制"},
        {"spot sale: filed contract compared", true, [](TCQJY_FWFHB& u) { u.Set("YSHTBA_FLAG", 1); }, "存在"},
        {"spot sale: measured area", true,
         [](TCQJY_FWFHB& u) {
             // In pre-sale this flag alone would give 限制. Here the comparison still takes place,
             // and 90.56 against the surveyed 90.55 shows that a difference of 0.01 is enough for
             // 修改.
             u.Set("YSHTBA_FLAG", 1);
             u.Set("JZMJ_FWFHB", 90.56);
         },
         "修改"},
        {"spot sale: a predicted area does not count", true, [](TCQJY_FWFHB& u) { u.Set("YCJZMJ_FWFHB", 1); },
         "存在"},
        {"room in another letter case", false, [](TCQJY_FWFHB& u) { u.Set("FH", "a1"); }, "存在"},
        {"deleted in this run", false, [](TCQJY_FWFHB& u) { u.SetRecordState(TBasicDTO::stDeleted); },
         "存在"},
        {"another room", false, [](TCQJY_FWFHB& u) { u.Set("FH", "A2"); }, "新增"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new host and building for each case keep flags and units of one case out of the next.
        TestHost host;
        Import w(host, k.spotSale);
        seed(host, {{1, 1, "A1"}});
        TCQJY_FWFHB* u = unit(*w.building, 1, "A1");
        k.change(*u);
        // Taken after the change and before the preview, as the reference for the check on the
        // count below.
        const int units = w.building->GetCQJY_FWFHBList().Count();
        w.shown = w.run(false);
        EXPECT_EQ(w.status("1"), k.expected);
        // A cancelled preview changes nothing.
        EXPECT_EQ(w.building->GetCQJY_FWFHBList().Count(), units);
        EXPECT_EQ(w.building->RecordState(), TBasicDTO::stLoaded);
    }
}

TEST(PermitSurveying, FloorOneRoomElevenAndFloorElevenRoomOneStayApart) {
    TestHost host;
    Import w(host);
    // Floor 1 room 11 and floor 11 room 1 both join to 111, so a match on the joined text would
    // confuse them. Unit 1 differs in area, unit 2 equals its register unit, and unit 3 has no
    // counterpart.
    seed(host, {{1, 1, "11", 95.5}, {2, 11, "1"}, {3, 1, "1"}});
    TCQJY_FWFHB* first = unit(*w.building, 1, "11");
    TCQJY_FWFHB* eleventh = unit(*w.building, 11, "1");
    w.shown = w.run(true);
    EXPECT_EQ(w.status("1"), "修改");
    EXPECT_EQ(w.status("2"), "存在");
    EXPECT_EQ(w.status("3"), "新增");
    // The surveyed area 95.5 plus the 1 that seed adds for the predicted value.
    EXPECT_EQ(first->AsString("YCJZMJ_FWFHB"), "96.5");
    EXPECT_EQ(first->AsInteger("FCCH_FWFHSN"), kBase + 1);
    // Still the 90.55 + 1 set by the helper; the 96.5 of the other unit has not reached it.
    EXPECT_EQ(eleventh->AsString("YCJZMJ_FWFHB"), "91.55");
    EXPECT_EQ(eleventh->RecordState(), TBasicDTO::stLoaded);
    // The two register units plus the new one for floor 1 room 1.
    EXPECT_EQ(w.building->GetCQJY_FWFHBList().Count(), 3);
}

TEST(PermitSurveying, AConfirmedImportAddsAndUpdatesUnitsAndTheBuildingTotals) {
    for (const bool spotSale : {false, true}) {
        SCOPED_TRACE(spotSale ? "spot sale" : "pre-sale");
        TestHost host;
        Import w(host, spotSale);
        // Unit 1 differs from its register unit, unit 2 meets one marked as deleted, unit 3 has
        // none and will be added, and unit 4 equals its register unit.
        seed(host, {{1, 1, "01", 100.25, "两室一厅", "商业", "1"},
                    {2, 1, "02", 100.25},
                    {3, 2, "01", 80.5, "三室两厅", "住宅", "2", "B", "A"},
                    {4, 1, "03", 100.25}});
        seedPlan(host, 61, 3, TestHost::nativeBlob("01"));
        TCQJY_FWFHB* changed = unit(*w.building, 1, "01");
        TCQJY_FWFHB* deleted = unit(*w.building, 1, "02", TBasicDTO::stDeleted);
        TCQJY_FWFHB* present = unit(*w.building, 1, "03", TBasicDTO::stLoaded, 100.25);
        // The unit has equal values in both modes, but in pre-sale the flag makes it restricted.
        // Either way the import must leave it alone, for two different reasons.
        present->Set("YSHTBA_FLAG", spotSale ? 0 : 1);
        w.shown = w.run(true);
        EXPECT_EQ(w.status("1"), "修改");
        EXPECT_EQ(w.status("2"), "修改");
        EXPECT_EQ(w.status("4"), spotSale ? "存在" : "限制");

        // The changed unit takes the surveyed texts and the areas of the mode.
        EXPECT_EQ(changed->RecordState(), TBasicDTO::stChanged);
        EXPECT_EQ(changed->AsString("FWHXJG") + changed->AsString("FWYT_FWFHB"), "两室一厅商业");
        // Pre-sale writes the predicted area, 100.25 + 1 = 101.25, and keeps the measured 90.55.
        // Spot sale writes the measured 100.25 and keeps the predicted 91.55.
        EXPECT_EQ(changed->AsString("JZMJ_FWFHB"), spotSale ? "100.25" : "90.55");
        EXPECT_EQ(changed->AsString("YCJZMJ_FWFHB"), spotSale ? "91.55" : "101.25");
        // Street, building, then display floor 1 and room 01.
        EXPECT_EQ(changed->AsString("FWZL_FWFHB"), "示范路8栋101");
        // The deleted unit is updated and stays deleted; the unchanged one is left.
        EXPECT_EQ(deleted->RecordState(), TBasicDTO::stDeleted);
        EXPECT_EQ(deleted->AsInteger("FCCH_FWFHSN"), kBase + 2);
        EXPECT_EQ(present->RecordState(), TBasicDTO::stLoaded);
        // Zero means the link to the surveyed unit was never set. The import does not write it for
        // a unit it leaves alone.
        EXPECT_EQ(present->AsInteger("FCCH_FWFHSN"), 0);

        const QList<TCQJY_FWFHB*> all = w.building->GetCQJY_FWFHBList().All();
        ASSERT_EQ(all.size(), 4);
        // The import appends, so the new unit comes after the three that were there before.
        const TCQJY_FWFHB* added = all.last();
        EXPECT_EQ(added->RecordState(), TBasicDTO::stNew);
        // A new unit has no register key yet, only the link to its surveyed unit.
        EXPECT_EQ(added->AsInteger("CQJY_FWFHSN"), 0);
        EXPECT_EQ(added->AsInteger("FCCH_FWFHSN"), kBase + 3);
        EXPECT_EQ(added->AsString("ZT"), "未确权未售");
        // Prefix B, display floor 2, room 01, suffix A.
        EXPECT_EQ(added->AsString("FH_WHOLE"), "B201A");
        EXPECT_EQ(added->AsString("FWZL_FWFHB"), "示范路8栋B201A");
        EXPECT_EQ(added->AsString("ExistFHT"), "有");
        // A new unit gets the measured area in pre-sale too, unlike a changed one, which keeps its
        // own.
        EXPECT_EQ(added->AsString("JZMJ_FWFHB"), "80.5");

        EXPECT_EQ(w.building->RecordState(), TBasicDTO::stChanged);
        // Totals over the live units: the changed, the present and the new one.
        const double changedArea = spotSale ? 100.25 : 90.55;
        EXPECT_DOUBLE_EQ(w.building->AsFloat("JZZMJ"), changedArea + 100.25 + 80.5);
        EXPECT_EQ(w.building->AsInteger("FWZTS"), 3);
    }
}

TEST(PermitSurveying, TheSearchWantsABuildingAndAValidResult) {
    TestHost host;
    Wizard w(host);
    // Puts the demo commission into a state whose survey result the import refuses.
    host.exec(QStringLiteral("update PLRM.FCCH_CHGL set YJ_FLAG=4 where FCCH_CHGLSN=%1")
                  .arg(host.demo().commissionSn));
    int searches = 0;
    auto pickFirst = [&](bool choose) {
        // choose is captured by value because the driver runs after pickFirst has returned. The
        // other names refer to variables of the test, which are still alive then.
        host.user().expectForm("frmDatumSearch", [&, choose](QDialog& d) {
            ++searches;
            EXPECT_EQ(d.windowTitle(), "房产测绘资料查询");
            if (!choose)
                return 2;
            d.findChild<QLineEdit*>("edSearchValue")->setText("%");
            d.findChild<QPushButton*>("btnSearch")->click();
            d.findChild<QPushButton*>("btnOK")->click();
            return 2;
        });
    };
    w.run([&](TfrmpermitregisterDev& f) {
        // Without a current building the button must stop at the message. No search is queued at
        // this point, as none should appear.
        w.c.CurSPF = nullptr;
        f.ui().btn_GetCH->click();
        EXPECT_EQ(texts(host.user()), QStringList{"导入分户结构提示|请选择相应分栋再点击导入测绘成果"});
        EXPECT_EQ(host.user().lastMessage().kind, "提示");

        TCQJY_SPF* building = w.c.PermitRecord()->GetCQJY_SPFList().Add();
        building->Set("SPFDH", "8栋");
        w.c.CurSPF = building;
        host.user().clearMessages();
        // The first search picks the refused result and the second cancels. Both are queued before
        // the click, because the button keeps showing the search until it gets a valid result or a
        // cancel.
        pickFirst(true);
        pickFirst(false);
        f.ui().btn_GetCH->click();
        EXPECT_EQ(searches, 2) << "the search is shown again";
        EXPECT_EQ(texts(host.user()), QStringList{"导入测绘成果提示|该状态不能做进行导入分户结构！"});
        EXPECT_TRUE(building->GetCQJY_FWFHBList().IsEmpty());
    });
}

TEST(PermitSurveying, PlansAndDrawingsOfAUnit) {
    TestHost host;
    Import w(host);
    // Surveyed unit 1 has a plan, unit 2 a row with a null blob, and unit 3 no row at all.
    seedPlan(host, 61, 1, TestHost::nativeBlob("89504E47"));
    seedPlan(host, 62, 2, "NULL");
    // This plan belongs to register unit 600 and is reached through the link table below. Its FT
    // is null, so the same unit has a plan to show but no drawing.
    ASSERT_TRUE(host.service().engine().executeNative(
        "INSERT INTO FCCH_FHT (FCCH_FHTSN, BH, FHT, FT) VALUES (71, 'F-71', " +
        TestHost::nativeBlob("89504E47") + ", NULL)"));
    ASSERT_TRUE(host.service().engine().executeNative(
        "INSERT INTO FCCH_FHT_FWFHB (FCCH_FHTSN, CQJY_FWFHSN, ID) VALUES (71, 600, 600)"));
    const QString work = TFrmFHT::WorkFileName();
    struct Case {
        const char* what;
        // Key relative to kBase, with 0 for a unit that has no surveyed counterpart.
        int surveyed;
        int unitKey;
        bool drawing;
        bool shown;
    };
    // The order matters for the second case: it follows one that showed a plan, so a plan left
    // over from the previous call would be noticed.
    const Case cases[] = {
        {"by its surveyed unit", 1, 0, false, true},
        {"a surveyed unit without a plan, right after one with a plan", 3, 0, false, false},
        {"a NULL blob", 2, 0, false, false},
        {"by its own key", 0, 600, false, true},
        {"neither", 0, 601, false, false},
        {"the drawing", 0, 600, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        host.user().clearMessages();
        // A new unit for each case, while the controller stays the same across all of them.
        TCQJY_FWFHB* u = unit(*w.building, 1, "01");
        u->Set("FCCH_FWFHSN", k.surveyed ? kBase + k.surveyed : 0);
        u->Set("CQJY_FWFHSN", k.unitKey);
        u->Set("FWZL_FWFHB", "示范路8栋101");
        w.c.CurFWFHB = u;
        // Set inside the driver, because the work file exists only while the form is open. A size
        // above zero shows that the plan was written before the form appeared.
        bool fileWhileShown = false;
        if (k.shown) {
            host.user().expectForm("FrmFHT", [&](QDialog& f) {
                EXPECT_EQ(f.windowTitle(), "示范路8栋101");
                fileWhileShown = QFileInfo(work).size() > 0;
                return 2;
            });
        }
        // Both calls work on CurFWFHB, so it has to be set first.
        k.drawing ? w.c.DoShowFT() : w.c.DoShowFHT();
        if (k.shown) {
            EXPECT_TRUE(fileWhileShown);
            EXPECT_TRUE(host.user().messages().empty());
        } else {
            EXPECT_EQ(texts(host.user()),
                      QStringList{k.drawing ? "房屋附图|对不起，当前分户没有测绘附图。"
                                            : "房屋分户图|对不起，当前分户没有测绘分户图。"});
            EXPECT_EQ(host.user().lastMessage().kind, "提示");
        }
        EXPECT_FALSE(QFileInfo::exists(work)) << "no work file stays behind";
    }
}

TEST(PermitSurveying, AFailingImportQueryIsToldAndChangesNothing) {
    TestHost host;
    Import w(host);
    // With its table renamed, the import query fails in the database.
    ASSERT_TRUE(
        host.service().engine().executeNative("ALTER TABLE FCCH_CQJY_FWFHB RENAME TO FCCH_CQJY_FWFHB_GONE"));
    unit(*w.building, 1, "01");
    // Called directly rather than through run, which would queue a preview that must not appear
    // here.
    w.c.GetDetailHouse(*w.building, QString::number(kSurveyedBuilding));
    ASSERT_EQ(host.user().messages().size(), 1u);
    EXPECT_EQ(host.user().lastMessage().kind, "error");
    EXPECT_FALSE(host.user().lastMessage().text.isEmpty());
    EXPECT_EQ(w.building->GetCQJY_FWFHBList().Count(), 1);
    EXPECT_EQ(w.building->RecordState(), TBasicDTO::stLoaded);
}

TEST(PermitSurveying, ABuildingRegisteredInTheWizardTakesTheDemoSurveyedUnitsAndIsStored) {
    TestHost host;
    host.loginDeveloper();
    host.exec("update PLRM.UM_APPVARIABLE set VARVALUE='是' where VARNAME='启用Velmar企业版测绘系统'");
    TpcPresellApply c;
    host.bind(c);
    TCQJY_YSXKZ& permit = *c.PermitRecord();
    // The permit and its account are built in memory without a loader, so their states are set by
    // hand.
    permit.SetRecordState(TBasicDTO::stNew);
    permit.GetCQJY_COMMUNITY().Set("ID", host.demo().communityId);
    permit.GetCQJY_COMMUNITY().Set("COMMUNITYNAME", host.demo().communityName);
    permit.Set("XMMC", "示范花园");
    permit.Set("XMZL", "示范路1号");
    TCQJY_PRESALEACCOUNT* account = permit.GetPRESALEACCOUNTList().Add();
    account->SetRecordState(TBasicDTO::stNew);
    account->Set("ACCOUNT", "6222");
    // Counted from the demo data instead of written as a number. It must be above zero, or the
    // later comparisons would hold with nothing imported.
    const int surveyed =
        host.count(QStringLiteral("select 1 from PLRM.FCCH_CQJY_SPF_FWFHB l, PLRM.FCCH_CQJY_SPF s "
                                  "where l.PARENTID=s.FCCH_SPFSN and s.SPFDH='1栋' and "
                                  "s.FCCH_CHGLSN=%1")
                       .arg(host.demo().commissionSn));
    ASSERT_GT(surveyed, 0);
    QStringList offered;
    bool planShown = false;
    host.user().expectForm("frmpermitregisterDev", [&](QDialog& form) {
        auto& f = static_cast<TfrmpermitregisterDev&>(form);
        const Ui::TfrmpermitregisterDev& u = f.ui();
        EXPECT_FALSE(u.btn_GetCH->isHidden());
        EXPECT_FALSE(u.btn_AddHouse->isEnabled());
        f.vqDJZHCtrl()->InitDJZH("预售许可证登记字", u.DJZH1W, u.DJZH2W, u.crbCheckDJZH,
                                 host.context().PublicFlag, &host.service(), true);
        c.FillForm(u.PageFirst, permit);
        c.FillForm(u.PageLast, permit);
        u.crbCheckDJZH->setChecked(false);
        u.DJZH2W->setText("0001");
        u.ComName->setText(host.demo().communityName);
        u.btn_Next->click();
        EXPECT_EQ(u.Page->currentIndex(), 1);

        // The driver for each dialog is queued just before the click that opens it, since the
        // click does not return until the dialog is closed.
        host.user().expectForm("frmAddridgepoleinfor", [&](QDialog& d) {
            auto& dialog = static_cast<TfrmAddridgepoleinfor&>(d);
            // The building is registered as 9栋 while the survey chosen below is for 1栋. The two
            // numbers need not agree, and the checks after the form can find the stored building
            // by its own number.
            dialog.ui().SPFDHW->setText("9栋");
            dialog.ui().btnOK->click();
            return 2;
        });
        u.btn_AddBuild->click();
        host.user().expectForm("frmDatumSearch", [&](QDialog& d) {
            d.findChild<QLineEdit*>("edSearchValue")->setText("%");
            d.findChild<QPushButton*>("btnSearch")->click();
            auto* grid = d.findChild<TSkinColorDBGrid*>("gdMain");
            TClientDataSet* rows = grid->DataSet();
            // Rows are noted in dataset order, so the position in this list is also the row to
            // select. If the wanted row is absent, indexOf gives -1 and the check on offered after
            // the form reports what was listed.
            for (rows->First(); !rows->Eof(); rows->Next())
                offered << rows->FieldByName("SPFDH").AsString() + "|" + rows->FieldByName("CHZT").AsString();
            grid->SetCurrentRow(static_cast<int>(offered.indexOf("1栋|有效")));
            d.findChild<QPushButton*>("btnOK")->click();
            return 2;
        });
        host.user().expectForm("frmFHPreShow", [&](QDialog& d) {
            host.user().answer(true);
            static_cast<TfrmFHPreShow&>(d).ui().btn_commit->click();
            return 2;
        });
        u.btn_GetCH->click();
        EXPECT_EQ(f.exHouse()->Count(), surveyed);

        // The unit whose surveyed plan the demo drew.
        for (int i = 0; i < f.exHouse()->Count(); ++i) {
            // The list holds plain records, so the cast relies on exHouse containing units. A unit
            // marked 有 becomes the current one, which is the unit btn_ViewFht then shows.
            auto* unit = static_cast<TCQJY_FWFHB*>(f.exHouse()->Record(i));
            unit->Set("SELL_AVG_PRICE", 6800);
            if (unit->AsString("ExistFHT") == "有")
                c.CurFWFHB = unit;
        }
        host.user().expectForm("FrmFHT", [&](QDialog&) {
            planShown = true;
            return 2;
        });
        u.btn_ViewFht->click();
        // Goes through the remaining pages, with a limit of three clicks in case a page refuses to
        // advance.
        for (int i = 0; i < 3 && form.result() == 0; ++i)
            u.btn_Next->click();
        return 2;
    });
    EXPECT_TRUE(c.ShowPreSellForm("申请")) << texts(host.user()).join("\n").toStdString();
    EXPECT_TRUE(offered.contains("1栋|有效")) << offered.join(",").toStdString();
    EXPECT_TRUE(planShown);
    // Each surveyed unit must be stored under the new building with its link to the survey, so the
    // count equals the one taken before the wizard opened.
    EXPECT_EQ(host.value("select count(*) from PLRM.DEV_FWFHB f, PLRM.DEV_SPF s, PLRM.DEV_SPF_FWFHB l where "
                         "l.PARENTID=s.CQJY_SPFSN and l.CHILDID=f.CQJY_FWFHSN and s.SPFDH='9栋' and "
                         "f.FCCH_FWFHSN is not null and f.ZX_FLAG_FWFHB=-2"),
              QString::number(surveyed));
    // The surveyed plan is now also stored as a plan of the register unit, linked by the unit's
    // own key.
    EXPECT_EQ(
        host.value("select count(*) from PLRM.FCCH_FHT f, PLRM.FCCH_FHT_FWFHB l, PLRM.DEV_FWFHB u where "
                   "l.FCCH_FHTSN=f.FCCH_FHTSN and l.CQJY_FWFHSN=u.CQJY_FWFHSN and f.FHT is not null"),
        "1");
    // The stored totals are compared with a sum and count over the stored units, so the check does
    // not depend on particular demo areas. nvl turns a sum over no rows into 0.
    EXPECT_EQ(
        host.value("select JZZMJ||'|'||FWZTS from PLRM.DEV_SPF where SPFDH='9栋'"),
        host.value("select nvl(sum(f.JZMJ_FWFHB),0)||'|'||count(*) from PLRM.DEV_FWFHB f, PLRM.DEV_SPF s, "
                   "PLRM.DEV_SPF_FWFHB l where l.PARENTID=s.CQJY_SPFSN and l.CHILDID=f.CQJY_FWFHSN and "
                   "s.SPFDH='9栋'"));
}
