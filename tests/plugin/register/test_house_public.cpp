/*
 * Tests the editor of common building parts, mostly as a wizard uses it: a record and a list of
 * buildings go in, a scripted user edits them in the window, and the caller takes the result over
 * only after a true return. The helpers at the top queue a driver for each dialog before clicking
 * the button that opens it, since the click returns only when the dialog has closed. Expectations
 * follow the record states: 0 for new, 1 for changed, 2 for deleted and 3 for loaded. Other tests
 * open the editor standalone by key, where linked buildings come from the database and a commit is
 * refused.
 */
#include "TestHost.h"
#include "controls/TSkinColorDBGrid.h"
#include "controls/TbsSkinDateEdit.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_ChooseBuild.h"
#include "dialogs/Form_Public.h"
#include "dialogs/Form_PublicDetail.h"
#include "register/upcHousePublicDev.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

const QString kIncomplete = QStringLiteral("公共部分详细信息需要完整填写！");

// A logged-in developer with three buildings 1栋, 2栋, 3栋, and another developer's building.
void seed(TestHost& host) {
    // Three buildings of one floor and one unit are enough to test choosing, reordering and
    // removing. The other developer's building must not turn up in a search.
    DeveloperSpec spec;
    spec.enterpriseName = "共有花园开发商";
    spec.communityName = "共有花园";
    spec.position = "共有路";
    spec.buildings = 3;
    spec.floors = 1;
    spec.unitsPerFloor = 1;
    host.loginDeveloper(spec);
    host.addOtherDeveloper("别家开发商", "别家花园", 1);
}

// The index counts from zero while the building numbers count from one, so sn(host, 2) is the key
// of 3栋.
QString sn(TestHost& host, int building) {
    return QString::number(host.demo().buildingSn.at(building));
}

// The developer's buildings as a wizard holds them: read from the engine, state 3.
RecordList<TCQJY_SPF> engineBuildings(TestHost& host) {
    // The rows are ordered by building number, which the tests rely on when they address
    // buildings[0] as 1栋 and buildings[1] as 2栋.
    TClientDataSet rows;
    EXPECT_TRUE(host.service().GetQueryBySQL(
        rows,
        QString("select * from PLRM.RW4_CQJY_ALLSPFFDDATA where CQJY_KFSSN=%1 order by SPFDH")
            .arg(host.demo().developerSn),
        -1));
    RecordList<TCQJY_SPF> list;
    // Used only for its FillDTOByDS, which copies the current row into a record.
    TVqPageControl reader;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TCQJY_SPF* b = list.Add();
        reader.FillDTOByDS(rows, *b);
        // Marks the building as already stored, which is the state a wizard's list starts from.
        b->SetRecordState(TBasicDTO::stLoaded);
    }
    EXPECT_EQ(list.Count(), 3);
    return list;
}

// A common part as a wizard passes it.
std::unique_ptr<TCQDJ_HOUSEPUBLIC> part(quint8 state, const QStringList& keys, const QStringList& numbers) {
    // Keys and numbers are parallel lists matched by position. An empty text stands for a missing
    // value, and one list may be longer than the other.
    auto p = std::make_unique<TCQDJ_HOUSEPUBLIC>();
    p->SetRecordState(state);
    p->GetSPFSNList().SetItems(keys);
    p->GetSPFDHList().SetItems(numbers);
    return p;
}

// Adds an item that counts as already stored, so that deleting it leaves a deleted entry in the
// list instead of dropping it. Place and note stay empty, which matters when an item of a category
// that requires them is changed. The list keeps the item; the pointer is only for further
// settings.
TCQDJ_HOUSEPUBLICDETAIL* storedItem(TCQDJ_HOUSEPUBLIC& p, const QString& id, const QString& name) {
    TCQDJ_HOUSEPUBLICDETAIL* item = p.GetDetailList().Add();
    item->Set("ID", id);
    item->Set("JZMC", name);
    item->Set("JZMJ", 12.5);
    item->SetRecordState(TBasicDTO::stLoaded);
    return item;
}

TfrmPublic& publicForm(QDialog& f) {
    return static_cast<TfrmPublic&>(f);
}

// The texts a grid shows in the column of `field`, row by row.
QStringList shown(const TSkinColorDBGrid* grid, const QString& field) {
    // Reads the grid's model and not the data set, so the check sees what the user sees. The
    // column is -1 when the grid has no such field.
    const int col = static_cast<int>(grid->FieldNames().indexOf(field));
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->data(grid->model()->index(r, col)).toString();
    return out;
}

struct ItemInput {
    QString category;
    QString name;
    QString area;
    QString place;
    QString note;
};

// Adds an item through the item dialog; true when the dialog took it (closed itself).
bool addItem(TestHost& host, TfrmPublic& form, const ItemInput& in) {
    bool accepted = false;
    // The driver writes its outcome into the local variable, which is filled by the time the
    // button click at the end returns.
    host.user().expectForm("frmPublicDetail", [&](QDialog& d) {
        const auto& u = static_cast<TfrmPublicDetail&>(d).ui();
        EXPECT_EQ(u.btnOK->text(), "添加");
        // The category comes first because choosing it fills the list of names. Set the other way
        // round, the name would be lost when the list is rebuilt.
        u.cbType->setCurrentText(in.category);
        u.JZMCW->setCurrentText(in.name);
        u.JZMJW->setText(in.area);
        u.SZWZW->setText(in.place);
        u.BZW->setText(in.note);
        u.btnOK->click();
        // A refused item leaves the dialog open behind its message, so visibility right after the
        // click tells the two outcomes apart.
        accepted = !d.isVisible();
        return 2;
    });
    form.ui().btnAddDetail->click();
    return accepted;
}

// Picks the application's building `number` in the chooser.
void chooseBuilding(TestHost& host, TfrmPublic& form, const QString& number) {
    host.user().expectForm("frmChooseBuild", [&](QDialog& d) {
        auto& chooser = static_cast<TfrmChooseBuild&>(d);
        // The row is looked up by number because the chooser leaves out deleted and removed
        // buildings, so row and building index can differ: without 2栋, 3栋 is on row 1.
        const QStringList offered = shown(chooser.ui().grdBuild, "SPFDH");
        chooser.ui().grdBuild->SetCurrentRow(static_cast<int>(offered.indexOf(number)));
        chooser.ui().btnOK->click();
        return 2;
    });
    form.ui().btnAddBuild->click();
}

// Removing a building asks no question, unlike deleting an item, so no answer is queued here.
void removeBuilding(TfrmPublic& form, const QString& number) {
    form.ui().grdBuild->SetCurrentRow(static_cast<int>(shown(form.ui().grdBuild, "SPFDH").indexOf(number)));
    form.ui().btnDelBuild->click();
}

// Answers the commit question with yes and commits.
void commit(TestHost& host, TfrmPublic& form) {
    // The question comes up during the click, so the answer has to be queued before it.
    host.user().answer(true);
    form.ui().btnCommit->click();
}

// The editor as the wizards open it: apply-table, an empty key, the record passed and copied back
// (Assign) after a True result.
struct Wizard {
    // The building list is read once and shared by each edit of this wizard. A state set on a
    // building therefore stays for later edits in the same test.
    explicit Wizard(TestHost& h) : host(h), buildings(engineBuildings(h)) {}

    bool edit(TCQDJ_HOUSEPUBLIC& record, bool zone, ScriptedUser::FormDriver driver) {
        // Each edit gets its own editor, so nothing but the record and the building list carries
        // over from one opening to the next.
        TpcHousePublicDev editor;
        host.bind(editor);
        TClientDataSet rows;
        rows.SetDataService(&host.service());
        // Only the zone-wide layout is given a data set. It is a local that lives until the call
        // has returned.
        if (zone)
            editor.PublicDataSet = &rows;
        host.user().expectForm("frmPublic", std::move(driver));
        const bool ok = editor.ShowPublicPage(&record, &buildings, "", true, zone);
        // A record was passed, so the mode is a modification even for a record in the new state
        // and with an empty key.
        EXPECT_EQ(editor.PublicMode, zone ? "Modify_ApplyTable_Detail" : "Modify_ApplyTable");
        // The editor works on its own copy. Copying back only on true is what keeps the caller's
        // record untouched after a cancel.
        if (ok)
            record.Assign(*editor.HousePublic());
        return ok;
    }

    TestHost& host;
    RecordList<TCQJY_SPF> buildings;
};

} // namespace

TEST(CommonParts, TheModeFollowsTheCallAndDecidesLayoutBuildingSourceAndState) {
    TestHost host;
    seed(host);
    RecordList<TCQJY_SPF> buildings = engineBuildings(host);
    struct Case {
        bool applyTable;
        bool record;
        const char* key;
        bool zone;
        const char* mode;
        const char* buildingForm; // what the add-building button opens
        int state;                // of the edited record
    };
    // Standalone, the key decides between adding and modifying, and a passed record does not
    // matter. From an apply-table the record decides and the key does not: "-5" without a record
    // is still an addition. The zone flag only appends _Detail. A standalone modification starts
    // as changed (1), while one from an apply-table keeps the state of the record passed, here 3.
    const Case cases[] = {
        {false, false, "", false, "Add", "frmDatumSearch", 0},
        {false, true, "", true, "Add_Detail", "frmDatumSearch", 0},
        {false, true, "-5", false, "Modify", "frmDatumSearch", 1},
        {false, false, "-5", true, "Modify_Detail", "frmDatumSearch", 1},
        {true, false, "-5", false, "Add_ApplyTable", "frmChooseBuild", 0},
        {true, false, "", true, "Add_ApplyTable_Detail", "frmChooseBuild", 0},
        {true, true, "", false, "Modify_ApplyTable", "frmChooseBuild", 3},
        {true, true, "-5", true, "Modify_ApplyTable_Detail", "frmChooseBuild", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TpcHousePublicDev editor;
        host.bind(editor);
        // Passed as loaded so that the expected state 3 can only come from the record itself.
        auto record = part(TBasicDTO::stLoaded, {}, {});
        host.user().expectForm("frmPublic", [&](QDialog& f) {
            const auto& u = publicForm(f).ui();
            // The zone-wide layout shows the two extra tabs with registrar and date. The layout
            // for one building hides them, and the remarks field takes up the room, growing from
            // 86 to 197.
            EXPECT_EQ(u.pcMain->currentIndex(), c.zone ? 1 : 0);
            EXPECT_EQ(u.pcOther->currentIndex(), c.zone ? 0 : 2);
            EXPECT_EQ(u.pcOther->isTabVisible(0), c.zone);
            EXPECT_EQ(u.pcOther->isTabVisible(1), c.zone);
            EXPECT_EQ(u.edtDBR->isVisible(), c.zone);
            EXPECT_EQ(u.lblDJDate->isVisible(), c.zone);
            EXPECT_EQ(u.mmoFJ->height(), c.zone ? 86 : 197);
            EXPECT_EQ(u.GYLXW->text(), c.zone ? "建筑区划内" : "");
            // Queued for exactly one form name, so the click below proves where the buildings of
            // this mode come from. The driver closes that form at once.
            host.user().expectForm(c.buildingForm, [](QDialog&) { return 2; });
            u.btnAddBuild->click();
            return 2;
        });
        EXPECT_FALSE(editor.ShowPublicPage(c.record ? record.get() : nullptr, &buildings, c.key, c.applyTable,
                                           c.zone));
        EXPECT_EQ(editor.PublicMode, c.mode);
        EXPECT_EQ(editor.HousePublic()->RecordState(), c.state);
        // The kind of sharing is set in the record in both layouts, although the field in the
        // window stays empty for a part of one building.
        EXPECT_EQ(editor.HousePublic()->AsString("GYLX"), c.zone ? "建筑区划内" : "本栋共有");
    }
}

TEST(CommonParts, TheRecordedBuildingsAreFoundByKeyOrElseByNumber) {
    TestHost host;
    seed(host);
    Wizard wizard(host);
    // 1栋 is deleted and 2栋 removed. The cases below still expect them to be found, because
    // resolving a recorded building ignores its state; only the chooser for new ones filters by
    // it.
    wizard.buildings[0]->SetRecordState(TBasicDTO::stDeleted);
    wizard.buildings[1]->SetRecordState(TBasicDTO::stRemoved);
    struct Case {
        const char* what;
        QStringList keys;
        QStringList numbers;
        QStringList found; // empty: none found
    };
    // A key that is empty or 0 counts as missing and the number is used instead. A usable key wins
    // even when the number names another building: key of 3栋 with number 1栋 gives 3栋. Found
    // buildings keep the order of the record, so keys for 2栋 and 1栋 list them that way round.
    const Case cases[] = {
        {"by key", {sn(host, 2)}, {""}, {"3栋"}},
        {"by number without a key", {""}, {"2栋"}, {"2栋"}},
        {"by number when the key is 0", {"0"}, {"3栋"}, {"3栋"}},
        {"the key before the number", {sn(host, 2)}, {"1栋"}, {"3栋"}},
        {"deleted and removed buildings", {sn(host, 1), sn(host, 0)}, {"", ""}, {"2栋", "1栋"}},
        {"a number list longer than the keys", {}, {"1栋"}, {"1栋"}},
        {"no building at all", {}, {}, {}},
        {"a key and a number of nothing", {"999"}, {"9栋"}, {}},
        {"one of two missing", {sn(host, 0), "999"}, {"", ""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.user().clearMessages();
        auto record = part(TBasicDTO::stLoaded, c.keys, c.numbers);
        // A record without keys and numbers opens with an empty grid. A record that names a
        // building which cannot be found does not open at all, even if another of its buildings
        // was found.
        const bool opens = !c.found.isEmpty() || (c.keys.isEmpty() && c.numbers.isEmpty());
        if (opens) {
            EXPECT_FALSE(wizard.edit(*record, false, [&](QDialog& f) {
                EXPECT_EQ(shown(publicForm(f).ui().grdBuild, "SPFDH"), c.found);
                EXPECT_EQ(publicForm(f).ui().btnDelBuild->isEnabled(), !c.found.isEmpty());
                return 2;
            }));
            EXPECT_TRUE(host.user().messages().empty());
        } else {
            // Calls the editor directly, because the wizard's edit queues a driver for a window
            // that must not open here.
            TpcHousePublicDev editor;
            host.bind(editor);
            EXPECT_FALSE(editor.ShowPublicPage(record.get(), &wizard.buildings, "", true, false));
            EXPECT_EQ(host.user().lastMessage().title, "错误提示");
            EXPECT_EQ(host.user().lastMessage().text, "该公共部分对应的分栋信息未找到！");
            // The building that was found is not kept either: the list is all or nothing.
            EXPECT_EQ(editor.BuildList.Count(), 0);
        }
    }
}

TEST(CommonParts, StandaloneTheLinkedBuildingsLoadAndTheSearchRefusesAListedKey) {
    TestHost host;
    seed(host);
    // Linked in reverse order, 3栋 before 1栋, while the window is expected to list 1栋 first. The
    // list therefore does not follow the order of insertion. A single arg call fills both places
    // of %1.
    for (int b : {2, 0})
        host.exec(
            QString("insert into PLRM.CQJY_SPF_REGOTHERBASE (ID, PARENTCLASS, PARENTID, CHILDCLASS, "
                    "CHILDID, SEQUENCENO) values (%1, 'TCQJY_SPFDAO', %1, 'TCQDJ_HOUSEPUBLICDAO', -50, 1)")
                .arg(sn(host, b)));
    // 2栋 is linked to another part, -51. It must not be loaded for -50, which leaves it free to be
    // added below.
    host.exec(
        QString("insert into PLRM.CQJY_SPF_REGOTHERBASE (ID, PARENTCLASS, PARENTID, CHILDCLASS, CHILDID, "
                "SEQUENCENO) values (1, 'TCQJY_SPFDAO', %1, 'TCQDJ_HOUSEPUBLICDAO', -51, 1)")
            .arg(sn(host, 1)));

    TpcHousePublicDev editor;
    host.bind(editor);
    // Picks the search row of `number`, after listing every row the search offers.
    auto pick = [&](const QString& number, QStringList* offered) {
        // number and offered are captured by copy because the driver runs after pick has returned.
        // A reference to number would then point at a temporary that is gone.
        host.user().expectForm("frmDatumSearch", [&, number, offered](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "分栋资料查询");
            d.findChild<QLineEdit*>("edSearchValue")->setText("%");
            d.findChild<QPushButton*>("btnSearch")->click();
            auto* grid = d.findChild<TSkinColorDBGrid*>("gdMain");
            *offered = shown(grid, "SPFDH");
            grid->SetCurrentRow(static_cast<int>(offered->indexOf(number)));
            d.findChild<QPushButton*>("btnOK")->click();
            return 2;
        });
    };
    host.user().expectForm("frmPublic", [&](QDialog& f) {
        TfrmPublic& form = publicForm(f);
        EXPECT_EQ(shown(form.ui().grdBuild, "SPFDH"), (QStringList{"1栋", "3栋"}));
        QStringList offered;
        // The refusal happens after the search dialog has closed, so the grid keeps its two rows
        // and only the message tells the user.
        pick("1栋", &offered);
        form.ui().btnAddBuild->click();
        EXPECT_EQ(offered, (QStringList{"1栋", "2栋", "3栋"})) << "only the enterprise's own buildings";
        EXPECT_EQ(host.user().lastMessage().text, "该分栋已加入列表之中！");
        pick("2栋", &offered);
        form.ui().btnAddBuild->click();
        EXPECT_EQ(shown(form.ui().grdBuild, "SPFDH"), (QStringList{"1栋", "3栋", "2栋"}));
        return 2;
    });
    EXPECT_FALSE(editor.ShowPublicPage(nullptr, nullptr, "-50", false, false));
    // The added building goes to the end, at index 2, and carries the key of 2栋, which has index 1
    // in the seeded order.
    EXPECT_EQ(editor.BuildList[2]->AsInteger("CQJY_SPFSN"), host.demo().buildingSn.at(1));
}

TEST(CommonParts, TheCategoryListsItsNamesInTableOrder) {
    TestHost host;
    seed(host);
    Wizard wizard(host);
    auto record = part(TBasicDTO::stNew, {sn(host, 0)}, {"1栋"});
    wizard.edit(*record, false, [&](QDialog& f) {
        host.user().expectForm("frmPublicDetail", [&](QDialog& d) {
            const auto& u = static_cast<TfrmPublicDetail&>(d).ui();
            // No category is chosen at first and therefore no names are offered. The user has to
            // pick a category before a name.
            EXPECT_EQ(u.cbType->currentText(), "");
            EXPECT_EQ(u.JZMCW->count(), 0);
            EXPECT_EQ(u.DJ_DATEW->Date(), QDate::currentDate());
            QStringList all;
            QList<int> counts;
            for (int i = 0; i < u.cbType->count(); ++i) {
                u.cbType->setCurrentIndex(i);
                // Each change of category selects the first name of the new list, so no name of
                // the previous category stays behind.
                EXPECT_EQ(u.JZMCW->currentIndex(), 0);
                counts << u.JZMCW->count();
                for (int n = 0; n < u.JZMCW->count(); ++n)
                    all << u.JZMCW->itemText(n);
            }
            // The category sizes add up to 30 names. They depend on the layout of the table, so a
            // name added to it moves one of these numbers.
            EXPECT_EQ(counts, (QList<int>{12, 1, 10, 4, 3}));
            u.cbType->setCurrentText("公共场所");
            EXPECT_EQ(u.JZMCW->itemText(0), "架空层的架空部分");
            EXPECT_EQ(u.JZMCW->itemText(3), "其他公共场所");
            // The names of the categories, read one after another, have to give the whole table in
            // its order: each name belongs to exactly one category and none is left out.
            QStringList table;
            for (const char* name : GDOtherBuildNameList)
                table << QString::fromUtf8(name);
            EXPECT_EQ(all, table);
            return 2;
        });
        publicForm(f).ui().btnAddDetail->click();
        return 2;
    });
}

TEST(CommonParts, AnItemNeedsTheInputsOfItsCategory) {
    TestHost host;
    seed(host);
    Wizard wizard(host);
    struct Case {
        ItemInput in;
        bool accepted;
    };
    // Passages and walls need only an area. The facilities, public places and property service
    // rooms tried here need area, place and note together; leaving out just the note of 电梯机房 is
    // enough for a refusal. An area of blanks counts as empty even when place and note are given.
    const Case cases[] = {
        {{"水平垂直通道", "车道", "30", "", ""}, true},
        {{"墙体", "外半墙体水平投影面积", "8.5", "", ""}, true},
        {{"水平垂直通道", "走廊、过道", " ", "一层", "备注"}, false},
        {{"公用设施", "电梯机房", "20", "", ""}, false},
        {{"公用设施", "电梯机房", "20", "顶层", ""}, false},
        {{"公共场所", "避难层", "20", "", "备注"}, false},
        {{"公共场所", "避难层", "200", "十五层", "避难用"}, true},
        {{"物业服务用房", "物业办公用房", "40", "一层", "物业"}, true},
    };
    auto record = part(TBasicDTO::stNew, {sn(host, 0)}, {"1栋"});
    ASSERT_TRUE(wizard.edit(*record, false, [&](QDialog& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.in.name.toStdString());
            // Cleared for each case so that an empty last message really means that this item
            // raised none.
            host.user().clearMessages();
            EXPECT_EQ(addItem(host, publicForm(f), c.in), c.accepted);
            EXPECT_EQ(host.user().lastMessage().text, c.accepted ? "" : kIncomplete);
        }
        EXPECT_EQ(shown(publicForm(f).ui().grdDetail, "JZMC"),
                  (QStringList{"车道", "外半墙体水平投影面积", "避难层", "物业办公用房"}));
        // The commit refuses blank owners, so they are filled in although this test is about the
        // items.
        publicForm(f).ui().edtQTYZ->setText("全体业主");
        commit(host, publicForm(f));
        return 2;
    }));
    ASSERT_EQ(record->GetDetailList().Count(), 4);
    // Four of the eight cases were accepted. Refused ones leave no gap, so the last case is at
    // index 3.
    const TCQDJ_HOUSEPUBLICDETAIL* office = record->GetDetailList()[3];
    EXPECT_EQ(office->AsString("JZMC") + "|" + office->AsString("JZMJ") + "|" + office->AsString("SZWZ") +
                  "|" + office->AsString("BZ"),
              "物业办公用房|40|一层|物业");
    // The date was not entered in the test; it comes from the dialog, which starts with the
    // current day.
    EXPECT_EQ(office->AsDateTime("DJ_DATE").date(), QDate::currentDate());
    EXPECT_EQ(office->RecordState(), TBasicDTO::stNew);
}

TEST(CommonParts, NamesAreUniqueAmongLiveItemsWhenAddedAndFreeWhenChanged) {
    TestHost host;
    seed(host);
    Wizard wizard(host);
    auto record = part(TBasicDTO::stLoaded, {sn(host, 0)}, {""});
    storedItem(*record, "-11", "电梯机房");
    storedItem(*record, "-12", "警卫室");
    ASSERT_TRUE(wizard.edit(*record, false, [&](QDialog& f) {
        TfrmPublic& form = publicForm(f);
        const ItemInput liftRoom{"公用设施", "电梯机房", "20", "顶层", "机房"};
        // The name belongs to a stored item that is still live, so the addition is refused
        // although all inputs are complete.
        EXPECT_FALSE(addItem(host, form, liftRoom));
        EXPECT_EQ(host.user().lastMessage().text, "建筑名称重复！请重新选择");

        // A change may keep its name or take another item's.
        host.user().expectForm("frmPublicDetail", [&](QDialog& d) {
            const auto& u = static_cast<TfrmPublicDetail&>(d).ui();
            EXPECT_EQ(u.btnOK->text(), "修改");
            EXPECT_EQ(u.cbType->currentText(), "公用设施");
            EXPECT_EQ(u.JZMCW->currentText(), "警卫室");
            EXPECT_EQ(u.JZMJW->text(), "12.5");
            // The name is already used by the other item. A change is not checked for duplicates,
            // so the dialog must accept it and close.
            u.JZMCW->setCurrentText("电梯机房");
            // The stored item has neither place nor note, and its category needs both, so the
            // change would be refused without them.
            u.SZWZW->setText("一层");
            u.BZW->setText("值班");
            u.btnOK->click();
            EXPECT_FALSE(d.isVisible());
            return 2;
        });
        form.ui().grdDetail->SetCurrentRow(1);
        form.ui().btnEditDetail->click();

        // Once deleted, a stored item's name is free again.
        host.user().answer(true);
        form.ui().grdDetail->SetCurrentRow(0);
        form.ui().btnDelDetail->click();
        // 警卫室 can be used because the item on row 1 took the name 电梯机房 in the change above.
        EXPECT_TRUE(addItem(host, form, {"公用设施", "警卫室", "9", "门口", "新"}));
        EXPECT_EQ(shown(form.ui().grdDetail, "JZMC"), (QStringList{"电梯机房", "警卫室"}));
        form.ui().edtQTYZ->setText("全体业主");
        commit(host, form);
        return 2;
    }));
    const auto& items = record->GetDetailList();
    // The grid shows two items but the record carries three: the deleted one stays in front with
    // state 2, so the caller learns what to delete. The changed one keeps its key -12 and gets
    // state 1.
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items[0]->AsString("JZMC") + "|" + QString::number(items[0]->RecordState()), "电梯机房|2");
    EXPECT_EQ(items[1]->AsString("JZMC") + "|" + items[1]->AsString("SZWZ") + "|" +
                  QString::number(items[1]->RecordState()),
              "电梯机房|一层|1");
    EXPECT_EQ(items[1]->AsString("ID"), "-12");
    EXPECT_EQ(items[2]->AsString("JZMC") + "|" + QString::number(items[2]->RecordState()), "警卫室|0");
}

TEST(CommonParts, AnItemNamedOutsideTheTableIsNotOpened) {
    TestHost host;
    seed(host);
    Wizard wizard(host);
    auto record = part(TBasicDTO::stLoaded, {sn(host, 0)}, {""});
    // The category is not stored with an item but found through its name. A name outside the table
    // belongs to none, so the dialog could not select one.
    storedItem(*record, "-11", "地下室");
    wizard.edit(*record, false, [&](QDialog& f) {
        publicForm(f).ui().btnEditDetail->click(); // no dialog: the scripted user fails on one
        EXPECT_EQ(host.user().lastMessage().title, "提示");
        EXPECT_EQ(host.user().lastMessage().text, "该公共部分子项所属类别不正确！");
        return 2;
    });
    // The refused opening must not mark the item as changed.
    EXPECT_EQ(record->GetDetailList()[0]->RecordState(), TBasicDTO::stLoaded);
}

TEST(CommonParts, TheChooserOffersLiveBuildingsAndRefusesNoneOrAChosenNumber) {
    TestHost host;
    seed(host);
    Wizard wizard(host);
    // With 2栋 deleted the chooser offers only 1栋 and 3栋.
    wizard.buildings[1]->SetRecordState(TBasicDTO::stDeleted);
    auto record = part(TBasicDTO::stLoaded, {sn(host, 0)}, {""});
    wizard.edit(*record, true, [&](QDialog& f) {
        TfrmPublic& form = publicForm(f);
        host.user().expectForm("frmChooseBuild", [&](QDialog& d) {
            auto& chooser = static_cast<TfrmChooseBuild&>(d);
            EXPECT_EQ(shown(chooser.ui().grdBuild, "SPFDH"), (QStringList{"1栋", "3栋"}));
            // Row 0 is 1栋, which the record already contains. The chooser refuses it and stays
            // open, so it has to be cancelled explicitly.
            chooser.ui().grdBuild->SetCurrentRow(0);
            chooser.ui().btnOK->click();
            EXPECT_EQ(host.user().lastMessage().text, "此分栋已选择！");
            EXPECT_TRUE(d.isVisible());
            chooser.ui().btnCancel->click();
            return 0;
        });
        form.ui().btnAddBuild->click();
        chooseBuilding(host, form, "3栋");
        EXPECT_EQ(shown(form.ui().grdBuild, "SPFDH"), (QStringList{"1栋", "3栋"}));
        removeBuilding(form, "1栋");
        removeBuilding(form, "3栋");
        EXPECT_TRUE(shown(form.ui().grdBuild, "SPFDH").isEmpty());
        // The delete button follows the list and is disabled as soon as no building is left to
        // remove.
        EXPECT_FALSE(form.ui().btnDelBuild->isEnabled());
        return 2;
    });

    // Nothing offered, nothing chosen.
    for (const auto& b : wizard.buildings)
        b->SetRecordState(TBasicDTO::stRemoved);
    // The first edit was not committed, so the record still names 1栋. The window opens although
    // that building is now removed, since the lookup does not look at states.
    wizard.edit(*record, false, [&](QDialog& f) {
        host.user().expectForm("frmChooseBuild", [&](QDialog& d) {
            auto& chooser = static_cast<TfrmChooseBuild&>(d);
            EXPECT_EQ(chooser.ui().grdBuild->model()->rowCount(), 0);
            chooser.ui().btnOK->click();
            EXPECT_EQ(host.user().lastMessage().text, "未选择分栋！");
            return 2;
        });
        publicForm(f).ui().btnAddBuild->click();
        return 2;
    });
}

TEST(CommonParts, TheCommitChecksComeInOrderAndLeaveTheWindowOpen) {
    TestHost host;
    seed(host);
    Wizard wizard(host);
    struct Case {
        const char* what;
        bool zone;
        const char* owners;
        bool building;
        bool liveItem;
        const char* area;
        const char* date;
        const char* title;
        const char* message;
    };
    // Each row satisfies the check that stopped the one before it, which shows their order:
    // owners, building, items, then the typed values. The zone-wide rows with a building and no
    // items get as far as the number check, so the rule about items applies only to a part of one
    // building.
    const Case cases[] = {
        {"owners blank", false, "  ", false, false, "", "", "提示", "全体业主不能为空！"},
        {"no building", true, "全体业主", false, false, "", "", "提示", "请至少选择一栋！"},
        {"one building without items", false, "全体业主", true, false, "", "", "提示",
         "共有部分子项不能为空！"},
        {"a zone panel value that is no number", true, "全体业主", true, false, "1,5", "", "数据检查提示",
         "“1,5”不是有效的数字，请重新输入。"},
        {"a registration date that is none", true, "全体业主", true, false, "", "2026-02-30", "数据检查提示",
         "“2026-02-30”不是有效的日期，请重新输入。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stored item is deleted in the window: a part of one building then has none.
        auto record = part(TBasicDTO::stLoaded, c.building ? QStringList{sn(host, 0)} : QStringList{}, {});
        storedItem(*record, "-11", "车道");
        // Kept to show that owners typed into the window do not reach the caller's record when the
        // commit fails.
        const QString before = record->AsString("QTYZ");
        EXPECT_FALSE(wizard.edit(*record, c.zone, [&](QDialog& f) {
            TfrmPublic& form = publicForm(f);
            form.ui().edtQTYZ->setText(c.owners);
            form.ui().MJ_ALLW->setText(c.area);
            // An empty date in the table leaves the field as the window filled it, so that only
            // the last case has a date that cannot exist.
            if (*c.date)
                form.ui().edtDJDate->setText(c.date);
            // Deleting a stored item asks first. This answer is used up by the deletion, and
            // commit queues its own.
            host.user().answer(true);
            form.ui().btnDelDetail->click();
            EXPECT_EQ(form.ui().grdDetail->model()->rowCount(), 0);
            // Removes the message of the deletion, so the one checked below comes from the commit.
            host.user().clearMessages();
            commit(host, form);
            EXPECT_EQ(host.user().lastMessage().title, c.title);
            EXPECT_EQ(host.user().lastMessage().text, c.message);
            EXPECT_TRUE(f.isVisible());
            return 2;
        }));
        EXPECT_EQ(record->AsString("QTYZ"), before);
        EXPECT_EQ(record->GetDetailList()[0]->RecordState(), TBasicDTO::stLoaded);
    }

    // Answered no, nothing is checked and the window stays open.
    auto record = part(TBasicDTO::stLoaded, {}, {});
    wizard.edit(*record, false, [&](QDialog& f) {
        host.user().clearMessages();
        host.user().answer(false);
        publicForm(f).ui().btnCommit->click();
        EXPECT_EQ(host.user().messages().size(), 1u);
        EXPECT_EQ(host.user().lastMessage().text, "您是否确认要提交公共信息？");
        EXPECT_TRUE(f.isVisible());
        return 2;
    });
}

TEST(CommonParts, ANewItemDeletedIsGoneAndAStoredOneReachesTheCallerAsDeleted) {
    TestHost host;
    seed(host);
    Wizard wizard(host);
    auto record = part(TBasicDTO::stLoaded, {sn(host, 0)}, {""});
    storedItem(*record, "-11", "车道");
    storedItem(*record, "-12", "警卫室");
    ASSERT_TRUE(wizard.edit(*record, false, [&](QDialog& f) {
        TfrmPublic& form = publicForm(f);
        // Added in this window and not stored yet, in contrast to the two items above.
        EXPECT_TRUE(addItem(host, form, {"水平垂直通道", "管道井", "3", "", ""}));
        // Looks up the row by name each time because the rows move up after a deletion. The answer
        // is queued before the click that asks.
        auto remove = [&](const QString& name, bool yes) {
            form.ui().grdDetail->SetCurrentRow(
                static_cast<int>(shown(form.ui().grdDetail, "JZMC").indexOf(name)));
            host.user().answer(yes);
            form.ui().btnDelDetail->click();
            EXPECT_EQ(host.user().lastMessage().text, "您是否确认要删除此项？");
        };
        remove("管道井", true);
        remove("车道", true);
        // Answered with no, the item stays in the grid and keeps state 3.
        remove("警卫室", false);
        EXPECT_EQ(shown(form.ui().grdDetail, "JZMC"), QStringList{"警卫室"});
        form.ui().edtQTYZ->setText("全体业主");
        commit(host, form);
        return 2;
    }));
    QStringList items;
    for (const auto& item : record->GetDetailList())
        items << item->AsString("ID") + "|" + item->AsString("JZMC") + "|" +
                     QString::number(item->RecordState());
    // The new item left no trace, as nothing was stored that would need deleting. The stored one
    // comes back with state 2 under its key.
    EXPECT_EQ(items, (QStringList{"-11|车道|2", "-12|警卫室|3"}));
    // A commit turns a loaded record into a changed one, so the caller knows that it has to be
    // written.
    EXPECT_EQ(record->RecordState(), TBasicDTO::stChanged);
}

TEST(CommonParts, ACancelGivesFalseAndLeavesTheCallersRecordAsItWas) {
    TestHost host;
    seed(host);
    Wizard wizard(host);
    // Gives both buildings with key and number, so that a removal leaking through to the caller
    // would show in either list.
    auto record = part(TBasicDTO::stLoaded, {sn(host, 0), sn(host, 1)}, {"1栋", "2栋"});
    record->Set("QTYZ", "原业主");
    storedItem(*record, "-11", "车道");
    EXPECT_FALSE(wizard.edit(*record, false, [&](QDialog& f) {
        TfrmPublic& form = publicForm(f);
        // Touches each part of the record that the window can alter here, the owners, the
        // buildings and the items, before cancelling.
        form.ui().edtQTYZ->setText("新业主");
        removeBuilding(form, "1栋");
        EXPECT_TRUE(addItem(host, form, {"水平垂直通道", "管道井", "3", "", ""}));
        host.user().answer(true);
        form.ui().grdDetail->SetCurrentRow(0);
        // Row 0 is the stored item. Its deletion must stay in the editor's copy, so the caller
        // still finds it as loaded.
        form.ui().btnDelDetail->click();
        form.ui().btnCancel->click();
        return 0;
    }));
    EXPECT_EQ(record->AsString("QTYZ"), "原业主");
    EXPECT_EQ(record->RecordState(), TBasicDTO::stLoaded);
    EXPECT_EQ(record->GetSPFSNList().GetItems(), (QStringList{sn(host, 0), sn(host, 1)}));
    EXPECT_EQ(record->GetSPFDHList().GetItems(), (QStringList{"1栋", "2栋"}));
    ASSERT_EQ(record->GetDetailList().Count(), 1);
    EXPECT_EQ(record->GetDetailList()[0]->RecordState(), TBasicDTO::stLoaded);
}

TEST(CommonParts, StandaloneACommitIsRefusedBeforeTheRegisterBookAndNeverClaimsSuccess) {
    TestHost host;
    seed(host);
    // Links 1栋 to the part -50, so a change finds a building without any input. The new part has
    // none and needs the search below.
    host.exec(
        QString("insert into PLRM.CQJY_SPF_REGOTHERBASE (ID, PARENTCLASS, PARENTID, CHILDCLASS, CHILDID, "
                "SEQUENCENO) values (%1, 'TCQJY_SPFDAO', %1, 'TCQDJ_HOUSEPUBLICDAO', -50, 1)")
            .arg(sn(host, 0)));
    struct Case {
        const char* what;
        const char* key;
        bool inBook;
        const char* message;
    };
    // The order matters: the rows that put -50 in the book are inserted in the second case and
    // stay, so the case without them has to run first.
    const Case cases[] = {
        {"a change whose last one is not in the book", "-50", false,
         "此公共部分的上一次修改还没有入簿，不能继续修改！请先入簿！"},
        {"a change in the book", "-50", true, "公共部分修改失败！"},
        {"a new part", "", false, "公共部分修改失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.inBook) {
            // The link runs over two tables: row 8 names 7 as its child, and row 7 has the part
            // -50 as its object. With this chain the part counts as entered in the book.
            host.exec("insert into PLRM.CQDJ_REGOTHERBASE (ID, OBJID) values (7, -50)");
            host.exec("insert into PLRM.CQDJ_HOUSE_OTHER (ID, CHILDID) values (8, 7)");
        }
        TpcHousePublicDev editor;
        host.bind(editor);
        // The editor's own record is prepared before it opens, because standalone no record is
        // passed in.
        editor.HousePublic()->Set("ID", c.key);
        storedItem(*editor.HousePublic(), "-11", "车道");
        host.user().expectForm("frmPublic", [&](QDialog& f) {
            TfrmPublic& form = publicForm(f);
            if (!*c.key) {
                host.user().expectForm("frmDatumSearch", [&](QDialog& d) {
                    d.findChild<QLineEdit*>("edSearchValue")->setText("%");
                    d.findChild<QPushButton*>("btnSearch")->click();
                    d.findChild<QPushButton*>("btnOK")->click();
                    return 2;
                });
                form.ui().btnAddBuild->click();
            }
            form.ui().edtQTYZ->setText("全体业主");
            host.user().clearMessages();
            // The check of the book comes before the question, so the first case is refused
            // without one and gets no answer. The other two are asked and fail only after a yes.
            if (c.inBook || !*c.key)
                host.user().answer(true);
            form.ui().btnCommit->click();
            EXPECT_EQ(host.user().lastMessage().text, c.message);
            EXPECT_TRUE(f.isVisible());
            return 2;
        });
        EXPECT_FALSE(editor.ShowPublicPage(nullptr, nullptr, c.key, false, false));
        // A standalone change marks its stored items as changed, also when the commit is refused.
        // A new part leaves the item's state alone.
        EXPECT_EQ(editor.HousePublic()->GetDetailList()[0]->RecordState(),
                  *c.key ? TBasicDTO::stChanged : TBasicDTO::stLoaded);
    }
    // Neither the refusal nor the failures may leave a row in the part's table or in that of its
    // items.
    EXPECT_EQ(host.count("PLRM.CQDJ_HOUSEPUBLIC"), 0);
    EXPECT_EQ(host.count("PLRM.CQDJ_HOUSEPUBLICDETAIL"), 0);
}

TEST(CommonParts, AWizardEditsBothLayoutsOverBuildingsFromTheEngine) {
    TestHost host;
    seed(host);
    Wizard wizard(host);

    // A new part of building 2栋, as the permit wizard passes it: no key yet, the building's number.
    auto one = part(TBasicDTO::stNew, {""}, {"2栋"});
    one->Set("GYLX", "本栋共有");
    ASSERT_TRUE(wizard.edit(*one, false, [&](QDialog& f) {
        TfrmPublic& form = publicForm(f);
        EXPECT_EQ(form.ui().lblGYBH->text(), "业主共有部分编号：");
        EXPECT_EQ(shown(form.ui().grdBuild, "SPFDH"), QStringList{"2栋"});
        form.ui().edtQTYZ->setText("2栋全体业主");
        // The quote in the remarks has to come back unchanged in the record.
        form.ui().mmoFJ->setPlainText("附记'一");
        // One item from each of the five categories, with place and note left out where the
        // category does not ask for them.
        const ItemInput items[] = {{"水平垂直通道", "电梯、扶梯", "15", "", ""},
                                   {"墙体", "外半墙体水平投影面积", "6.25", "外墙", ""},
                                   {"公用设施", "供水设备房", "18", "地下一层", "水泵"},
                                   {"公共场所", "转换层", "120", "五层", "转换"},
                                   {"物业服务用房", "物业清洁用房", "10", "一层", "保洁"}};
        for (const ItemInput& in : items)
            EXPECT_TRUE(addItem(host, form, in)) << in.name.toStdString();
        commit(host, form);
        return 2;
    }));
    EXPECT_EQ(one->AsString("QTYZ"), "2栋全体业主");
    EXPECT_EQ(one->AsString("FJ_OTHER"), "附记'一");
    EXPECT_EQ(one->AsString("GYLX"), "本栋共有");
    // A new record stays new when it is edited, because it still has to be inserted. Only a loaded
    // one becomes changed.
    EXPECT_EQ(one->RecordState(), TBasicDTO::stNew);
    // The record came with a number and no key. The commit fills in the key of the building found,
    // so both lists are complete afterwards.
    EXPECT_EQ(one->GetSPFSNList().GetItems(), QStringList{sn(host, 1)});
    EXPECT_EQ(one->GetSPFDHList().GetItems(), QStringList{"2栋"});
    QStringList items;
    for (const auto& item : one->GetDetailList())
        items << item->AsString("JZMC") + "|" + item->AsString("JZMJ") + "|" +
                     QString::number(item->RecordState());
    EXPECT_EQ(items, (QStringList{"电梯、扶梯|15|0", "外半墙体水平投影面积|6.25|0", "供水设备房|18|0",
                                  "转换层|120|0", "物业清洁用房|10|0"}));

    // A stored zone-wide part, as initial registration loads it: building keys, no numbers.
    auto zone = part(TBasicDTO::stLoaded, {sn(host, 0), sn(host, 2)}, {"", ""});
    zone->Set("ID", "-7");
    zone->Set("GYLX", "建筑区划内");
    zone->Set("GYBH", "GY-001");
    zone->Set("QTYZ", "共有花园全体业主");
    zone->Set("MJ_ALL", 500);
    zone->Set("DBR_OTHER", "张三");
    zone->Set("DJ_DATE_OTHER", "2026-01-05");
    storedItem(*zone, "-21", "其他公共场所");
    ASSERT_TRUE(wizard.edit(*zone, true, [&](QDialog& f) {
        TfrmPublic& form = publicForm(f);
        const auto& u = form.ui();
        EXPECT_EQ(u.lblGYBH->text(), "业主共有部分编号：GY-001");
        EXPECT_EQ(u.edtQTYZ->text(), "共有花园全体业主");
        // The area is shown without decimals when it has none: 500 as "500".
        EXPECT_EQ(u.MJ_ALLW->text(), "500");
        EXPECT_EQ(u.edtDBR->text(), "张三");
        EXPECT_EQ(u.edtDJDate->Text(), "2026-01-05");
        EXPECT_EQ(shown(u.grdBuild, "SPFDH"), (QStringList{"1栋", "3栋"}));
        // The new building is appended and the removal closes the gap: 1栋, 3栋 becomes 1栋, 3栋, 2栋
        // and then 3栋, 2栋. The record takes over this order for keys and numbers alike.
        chooseBuilding(host, form, "2栋");
        removeBuilding(form, "1栋");
        EXPECT_EQ(shown(u.grdBuild, "SPFDH"), (QStringList{"3栋", "2栋"}));
        u.MJ_ALLW->setText("650.5");
        u.edtDBR->setText("李四");
        u.edtDJDate->setText("2026-03-01");
        EXPECT_TRUE(addItem(host, form, {"公共场所", "避难层", "80", "十层", "避难"}));
        commit(host, form);
        return 2;
    }));
    EXPECT_EQ(zone->RecordState(), TBasicDTO::stChanged);
    EXPECT_EQ(zone->AsString("ID"), "-7");
    EXPECT_EQ(zone->GetSPFSNList().GetItems(), (QStringList{sn(host, 2), sn(host, 1)}));
    // The numbers were empty when the record was passed in and are filled from the buildings found
    // by key.
    EXPECT_EQ(zone->GetSPFDHList().GetItems(), (QStringList{"3栋", "2栋"}));
    EXPECT_EQ(zone->AsString("MJ_ALL") + "|" + zone->AsString("DBR_OTHER") + "|" + zone->AsString("GYLX"),
              "650.5|李四|建筑区划内");
    EXPECT_EQ(zone->AsDateTime("DJ_DATE_OTHER").date(), QDate(2026, 3, 1));
    // The list still holds the items of the first part and has to be emptied before it is used
    // again.
    items.clear();
    for (const auto& item : zone->GetDetailList())
        items << item->AsString("JZMC") + "|" + QString::number(item->RecordState());
    // The stored item was not opened and keeps state 3, although its record is now changed. Only
    // the added one is new.
    EXPECT_EQ(items, (QStringList{"其他公共场所|3", "避难层|0"}));
}
