/*
 * Drives the developer's pre-sale permit wizard through its widgets and checks what the user sees,
 * what the in-memory lists hold and, in the last test, what the database stores. Each test builds
 * a TestHost and a Wizard, seeds buildings, accounts or common parts with a chosen record state,
 * and opens the form with ShowPreSellForm. Forms are played by handlers handed to expectForm,
 * which must be queued before the click or call that opens the form. Widget values are read inside
 * the handler while the form is open; the lists are mostly checked after it has closed.
 */
#include "TestHost.h"
#include "applications/Form_PermitRegisterDev.h"
#include "applications/upcPresellApply.h"
#include "config/ProgramFolder.h"
#include "config/TIniFile.h"
#include "controls/TInstantExposer.h"
#include "controls/TSkinColorDBGrid.h"
#include "controls/TbsSkinDateEdit.h"
#include "controls/TvqDJZHControl.h"
#include "dialogs/Form_AddAccount.h"
#include "dialogs/Form_Public.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

const QString kHint = QStringLiteral("提示");
// These two GYLX values tell apart the parts that share HousePublicList: the first belongs to one
// building and is handled on page 1, the second is zone-wide and listed in the grid of page 3.
const QString kOneBuilding = QStringLiteral("本栋共有");
const QString kZone = QStringLiteral("建筑区划内");

// Keeps a reference to the host, so the TestHost must be declared before the Wizard and outlive
// it.
struct Wizard {
    explicit Wizard(TestHost& h) : host(h) {
        host.loginDeveloper();
        host.bind(c);
        TCQJY_COMMUNITY& community = c.PermitRecord()->GetCQJY_COMMUNITY();
        community.Set("ID", host.demo().communityId);
        community.Set("COMMUNITYNAME", host.demo().communityName);
    }

    // Runs the wizard on `page` with `steps`, then closes it by the window.
    void run(int page, const std::function<void(TfrmpermitregisterDev&)>& steps) {
        // The handler runs inside the ShowPreSellForm call below, so capturing steps by reference
        // is sound: run() has not returned yet. The static_cast relies on the form name alone to
        // give the right type.
        host.user().expectForm("frmpermitregisterDev", [&, page](QDialog& f) {
            auto& form = static_cast<TfrmpermitregisterDev&>(f);
            // Jumps to the page without going through btn_Next. The three refreshes that follow
            // bring records seeded before the form opened into its grids, and they must come
            // before steps, which select rows and count them.
            form.ui().Page->setCurrentIndex(page);
            c.RefreshBuild();
            c.RefreshAccount();
            c.RefreshHousePublic();
            steps(form);
            return 2;
        });
        c.ShowPreSellForm("申请");
    }

    // A key of 0 leaves CQJY_SPFSN unset, as for a building that has not been stored yet. The
    // state is set after the fields, so the test starts from exactly that state whatever Set does
    // to it.
    TCQJY_SPF* addBuilding(const QString& number, qint64 key, quint8 state) {
        TCQJY_SPF* b = c.PermitRecord()->GetCQJY_SPFList().Add();
        b->Set("SPFDH", number);
        if (key)
            b->Set("CQJY_SPFSN", key);
        b->SetRecordState(state);
        return b;
    }

    // keys and numbers run in parallel: entry i of each describes the same building. A blank or
    // "0" key leaves the number as the only way to find the building, and a zone-wide part may
    // pass two empty lists.
    TCQDJ_HOUSEPUBLIC* addPart(const QString& kind, const QStringList& keys, const QStringList& numbers,
                               quint8 state, const QString& owners = QString()) {
        TCQDJ_HOUSEPUBLIC* p = c.HousePublicList.Add();
        p->Set("GYLX", kind);
        p->Set("QTYZ", owners);
        p->SPFSNList.SetItems(keys);
        p->SPFDHList.SetItems(numbers);
        p->SetRecordState(state);
        return p;
    }

    TestHost& host;
    TpcPresellApply c;
};

// A grid that has no model yet counts as empty. selectRow has no such check and needs a model.
int rows(QAbstractItemView* grid) {
    return grid->model() ? grid->model()->rowCount() : 0;
}

void selectRow(QAbstractItemView* grid, int row) {
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

// The editor opens; the user reads the owners shown and commits (1) or cancels (2).
void queueEditor(TestHost& host, int result, QString* owners = nullptr) {
    // Captures by value because the handler runs after this function has returned. The string
    // behind owners must therefore still exist when the editor opens.
    host.user().expectForm("frmPublic", [=](QDialog& f) {
        if (owners)
            *owners = static_cast<TfrmPublic&>(f).ui().edtQTYZ->text();
        return result;
    });
}

// --- totals

struct UnitSpec {
    // UTF-8 bytes, turned into a QString with fromUtf8 when the unit is built.
    const char* usage;
    double area;
    quint8 state = TBasicDTO::stNew;
};

// Shipped keeps the options.ini found in the program folder, OwnTable replaces it with a file
// holding a single usage mapping, and None leaves no file at all.
enum class Ini { Shipped, OwnTable, None };

struct TotalsCase {
    const char* name;
    Ini ini;
    std::vector<UnitSpec> units;
    std::map<QString, QString> shown; // fields not listed show "0"
};

// Areas and unit counts alternate in pairs, one pair for the grand total and one for each usage
// group. The form's line edit for a field carries the field name plus "W".
const char* const kTotalFields[] = {
    "TOTALAREA", "TOTALHOUSECOUNT", "ZZJZMJ", "ZZTS",     "WORKAREA",  "WORKHOUSECOUNT", "SYYFJZMJ", "SYYFTS",
    "CKMJ",      "CKCOUNT",         "ZWJMJ",  "ZWJCOUNT", "OTHERAREA", "OTHERHOUSECOUNT"};

TEST(PermitTotals, PageTwoShowsTheTotalsOfLiveUnitsByTheUsageTable) {
    // In the second case the live areas add up to 10+20+30+40+5+6+7+8 = 126 over 8 units, and the
    // deleted 100 stays out. 工业, 阁楼 and the empty usage have no group of their own, so they make
    // up the other group: 6+7+8 = 21 over 3 units.
    const TotalsCase cases[] = {
        {"three residential units",
         Ini::Shipped,
         {{"住宅", 50.5}, {"住宅", 60.25}, {"住宅", 70}},
         {{"TOTALAREA", "180.75"}, {"TOTALHOUSECOUNT", "3"}, {"ZZJZMJ", "180.75"}, {"ZZTS", "3"}}},
        {"every usage of the shipped table, an unknown and an empty usage, a deleted unit",
         Ini::Shipped,
         {{"住宅", 10},
          {"办公", 20},
          {"商业", 30},
          {"车库", 40},
          {"储藏室", 5},
          {"工业", 6},
          {"阁楼", 7},
          {"", 8},
          {"住宅", 100, TBasicDTO::stDeleted}},
         {{"TOTALAREA", "126"},
          {"TOTALHOUSECOUNT", "8"},
          {"ZZJZMJ", "10"},
          {"ZZTS", "1"},
          {"WORKAREA", "20"},
          {"WORKHOUSECOUNT", "1"},
          {"SYYFJZMJ", "30"},
          {"SYYFTS", "1"},
          {"CKMJ", "40"},
          {"CKCOUNT", "1"},
          {"ZWJMJ", "5"},
          {"ZWJCOUNT", "1"},
          {"OTHERAREA", "21"},
          {"OTHERHOUSECOUNT", "3"}}},
        {"a table of its own: only what it maps counts",
         Ini::OwnTable,
         {{"公寓", 45.5}, {"住宅", 30}},
         {{"TOTALAREA", "75.5"},
          {"TOTALHOUSECOUNT", "2"},
          {"ZZJZMJ", "45.5"},
          {"ZZTS", "1"},
          {"OTHERAREA", "30"},
          {"OTHERHOUSECOUNT", "1"}}},
        {"no ini file",
         Ini::None,
         {{"住宅", 10}, {"商业", 20.5}},
         {{"TOTALAREA", "30.5"}, {"TOTALHOUSECOUNT", "2"}, {"OTHERAREA", "30.5"}, {"OTHERHOUSECOUNT", "2"}}},
    };
    for (const TotalsCase& k : cases) {
        SCOPED_TRACE(k.name);
        TestHost host;
        Wizard w(host);
        const QString ini = ProgramFolder::resolve("sys\\options.ini");
        // OwnTable removes the shipped file as well, so that no shipped mapping survives beside
        // the one written next.
        if (k.ini != Ini::Shipped) {
            ASSERT_TRUE(QFile::remove(ini));
        }
        if (k.ini == Ini::OwnTable) {
            // The usage is the key and the group it counts towards is the value. 公寓 thus adds its
            // 45.5 to the residential totals, while 住宅, which is no key in this table, puts its 30
            // into the other group.
            ASSERT_TRUE(TIniFile(ini).WriteString("房屋用途", "公寓", "住宅"));
        }
        // Units spread over two buildings.
        TCQJY_SPF* buildings[] = {w.addBuilding("1栋", 0, TBasicDTO::stNew),
                                  w.addBuilding("2栋", 0, TBasicDTO::stNew)};
        int i = 0;
        for (const UnitSpec& s : k.units) {
            // Units go to the two buildings in turn, so a total is right only if it adds up across
            // buildings. In the first case 50.5 and 70 land in 1栋 and 60.25 in 2栋, giving 180.75.
            TCQJY_FWFHB* u = buildings[i++ % 2]->GetCQJY_FWFHBList().Add();
            u->Set("FWYT_FWFHB", QString::fromUtf8(s.usage));
            u->Set("JZMJ_FWFHB", s.area);
            u->SetRecordState(s.state);
        }
        std::map<QString, QString> shown;
        w.run(2, [&](TfrmpermitregisterDev& f) {
            // Clearing the box first makes the click turn it on whatever its earlier state was.
            // setChecked does not emit clicked, so the click is the user action under test.
            f.ui().bcrCollect->setChecked(false);
            f.ui().bcrCollect->click();
            for (const char* field : kTotalFields)
                shown[field] = f.findChild<QLineEdit*>(QString::fromUtf8(field) + "W")->text();
        });
        for (const char* field : kTotalFields) {
            const auto it = k.shown.find(field);
            // A field missing from the case must show "0" rather than stay blank, so a unit
            // counted in the wrong group fails here too.
            EXPECT_EQ(shown[field], it == k.shown.end() ? QString("0") : it->second) << field;
        }
    }
}

// Setting the start date alone must move the end date. A start on 29 February has no counterpart a
// year later, so 2024-02-29 ends on 2025-02-28. Both cases use the same open form, which shows
// that a second change of the start is followed as well.
TEST(PermitValidity, TheEndFollowsTheStartByOneYear) {
    const struct {
        QDate start;
        QDate end;
    } cases[] = {{{2025, 3, 10}, {2026, 3, 10}}, {{2024, 2, 29}, {2025, 2, 28}}};
    TestHost host;
    Wizard w(host);
    w.run(0, [&](TfrmpermitregisterDev& f) {
        for (const auto& k : cases) {
            f.ui().YXQ_BW->SetDate(k.start);
            EXPECT_EQ(f.ui().YXQ_EW->Date(), k.end) << k.start.toString(Qt::ISODate).toStdString();
        }
    });
}

// --- the common part of a building

TEST(PermitBuildingCommonPart, RegisteringFindsTheBuildingsLivePartByKeyThenByNumber) {
    // Says how the part already in the list refers to building 1栋: by its key with a blank number,
    // by its number with key "0", not at all, or by its key but marked deleted.
    enum Prior { ByKey, ByNumber, OtherBuildingOnly, DeletedOnly };
    const struct {
        const char* name;
        Prior prior;
        const char* editorShows; // the owners of the part the editor opens
        int partsAfter;
    } cases[] = {
        {"found by key", ByKey, "键", 1},
        {"found by number", ByNumber, "号", 1},
        {"not found: a new part", OtherBuildingOnly, "", 2},
        {"a deleted part is not found: a new part", DeletedOnly, "", 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TestHost host;
        Wizard w(host);
        const qint64 key = host.demo().buildingSn.at(0);
        // The building has both a key and a number, so either could match. Each prior part below
        // carries at most one of them, which shows which lookup found it.
        w.addBuilding("1栋", key, TBasicDTO::stLoaded);
        TCQDJ_HOUSEPUBLIC* prior = nullptr;
        switch (k.prior) {
        case ByKey:
            prior = w.addPart(kOneBuilding, {QString::number(key)}, {""}, TBasicDTO::stLoaded, "键");
            break;
        case ByNumber:
            prior = w.addPart(kOneBuilding, {"0"}, {"1栋"}, TBasicDTO::stLoaded, "号");
            break;
        case OtherBuildingOnly:
            prior = w.addPart(kOneBuilding, {"999"}, {"2栋"}, TBasicDTO::stLoaded, "别");
            break;
        case DeletedOnly:
            prior = w.addPart(kOneBuilding, {QString::number(key)}, {""}, TBasicDTO::stDeleted, "删");
            break;
        }
        // Remembered because registering must leave the state of the prior part as it was, even
        // when the editor returns 1. Changing a zone-wide part behaves differently and marks it
        // changed.
        const quint8 priorState = prior->RecordState();
        QString shown;
        w.run(1, [&](TfrmpermitregisterDev& f) {
            queueEditor(host, 1, &shown);
            f.ui().btn_PublicReg->click();
        });
        EXPECT_EQ(shown, QString::fromUtf8(k.editorShows));
        ASSERT_EQ(w.c.HousePublicList.Count(), k.partsAfter);
        EXPECT_EQ(prior->RecordState(), priorState);
        if (k.partsAfter == 2) {
            const TCQDJ_HOUSEPUBLIC* made = w.c.HousePublicList.Items(1);
            EXPECT_EQ(made->RecordState(), TBasicDTO::stNew);
            EXPECT_EQ(made->AsString("GYLX"), kOneBuilding);
            // The new part names its building by number only. Its key entry stays blank even
            // though this building already has a key.
            EXPECT_EQ(made->SPFSNList.GetItems(), QStringList{""});
            EXPECT_EQ(made->SPFDHList.GetItems(), QStringList{"1栋"});
        }
    }
}

// Deleting depends on the state of the part: a new one is dropped from the list, while a stored
// one stays in it as stDeleted, so that the commit still knows about it. A building without a part
// only brings a message.
TEST(PermitBuildingCommonPart, DeletingTellsTheUserAndLeavesTheCommitTheStoredPart) {
    enum Prior { New, Stored, None };
    const struct {
        const char* name;
        Prior prior;
        const char* told;
        int partsAfter;
    } cases[] = {
        {"a new part leaves the list", New, "共有部分删除成功！", 0},
        {"a stored part is marked deleted", Stored, "共有部分删除成功！", 1},
        {"no part", None, "该栋没有共有部分！", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TestHost host;
        Wizard w(host);
        w.addBuilding("1栋", 0, TBasicDTO::stNew);
        // The building is new and has no key, so the part is found through the number 1栋.
        if (k.prior != None)
            w.addPart(kOneBuilding, {""}, {"1栋"}, k.prior == New ? TBasicDTO::stNew : TBasicDTO::stLoaded);
        w.run(1, [&](TfrmpermitregisterDev& f) { f.ui().btn_PublicDel->click(); });
        EXPECT_EQ(host.user().lastMessage().title, kHint);
        EXPECT_EQ(host.user().lastMessage().text, QString::fromUtf8(k.told));
        ASSERT_EQ(w.c.HousePublicList.Count(), k.partsAfter);
        if (k.partsAfter) {
            EXPECT_EQ(w.c.HousePublicList.Items(0)->RecordState(), TBasicDTO::stDeleted);
        }
    }
}

TEST(PermitBuildingCommonPart, RegisteringAgainAfterADeleteMakesANewPartThatASecondDeleteTakesAway) {
    TestHost host;
    Wizard w(host);
    w.addBuilding("1栋", 0, TBasicDTO::stNew);
    TCQDJ_HOUSEPUBLIC* stored = w.addPart(kOneBuilding, {""}, {"1栋"}, TBasicDTO::stLoaded, "旧");
    // Starts with a text no part has, so an editor that never opened can be told from one that
    // shows empty owners.
    QString shown = "unset";
    // The list goes from 1 part to 1 after the first delete, which only marks the stored part, to
    // 2 after registering, and back to 1 after the second delete, which drops the new part. The
    // middle count has to be taken inside the handler.
    int partsBetween = 0;
    w.run(1, [&](TfrmpermitregisterDev& f) {
        f.ui().btn_PublicDel->click();
        queueEditor(host, 1, &shown);
        f.ui().btn_PublicReg->click();
        partsBetween = w.c.HousePublicList.Count();
        f.ui().btn_PublicDel->click();
    });
    EXPECT_EQ(shown, "") << "the deleted part is not edited";
    EXPECT_EQ(partsBetween, 2);
    EXPECT_EQ((QStringList{host.user().messages().at(0).text, host.user().messages().at(1).text}),
              (QStringList{"共有部分删除成功！", "共有部分删除成功！"}));
    ASSERT_EQ(w.c.HousePublicList.Count(), 1);
    EXPECT_EQ(w.c.HousePublicList.Items(0), stored);
    EXPECT_EQ(stored->RecordState(), TBasicDTO::stDeleted);
}

// --- zone-wide common parts

TEST(PermitZoneCommonParts, AddChangeAndDeleteKeepTheGridOnLiveZoneWideParts) {
    TestHost host;
    Wizard w(host);
    w.addBuilding("1栋", 0, TBasicDTO::stNew);
    // Neither this part, which belongs to one building, nor the deleted 乙 may show in the grid, so
    // of the four seeded parts it starts with two rows.
    w.addPart(kOneBuilding, {""}, {"1栋"}, TBasicDTO::stNew);
    TCQDJ_HOUSEPUBLIC* loaded = w.addPart(kZone, {}, {}, TBasicDTO::stLoaded, "甲");
    TCQDJ_HOUSEPUBLIC* gone = w.addPart(kZone, {}, {}, TBasicDTO::stDeleted, "乙");
    TCQDJ_HOUSEPUBLIC* taken = w.addPart(kZone, {}, {}, TBasicDTO::stTakenOver, "丙");
    std::vector<int> gridRows;
    QString shown;
    w.run(3, [&](TfrmpermitregisterDev& f) {
        auto* grid = f.ui().OTHERBASEDBGrid;
        gridRows.push_back(rows(grid)); // 甲, 丙
        queueEditor(host, 1);
        f.ui().btn_AddPublic->click();
        gridRows.push_back(rows(grid)); // 甲, 丙, the new one
        selectRow(grid, 0);
        queueEditor(host, 2, &shown); // cancelled
        f.ui().btn_EditPublic->click();
        selectRow(grid, 1);
        f.ui().btn_DelPublic->click(); // taken over: leaves the list
        // With 丙 gone the new part has moved up to row 1. Rows shift after each delete, so the row
        // is selected again before the next one.
        selectRow(grid, 1);
        f.ui().btn_DelPublic->click(); // new: leaves the list
        selectRow(grid, 0);
        f.ui().btn_DelPublic->click(); // changed: marked deleted
        gridRows.push_back(rows(grid));
    });
    EXPECT_EQ(gridRows, (std::vector<int>{2, 3, 0}));
    EXPECT_EQ(shown, "甲");
    // Unlike deleting a building's part on page 1, deleting zone-wide parts shows the user no
    // message.
    EXPECT_TRUE(host.user().messages().empty());
    // Four seeded parts plus one added, less the two that left the list, make three. Index 0 is
    // the one-building part, which these buttons must not touch.
    ASSERT_EQ(w.c.HousePublicList.Count(), 3);
    EXPECT_EQ(w.c.HousePublicList.Items(1), loaded);
    EXPECT_EQ(loaded->RecordState(), TBasicDTO::stDeleted);
    EXPECT_EQ(w.c.HousePublicList.Items(2), gone);
    // Only the pointer value is compared; taken is not dereferenced once it has left the list.
    EXPECT_EQ(w.c.HousePublicList.IndexOf(taken), -1);
}

// The state turns to stChanged although the editor returns 2, so it does not depend on the user
// committing.
TEST(PermitZoneCommonParts, ChangingAStoredPartMarksItChangedEvenWhenTheEditorIsCancelled) {
    TestHost host;
    Wizard w(host);
    TCQDJ_HOUSEPUBLIC* part = w.addPart(kZone, {}, {}, TBasicDTO::stLoaded, "甲");
    w.run(3, [&](TfrmpermitregisterDev& f) {
        queueEditor(host, 2);
        selectRow(f.ui().OTHERBASEDBGrid, 0);
        f.ui().btn_EditPublic->click();
    });
    EXPECT_EQ(part->RecordState(), TBasicDTO::stChanged);
}

// Two stored zone-wide parts: one of the demo's building 1 with an item, one of another
// developer's building.
void seedStoredZoneParts(TestHost& host) {
    const DemoKeys other = host.addOtherDeveloper();
    host.exec("insert into PLRM.CQDJ_HOUSEPUBLIC (ID, SPFSNLIST, QTYZ, GYLX, CLASS, UPDATECOUNT) values "
              "(-701, '" +
              QString::number(host.demo().buildingSn.at(0)) +
              "', '本家业主', '建筑区划内', 'TCQDJ_HOUSEPUBLICDAO', 1)");
    host.exec("insert into PLRM.CQDJ_HOUSEPUBLIC (ID, SPFSNLIST, QTYZ, GYLX, CLASS, UPDATECOUNT) values "
              "(-702, '" +
              QString::number(other.buildingSn.at(0)) +
              "', '别家业主', '建筑区划内', 'TCQDJ_HOUSEPUBLICDAO', 1)");
    // This link row ties the part to its building: PARENTID is the building's key, the same value
    // the part carries as text in SPFSNLIST.
    host.exec("insert into PLRM.CQJY_SPF_REGOTHERBASE (ID, PARENTID, PARENTCLASS, CHILDID, CHILDCLASS, "
              "SEQUENCENO) values (-711, " +
              QString::number(host.demo().buildingSn.at(0)) +
              ", 'TCQJY_SPFDAO', -701, 'TCQDJ_HOUSEPUBLICDAO', 1)");
    host.exec("insert into PLRM.CQJY_SPF_REGOTHERBASE (ID, PARENTID, PARENTCLASS, CHILDID, CHILDCLASS, "
              "SEQUENCENO) values (-712, " +
              QString::number(other.buildingSn.at(0)) + ", 'TCQJY_SPFDAO', -702, 'TCQDJ_HOUSEPUBLICDAO', 1)");
    host.exec("insert into PLRM.CQDJ_HOUSEPUBLICDETAIL (ID, JZMC, JZMJ) values (-721, '门卫室', 12)");
    // The link row and the item row both use ID -721 but sit in different tables. PARENTID names
    // the part and CHILDID the item.
    host.exec(
        "insert into PLRM.CQDJ_PUBLIC_DETAIL (ID, PARENTID, PARENTCLASS, CHILDID, CHILDCLASS, "
        "SEQUENCENO) values (-721, -701, 'TCQDJ_HOUSEPUBLICDAO', -721, 'TCQDJ_HOUSEPUBLICDETAILDAO', 1)");
}

TEST(PermitZoneCommonParts, ASearchOffersTheEnterprisesOwnPartsAndTakesOneOverOnce) {
    TestHost host;
    Wizard w(host);
    seedStoredZoneParts(host);
    std::vector<int> offered;
    // The handler runs only when the search form opens, after this lambda has returned, so the
    // vector it fills belongs to the test itself.
    auto queueSearch = [&] {
        host.user().expectForm("frmDatumSearch", [&](QDialog& d) {
            // A bare % acts as a wildcard and rules out neither stored part. An offer of one row
            // therefore comes from the limit to the developer's own parts.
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
    w.run(3, [&](TfrmpermitregisterDev& f) {
        queueSearch();
        f.ui().btn_SearchPublic->click();
        // The second search still offers the part that was taken over. It is refused only when
        // chosen, which gives the single message and leaves the list at one part.
        queueSearch();
        f.ui().btn_SearchPublic->click();
        gridRows = rows(f.ui().OTHERBASEDBGrid);
    });
    EXPECT_EQ(offered, (std::vector<int>{1, 1})) << "another developer's part is not offered";
    ASSERT_EQ(host.user().messages().size(), 1u);
    EXPECT_EQ(host.user().lastMessage().title, kHint);
    EXPECT_EQ(host.user().lastMessage().text, "该共有部分信息已存在于下面列表之中！");
    EXPECT_EQ(gridRows, 1);
    ASSERT_EQ(w.c.HousePublicList.Count(), 1);
    const TCQDJ_HOUSEPUBLIC* part = w.c.HousePublicList.Items(0);
    EXPECT_EQ(part->AsString("ID"), "-701");
    EXPECT_EQ(part->AsString("QTYZ"), "本家业主");
    // A part found by the search is marked taken over rather than loaded. Deleting a part in that
    // state drops it from the list instead of marking it deleted, as the grid test above shows.
    EXPECT_EQ(part->RecordState(), TBasicDTO::stTakenOver);
    EXPECT_EQ(part->SPFSNList.GetItems(), QStringList{QString::number(host.demo().buildingSn.at(0))});
    // The items of the part come along when it is taken over, not just its own fields.
    ASSERT_EQ(part->GetDetailList().Count(), 1);
    EXPECT_EQ(part->GetDetailList().Items(0)->AsString("JZMC"), "门卫室");
}

// --- accounts

void queueAccount(TestHost& host, const QString& number, bool* stillOpen = nullptr) {
    host.user().expectForm("frmAddAccount", [=](QDialog& f) {
        const auto& u = static_cast<TfrmAddAccount&>(f).ui();
        u.BANKNAMEW->setText("示范银行");
        u.ACCOUNTNAMEW->setText("示范房地产");
        u.ACCOUNTW->setText(number);
        u.btnOK->click();
        if (stillOpen)
            *stillOpen = f.result() == 0;
        return 2;
    });
}

TEST(PermitAccounts, ANumberOfALiveOrADeletedAccountIsRefusedWithTheDialogOpen) {
    // A deleted account no longer shows in the grid but still blocks its number, so entering 6222
    // again is refused in both states.
    for (const quint8 state : {TBasicDTO::stLoaded, TBasicDTO::stDeleted}) {
        SCOPED_TRACE(state);
        TestHost host;
        Wizard w(host);
        TCQJY_PRESALEACCOUNT* a = w.c.PermitRecord()->GetPRESALEACCOUNTList().Add();
        a->Set("ACCOUNT", "6222");
        a->SetRecordState(state);
        bool stillOpen = false;
        w.run(0, [&](TfrmpermitregisterDev& f) {
            queueAccount(host, "6222", &stillOpen);
            f.ui().btnAddAccount->click();
        });
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(host.user().lastMessage().title, "监管金帐号提交提示");
        EXPECT_EQ(host.user().lastMessage().text, "监管金帐号不能重复！");
        EXPECT_EQ(w.c.PermitRecord()->GetPRESALEACCOUNTList().Count(), 1);
    }
}

TEST(PermitAccounts, AddingAndDeletingShowInTheGrid) {
    TestHost host;
    Wizard w(host);
    TCQJY_PRESALEACCOUNT* stored = w.c.PermitRecord()->GetPRESALEACCOUNTList().Add();
    stored->Set("ACCOUNT", "1000");
    stored->SetRecordState(TBasicDTO::stLoaded);
    std::vector<int> gridRows;
    // Starts as true, so the later check for false proves that the handler ran and that OK closed
    // the dialog.
    bool stillOpen = true;
    w.run(0, [&](TfrmpermitregisterDev& f) {
        auto* grid = f.ui().gdPresellCount;
        queueAccount(host, "2000", &stillOpen);
        f.ui().btnAddAccount->click();
        gridRows.push_back(rows(grid));
        // The stored account keeps row 0 and the added one follows it. Deleting the new one first
        // leaves the stored one at row 0 for the second delete.
        selectRow(grid, 1);
        f.ui().btnDelAccount->click(); // new: leaves the list
        gridRows.push_back(rows(grid));
        selectRow(grid, 0);
        f.ui().btnDelAccount->click(); // stored: marked deleted
        gridRows.push_back(rows(grid));
    });
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(gridRows, (std::vector<int>{2, 1, 0}));
    ASSERT_EQ(w.c.PermitRecord()->GetPRESALEACCOUNTList().Count(), 1);
    EXPECT_EQ(stored->RecordState(), TBasicDTO::stDeleted);
}

// --- the whole application, stored

TEST(PermitStory, ANewApplicationWithCommonPartsAndAnAccountIsStoredWithEveryRow) {
    TestHost host;
    Wizard w(host);
    TCQJY_YSXKZ& permit = *w.c.PermitRecord();
    permit.Set("XMMC", "示范花园二期");
    // The building starts without a key, so the test has to read the key back from the database
    // once the permit is stored.
    TCQJY_SPF* building = w.addBuilding("9栋", 0, TBasicDTO::stNew);
    for (const double area : {50.5, 60.25, 70.0}) {
        TCQJY_FWFHB* u = building->GetCQJY_FWFHBList().Add();
        u->Set("FH", QString::number(area));
        u->Set("FWYT_FWFHB", "住宅");
        u->Set("JZMJ_FWFHB", area);
        u->SetRecordState(TBasicDTO::stNew);
    }
    // The editor: owners, an item, and for a zone-wide part the building; then commit.
    QString item; // the first name of the first category, as the user leaves it
    // The handler copies owners and zone because it runs after this lambda has returned, and it
    // refers to host and item, which live in the test. The handlers for the inner dialogs are
    // queued from within the editor, each just before the click that opens its dialog.
    auto queueEditorCommit = [&](const QString& owners, bool zone) {
        host.user().expectForm("frmPublic", [=, &host, &item](QDialog& f) {
            const auto& u = static_cast<TfrmPublic&>(f).ui();
            u.edtQTYZ->setText(owners);
            if (zone) {
                host.user().expectForm("frmChooseBuild", [](QDialog& d) {
                    selectRow(d.findChild<TSkinColorDBGrid*>("grdBuild"), 0);
                    d.findChild<QPushButton*>("btnOK")->click();
                    return 2;
                });
                u.btnAddBuild->click();
            }
            host.user().expectForm("frmPublicDetail", [&](QDialog& d) {
                d.findChild<QComboBox*>("cbType")->setCurrentIndex(0);
                // Both editor rounds pick the first category and keep the name it offers, so item
                // ends up the same for both parts. The check of the stored parts relies on that.
                item = d.findChild<QComboBox*>("JZMCW")->currentText();
                d.findChild<QLineEdit*>("JZMJW")->setText("12");
                d.findChild<QLineEdit*>("SZWZW")->setText("1层");
                d.findChild<QLineEdit*>("BZW")->setText("值守");
                d.findChild<QPushButton*>("btnOK")->click();
                return 2;
            });
            u.btnAddDetail->click();
            // The commit asks for confirmation, so the answer must be waiting before the click.
            host.user().answer(true);
            u.btnCommit->click();
            return 2;
        });
    };
    QString totalShown;
    // Queues the form directly instead of using run(), because this test walks from page to page
    // with btn_Next and submits at the end.
    host.user().expectForm("frmpermitregisterDev", [&](QDialog& form) {
        auto& f = static_cast<TfrmpermitregisterDev&>(form);
        const Ui::TfrmpermitregisterDev& u = f.ui();
        f.vqDJZHCtrl()->InitDJZH("预售许可证登记字", u.DJZH1W, u.DJZH2W, u.crbCheckDJZH,
                                 host.context().PublicFlag, &host.service(), true);
        // The page is filled from the permit before the user's entries are typed, so that filling
        // cannot overwrite them.
        w.c.FillForm(u.PageFirst, permit);
        u.DJZH2W->setText("0001");
        u.ComName->setText(host.demo().communityName);
        queueAccount(host, "6222");
        u.btnAddAccount->click();
        u.btn_Next->click();
        w.c.RefreshBuild();
        queueEditorCommit("9栋业主", false);
        u.btn_PublicReg->click();
        u.btn_Next->click();
        u.bcrCollect->setChecked(true);
        // setChecked emits no clicked signal, so the totals are brought up to date by a direct
        // call here.
        w.c.AutoUpdateArea();
        totalShown = u.TOTALAREAW->text();
        u.btn_Next->click();
        queueEditorCommit("全体业主", true);
        u.btn_AddPublic->click();
        u.btn_Next->click();
        // The last btn_Next submits the application. If the form has closed itself, its own result
        // is passed on; if it is still open, 2 closes it as run() does.
        return form.result() == 0 ? 2 : form.result();
    });
    const bool stored = w.c.ShowPreSellForm("申请");
    QStringList told;
    for (const auto& m : host.user().messages())
        told << m.text;
    // Two confirmations, one for each editor, and the success message are all that may appear.
    // This check comes before the assertion on stored, so a failed submission also reports the
    // messages the user saw.
    EXPECT_EQ(told, (QStringList{"您是否确认要提交公共信息？", "您是否确认要提交公共信息？",
                                 "恭喜，预售许可证申请提交成功！"}));
    ASSERT_TRUE(stored);
    EXPECT_EQ(totalShown, "180.75");
    // Takes the highest key, so the newest permit is read if several share the name. An empty key
    // would break the queries built from it, hence the assertion that follows.
    const QString permitKey =
        host.value("select max(CQJY_YSXKZSN) from PLRM.CQJY_YSXKZ where XMMC='示范花园二期'");
    ASSERT_FALSE(permitKey.isEmpty());
    EXPECT_EQ(host.value("select TOTALAREA||'/'||ZZTS from PLRM.CQJY_YSXKZ where CQJY_YSXKZSN=" + permitKey),
              "180.75/3");
    EXPECT_EQ(
        host.column("select a.ACCOUNT from PLRM.CQJY_PRESALEACCOUNT a, PLRM.CQJY_YSXKZ_PRESALEACCOUNT r "
                    "where r.CHILDID=a.ID and r.PARENTID=" +
                    permitKey),
        QStringList{"6222"});
    // The permit's link row holds the building's ID, while common parts refer to a building by
    // CQJY_SPFSN, so the key is fetched through the join.
    const QString buildingKey = host.value("select s.CQJY_SPFSN from PLRM.CQJY_SPF s, PLRM.CQJY_YSXKZ_SPF r "
                                           "where r.CHILDID=s.ID and r.PARENTID=" +
                                           permitKey);
    ASSERT_FALSE(buildingKey.isEmpty());
    // The join gives one row for each item of a part, and each part was given exactly one item, so
    // two rows are expected. Both must hold the building's key in SPFSNLIST, although the building
    // had none when they were entered.
    QStringList parts = host.column("select p.GYLX||'|'||p.QTYZ||'|'||p.SPFSNLIST||'|'||d.JZMC from "
                                    "PLRM.CQDJ_HOUSEPUBLIC p, PLRM.CQDJ_PUBLIC_DETAIL l, "
                                    "PLRM.CQDJ_HOUSEPUBLICDETAIL d where l.PARENTID=p.ID and d.ID=l.CHILDID");
    // The query sets no order. Sorting goes by character code, which puts 建 before 本 and so the
    // zone-wide part first.
    parts.sort();
    EXPECT_EQ(parts, (QStringList{"建筑区划内|全体业主|" + buildingKey + "|" + item,
                                  "本栋共有|9栋业主|" + buildingKey + "|" + item}));
    // Both parts must also be linked to the building by its key, the zone-wide one through the
    // building chosen in its editor.
    EXPECT_EQ(host.column("select r.PARENTID from PLRM.CQJY_SPF_REGOTHERBASE r, PLRM.CQDJ_HOUSEPUBLIC p "
                          "where r.CHILDID=p.ID"),
              (QStringList{buildingKey, buildingKey}));
    // An empty item would match itself in the comparison of parts above, so this makes sure a real
    // name was stored.
    EXPECT_FALSE(item.isEmpty());
}

} // namespace
