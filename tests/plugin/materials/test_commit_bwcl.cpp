/*
 * Drives the form TfrmCommitBwcl from scripted clicks and checks the list it shows and what it
 * writes to the PLRM tables. A test draws up applications in a TestHost, stores any materials it
 * needs, and then calls openForm, whose callback works the form while it is open and whose return
 * value is the form's result. Database contents have to be in place before openForm, and answers
 * and dialog handlers have to be registered before the click that needs them. The MaterialList
 * tests look at the rows and their editflag states in memory, and the MaterialWrites tests follow
 * those states into inserts, updates, deletes and application flags.
 */
#include "CommitFaults.h"
#include "MaterialFixture.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_dataadd.h"
#include "dialogs/Form_datachoose.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Passed to storeMaterial for permit rows; the save test also expects it as the REQUESTTYPE of a
// row the form itself inserts.
const QString kPermitType = "TPRESELLLICENCE";

// The stored materials of a request, "name|JS|YS|ZH|YC", sorted.
QStringList storedOf(TestHost& host, const QString& request) {
    // The request goes into the SQL unquoted, so it has to be numeric text such as "-101". A null
    // column adds nothing between its bars, as in "商品房预售许可申请表||||1".
    QStringList rows =
        host.column("select BWCLMC || '|' || JS || '|' || YS || '|' || ZH || '|' || YC from PLRM.BWCL_WEB "
                    "where REQUESTSN = " +
                    request);
    // The query has no order of its own. QString sorts by character code, not by pinyin, so
    // expected lists must run 商, 国, 王, 营, 补.
    rows.sort();
    return rows;
}

} // namespace

// A stored row takes the place of one catalogue row with the same name, and a stored row that
// finds none is added to the list. With 11 catalogue rows, two stored rows of one catalogue name
// give 11 - 1 + 2 = 12.
TEST(MaterialList, TheCatalogueMergesWithTheStoredMaterials) {
    struct Case {
        const char* what;
        QStringList stored; // names stored for the permit, in this order
        int rows;
        // A row reads name, editflag, return mark, tick and key, parted by bars. A stored row is
        // "Old", marked "退回", and carries its own BWCLSN.
        QStringList changed; // the rows that are not plain catalogue rows
    };
    const Case cases[] = {
        {"catalogue only", {}, 11, {}},
        {"a stored name of the catalogue", {"营业执照副本"}, 11, {"营业执照副本|Old|退回|√|-7001"}},
        {"a name not in the catalogue", {"补充说明"}, 12, {"补充说明|Old|退回|√|-7001"}},
        {"two stored of one name",
         {"营业执照副本", "营业执照副本"},
         12,
         {"营业执照副本|Old|退回|√|-7001", "营业执照副本|Old|退回|√|-7002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host;
        const Applications a = drawUp(host);
        // Counts down as names are stored, so the second name gets -7002; the expected rows rely
        // on this order.
        int key = -7001;
        for (const QString& name : c.stored)
            storeMaterial(host, QString::number(key--), a.permit, kPermitType, name);
        openForm(host, "YSXKZ", a.permit, "示范花园一期", [&](TfrmCommitBwcl& form) {
            EXPECT_EQ(form.windowTitle(), "预售申请提交");
            EXPECT_EQ(form.cdsBwcl()->RecordCount(), c.rows);
            EXPECT_EQ(changedRows(form), c.changed);
            // No case stores this name, so the first row stays a plain catalogue row: state New1,
            // no return mark, ticked, with the catalogue's key 1.
            EXPECT_EQ(shownRows(form).value(0), "商品房预售许可申请表|New1||√|1");
            // The label counts ticked rows. It equals the row count here because the rows start
            // out ticked.
            EXPECT_EQ(form.ui().lbSearchTips1->text(), "选中总宗数：" + QString::number(c.rows));
        });
    }
}

// The kind string picks both the window title and the catalogue. Its spelling matters,
// "FRISTTRADE" included, since the same text is handed to openForm.
TEST(MaterialList, CaptionAndCatalogueFollowTheKind) {
    TestHost host;
    const Applications a = drawUp(host);
    const struct {
        QString kind, key, caption, first;
        int rows;
    } cases[] = {
        {"SPFQQ", a.registration, "提交商品房初始登记申请", "房屋登记申请书", 8},
        {"FRISTTRADE", a.transfer, "提交办证申请", "房屋登记申请书", 7},
    };
    for (const auto& c : cases) {
        openForm(host, c.kind, c.key, "示范区", [&](TfrmCommitBwcl& form) {
            EXPECT_EQ(form.windowTitle(), c.caption);
            EXPECT_EQ(form.cdsBwcl()->RecordCount(), c.rows);
            // The bar after the name makes this match the whole name, and New1 shows that the row
            // came from the catalogue and not from a stored material.
            EXPECT_TRUE(shownRows(form).value(0).startsWith(c.first + "|New1|"));
        });
    }
}

// With the catalogue emptied and nothing stored, the list has no rows. The submit button must then
// stop at a message, before any question is asked, and leave the permit's flag at 1.
TEST(MaterialList, AnEmptyListOffersNothingToSubmit) {
    TestHost host;
    const Applications a = drawUp(host);
    // Has to run before openForm, because the list is filled from this table when the form opens.
    host.exec("delete from PLRM.UM_GROUP_BWCLWEB_DATA");
    openForm(host, "YSXKZ", a.permit, "示范花园一期", [&](TfrmCommitBwcl& form) {
        EXPECT_EQ(form.ui().lbSearchTips1->text(), "选中总宗数：0");
        form.ui().btnEditBwcl->click(); // nothing to edit or delete
        form.ui().btnDelBwcl->click();
        form.ui().btnNext->click();
        EXPECT_EQ(host.user().lastMessage().title, "资料查询提示");
        EXPECT_EQ(host.user().lastMessage().text, "未查到任何数据！");
    });
    EXPECT_EQ(host.value("select ZX_FLAG_YSXKZ from PLRM.CQJY_YSXKZ where CQJY_YSXKZSN = -101"), "1");
}

// An edit turns Old into Edit, since the stored row now needs an update, and leaves New1, New and
// Edit alone. A delete drops rows that have no stored record, but keeps stored ones as Del behind
// the filter, so that a later save still knows what to remove from the database.
TEST(MaterialList, RowStatesFollowAddEditAndDelete) {
    // 营业执照副本 is stored (Old); 国有土地使用证 stays a catalogue row (New1); 补充说明 is added (New);
    // 建设用地规划许可证 is stored and edited before the case (Edit).
    struct Case {
        const char* state;
        const char* name;
        const char* afterEdit;   // editflag after an edit
        const char* afterDelete; // what the list keeps after a delete: "" gone, else the hidden flag
    };
    const Case cases[] = {
        {"New1", "国有土地使用证", "New1", ""},
        {"New", "补充说明", "New", ""},
        {"Old", "营业执照副本", "Edit", "Del"},
        {"Edit", "建设用地规划许可证", "Edit", "Del"},
    };
    for (const Case& c : cases) {
        // Editing and deleting each get their own host and form, so one action can't change the
        // state the other starts from.
        for (const bool edit : {true, false}) {
            SCOPED_TRACE(std::string(c.state) + (edit ? " edited" : " deleted"));
            TestHost host;
            const Applications a = drawUp(host);
            storeMaterial(host, "-7001", a.permit, kPermitType, "营业执照副本");
            storeMaterial(host, "-7002", a.permit, kPermitType, "建设用地规划许可证");
            openForm(host, "YSXKZ", a.permit, "示范花园一期", [&](TfrmCommitBwcl& form) {
                addMaterial(host, form, {"补充说明", "1", "2"});
                select(form, "建设用地规划许可证");
                editMaterial(host, form, {"建设用地规划许可证", "3", "4"});
                // Taken after the set-up. The two stored names both replace catalogue rows and
                // 补充说明 adds one, so this is 12 and a delete must leave 11.
                const int before = form.cdsBwcl()->RecordCount();
                select(form, c.name);
                // Proves that the set-up reached the intended state. A failed ASSERT leaves just
                // this lambda, so the remaining cases still run.
                ASSERT_EQ(form.cdsBwcl()->FieldByName("editflag").AsString(), c.state);
                if (edit) {
                    editMaterial(host, form, {c.name, "5", "6"});
                    EXPECT_EQ(form.cdsBwcl()->FieldByName("editflag").AsString(), c.afterEdit);
                    EXPECT_EQ(form.cdsBwcl()->FieldByName("JS").AsString(), "5");
                    return;
                }
                form.ui().btnDelBwcl->click();
                EXPECT_EQ(form.cdsBwcl()->RecordCount(), before - 1);
                EXPECT_EQ(form.ui().lbSearchTips1->text(), "选中总宗数：" + QString::number(before - 1));
                // Deleted stored rows are hidden by the filter, so it has to be off for Locate to
                // find them. A row that is really gone yields a null QString, which compares equal
                // to "". The filter goes back on before the form closes.
                form.cdsBwcl()->SetFiltered(false);
                EXPECT_EQ(form.cdsBwcl()->Locate("CLLXNAME", c.name)
                              ? form.cdsBwcl()->FieldByName("editflag").AsString()
                              : QString(),
                          c.afterDelete);
                form.cdsBwcl()->SetFiltered(true);
            });
        }
    }
}

// An entry needs a name that isn't blank and a number of copies, and its trimmed name must not
// match another visible row. The row being edited is exempt from the match, as are rows already
// deleted.
TEST(MaterialList, TheEntryIsCheckedBeforeItIsTaken) {
    struct Case {
        const char* what;
        const char* editing; // the row edited, or null for an addition
        Entry entry;
        const char* message; // null: taken
    };
    // For example, " 营业执照副本 " loses its blanks and then collides with the catalogue row, while
    // 已删材料 is accepted because its stored row is deleted in the set-up.
    const Case cases[] = {
        {"no name", nullptr, {"", "1"}, "材料信息不完整！"},
        {"a blank name", nullptr, {"   ", "1"}, "材料信息不完整！"},
        {"no copies", nullptr, {"补充说明", ""}, "材料信息不完整！"},
        {"a catalogue name", nullptr, {"营业执照副本"}, "材料名称已存在"},
        {"a catalogue name with blanks around", nullptr, {" 营业执照副本 "}, "材料名称已存在"},
        {"the name of a deleted stored row", nullptr, {"已删材料"}, nullptr},
        {"a name with a quote", nullptr, {"王'证"}, nullptr},
        {"a quote, twice", nullptr, {"甲'证"}, "材料名称已存在"},
        {"its own name on edit", "营业执照副本", {"营业执照副本", "4"}, nullptr},
        {"another row's name on edit", "营业执照副本", {"国有土地使用证"}, "材料名称已存在"},
        {"a new name on edit", "营业执照副本", {"营业执照正本"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host;
        const Applications a = drawUp(host);
        storeMaterial(host, "-7001", a.permit, kPermitType, "已删材料");
        openForm(host, "YSXKZ", a.permit, "示范花园一期", [&](TfrmCommitBwcl& form) {
            // Puts a name with an apostrophe in the list, so that the "twice" case has to find it
            // by comparison. The apostrophe must be treated as plain text and must not end a
            // quoted value.
            addMaterial(host, form, {"甲'证"});
            select(form, "已删材料");
            form.ui().btnDelBwcl->click();
            // Counted after the set-up's addition and deletion: 11 + 1 stored + 1 added - 1
            // deleted = 12. An accepted addition then gives 13, an accepted edit still 12.
            const int rows = form.cdsBwcl()->RecordCount();
            if (c.editing)
                select(form, c.editing);
            else
                select(form, "营业执照副本"); // the current row is no exception when adding
            // The duplicate check has to look through other rows, so the key of the current row is
            // kept to show that a refused entry doesn't move the list.
            const QString current = form.cdsBwcl()->FieldByName("bwclsn").AsString();
            // Drops whatever the set-up caused, so that an empty message list later speaks for
            // this entry alone.
            host.user().clearMessages();
            if (c.editing)
                editMaterial(host, form, c.entry);
            else
                addMaterial(host, form, c.entry);
            if (c.message) {
                EXPECT_EQ(host.user().lastMessage().title, "材料添加提示");
                EXPECT_EQ(host.user().lastMessage().text, c.message);
                EXPECT_EQ(form.cdsBwcl()->RecordCount(), rows);
                EXPECT_EQ(form.cdsBwcl()->FieldByName("bwclsn").AsString(), current)
                    << "the check leaves the list on its row";
            } else {
                EXPECT_TRUE(host.user().messages().empty());
                EXPECT_EQ(form.cdsBwcl()->RecordCount(), c.editing ? rows : rows + 1);
                // An accepted entry leaves the list on the row that was added or edited, which is
                // why no select is needed first.
                EXPECT_EQ(form.cdsBwcl()->FieldByName("CLLXNAME").AsString(), c.entry.name.trimmed());
            }
        });
    }
}

// Covers ticking by double click, ticking all rows at once, and choosing a name from the type
// catalogue through two nested dialogs.
TEST(MaterialList, TicksAndTheCatalogueChoice) {
    TestHost host;
    const Applications a = drawUp(host);
    openForm(host, "YSXKZ", a.permit, "示范花园一期", [&](TfrmCommitBwcl& form) {
        select(form, "营业执照副本");
        // The signal is emitted by hand in place of a mouse action, and toggles the tick of the
        // current row. An unticked row holds a single blank in checkstatus, not an empty string,
        // and the label falls from 11 to 10.
        emit form.ui().gdBwcl->doubleClicked(form.ui().gdBwcl->currentIndex());
        EXPECT_EQ(form.cdsBwcl()->FieldByName("checkstatus").AsString(), " ");
        EXPECT_EQ(form.ui().lbSearchTips1->text(), "选中总宗数：10");
        // Unticking a single row leaves this box checked, so the first click clears the list and
        // the second ticks it again.
        form.ui().cbCheckAll->click(); // unchecked: every row unticked
        EXPECT_EQ(form.ui().lbSearchTips1->text(), "选中总宗数：0");
        form.ui().cbCheckAll->click();
        EXPECT_EQ(form.ui().lbSearchTips1->text(), "选中总宗数：11");

        // The entry dialog's hidden catalogue button: a department, no choice, then a type.
        host.user().expectForm("frmdataadd", [&](QDialog& d) {
            auto& dlg = static_cast<Tfrmdataadd&>(d);
            EXPECT_TRUE(dlg.ui().btnChoose->isHidden());
            host.user().expectForm("frmdatachoose", [&](QDialog& c) {
                auto& choose = static_cast<Tfrmdatachoose&>(c);
                // The list starts with 20 types, and choosing the department "WY" narrows it to
                // one.
                EXPECT_EQ(choose.ui().lbMaterialType->count(), 20);
                choose.ui().cbDepartment->setCurrentText("WY");
                EXPECT_EQ(choose.ui().lbMaterialType->count(), 1);
                // With no type selected, OK shows a message and the dialog stays usable, so the
                // same handler can select a row and press OK again.
                choose.ui().btnOK->click();
                EXPECT_EQ(host.user().lastMessage().text, "请选择");
                choose.ui().lbMaterialType->setCurrentRow(0);
                choose.ui().btnOK->click();
                return 2;
            });
            dlg.ui().btnChoose->click();
            // The chosen type's name lands in the entry dialog's name field, while its key and
            // flag are read from the main form's MaterialTypeSN and MaterialTypeFlag after the
            // dialogs are done.
            EXPECT_EQ(dlg.ui().edtName->text(), "前期物业服务合同");
            return 2;
        });
        form.ui().btnAddBwcl->click();
        EXPECT_EQ(form.MaterialTypeSN, "18");
        EXPECT_EQ(form.MaterialTypeFlag, "1");
    });
}

// State and tick together decide what a save does. Ticked New and New1 rows are inserted and a
// ticked Edit row is updated, while an unticked Edit row is not written. Del rows are removed and
// Old rows stay as stored.
TEST(MaterialWrites, SaveStoresTheTickedRowsByState) {
    TestHost host;
    const Applications a = drawUp(host);
    storeMaterial(host, "-7001", a.permit, kPermitType, "营业执照副本");       // edited, ticked
    storeMaterial(host, "-7002", a.permit, kPermitType, "国有土地使用证");     // edited, unticked
    storeMaterial(host, "-7003", a.permit, kPermitType, "建设用地规划许可证"); // deleted
    storeMaterial(host, "-7004", a.permit, kPermitType, "补充说明");           // left as it is
    const int result = openForm(host, "YSXKZ", a.permit, "示范花园一期", [&](TfrmCommitBwcl& form) {
        form.ui().cbCheckAll->click(); // nothing ticked, then tick what is to be stored
        // Despite its name this toggles: on a row that is already ticked it takes the tick away.
        auto tick = [&](const QString& name) {
            select(form, name);
            emit form.ui().gdBwcl->doubleClicked(form.ui().gdBwcl->currentIndex());
        };
        tick("商品房预售许可申请表"); // a catalogue row with its blank copies
        select(form, "营业执照副本");
        editMaterial(host, form, {"营业执照副本", "100", "12", "Q'1"});
        select(form, "国有土地使用证");
        editMaterial(host, form, {"国有土地使用证", "9", "9"});
        // The edit has already ticked this row, so the double click unticks it. Its 9 and 9 are
        // therefore not stored, and the row keeps 2 and 3.
        tick("国有土地使用证");
        select(form, "建设用地规划许可证");
        form.ui().btnDelBwcl->click();
        // The name holds an apostrophe and the remark holds %1, which QString::arg would take for
        // a placeholder. Both must reach the database unchanged.
        addMaterial(host, form, {"王'府证明", "100", "250", "", "备注%1"});
        // The click doesn't return until the question is answered, so the answer has to be ready
        // beforehand.
        host.user().answer(true);
        form.ui().btnSave->click();
        // The question and then the result are the last two messages, so the question is found at
        // size - 2.
        EXPECT_EQ(host.user().messages().at(host.user().messages().size() - 2).text,
                  "您是否确认保存项目名称为:示范花园一期的办文材料信息?");
        EXPECT_EQ(host.user().lastMessage().title, "申请保存提示");
        EXPECT_EQ(host.user().lastMessage().text, "办文材料已成功保存！");
    });
    EXPECT_EQ(result, TfrmBasic::mrOk);
    // Positions count every row of the list, the hidden deleted one included.
    const QString firstKey =
        host.value("select BWCLSN from PLRM.BWCL_WEB where BWCLMC = '商品房预售许可申请表'");
    // Written rows get their list position in YC: the edited one is 2, and 王'府证明 comes after 11
    // catalogue rows and 补充说明, so 13. Rows that weren't written keep the 1 they were stored with,
    // wherever they stand in the list.
    EXPECT_EQ(storedOf(host, a.permit),
              (QStringList{"商品房预售许可申请表||||1", "国有土地使用证|2|3|Z-1|1", "王'府证明|100|250||13",
                           "营业执照副本|100|12|Q'1|2", "补充说明|2|3|Z-1|1"}));
    // A material has a record in PLRM.BWCL as well as in BWCL_WEB, found under the same BWCLSN.
    // One typed in by hand has -1 for both type columns, and its ID repeats its key. The doubled
    // apostrophe is SQL's way of writing a single one.
    EXPECT_EQ(host.wholeRow(
                  "select BWCLLXSN_BWCL, BWCLLX_FLAG, JS, YS, CLASS, ID, ZX_FLAG_BWCL, REMARK from PLRM.BWCL "
                  "where BWCLMC = '王''府证明'"),
              "BWCLLXSN_BWCL=-1|BWCLLX_FLAG=-1|JS=100|YS=250|CLASS=TBWCLDAO|ID=" +
                  host.value("select BWCLSN from PLRM.BWCL where BWCLMC = '王''府证明'") +
                  "|ZX_FLAG_BWCL=1|REMARK=备注%1");
    // The inserted row gets a new negative key, not the catalogue's key 1 that it showed in the
    // list.
    EXPECT_TRUE(firstKey.startsWith("-"));
    EXPECT_EQ(host.value("select REQUESTTYPE from PLRM.BWCL_WEB where BWCLSN = " + firstKey), kPermitType);
    EXPECT_EQ(host.value("select count(*) from PLRM.BWCL where BWCLSN = -7003"), "0");
    // The number typed in the entry is CERTIFICATENO here and ZH in BWCL_WEB, so both tables must
    // receive the update.
    EXPECT_EQ(host.value("select JS || '/' || CERTIFICATENO from PLRM.BWCL where BWCLSN = -7001"), "100/Q'1");
    EXPECT_EQ(host.value("select ZX_FLAG_YSXKZ from PLRM.CQJY_YSXKZ where CQJY_YSXKZSN = -101"), "1")
        << "a save hands nothing in";
    EXPECT_EQ(host.count("PLRM.UM_Log"), 0);

    // Reopened, the stored rows come back as they are, marked "退回".
    openForm(host, "YSXKZ", a.permit, "示范花园一期", [&](TfrmCommitBwcl& form) {
        // The saved catalogue row now comes back as Old. 建设用地规划许可证 is a plain catalogue row again
        // after its deletion and so isn't listed. Ticks aren't remembered: 国有土地使用证 was unticked at
        // the save and returns ticked.
        EXPECT_EQ(changedRows(form),
                  (QStringList{"商品房预售许可申请表|Old|退回|√|" + firstKey, "营业执照副本|Old|退回|√|-7001",
                               "国有土地使用证|Old|退回|√|-7002", "补充说明|Old|退回|√|-7004",
                               "王'府证明|Old|退回|√|" +
                                   host.value("select BWCLSN from PLRM.BWCL where BWCLMC = '王''府证明'")}));
        select(form, "营业执照副本");
        EXPECT_EQ(form.cdsBwcl()->FieldByName("JS").AsString(), "100") << "copies are kept as typed";
    });
}

// Submitting writes the material changes and the application's new flags together, or neither.
// Each case deletes one stored material and adds another, so a refusal that still stored materials
// would show up as a database difference.
TEST(MaterialWrites, EachKindHandsTheApplicationIn) {
    struct Case {
        const char* what;
        QString kind;
        QString key;
        // May be empty, so it is tested before the call. It changes the database ahead of the
        // snapshot.
        std::function<void(TestHost&, const Applications&)> before;
        QString confirmation;
        QString message;
        // True when the submission goes through. It decides the form's result and visibility, and
        // whether materials are counted or the database is compared with the snapshot.
        bool stored;
        std::function<void(TestHost&, const Applications&)> after;
    };
    // The after hooks capture this by reference, so it has to outlive the cases vector declared
    // below it.
    auto flagOf = [](TestHost& host, const QString& sql) { return host.value(sql); };
    const std::vector<Case> cases = {
        {"new permit",
         "YSXKZ",
         "-101",
         {},
         "您是否确认提交项目名称为:示范花园一期的预售申请?提交后将不能再进行修改,请注意。",
         "预售申请已成功提交！",
         true,
         [&](TestHost& host, const Applications& a) {
             // A new permit changes its own flag alone: permit 201 and all the units stay at 1.
             EXPECT_EQ(flagOf(host, "select ZX_FLAG_YSXKZ from PLRM.CQJY_YSXKZ where CQJY_YSXKZSN = -101"),
                       "-5");
             EXPECT_EQ(flagOf(host, "select ZX_FLAG_YSXKZ from PLRM.CQJY_YSXKZ where CQJY_YSXKZSN = 201"),
                       "1");
             EXPECT_EQ(host.count("select * from PLRM.CQJY_FWFHB where ZX_FLAG_FWFHB <> 1"), 0);
             EXPECT_EQ(
                 host.wholeRow("select Logs, LogType, SysUserId, EntitySN, EntityType, ENTERPRISEID, Class "
                               "from PLRM.UM_Log"),
                 "LOGS=成功提交了项目名称为\"示范花园一期\"的预售许可申请。|LOGTYPE=开发商远程日志|"
                 "SYSUSERID=" +
                     QString::number(host.demo().sysUserSn) +
                     "|ENTITYSN=-101|ENTITYTYPE=PRESELL|ENTERPRISEID=" + host.demo().enterpriseId +
                     "|CLASS=TLogDAO");
             (void)a;
         }},
        {"change permit",
         "YSXKZ",
         "-102",
         {},
         "您是否确认提交项目名称为:示范花园一期的预售申请?提交后将不能再进行修改,请注意。",
         "预售申请已成功提交！",
         true,
         [&](TestHost& host, const Applications& a) {
             EXPECT_EQ(flagOf(host, "select ZX_FLAG_YSXKZ from PLRM.CQJY_YSXKZ where CQJY_YSXKZSN = -102"),
                       "-5");
             // A change permit also marks the permit it replaces with -3 and the first building
             // with -1, and leaves the second building at 1.
             EXPECT_EQ(flagOf(host, "select ZX_FLAG_YSXKZ from PLRM.CQJY_YSXKZ where CQJY_YSXKZSN = 201"),
                       "-3");
             EXPECT_EQ(flagOf(host, "select ZX_FLAG_SPF from PLRM.CQJY_SPF where ID = " +
                                        QString::number(a.building1)),
                       "-1");
             EXPECT_EQ(flagOf(host, "select ZX_FLAG_SPF from PLRM.CQJY_SPF where ID = " +
                                        QString::number(a.building2)),
                       "1");
             // Locked: the free units of the replaced permit, not the confirmed or contracted ones.
             EXPECT_EQ(
                 host.column("select CQJY_FWFHSN from PLRM.CQJY_FWFHB where ZX_FLAG_FWFHB = -7 order by "
                             "CQJY_FWFHSN"),
                 a.units1.mid(2));
             // Permit submissions leave one log record; the registration over developer copies is
             // checked to leave none.
             EXPECT_EQ(host.count("PLRM.UM_Log"), 1);
         }},
        {"registration over developer copies",
         "SPFQQ",
         "-301",
         {},
         "您是否确认提交坐落在\"示范区\"的初始登记申请资料?",
         "恭喜您，初始登记申请资料已成功提交！",
         true,
         [&](TestHost& host, const Applications& a) {
             EXPECT_EQ(flagOf(host, "select ZX_FLAG_SPFQQ from PLRM.CQDJ_SPFQQ where CQDJ_SPFQQSN = -301"),
                       "-5");
             // Submitting -301 sets its building to -1. The next case puts that value there
             // beforehand, which is what gets the registration refused.
             EXPECT_EQ(flagOf(host, "select ZX_FLAG_SPF from PLRM.CQJY_SPF where ID = " +
                                        QString::number(a.building2)),
                       "-1");
             EXPECT_EQ(host.count("PLRM.UM_Log"), 0);
         }},
        {"registration over a building in another procedure", "SPFQQ", "-301",
         [](TestHost& host, const Applications& a) {
             host.exec("update PLRM.CQJY_SPF set ZX_FLAG_SPF = -1 where ID = " +
                       QString::number(a.building2));
         },
         "您是否确认提交坐落在\"示范区\"的初始登记申请资料?",
         "关联分栋正在进行其他操作，不能同时进行初始登记！", false,
         [&](TestHost& host, const Applications&) {
             EXPECT_EQ(flagOf(host, "select ZX_FLAG_SPFQQ from PLRM.CQDJ_SPFQQ where CQDJ_SPFQQSN = -301"),
                       "1");
         }},
        {"registration over register buildings",
         "SPFQQ",
         "-302",
         {},
         "您是否确认提交坐落在\"示范区\"的初始登记申请资料?",
         "恭喜您，初始登记申请资料已成功提交！",
         true,
         [&](TestHost& host, const Applications&) {
             EXPECT_EQ(flagOf(host, "select ZX_FLAG_SPFQQ from PLRM.CQDJ_SPFQQ where CQDJ_SPFQQSN = -302"),
                       "-5");
             // Unlike -301, registration -302 leaves the flags in CQJY_SPF at 1, as its buildings
             // come from the register.
             EXPECT_EQ(host.count("select * from PLRM.CQJY_SPF where ZX_FLAG_SPF <> 1"), 0);
         }},
        {"transfer of one unit",
         "FRISTTRADE",
         "-401",
         {},
         "您是否确认提交坐落在\"示范区\"的待办证申请资料?",
         "恭喜您，待办证申请已成功提交！",
         true,
         [&](TestHost& host, const Applications& a) {
             // A submitted transfer gets -9, where permits and registrations get -5, and exactly
             // one unit is set to -1.
             EXPECT_EQ(flagOf(host, "select ZX_FLAG_FCJY from PLRM.CQJY_FCJY where CQJY_FCJYSN = -401"),
                       "-9");
             EXPECT_EQ(host.column("select CQJY_FWFHSN from PLRM.CQJY_FWFHB where ZX_FLAG_FWFHB = -1"),
                       QStringList{a.transferUnit});
             // The stored type is spelled differently from the kind "FRISTTRADE"; RequestType
             // turns one into the other.
             EXPECT_EQ(host.value("select distinct REQUESTTYPE from PLRM.BWCL_WEB"), "TFIRSTTRADE");
         }},
        {"transfer linked to two units", "FRISTTRADE", "-401",
         [](TestHost& host, const Applications& a) {
             // Adds a second unit to transfer -401. The submission then fails after the user has
             // confirmed it, and the materials must be left unwritten too.
             host.exec("insert into PLRM.CQJY_FCJY_FWFHB (ID, PARENTID, CHILDID, SEQUENCENO) values (" +
                       a.units1.value(5) + ", -401, " + a.units1.value(5) + ", 1)");
         },
         "您是否确认提交坐落在\"示范区\"的待办证申请资料?", "对不起，待办证申请提交失败！", false,
         [&](TestHost& host, const Applications&) {
             EXPECT_EQ(flagOf(host, "select ZX_FLAG_FCJY from PLRM.CQJY_FCJY where CQJY_FCJYSN = -401"), "1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host;
        const Applications a = drawUp(host);
        if (c.before)
            c.before(host, a);
        storeMaterial(host, "-7001", c.key, TfrmCommitBwcl::RequestType(c.kind), "补充说明");
        const QString name = c.kind == "YSXKZ" ? "示范花园一期" : "示范区";
        // Taken after the before hook and storeMaterial, so that any difference found later comes
        // from the form.
        const DatabaseSnapshot before(host);
        const int result = openForm(host, c.kind, c.key, name, [&](TfrmCommitBwcl& form) {
            select(form, "补充说明");
            form.ui().btnDelBwcl->click();
            addMaterial(host, form, {"新增材料", "2", "8"});
            host.user().answer(true);
            form.ui().btnNext->click();
            // Guards the index size - 2 below, which would be out of range with fewer than two
            // messages.
            ASSERT_GE(host.user().messages().size(), 2u);
            EXPECT_EQ(host.user().messages().at(host.user().messages().size() - 2).text, c.confirmation);
            EXPECT_EQ(host.user().lastMessage().text, c.message);
            EXPECT_EQ(form.isVisible(), !c.stored) << "a refused or failed submission keeps the form open";
        });
        EXPECT_EQ(result, c.stored ? TfrmBasic::mrOk : TfrmBasic::mrCancel);
        if (c.stored) {
            EXPECT_EQ(host.count("select * from PLRM.BWCL_WEB where BWCLSN = -7001"), 0);
            // Untouched catalogue rows are ticked and thus stored as well, plus 新增材料: 11 + 1 = 12
            // for a permit, 9 for a registration and 8 for a transfer. The deleted 补充说明 doesn't
            // count.
            EXPECT_EQ(host.count("select * from PLRM.BWCL_WEB where REQUESTSN = " + c.key),
                      host.count(
                          "select * from PLRM.UM_GROUP_BWCLWEB_DATA where BWLX_FLAG = (select BWLX_FLAG from "
                          "PLRM.UM_GROUP_BWCLWEB_DATA where rownum = 1 and BWLX_FLAG = '" +
                          QString(c.kind == "YSXKZ"   ? "SPFYSXKZSQ"
                                  : c.kind == "SPFQQ" ? "FWSYQCSDJ-3"
                                                      : "FWSYQZYDJ-1") +
                          "')") +
                          1);
        } else {
            EXPECT_EQ(before.differences(DatabaseSnapshot(host)), "") << "nothing stored, materials included";
        }
        c.after(host, a);
    }
}

// The same form goes through a refusal by the user, a busy server and a series of failing commit
// steps. None of these may write anything or lose the pending changes, and a final attempt has to
// succeed with them.
TEST(MaterialWrites, AFailedWriteStoresNothingAndTheFormStaysOpen) {
    const struct {
        QString kind, key, title, failure;
        bool save;
    } cases[] = {
        {"YSXKZ", "-102", "办文材料保存提示", "办文材料保存失败！", true},
        {"YSXKZ", "-102", "许可证申请提交提示", "预售申请提交失败！", false},
        {"SPFQQ", "-301", "初始登记申请资料提交提示", "对不起，初始登记申请资料提交失败！", false},
        {"FRISTTRADE", "-401", "待办证申请提交提示", "对不起，待办证申请提交失败！", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.title + (c.save ? " save" : "")).toStdString());
        TestHost host;
        const Applications a = drawUp(host);
        storeMaterial(host, "-7001", c.key, TfrmCommitBwcl::RequestType(c.kind), "补充说明");
        storeMaterial(host, "-7002", c.key, TfrmCommitBwcl::RequestType(c.kind), "旧材料");
        // Declared outside because the form exists only once openForm runs; the callback fills it
        // in, and it is valid while the form is open.
        QPushButton* button = nullptr;
        const int result = openForm(host, c.kind, c.key, "示范", [&](TfrmCommitBwcl& form) {
            button = c.save ? form.ui().btnSave : form.ui().btnNext;
            select(form, "补充说明");
            editMaterial(host, form, {"补充说明", "7", "7"});
            select(form, "旧材料");
            form.ui().btnDelBwcl->click();
            // Rows and snapshot are taken after the edit and the delete, which so far exist in the
            // list alone, and before the first click.
            const QStringList rows = shownRows(form);
            const DatabaseSnapshot before(host);

            host.user().answer(false); // "no" writes nothing
            button->click();
            EXPECT_EQ(before.differences(DatabaseSnapshot(host)), "");
            host.service().engine().faults().busy = true;
            host.user().answer(true);
            button->click();
            // Has to be reset, or the attempts below would meet the busy message in place of the
            // failure they expect.
            host.service().engine().faults().busy = false;
            EXPECT_EQ(host.user().lastMessage().title, c.title);
            EXPECT_EQ(host.user().lastMessage().text,
                      c.kind == "YSXKZ" ? "服务器忙，请稍后再试！" : "对不起，服务器忙，请稍后再试！");
            EXPECT_EQ(before.differences(DatabaseSnapshot(host)), "");

            failEveryStepOfCommit(
                host,
                [&] {
                    // Each attempt asks its question again and so needs its own answer.
                    host.user().answer(true);
                    button->click();
                },
                [&](const ScriptedUser& user) {
                    EXPECT_EQ(user.lastMessage().title, c.title);
                    EXPECT_EQ(user.lastMessage().text, c.failure);
                    EXPECT_TRUE(form.isVisible());
                    // A retry depends on these states. If a failed save had already turned Edit
                    // into Old, the next attempt would skip the row and the new copies would be
                    // lost.
                    EXPECT_EQ(shownRows(form), rows) << "the list keeps its rows and states";
                });
        });
        // The form ends with mrOk, so the last attempt got through. The edited copies and the
        // deletion show that the pending changes survived the failures before it.
        EXPECT_EQ(result, TfrmBasic::mrOk);
        EXPECT_EQ(host.value("select JS from PLRM.BWCL_WEB where BWCLSN = -7001"), "7");
        EXPECT_EQ(host.count("select * from PLRM.BWCL where BWCLSN = -7002"), 0);
        (void)a;
    }
}

// The three kinds share one host, so materials saved for one application would show up if they
// leaked into the next one's list or count.
TEST(MaterialWrites, EachKindIsDrawnUpSavedReopenedAndSubmitted) {
    TestHost host;
    const Applications a = drawUp(host);
    const struct {
        QString kind, key;
    } cases[] = {{"YSXKZ", a.permit}, {"SPFQQ", a.registration}, {"FRISTTRADE", a.transfer}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        EXPECT_EQ(openForm(host, c.kind, c.key, "示范",
                           [&](TfrmCommitBwcl& form) {
                               addMaterial(host, form, {"补充说明", "3", "10"});
                               host.user().answer(true);
                               form.ui().btnSave->click();
                           }),
                  TfrmBasic::mrOk);
        // Catalogue rows plus the added one: 12, 9 and 8 for the three kinds in turn.
        const int stored = host.count("select * from PLRM.BWCL_WEB where REQUESTSN = " + c.key);
        EXPECT_GT(stored, 1);
        EXPECT_EQ(openForm(host, c.kind, c.key, "示范",
                           [&](TfrmCommitBwcl& form) {
                               // After a full save no plain catalogue row is left, so the changed
                               // rows are as many as the stored ones, each Old and with a negative
                               // key.
                               EXPECT_EQ(changedRows(form).size(), stored);
                               for (const QString& row : changedRows(form))
                                   EXPECT_TRUE(row.contains("|Old|退回|√|-")) << row.toStdString();
                               host.user().answer(true);
                               form.ui().btnNext->click();
                           }),
                  TfrmBasic::mrOk);
        // The reopened rows are ticked but still Old, and a ticked Old row must not be inserted a
        // second time on submission.
        EXPECT_EQ(host.count("select * from PLRM.BWCL_WEB where REQUESTSN = " + c.key), stored)
            << "unchanged rows are not written again";
    }
    EXPECT_EQ(host.value("select ZX_FLAG_YSXKZ from PLRM.CQJY_YSXKZ where CQJY_YSXKZSN = -101"), "-5");
    EXPECT_EQ(host.value("select ZX_FLAG_SPFQQ from PLRM.CQDJ_SPFQQ where CQDJ_SPFQQSN = -301"), "-5");
    EXPECT_EQ(host.value("select ZX_FLAG_FCJY from PLRM.CQJY_FCJY where CQJY_FCJYSN = -401"), "-9");
}
