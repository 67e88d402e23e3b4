/*
 * Tests of how a developer's first-registration wizard handles the common parts of buildings:
 * taking them over with a picked building, then searching, adding, changing and deleting them. Reg
 * seeds parts straight into the PLRM tables, and its run opens the wizard under scripted dialogs
 * and hands controller and form to the test's drive while the form is open. Drives click buttons
 * or call the controller, then copy states, grid rows and owners into variables of the test, which
 * are mostly compared after the wizard has closed. The answer to a dialog has to be queued before
 * the click that opens it.
 */
#include "TestHost.h"
#include "applications/Form_RightsRegistryDev.h"
#include "applications/upcFirstRegApply.h"
#include "config/TpcConfigXML.h"
#include "controls/TInstantExposer.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/DemoData.h"
#include "data/TClientDataSet.h"
#include "dialogs/Form_Public.h"
#include "model/DomainRecords.h"
#include "search/TSearch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

const QString kHint = "提示";
// This and kZone are GYLX values. A kZone part takes a row in OTHERBASEDBGrid, while a
// kOneBuilding part is held in PublicParts without a row there and is reached through
// btn_PublicReg and btn_PublicDel for the current building.
const QString kOneBuilding = "本栋共有";
const QString kZone = "建筑区划内";
const QString kGroup = "开发商通用资料查询数据集";

using Drive = std::function<void(TpcFirstRegApply&, TfrmRightsRegistryDev&)>;

// A grid without a model counts as empty; selectRow has no such guard and needs a model.
int rows(QAbstractItemView* grid) {
    return grid->model() ? grid->model()->rowCount() : 0;
}

// The edit and delete buttons of the zone grid work on its current row, so tests call this right
// before clicking them.
void selectRow(QAbstractItemView* grid, int row) {
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

// A logged-in developer and the wizard run on it.
struct Reg {
    Reg() { host.loginDeveloper(); }

    QString key(int building) const { return QString::number(host.demo().buildingSn.at(building)); }

    // A stored part with its items, linked to the buildings given by index.
    void seedPart(int id, const QString& kind, const QString& owners, const QList<int>& buildings,
                  const QStringList& items) {
        // The buildings are stored twice: as a comma-joined list in SPFSNLIST and as link rows. A
        // part over buildings 0 and 1 gets both keys in the list and two calls of link.
        QStringList keys;
        for (int b : buildings)
            keys << key(b);
        host.exec(QString("insert into PLRM.CQDJ_HOUSEPUBLIC (ID, SPFSNLIST, QTYZ, GYLX, CLASS, UPDATECOUNT) "
                          "values (%1, '%2', '%3', '%4', 'TCQDJ_HOUSEPUBLICDAO', 1)")
                      .arg(QString::number(id), keys.join(','), owners, kind));
        for (int b : buildings)
            link(b, id);
        int n = 0;
        for (const QString& item : items) {
            // Item IDs count down from ten times the part's ID: -801 gives -8010, -8011 and so on.
            // A part may have at most ten items, since an eleventh would get -8020, the first item
            // ID of part -802.
            const QString itemId = QString::number(id * 10 - n++);
            host.exec(
                QString("insert into PLRM.CQDJ_HOUSEPUBLICDETAIL (ID, JZMC, JZMJ) values (%1, '%2', 10)")
                    .arg(itemId, item));
            // The item's ID serves as the link row's own ID and as its CHILDID, so one number is
            // enough for both tables.
            host.exec(QString("insert into PLRM.CQDJ_PUBLIC_DETAIL (ID, PARENTID, PARENTCLASS, CHILDID, "
                              "CHILDCLASS, SEQUENCENO) values (%1, %2, 'TCQDJ_HOUSEPUBLICDAO', %1, "
                              "'TCQDJ_HOUSEPUBLICDETAILDAO', 1)")
                          .arg(itemId, QString::number(id)));
        }
    }

    void link(int building, int id) {
        // The link ID is derived like the item IDs: part -803 in buildings 0 and 1 gets -80300 and
        // -80301. Indexes must stay below 100, or the links of neighbouring parts would collide.
        host.exec(
            QString("insert into PLRM.CQJY_SPF_REGOTHERBASE (ID, PARENTID, PARENTCLASS, CHILDID, "
                    "CHILDCLASS, SEQUENCENO) values (%1, %2, 'TCQJY_SPFDAO', %3, 'TCQDJ_HOUSEPUBLICDAO', 1)")
                .arg(QString::number(id * 100 - building), key(building), QString::number(id)));
    }

    // Prepares the wizard's building search by hand: it loads the definitions of kGroup, ties the
    // TSearch to the form's controls, and searches for building numbers matching "%". The rows
    // found land in SearchData, where pick looks them up, so this has to run before any pick.
    static void setUpSearch(TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
        const auto& u = f.ui();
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
    }

    static void pick(TpcFirstRegApply& c, const QString& number) {
        // A failed ASSERT leaves pick and not the calling test, so the drive would go on without
        // the building; the number is printed to show which one was not found.
        ASSERT_TRUE(c.SearchData->Locate("SPFDH", number)) << number.toStdString();
        c.DoAddFromSearch();
    }

    // A building of the application (not picked) made current.
    static TCQJY_SPF* addBuilding(TpcFirstRegApply& c, const QString& number, qint64 sn) {
        TCQJY_SPF* b = c.ApplyRecord()->GetCQJY_SPFList().Add();
        b->Set("SPFDH", number);
        b->Set("CQJY_SPFSN", sn);
        b->SetRecordState(TBasicDTO::stTakenOver);
        // The building added last is the current one. Tests that add several rely on this order
        // when they use the buttons for the current building's part.
        c.CurBuilding = b;
        return b;
    }

    // Puts a part into the controller's list without database or grid. Keys and numbers are
    // parallel lists: the same position in both stands for the same building. Zone parts added
    // this way need RefreshHousePublic before the grid shows them.
    static TCQDJ_HOUSEPUBLIC* addPart(TpcFirstRegApply& c, const QString& kind, const QStringList& keys,
                                      const QStringList& numbers, quint8 state, const QString& owners = "") {
        TCQDJ_HOUSEPUBLIC* p = c.PublicParts.Add();
        p->Set("GYLX", kind);
        p->Set("QTYZ", owners);
        p->SPFSNList.SetItems(keys);
        p->SPFDHList.SetItems(numbers);
        p->SetRecordState(state);
        return p;
    }

    // The editor opens; the user reads the owners shown and returns (1 OK, 2 cancel).
    void queueEditor(int result, QString* owners = nullptr) {
        // Captured by value because the callback runs after queueEditor has returned. The string
        // behind owners is still the caller's and must live until the editor has opened.
        host.user().expectForm("frmPublic", [=](QDialog& f) {
            if (owners)
                *owners = static_cast<TfrmPublic&>(f).ui().edtQTYZ->text();
            return result;
        });
    }

    void run(const Drive& drive) {
        // The controller lives for this one call, so a drive must copy out what the test wants to
        // check later; pointers to its parts must not be used after run.
        TpcFirstRegApply c;
        host.bind(c);
        host.user().expectForm("frmSelectQQType", [](QDialog&) { return 1; });
        // The drive runs inside this callback, while the registry form is open, and the 2 returned
        // afterwards closes the wizard without confirming it. Further dialogs queued by the drive
        // are met while this one is still open.
        host.user().expectForm("frmRightsRegistryDev", [&](QDialog& d) {
            auto& f = static_cast<TfrmRightsRegistryDev&>(d);
            setUpSearch(c, f);
            drive(c, f);
            return 2;
        });
        c.ShowHouseRegForm();
    }

    static std::map<QString, QPair<int, int>> held(const TpcFirstRegApply& c) {
        std::map<QString, QPair<int, int>> out; // ID: state, item count
        // Deleted parts that are kept for the commit are listed too, with their state, whereas
        // parts dropped from the list are missing from the map.
        for (const TCQDJ_HOUSEPUBLIC* p : c.PublicParts.All())
            out[p->AsString("ID")] = {p->RecordState(), static_cast<int>(p->GetDetailList().Count())};
        return out;
    }

    TestHost host;
};

} // namespace

// Each case picks its buildings from the search result and compares the parts held with the rows
// of the zone grid. The pairs in held are record state and item count; 3 is the state a part has
// after a plain pick.
TEST(FirstRegCommonParts, APickTakesOverThePreSalePartsOnce) {
    const struct {
        const char* story;
        std::function<void(Reg&)> seed;
        QStringList picks;
        std::map<QString, QPair<int, int>> held;
        int zoneRows;
        bool deleteAndPickAgain = false;
    } cases[] = {
        {"no pre-sale parts", [](Reg&) {}, {"1栋"}, {}, 0},
        {"two parts with items",
         [](Reg& t) {
             // Both parts are held, with two items and one, but zoneRows is 1 because only -802 is
             // a zone part.
             t.seedPart(-801, kOneBuilding, "本栋业主", {0}, {"电梯机房", "楼梯间"});
             t.seedPart(-802, kZone, "全体业主", {0}, {"门卫室"});
         },
         {"1栋"},
         {{"-801", {3, 2}}, {"-802", {3, 1}}},
         1},
        {"two buildings sharing a part",
         [](Reg& t) {
             // Both picks bring -803. The second one finds it already held, so one entry and one
             // grid row are expected, not two.
             t.seedPart(-803, kZone, "全体业主", {0, 1}, {"会所"});
         },
         {"1栋", "2栋"},
         {{"-803", {3, 1}}},
         1},
        {"a building deleted and picked again",
         [](Reg& t) {
             // After the second pick -801 is back in state 3 with its two items, as after a first
             // pick. Part -802 stayed in the grid through the deletion and ends in state 1, which
             // is stChanged.
             t.seedPart(-801, kOneBuilding, "本栋业主", {0}, {"电梯机房", "楼梯间"});
             t.seedPart(-802, kZone, "全体业主", {0}, {"门卫室"});
         },
         {"1栋"},
         // Nothing taken over twice; the zone part lost and regained the building's entry.
         {{"-801", {3, 2}}, {"-802", {1, 1}}},
         1,
         true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.story);
        Reg r;
        k.seed(r);
        // A count of -1 cannot come from a grid, so a drive that stops early at a failed ASSERT is
        // not mistaken for an empty grid.
        int zoneRows = -1;
        std::map<QString, QPair<int, int>> got;
        r.run([&](TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
            for (const QString& number : k.picks)
                Reg::pick(c, number);
            if (k.deleteAndPickAgain) {
                ASSERT_TRUE(c.BuildingData->Locate("cqjy_spfsn", r.key(0)));
                // The deletion asks the user first, so the yes has to be waiting before DoDelBuild
                // is called.
                r.host.user().answer(true);
                c.DoDelBuild();
                EXPECT_EQ(rows(f.ui().OTHERBASEDBGrid), 1) << "the zone part keeps its other entries";
                Reg::pick(c, "1栋");
            }
            zoneRows = rows(f.ui().OTHERBASEDBGrid);
            got = Reg::held(c);
            // The items keep the state loaded although the part that holds them is taken over or
            // changed.
            for (const TCQDJ_HOUSEPUBLIC* p : c.PublicParts.All())
                for (const TCQDJ_HOUSEPUBLICDETAIL* item : p->GetDetailList().All())
                    EXPECT_EQ(item->RecordState(), TBasicDTO::stLoaded);
        });
        EXPECT_EQ(got, k.held);
        EXPECT_EQ(zoneRows, k.zoneRows);
    }
}

// The search for the current building's part goes through the parallel lists. In the first case
// key 11 matches at the second position, without any numbers; in the second case the keys are ""
// and "0", so the number 1栋 decides. In the third neither matches and the editor opens for a new,
// empty part.
TEST(FirstRegCommonParts, TheCurrentBuildingsPartIsFoundByKeyElseByNumber) {
    const struct {
        const char* story;
        QStringList keys, numbers;
        bool found;
    } cases[] = {
        {"by key", {"12", "11"}, {"", ""}, true},
        {"by number when the key is empty or 0", {"", "0"}, {"2栋", "1栋"}, true},
        {"another building's part", {"12"}, {"2栋"}, false},
    };
    for (const auto& k : cases) {
        for (const int result : {1, 2}) {
            SCOPED_TRACE(std::string(k.story) + (result == 1 ? ", confirmed" : ", cancelled"));
            Reg r;
            QString shown;
            TCQDJ_HOUSEPUBLIC* part = nullptr;
            std::map<QString, QPair<int, int>> got;
            qsizetype count = 0;
            r.run([&](TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
                Reg::addBuilding(c, "2栋", 12);
                // Added last, so 1栋 with key 11 is the current building and 2栋 is the one that
                // must not match.
                Reg::addBuilding(c, "1栋", 11);
                part = Reg::addPart(c, kOneBuilding, k.keys, k.numbers, TBasicDTO::stLoaded, "本栋业主");
                r.queueEditor(result, &shown);
                f.ui().btn_PublicReg->click();
                count = c.PublicParts.Count();
                if (k.found) {
                    // Confirming marks a stored part as changed even though the script altered no
                    // text; cancelling leaves it loaded.
                    EXPECT_EQ(part->RecordState(), result == 1 ? TBasicDTO::stChanged : TBasicDTO::stLoaded);
                } else if (count == 2) {
                    EXPECT_EQ(c.PublicParts.Items(1)->SPFDHList.GetItems(), QStringList{"1栋"});
                }
            });
            EXPECT_EQ(shown, k.found ? "本栋业主" : "");
            // Read as (found or cancelled) ? 1 : 2. The count grows in a single combination: no
            // part was found and the editor was confirmed.
            EXPECT_EQ(count, k.found || result == 2 ? 1 : 2) << "a new part is kept only when confirmed";
        }
    }
}

// What a deletion does depends on the state: new and taken-over parts leave the list, while stored
// ones stay in it with state 2 so that the commit can delete them.
TEST(FirstRegCommonParts, DeletingOneBuildingAndZoneParts) {
    Reg r;
    std::vector<QString> texts;
    QStringList zoneOwners;
    std::map<QString, int> states;
    r.run([&](TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
        const auto& u = f.ui();
        Reg::addBuilding(c, "1栋", 11);
        Reg::addPart(c, kOneBuilding, {"11"}, {"1栋"}, TBasicDTO::stNew, "新本栋");
        u.btn_PublicDel->click(); // new: removed
        Reg::addBuilding(c, "2栋", 12);
        Reg::addPart(c, kOneBuilding, {"12"}, {"2栋"}, TBasicDTO::stLoaded, "存本栋");
        u.btn_PublicDel->click(); // stored: deleted
        u.btn_PublicDel->click(); // nothing left for 2栋
        for (const auto& [owner, state] :
             std::vector<std::pair<QString, quint8>>{{"新区划", TBasicDTO::stNew},
                                                     {"找到区划", TBasicDTO::stTakenOver},
                                                     {"存区划", TBasicDTO::stLoaded},
                                                     {"留区划", TBasicDTO::stChanged}})
            Reg::addPart(c, kZone, {}, {}, state, owner);
        // The four parts went into PublicParts directly, so the grid and ShownZoneParts know them
        // only after this refresh.
        c.RefreshHousePublic();
        for (int i = 0; i < 3; ++i) {
            // Row 0 each time, because the deleted part leaves the grid and the next one moves up.
            // Three rounds take the new, the found and the stored part; the changed one remains.
            selectRow(u.OTHERBASEDBGrid, 0);
            u.btn_DelPublic->click();
        }
        for (const TCQDJ_HOUSEPUBLIC* p : c.ShownZoneParts)
            zoneOwners << p->AsString("QTYZ");
        EXPECT_EQ(rows(u.OTHERBASEDBGrid), 1);
        for (const TCQDJ_HOUSEPUBLIC* p : c.PublicParts.All())
            states[p->AsString("QTYZ")] = p->RecordState();
    });
    for (const auto& m : r.host.user().messages()) {
        EXPECT_EQ(m.title, kHint);
        texts.push_back(m.text);
    }
    // Exactly three texts, from the three clicks on btn_PublicDel. The three deletions in the zone
    // grid show no message.
    EXPECT_EQ(texts,
              (std::vector<QString>{"共有部分删除成功！", "共有部分删除成功！", "该栋没有共有部分！"}));
    EXPECT_EQ(zoneOwners, QStringList{"留区划"});
    // The new and the taken-over part are gone altogether. State 1 is the stChanged that 留区划 was
    // given and has kept.
    EXPECT_EQ(states, (std::map<QString, int>{{"存本栋", 2}, {"存区划", 2}, {"留区划", 1}}));
}

TEST(FirstRegCommonParts, ASearchOffersOwnZonePartsOnceAndAnEditOfOneIsWritten) {
    Reg r;
    const DemoKeys other = r.host.addOtherDeveloper();
    r.seedPart(-701, kZone, "本家业主", {0, 1}, {"门卫室"});
    // Written out here because seedPart takes its buildings from the demo developer by index and
    // cannot reach those of the other developer.
    r.host.exec(
        QString("insert into PLRM.CQDJ_HOUSEPUBLIC (ID, SPFSNLIST, QTYZ, GYLX, CLASS, UPDATECOUNT) values "
                "(-702, '%1', '别家业主', '建筑区划内', 'TCQDJ_HOUSEPUBLICDAO', 1)")
            .arg(QString::number(other.buildingSn.at(0))));
    r.host.exec(
        QString("insert into PLRM.CQJY_SPF_REGOTHERBASE (ID, PARENTID, PARENTCLASS, CHILDID, CHILDCLASS, "
                "SEQUENCENO) values (-70200, %1, 'TCQJY_SPFDAO', -702, 'TCQDJ_HOUSEPUBLICDAO', 1)")
            .arg(QString::number(other.buildingSn.at(0))));
    std::vector<int> offered;
    auto queueSearch = [&] {
        // Records how many parts the dialog offers before taking the first. Part -701 is linked to
        // two buildings and must still appear as one row.
        r.host.user().expectForm("frmDatumSearch", [&](QDialog& d) {
            d.findChild<QLineEdit*>("edSearchValue")->setText("%");
            d.findChild<QPushButton*>("btnSearch")->click();
            auto* grid = d.findChild<TSkinColorDBGrid*>();
            offered.push_back(rows(grid));
            selectRow(grid, 0);
            d.findChild<QPushButton*>("btnOK")->click();
            return 2;
        });
    };
    int gridRows = 0;
    int stateFound = -1;
    QStringList keys;
    qsizetype items = 0;
    int stateEdited = -1;
    r.run([&](TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
        // The part's buildings are in the application, held without a pick.
        Reg::addBuilding(c, "1栋", r.host.demo().buildingSn.at(0));
        Reg::addBuilding(c, "2栋", r.host.demo().buildingSn.at(1));
        queueSearch();
        f.ui().btn_SearchPublic->click();
        gridRows = rows(f.ui().OTHERBASEDBGrid);
        ASSERT_EQ(c.PublicParts.Count(), 1);
        const TCQDJ_HOUSEPUBLIC* part = c.PublicParts.Items(0);
        stateFound = part->RecordState();
        keys = part->SPFSNList.GetItems();
        items = part->GetDetailList().Count();
        // The second search still offers the part, but taking it again brings the message checked
        // below and no second row.
        queueSearch();
        f.ui().btn_SearchPublic->click();
        selectRow(f.ui().OTHERBASEDBGrid, 0);
        r.queueEditor(1);
        f.ui().btn_EditPublic->click();
        stateEdited = c.PublicParts.Items(0)->RecordState();
    });
    EXPECT_EQ(offered, (std::vector<int>{1, 1})) << "another developer's part is not offered";
    ASSERT_EQ(r.host.user().messages().size(), 1u);
    EXPECT_EQ(r.host.user().lastMessage().title, kHint);
    EXPECT_EQ(r.host.user().lastMessage().text, "该共有部分信息已存在于下面列表之中！");
    EXPECT_EQ(gridRows, 1);
    EXPECT_EQ(stateFound, TBasicDTO::stTakenOver);
    // The found part carries the keys of both its buildings, in the order in which they were
    // seeded.
    EXPECT_EQ(keys, (QStringList{r.key(0), r.key(1)}));
    EXPECT_EQ(items, 1);
    EXPECT_EQ(stateEdited, TBasicDTO::stChanged) << "a found part the user changed is written";
}

// The user's whole round on the picked building's parts; the records left are what the commit gets.
TEST(FirstRegCommonParts, ChangesOnPickedPartsReachTheRecords) {
    Reg r;
    r.seedPart(-801, kOneBuilding, "本栋业主", {0}, {"电梯机房"});
    r.seedPart(-802, kZone, "全体业主", {0}, {"门卫室"});
    std::map<QString, QPair<int, int>> got;
    std::map<QString, QString> owners; // ID or "new": owners
    r.run([&](TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
        const auto& u = f.ui();
        Reg::pick(c, "1栋");
        // The building's own part, changed in the editor and committed.
        r.host.user().expectForm("frmPublic", [&](QDialog& d) {
            auto& form = static_cast<TfrmPublic&>(d);
            form.ui().edtQTYZ->setText("本栋全体业主");
            // The commit button asks for confirmation, so the answer is queued before the click.
            r.host.user().answer(true);
            form.ui().btnCommit->click();
            return 2;
        });
        u.btn_PublicReg->click();
        // A zone part added, then the taken-over zone part changed, the added one deleted.
        r.queueEditor(1);
        u.btn_AddPublic->click();
        EXPECT_EQ(rows(u.OTHERBASEDBGrid), 2);
        selectRow(u.OTHERBASEDBGrid, 0);
        r.queueEditor(1);
        u.btn_EditPublic->click();
        // Row 0 is the taken-over part and row 1 the one just added. The added part is new, so
        // deleting it leaves no record behind.
        selectRow(u.OTHERBASEDBGrid, 1);
        u.btn_DelPublic->click();
        EXPECT_EQ(rows(u.OTHERBASEDBGrid), 1);
        u.btn_PublicDel->click();
        got = Reg::held(c);
        for (const TCQDJ_HOUSEPUBLIC* p : c.PublicParts.All())
            owners[p->AsString("ID")] = p->AsString("QTYZ");
    });
    // Part -801 was changed before it was deleted, so it stays with state 2 instead of dropping
    // out as an untouched taken-over part does. It also keeps the new owners text.
    EXPECT_EQ(got, (std::map<QString, QPair<int, int>>{{"-801", {2, 1}}, {"-802", {1, 1}}}));
    EXPECT_EQ(owners["-801"], "本栋全体业主");
    EXPECT_TRUE(r.host.user().sawText("共有部分删除成功！"));
}

TEST(FirstRegCommonParts, AFoundPartThatCannotBeReadAddsNothing) {
    Reg r;
    r.seedPart(-701, kZone, "本家业主", {0}, {"门卫室"});
    qsizetype count = -1;
    r.run([&](TpcFirstRegApply& c, TfrmRightsRegistryDev& f) {
        r.host.user().expectForm("frmDatumSearch", [&](QDialog& d) {
            d.findChild<QLineEdit*>("edSearchValue")->setText("%");
            d.findChild<QPushButton*>("btnSearch")->click();
            selectRow(d.findChild<TSkinColorDBGrid*>(), 0);
            // Gone from the register while the dialog was open.
            r.host.exec("delete from PLRM.CQDJ_HOUSEPUBLIC where ID = -701");
            d.findChild<QPushButton*>("btnOK")->click();
            return 2;
        });
        f.ui().btn_SearchPublic->click();
        count = c.PublicParts.Count();
    });
    EXPECT_EQ(r.host.user().lastMessage().title, kHint);
    EXPECT_EQ(r.host.user().lastMessage().text, "共有部分信息获取失败！请重试");
    EXPECT_EQ(count, 0);
}
