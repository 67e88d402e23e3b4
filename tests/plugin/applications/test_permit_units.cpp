/*
 * Drives the permit registration form the way a user does and checks the records of the
 * application behind it: status texts, unit series, building numbers, record states, areas and
 * prices. A test builds a TestHost, which supplies the demo data and the scripted user, and a
 * Wizard on top of it, then works on the open form inside run(). Replies to dialogs and questions
 * are queued on host.user() before the click that brings them up, so that order has to be kept
 * when steps are added. What the user was told and what the records hold is mostly compared after
 * run() returns.
 */
#include "PermitUnitsFixture.h"
#include "dialogs/Form_ChooseCommunity.h"
#include "register/Form_BatchModiData.h"
#include "register/Form_InputData.h"

#include <QAction>

// The status text comes from a chain of tests in which the first match wins, so the rows with two
// flags fix the order of that chain. The second half checks the whole unit number that the same
// call puts together.
TEST(PermitUnitStatus, FirstTestThatHoldsGivesTheTextAndTheWholeNumber) {
    struct Case {
        // Flags a row does not name are not set by the test, so the row with no flags fixes the
        // text a unit gets when nothing matches.
        QVector<QPair<const char*, int>> flags;
        const char* text;
    };
    const Case cases[] = {
        {{{"ZX_FLAG_FWFHB", -1}}, "交易中"},
        {{{"ZX_FLAG_FWFHB", -2}}, "登记中"},
        {{{"ZX_FLAG_FWFHB", -3}}, "抵押中"},
        {{{"ZX_FLAG_FWFHB", -4}}, "已售"},
        {{{"ZX_FLAG_FWFHB", -5}}, "已预定"},
        {{{"ZX_FLAG_FWFHB", -6}}, "转初始登记"},
        {{{"ZX_FLAG_FWFHB", -7}}, "已锁定"},
        {{{"ZX_FLAG_FWFHB", 0}}, "注销"},
        {{{"CF_FLAG_FWFHB", 1}}, "查封"},
        {{{"JZ_FLAG", 1}}, "已监证"},
        {{{"JZ_FLAG", 2}}, "已登记"},
        {{{"QQ_FLAG_FWFHB", 1}, {"YG_FLAG", 110}}, "确权已预购预告"},
        {{{"QQ_FLAG_FWFHB", 1}, {"YG_FLAG", 120}}, "确权预购预告中"},
        {{{"QQ_FLAG_FWFHB", 1}, {"YG_FLAG", 101}}, "确权已抵押预告"},
        {{{"QQ_FLAG_FWFHB", 1}, {"YG_FLAG", 102}}, "确权抵押预告中"},
        {{{"QQ_FLAG_FWFHB", 1}, {"YSHTBA_FLAG", 1}}, "确权已备案"},
        {{{"QQ_FLAG_FWFHB", 1}, {"YSHTBA_FLAG", -1}}, "确权备案中"},
        {{{"QQ_FLAG_FWFHB", 1}}, "确权未售"},
        {{{"YG_FLAG", 110}}, "未确权已预购预告"},
        {{{"YG_FLAG", 120}}, "未确权预购预告中"},
        {{{"YG_FLAG", 101}}, "未确权已抵押预告"},
        {{{"YG_FLAG", 102}}, "未确权抵押预告中"},
        {{{"YSHTBA_FLAG", 1}}, "未确权已备案"},
        {{{"YSHTBA_FLAG", -1}}, "未确权备案中"},
        {{{"ZX_FLAG_FWFHB", 1}}, "未确权未售"},
        {{}, "未确权未售"},
        // precedence: the status code, then seizure, supervision, confirmation
        {{{"ZX_FLAG_FWFHB", -2}, {"QQ_FLAG_FWFHB", 1}}, "登记中"},
        {{{"CF_FLAG_FWFHB", 1}, {"JZ_FLAG", 1}}, "查封"},
        {{{"JZ_FLAG", 2}, {"QQ_FLAG_FWFHB", 1}}, "已登记"},
        {{{"YG_FLAG", 110}, {"YSHTBA_FLAG", 1}}, "未确权已预购预告"},
        {{{"QQ_FLAG_FWFHB", -1}}, "未确权未售"},
    };
    TestHost host;
    host.service(); // the records take their columns from the schema
    TpcPresellApply c;
    for (const Case& k : cases) {
        // A new record for each row keeps flags of an earlier row from deciding a later one; only
        // the object that computes the status is shared.
        TCQJY_FWFHB u;
        for (const auto& [name, value] : k.flags)
            u.Set(name, value);
        // One call writes both results into the record it is given: ZT, checked here, and
        // FH_WHOLE, checked further down.
        c.GetFhStatus(u);
        EXPECT_EQ(u.AsString("ZT"), QString::fromUtf8(k.text)) << k.text;
    }
    // A confirmation flag of -1 counts as unconfirmed in the last row of the table, which goes
    // through GetFhStatus. With true as the second argument of FhStatusText the same flag gives
    // its own text.
    TCQJY_FWFHB confirming;
    confirming.Set("QQ_FLAG_FWFHB", -1);
    EXPECT_EQ(TpcPresellApply::FhStatusText(confirming, true), "确权中");

    // The whole number is prefix, display layer, number and postfix in that order. Layer 3 gives A
    // + 3 + 01 + B = A301B, while layer 0 and an empty layer both drop out and leave A01B.
    const struct {
        const char* layer;
        const char* whole;
    } numbers[] = {{"0", "A01B"}, {"", "A01B"}, {"3", "A301B"}};
    for (const auto& n : numbers) {
        TCQJY_FWFHB u;
        u.Set("FH_PREFIX", "A");
        u.Set("DISPLAYLAYER", n.layer);
        u.Set("FH", "01");
        u.Set("FH_POSTFIX", "B");
        c.GetFhStatus(u);
        EXPECT_EQ(u.AsString("FH_WHOLE"), n.whole) << n.layer;
    }
}

// A series either makes its units and closes the dialog, or shows one refusal, stays open and
// makes nothing. Each row gets its own host and wizard, so settings and units of one row can't
// reach the next.
TEST(PermitUnits, SeriesMakeTheUnitsTypedOrRefuseInOrder) {
    struct Case {
        const char* name;
        // Changes just the fields the row is about and leaves the others at the Series defaults.
        // The row for display floor 0 shows what those defaults amount to: one unit, 01, on floor
        // 1.
        std::function<void(Series&)> type;
        QStringList zrc, layers, fh; // of the units made, in order
        QString refusal = {};        // the one text shown; the dialog then stays open
        QString focus = {};
        bool priceRequired = false;
        bool displayRequired = false;
    };
    // With direction 1 the floor rises and the number stays, so count 3 from floor 5 gives 02 on
    // floors 5, 6 and 7. Otherwise the floor stays and the number rises at its typed width: 008
    // runs to 011, 098 reaches 100, and 8 goes 8, 9, 10 without padding. A1 is not a plain number
    // and can't be counted up, so count 5 still makes a single unit.
    const Case cases[] = {
        {"one a floor from floor 5",
         [](Series& s) { s.startFloor = "5", s.count = "3", s.start = "02", s.direction = 1; },
         {"5", "6", "7"},
         {"5", "6", "7"},
         {"02", "02", "02"}},
        {"by number on display floor 5",
         [](Series& s) { s.startFloor = "5", s.display = "5", s.count = "3", s.start = "098"; },
         {"5", "5", "5"},
         {"5", "5", "5"},
         {"098", "099", "100"}},
        {"008 keeps its width",
         [](Series& s) { s.count = "4", s.start = "008"; },
         {"1", "1", "1", "1"},
         {"1", "1", "1", "1"},
         {"008", "009", "010", "011"}},
        {"8 grows",
         [](Series& s) { s.count = "3", s.start = "8"; },
         {"1", "1", "1"},
         {"1", "1", "1"},
         {"8", "9", "10"}},
        {"A1 makes one", [](Series& s) { s.count = "5", s.start = "A1"; }, {"1"}, {"1"}, {"A1"}},
        {"display floor 0", [](Series& s) { s.display = "0"; }, {"1"}, {"0"}, {"01"}},
        {"price required",
         [](Series& s) { s.price = " 0 "; },
         {},
         {},
         {},
         "销售单价必须正确填写！",
         "SELL_AVG_PRICEW",
         true},
        {"限价房 without price",
         [](Series& s) { s.restriction = "限价房", s.price = ""; },
         {},
         {},
         {},
         "限价房的销售单价不能为空！",
         "SELL_AVG_PRICEW"},
        {"no start floor", [](Series& s) { s.startFloor = ""; }, {}, {}, {}, "房号开始层不能为空！"},
        {"no display floor where one is required",
         [](Series& s) { s.display = ""; },
         {},
         {},
         {},
         "显示层号不能为空！",
         {},
         false,
         true},
        {"count no number", [](Series& s) { s.count = "x"; }, {}, {}, {}, "数量格式不正确！", "edtCount"},
        {"start floor no number",
         [](Series& s) { s.startFloor = "2x"; },
         {},
         {},
         {},
         "数量格式不正确！",
         "edtCount"},
        {"count 0", [](Series& s) { s.count = "0"; }, {}, {}, {}, "增加数量不能小于0！", "edtCount"},
        {"count -1", [](Series& s) { s.count = "-1"; }, {}, {}, {}, "增加数量不能小于0！", "edtCount"},
        {"no area", [](Series& s) { s.area = ""; }, {}, {}, {}, "面积格式不对！", "JZMJ_FWFHBW"},
        {"inner area no number",
         [](Series& s) { s.inner = "1x"; },
         {},
         {},
         {},
         "面积格式不对！",
         "TNMJ_FWFHBW"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestHost host;
        Wizard w(host);
        // The stored setting says whether the display floor may be left empty, so 否 turns an empty
        // one into a refusal. It is written before the form runs.
        if (k.displayRequired)
            host.exec("update PLRM.UM_APPVARIABLE set VARVALUE='否' where "
                      "VARNAME='是否允许现售分户登记显示层为空'");
        // The building is put straight into the application, without its dialog. Its number and
        // location are set because the address of a unit made later starts with them.
        TCQJY_SPF* b = w.c.PermitRecord()->GetCQJY_SPFList().Add();
        b->Set("SPFDH", "9栋");
        b->Set("XMZL_SPF", "示范路");
        Series s;
        k.type(s);
        // Declared outside run() because the queued handler fills it in through the pointer while
        // the dialog is up, and it is read after run() has returned.
        DialogOutcome out;
        w.run([&](TfrmpermitregisterDev& f) {
            w.c.PriceRequired = k.priceRequired;
            queueSeries(host, s, &out);
            f.ui().btn_AddHouse->click();
        });
        const QList<TCQJY_FWFHB*> made = b->GetCQJY_FWFHBList().All();
        // Compared for refused rows too, where the three expected lists are empty, so a series
        // that made some units before it was refused would fail here.
        EXPECT_EQ(values(made, "ZRC"), k.zrc);
        EXPECT_EQ(values(made, "DISPLAYLAYER"), k.layers);
        EXPECT_EQ(values(made, "FH"), k.fh);
        EXPECT_EQ(out.closed, k.refusal.isEmpty());
        if (k.refusal.isEmpty()) {
            EXPECT_TRUE(host.user().messages().empty());
            for (const TCQJY_FWFHB* u : made) {
                EXPECT_EQ(u->RecordState(), TBasicDTO::stNew);
                // A unit just made carries status code -2, which GetFhStatus would turn into 登记中,
                // yet its text must be 未预售. The text of a new unit therefore does not follow the
                // status table above.
                EXPECT_EQ(u->AsInteger("ZX_FLAG_FWFHB"), -2);
                EXPECT_EQ(u->AsString("ZT"), "未预售");
                EXPECT_EQ(u->AsString("FWZL_FWFHB"), "示范路9栋" + u->AsString("FH_WHOLE"));
                // The building area of the series goes into two fields of the unit, and both must
                // hold the same value.
                EXPECT_EQ(u->AsFloat("YCJZMJ_FWFHB"), 90);
                EXPECT_EQ(u->AsFloat("JZMJ_FWFHB"), 90);
            }
            EXPECT_EQ(b->AsInteger("FWZTS"), made.size());
        } else {
            EXPECT_EQ(texts(host.user()), QStringList{kHouseTitle + "|" + k.refusal});
            // A row that names no focus leaves the focus unchecked; it does not claim that no
            // field has it.
            if (!k.focus.isEmpty()) {
                EXPECT_EQ(out.focus, k.focus);
            }
        }
    }
}

// The series asks for 01, 02 and 03 on floor 1. A number clashes even when the unit holding it is
// marked deleted, so 01 and 02 are both skipped with a message each and 103 is the one unit made.
TEST(PermitUnits, ADuplicateIsSkippedAndTheRestOfTheSeriesMade) {
    TestHost host;
    Wizard w(host, true);
    TCQJY_SPF* b = w.building("1栋");
    ASSERT_NE(b, nullptr);
    // floor 1 holds 01 (deleted here) and 02
    b->GetCQJY_FWFHBList().Items(0)->SetRecordState(TBasicDTO::stDeleted);
    w.run([&](TfrmpermitregisterDev& f) {
        // Makes this building the current one, so the series is added to it and meets its existing
        // numbers.
        ASSERT_TRUE(f.exBuild()->GotoObject(b));
        Series s;
        s.count = "3";
        queueSeries(host, s);
        f.ui().btn_AddHouse->click();
    });
    EXPECT_EQ(texts(host.user()),
              (QStringList{kHouseTitle + "|去除重复房号[01]！", kHouseTitle + "|去除重复房号[02]！"}));
    QList<TCQJY_FWFHB*> made;
    // The list also holds the loaded units and the one marked deleted, so the units of this series
    // are picked out by their new state.
    for (TCQJY_FWFHB* u : b->GetCQJY_FWFHBList().All()) {
        if (u->RecordState() == TBasicDTO::stNew)
            made << u;
    }
    EXPECT_EQ(values(made, "FH_WHOLE"), QStringList{"103"});
    // New units alone are enough to turn a loaded building into a changed one, although no field
    // of the building was typed.
    EXPECT_EQ(b->RecordState(), TBasicDTO::stChanged);
}

// A number is refused when a live building of the application has it, or when the community has
// it. For the community, the list in the community record decides if it holds anything; if it is
// empty, an added number is compared with the buildings stored for that community.
TEST(PermitBuildings, NumbersOfNewAndChangedBuildings) {
    struct Case {
        const char* name;
        bool change;        // change 1栋 instead of adding
        const char* typed;  // the number typed
        const char* listed; // a building the community record holds, or none
        bool deleteListed2; // 2栋 of the application is deleted first
        bool accepted;
        bool loaded = true; // the application holds the demo\'s buildings
    };
    // Adding and changing differ for a deleted 2栋. Adding 2栋 again is refused because it is still
    // stored for the community, while renaming 1栋 to 2栋 is accepted, so stored buildings do not
    // block a change. A number in the community record's own list, such as 7栋, blocks both.
    const Case cases[] = {
        {"new number", false, "9栋", nullptr, false, true},
        {"a live building of the application", false, "2栋", nullptr, false, false},
        {"a deleted building of the application, stored for the community", false, "2栋", nullptr, true,
         false},
        {"stored for this community", false, "1栋", nullptr, false, false, false},
        {"stored for another community", false, "8栋", nullptr, false, true, false},
        {"held by the community record", false, "7栋", "7栋", false, false},
        {"the record's list decides over the stored buildings", false, "1栋", "7栋", false, true, false},
        {"unchanged on change", true, "1栋", nullptr, false, true},
        {"another live building on change", true, "2栋", nullptr, false, false},
        {"held by the community record on change", true, "7栋", "7栋", false, false},
        {"a deleted building on change", true, "2栋", nullptr, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestHost host;
        Wizard w(host, k.loaded);
        // Stores a building numbered 8栋 under a different community. Typing 8栋 must still be
        // accepted, which shows that the search of stored buildings is limited to the
        // application's own community.
        const DemoKeys other = host.addOtherDeveloper("别家房地产开发有限公司", "别家花园", 1);
        host.exec("update PLRM.CQJY_SPF set SPFDH='8栋' where CQJY_SPFSN=" +
                  QString::number(other.buildingSn.value(0)));
        // One entry makes the community record's list non-empty, and from then on it replaces the
        // stored buildings. That is why 1栋, though stored, is accepted while the list holds just
        // 7栋.
        if (k.listed)
            w.c.PermitRecord()->GetCQJY_COMMUNITY().GetCQJY_SPFList().Add()->Set("SPFDH", k.listed);
        if (k.deleteListed2)
            w.building("2栋")->SetRecordState(TBasicDTO::stDeleted);
        // Taken after the deletion above, so the comparison at the end measures nothing but the
        // effect of the dialog.
        const int before = w.c.PermitRecord()->GetCQJY_SPFList().Count();
        bool closed = false;
        w.run([&](TfrmpermitregisterDev& f) {
            if (k.change) {
                ASSERT_TRUE(f.exBuild()->GotoObject(w.building("1栋")));
            }
            host.user().expectForm("frmAddridgepoleinfor", [&](QDialog& d) {
                auto& dialog = static_cast<TfrmAddridgepoleinfor&>(d);
                dialog.ui().SPFDHW->setText(k.typed);
                dialog.ui().btnOK->click();
                // Read inside the handler, right after OK: an accepted number hides the dialog,
                // and a refused one leaves it visible for another try.
                closed = !dialog.isVisible();
                return 2;
            });
            (k.change ? f.ui().btn_ModifyBuild : f.ui().btn_AddBuild)->click();
        });
        EXPECT_EQ(closed, k.accepted);
        if (k.accepted) {
            EXPECT_TRUE(host.user().messages().empty());
            EXPECT_NE(w.building(k.typed), nullptr);
        } else {
            EXPECT_EQ(texts(host.user()), QStringList{"登记商品房提示|此栋号已存在，不能再次添加！"});
        }
        // The list grows by one for an accepted addition. A change, accepted or not, works on the
        // existing record and must leave the count alone.
        EXPECT_EQ(w.c.PermitRecord()->GetCQJY_SPFList().Count(), before + (!k.change && k.accepted ? 1 : 0));
    }
}

// When the search for an existing number can't be carried out, the number must not pass as free:
// the user sees an error, the dialog stays open and no building is added.
TEST(PermitBuildings, AFailedNumberTestIsToldAndAddsNothing) {
    TestHost host;
    Wizard w(host);
    // Renaming the table makes the query on stored buildings fail. The application is not loaded
    // and the community record lists no buildings, so the check has to go to the database. The
    // rename is asserted because the test would otherwise run the ordinary path.
    ASSERT_TRUE(host.service().engine().executeNative(
        "ALTER TABLE CQJY_COMMUNITY_SPF RENAME TO CQJY_COMMUNITY_SPF_GONE"));
    w.run([&](TfrmpermitregisterDev& f) {
        host.user().expectForm("frmAddridgepoleinfor", [&](QDialog& d) {
            auto& dialog = static_cast<TfrmAddridgepoleinfor&>(d);
            dialog.ui().SPFDHW->setText("9栋");
            dialog.ui().btnOK->click();
            EXPECT_TRUE(dialog.isVisible());
            return 2;
        });
        f.ui().btn_AddBuild->click();
    });
    // Has to hold before the last message is read below. The error wording is not fixed by this
    // test, so further down the text need only be non-empty.
    ASSERT_EQ(host.user().messages().size(), 1u);
    EXPECT_EQ(host.user().lastMessage().title, "登记商品房提示");
    EXPECT_EQ(host.user().lastMessage().kind, "error");
    EXPECT_FALSE(host.user().lastMessage().text.isEmpty());
    EXPECT_TRUE(w.c.PermitRecord()->GetCQJY_SPFList().IsEmpty());
}

// Runs several edits in one session and compares the resulting states at the end. The steps build
// on one another: each picks its building or unit first, and the expected messages are in the
// order of the clicks.
TEST(PermitBuildings, EditsOfALoadedApplicationLeaveTheirStates) {
    TestHost host;
    Wizard w(host, true);
    // The pointers are fetched before the edits because 2栋 is renamed on the way and could no
    // longer be looked up by that number.
    TCQJY_SPF* one = w.building("1栋");
    TCQJY_SPF* two = w.building("2栋");
    ASSERT_TRUE(one && two);
    TCQJY_FWFHB* changed = one->GetCQJY_FWFHBList().Items(0);
    TCQJY_FWFHB* deleted = one->GetCQJY_FWFHBList().Items(1);
    w.run([&](TfrmpermitregisterDev& f) {
        // 2栋 becomes 20栋 at another location
        ASSERT_TRUE(f.exBuild()->GotoObject(two));
        host.user().expectForm("frmAddridgepoleinfor", [&](QDialog& d) {
            auto& dialog = static_cast<TfrmAddridgepoleinfor&>(d);
            dialog.ui().XMZL_SPFW->setText("新路");
            dialog.ui().SPFDHW->setText("20栋");
            dialog.ui().btnOK->click();
            return 2;
        });
        f.ui().btn_ModifyBuild->click();
        // a building with live units is not deleted
        f.ui().btn_DelBuild->click();
        // 1栋: one unit changed, one deleted
        ASSERT_TRUE(f.exBuild()->GotoObject(one));
        ASSERT_TRUE(f.exHouse()->GotoObject(changed));
        host.user().expectForm("frmdataSeparately2", [&](QDialog& d) {
            auto& dialog = static_cast<TfrmdataSeparately2&>(d);
            // On a change the dialog must open with the unit's own number in the field that holds
            // the first number of a series when units are added.
            EXPECT_EQ(dialog.ui().edtStartNumber->text(), changed->AsString("FH"));
            dialog.ui().edtStartNumber->setText("88");
            dialog.ui().SELL_AVG_PRICEW->setText("7000");
            dialog.ui().btnOK->click();
            return 2;
        });
        f.ui().btn_ModifyHouse->click();
        ASSERT_TRUE(f.exHouse()->GotoObject(deleted));
        host.user().answer(true);
        f.ui().btn_DelHouse->click();
        // a new building, with a new common part, deleted again
        host.user().expectForm("frmAddridgepoleinfor", [&](QDialog& d) {
            auto& dialog = static_cast<TfrmAddridgepoleinfor&>(d);
            dialog.ui().SPFDHW->setText("9栋");
            dialog.ui().btnOK->click();
            return 2;
        });
        f.ui().btn_AddBuild->click();
        // This common part belongs to the new building alone, so deleting the building must remove
        // it. The building has no stored key yet, so it is entered with key 0 and is told apart by
        // its number.
        TCQDJ_HOUSEPUBLIC* part = w.c.HousePublicList.Add();
        part->SPFSNList.Add("0");
        part->SPFDHList.Add("9栋");
        // This one is shared by 1栋 and 9栋. It must survive the deletion and lose just the 9栋
        // entry.
        TCQDJ_HOUSEPUBLIC* shared = w.c.HousePublicList.Add();
        shared->SetRecordState(TBasicDTO::stLoaded);
        shared->SPFSNList.SetItems({QString::number(one->AsInteger("CQJY_SPFSN")), "0"});
        shared->SPFDHList.SetItems({"1栋", "9栋"});
        // The building just added is the current one without being selected, and the delete click
        // that follows relies on that.
        ASSERT_EQ(w.c.CurSPF, w.building("9栋"));
        host.user().answer(true);
        f.ui().btn_DelBuild->click();
    });
    // The first text is the refusal for the renamed building, which still has units; no
    // confirmation is asked there. The other two are the confirmations for the unit and for the
    // new building.
    EXPECT_EQ(texts(host.user()), (QStringList{"提示| 该分栋下边还有分户信息，请先删除分户信息",
                                               "预售商品房申请提示|您是否确认要删除此项？",
                                               "预售商品房申请提示|您是否确认要删除此项？"}));
    EXPECT_EQ(two->AsString("SPFDH"), "20栋");
    EXPECT_EQ(two->RecordState(), TBasicDTO::stChanged);
    // Changing the number or location of a building reaches down to its units: their addresses are
    // rebuilt from the new values, and they are marked changed so that state matches the new
    // content.
    for (const TCQJY_FWFHB* u : two->GetCQJY_FWFHBList().All()) {
        EXPECT_EQ(u->RecordState(), TBasicDTO::stChanged);
        EXPECT_EQ(u->AsString("FWZL_FWFHB"), "新路20栋" + u->AsString("FH_PREFIX") +
                                                 u->AsString("DISPLAYLAYER") + u->AsString("FH") +
                                                 u->AsString("FH_POSTFIX"));
    }
    EXPECT_EQ(one->RecordState(), TBasicDTO::stChanged);
    EXPECT_EQ(changed->RecordState(), TBasicDTO::stChanged);
    EXPECT_EQ(changed->AsString("FH"), "88");
    EXPECT_EQ(changed->AsFloat("SELL_AVG_PRICE"), 7000);
    EXPECT_EQ(changed->AsString("FWZL_FWFHB"),
              one->AsString("XMZL_SPF") + "1栋" + changed->AsString("DISPLAYLAYER") + "88");
    EXPECT_EQ(deleted->RecordState(), TBasicDTO::stDeleted);
    // A loaded unit that is deleted stays in the list with a deleted state, so the building's unit
    // count must be one less than the length of the list.
    EXPECT_EQ(one->AsInteger("FWZTS"), one->GetCQJY_FWFHBList().Count() - 1);
    EXPECT_EQ(w.building("9栋"), nullptr);
    ASSERT_EQ(w.c.HousePublicList.Count(), 1);
    EXPECT_EQ(w.c.HousePublicList.Items(0)->SPFDHList.GetItems(), QStringList{"1栋"});
}

// A unit that is sold, confirmed, seized or in a transaction can be neither changed nor deleted,
// and the refusal quotes its status. In spot sale the same units are open to both, so each flag is
// run in both modes.
TEST(PermitUnits, UnitsThatAreNotFreeAreKeptOutsideSpotSale) {
    struct Case {
        const char* flag;
        int value;
        const char* status;
    };
    const Case cases[] = {{"YSHTBA_FLAG", 1, "未确权已备案"},
                          {"QQ_FLAG_FWFHB", 1, "确权未售"},
                          {"CF_FLAG_FWFHB", 1, "查封"},
                          {"ZX_FLAG_FWFHB", -1, "交易中"}};
    for (const Case& k : cases) {
        for (const bool spotSale : {false, true}) {
            SCOPED_TRACE(std::string(k.flag) + (spotSale ? " spot sale" : ""));
            TestHost host;
            Wizard w(host, true);
            w.c.IsSell = spotSale;
            TCQJY_SPF* b = w.building("1栋");
            TCQJY_FWFHB* u = b->GetCQJY_FWFHBList().Items(0);
            u->Set(k.flag, k.value);
            // Setting a flag does not refresh the status text, so it is computed again here; the
            // refusals quote that text.
            w.c.GetFhStatus(*u);
            w.run([&](TfrmpermitregisterDev& f) {
                ASSERT_TRUE(f.exBuild()->GotoObject(b));
                ASSERT_TRUE(f.exHouse()->GotoObject(u));
                // Queued for spot sale alone: in the other mode the refusal comes before any
                // dialog opens, and the same goes for the delete question below.
                if (spotSale)
                    host.user().expectForm("frmdataSeparately2", [](QDialog&) { return 2; });
                f.ui().btn_ModifyHouse->click();
                if (spotSale)
                    host.user().answer(true);
                f.ui().btn_DelHouse->click();
            });
            const QString status = QString::fromUtf8(k.status);
            if (spotSale) {
                EXPECT_EQ(texts(host.user()), QStringList{"预售商品房申请提示|您是否确认要删除此项？"});
                EXPECT_EQ(u->RecordState(), TBasicDTO::stDeleted);
            } else {
                EXPECT_EQ(texts(host.user()),
                          (QStringList{"修改分户信息提示|当前分户状态为" + status + ",不能做修改。",
                                       "删除分户信息提示|当前分户状态为" + status + ",不能做删除。"}));
                EXPECT_EQ(u->RecordState(), TBasicDTO::stLoaded);
            }
        }
    }
}

// Covers two calculations: the building area worked out in the dialog while the user types, and
// the totals of a building over its units.
TEST(PermitUnits, BuildingAreaWhileTypingAndBuildingTotals) {
    TestHost host;
    Wizard w(host);
    TCQJY_SPF* b = w.c.PermitRecord()->GetCQJY_SPFList().Add();
    b->Set("SPFDH", "9栋");
    w.run([&](TfrmpermitregisterDev& f) {
        w.c.AutoAreaMode = true;
        host.user().expectForm("frmdataSeparately2", [&](QDialog& d) {
            const auto& ui = static_cast<TfrmdataSeparately2&>(d).ui();
            EXPECT_FALSE(ui.JZMJ_FWFHBW->isEnabled());
            // The area is inner plus shared: 10 + 2.5 = 12.5. A third decimal is cut, not rounded,
            // so 12.345 becomes 12.34, and text that is no number is cleared and counts as 0,
            // leaving 3. The rows depend on their order: "10." computes nothing, so its 12.5 is
            // the result left by the row before.
            const struct {
                const char* inner;
                const char* shared;
                const char* innerAfter;
                const char* area;
            } typing[] = {{"12.345", "", "12.34", "12.34"},
                          {"10", "2.5", "10", "12.5"},
                          {"10.", "2.5", "10.", "12.5"}, // nothing computed until a digit follows
                          {"x", "3", "", "3"}};
            for (const auto& t : typing) {
                // The shared area goes in first so that the edit of the inner area is the last one
                // and the result is read with both values in place.
                ui.FTMJ_FWFHBW->setText(t.shared);
                ui.TNMJ_FWFHBW->setText(t.inner);
                EXPECT_EQ(ui.TNMJ_FWFHBW->text(), t.innerAfter) << t.inner;
                EXPECT_EQ(ui.JZMJ_FWFHBW->text(), t.area) << t.inner;
            }
            return 2;
        });
        f.ui().btn_AddHouse->click();
    });
    const struct {
        double area, inner, shared;
        quint8 state;
    } units[] = {{10, 8, 2, TBasicDTO::stNew},
                 {20.5, 16, 4.5, TBasicDTO::stLoaded},
                 {99, 99, 99, TBasicDTO::stDeleted}};
    // UpdateBuildArea takes no argument and works on the current building, so that has to be set
    // first.
    w.c.CurSPF = b;
    // Run once while the building has no units: the totals must come out as 0 and not stay unset.
    w.c.UpdateBuildArea();
    EXPECT_EQ(b->AsString("FTMJ"), "0");
    EXPECT_EQ(b->AsInteger("FWZTS"), 0);
    // The deleted unit must not count. The other two give 10 + 20.5 = 30.5 building area, 8 + 16 =
    // 24 inner, 2 + 4.5 = 6.5 shared, and a count of 2.
    for (const auto& x : units) {
        TCQJY_FWFHB* u = b->GetCQJY_FWFHBList().Add();
        u->Set("JZMJ_FWFHB", x.area);
        u->Set("TNMJ_FWFHB", x.inner);
        u->Set("FTMJ_FWFHB", x.shared);
        u->SetRecordState(x.state);
    }
    w.c.UpdateBuildArea();
    EXPECT_EQ(b->AsFloat("JZZMJ"), 30.5);
    EXPECT_EQ(b->AsFloat("TNJZMJ"), 24);
    EXPECT_EQ(b->AsString("FTMJ"), "6.5");
    EXPECT_EQ(b->AsInteger("FWZTS"), 2);
}

TEST(PermitUnits, OrderingTheGridLeavesTheBuildingsList) {
    TestHost host;
    Wizard w(host);
    TCQJY_SPF* b = w.c.PermitRecord()->GetCQJY_SPFList().Add();
    b->Set("SPFDH", "9栋");
    // Floors 3, 1, 2 and numbers 9, 10, 1 are out of order for both sorts, so an order left
    // untouched can't pass for a sorted one.
    for (const auto& [floor, fh] : {std::pair{3, "9"}, {1, "10"}, {2, "1"}}) {
        TCQJY_FWFHB* u = b->GetCQJY_FWFHBList().Add();
        u->Set("ZRC", floor);
        u->Set("FH", fh);
    }
    QStringList byNumber, byFloor;
    w.run([&](TfrmpermitregisterDev& f) {
        f.OrderByBH()->trigger();
        // Copied at once, because the next trigger reorders the same HouseList.
        byNumber = values(w.c.HouseList, "FH");
        f.OrderByLC()->trigger();
        byFloor = values(w.c.HouseList, "ZRC");
    });
    // Numbers are ordered as text, so 10 comes before 9. The building's own list, checked last,
    // keeps the order in which the units were added.
    EXPECT_EQ(byNumber, (QStringList{"1", "10", "9"}));
    EXPECT_EQ(byFloor, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(values(b->GetCQJY_FWFHBList().All(), "FH"), (QStringList{"9", "10", "1"}));
}

// Follows one building through the whole form: choosing the community, adding the building, two
// series of units, a change, a deletion and the batch editor. Later steps address units by grid
// position, so they depend on what the earlier steps made.
TEST(PermitUnits, TheStoryOfABuildingFromTheCommunityToItsPrices) {
    TestHost host;
    Wizard w(host);
    // Clears the community so that the ID compared at the end can only come from the choice made
    // in the dialog.
    w.c.PermitRecord()->GetCQJY_COMMUNITY().Set("ID", QVariant());
    TCQJY_SPF* made = nullptr;
    w.run([&](TfrmpermitregisterDev& f) {
        f.ui().Page->setCurrentIndex(0);
        host.user().expectForm("frmchoosecommunity", [&](QDialog& d) {
            auto& choice = static_cast<Tfrmchoosecommunity&>(d);
            choice.ui().edtKey->setText(host.demo().communityName);
            choice.ui().btnSearch->click();
            choice.ui().btnConfirm->click();
            return 2;
        });
        f.ui().btn_ChooseCom->click();
        EXPECT_EQ(f.ui().ComName->text(), host.demo().communityName);
        EXPECT_EQ(f.ui().XMMCW->text(), host.demo().communityName);
        f.ui().Page->setCurrentIndex(1);
        host.user().expectForm("frmAddridgepoleinfor", [&](QDialog& d) {
            auto& dialog = static_cast<TfrmAddridgepoleinfor&>(d);
            EXPECT_EQ(dialog.ui().edtKFSName->text(), host.demo().enterpriseName);
            dialog.ui().SPFDHW->setText("9栋");
            dialog.ui().HAVE_DT_FLAGW->setChecked(true);
            dialog.ui().btnOK->click();
            return 2;
        });
        f.ui().btn_AddBuild->click();
        made = w.building("9栋");
        ASSERT_NE(made, nullptr);
        Series byFloor;
        byFloor.startFloor = "1", byFloor.count = "2", byFloor.direction = 1;
        queueSeries(host, byFloor);
        f.ui().btn_AddHouse->click();
        Series byNumber;
        byNumber.startFloor = "3", byNumber.display = "3", byNumber.count = "2", byNumber.start = "01";
        queueSeries(host, byNumber);
        f.ui().btn_AddHouse->click();
        // The first series gives 101 and 201, the second 301 and 302. Position 0 is therefore 101,
        // which becomes A101, and position 1 is 201, which is deleted, leaving A101, 301 and 302.
        ASSERT_EQ(f.exHouse()->Count(), 4);
        f.exHouse()->GotoIndex(0);
        host.user().expectForm("frmdataSeparately2", [&](QDialog& d) {
            auto& dialog = static_cast<TfrmdataSeparately2&>(d);
            dialog.ui().FH_PREFIXW->setText("A");
            dialog.ui().btnOK->click();
            return 2;
        });
        f.ui().btn_ModifyHouse->click();
        f.exHouse()->GotoIndex(1);
        host.user().answer(true);
        f.ui().btn_DelHouse->click();
        host.user().expectForm("frmBatchModiData", [&](QDialog& d) {
            auto& editor = static_cast<TfrmBatchModiData&>(d);
            // The editor works on the building's own units, so prices written here show up in the
            // building without being copied back.
            for (TCQJY_FWFHB* u : editor.UnitList) {
                u->Set("SELL_AVG_PRICE", 6800);
                u->SetRecordState(TBasicDTO::stChanged);
            }
            // The handler writes the units itself and bypasses the editor's own commands, so it
            // also has to set the mark that says something was changed.
            editor.IsModified = true;
            return 2;
        });
        f.ModifyFHData()->trigger();
        QStringList shown;
        for (int row = 0; row < f.exHouse()->Count(); ++row)
            shown << f.exHouse()->Record(row)->AsString("ZT") + " " +
                         f.exHouse()->Record(row)->AsString("FH_WHOLE");
        EXPECT_EQ(shown, (QStringList{"未预售 A101", "未预售 301", "未预售 302"}));
    });
    EXPECT_EQ(w.c.PermitRecord()->GetCQJY_COMMUNITY().AsString("ID"), host.demo().communityId);
    ASSERT_NE(made, nullptr);
    // Units added, changed and deleted under it must not turn a new building into a changed one.
    EXPECT_EQ(made->RecordState(), TBasicDTO::stNew);
    EXPECT_EQ(made->AsInteger("HAVE_DT_FLAG"), 1);
    // Three prices for four units made: a deleted unit that was new leaves the list altogether,
    // whereas a loaded one stays in it marked deleted.
    EXPECT_EQ(values(made->GetCQJY_FWFHBList().All(), "SELL_AVG_PRICE"),
              (QStringList{"6800", "6800", "6800"}));
    EXPECT_EQ(made->AsInteger("FWZTS"), 3);
}

// Opening the batch editor must not touch a loaded building unless a price was really set, so the
// same steps run once with a change and once without.
TEST(PermitUnits, PricesSetInTheBatchEditorMarkALoadedBuildingChanged) {
    for (const bool modified : {true, false}) {
        TestHost host;
        Wizard w(host, true);
        TCQJY_SPF* b = w.building("2栋");
        int handed = 0;
        w.run([&](TfrmpermitregisterDev& f) {
            ASSERT_TRUE(f.exBuild()->GotoObject(b));
            host.user().expectForm("frmBatchModiData", [&](QDialog& d) {
                auto& editor = static_cast<TfrmBatchModiData&>(d);
                handed = static_cast<int>(editor.UnitList.size());
                if (modified) {
                    editor.bsChooseAllClick();
                    // The price prompt opens from within the batch editor, so its handler is
                    // queued inside the editor's handler, after the units are chosen and before
                    // the command that asks for the price.
                    host.user().expectForm("frmInputData", [](QDialog& p) {
                        static_cast<TfrmInputData&>(p).ui().editData->setText("7200");
                        return 1;
                    });
                    editor.btnModiFjClick();
                }
                return 2;
            });
            f.ModifyFHData()->trigger();
        });
        // The editor must be handed every unit in the building's list. After that the building is
        // changed, and its units cost 7200, exactly when a price was entered.
        EXPECT_EQ(handed, b->GetCQJY_FWFHBList().Count());
        EXPECT_EQ(b->RecordState(), modified ? TBasicDTO::stChanged : TBasicDTO::stLoaded);
        for (const TCQJY_FWFHB* u : b->GetCQJY_FWFHBList().All())
            EXPECT_EQ(u->AsFloat("SELL_AVG_PRICE") == 7200, modified);
    }
}
