/*
 * Exercises registering a community's buildings and their units, from the dialogs that edit them
 * down to the rows written for them. A test makes a TestHost and a Register, queues a handler or
 * answer for each dialog it expects, and only then clicks the button that opens it; the checks
 * read the records, the messages shown or the tables. Record states join the two halves: the form
 * tests check which state an edit leaves on a building or unit, and the store tests set those
 * states by hand and check what is written. The last test runs the whole path through the menu
 * entry.
 */
#include "RegisterFixture.h"

// Runs one batch per case against an empty building 9栋, so each unit found afterwards came from
// that batch. A refused batch must leave no unit, totals of 0 and the dialog open with the faulty
// control focused.
TEST(BuildingRegister, BatchCreationOfUnits) {
    struct Case {
        const char* name;
        Batch batch;
        // The four lists run in parallel: entry i of each describes the i-th unit made. A refused
        // case leaves all four empty.
        QStringList fh, zrc, layers, wholes; // of the units made, in order
        QStringList messages;                // texts shown, all under the unit dialog's title
        bool closes;
        QString focus; // the control focused after a refusal
        // The SELF_OWN_FLAG code expected on each unit of the case, which is not the position in
        // the restriction box: 限价房 is stored as 4.
        int restriction = 0;
    };
    // Starts from the Batch defaults, so a case names only what differs from them. The results
    // show some of these defaults: with nothing set but the display floor, one unit 01 is made on
    // floor 1.
    auto b = [](auto&& set) {
        Batch x;
        set(x);
        return x;
    };
    // Direction 1 keeps the number and raises the floor: 01 from floor 5 gives 501, 601, 701.
    // Otherwise the floor stays and the number rises, padded to the width of the start but free to
    // outgrow it: 098, 099, 100, or 8, 9, 10. The whole number is prefix, display floor, number,
    // postfix, and a display floor of 0 is dropped: A01B against A301B for floor 3.
    const Case cases[] = {
        {"floor by floor from floor 5",
         b([](Batch& x) { x.startFloor = 5, x.count = "3", x.direction = 1; }),
         {"01", "01", "01"},
         {"5", "6", "7"},
         {"5", "6", "7"},
         {"501", "601", "701"},
         {},
         true,
         {},
         0},
        {"unit by unit on display floor 3F",
         b([](Batch& x) { x.startFloor = 3, x.display = "3F", x.count = "3"; }),
         {"01", "02", "03"},
         {"3", "3", "3"},
         {"3F", "3F", "3F"},
         {"3F01", "3F02", "3F03"},
         {},
         true,
         {},
         0},
        {"098 runs past its width",
         b([](Batch& x) { x.start = "098", x.count = "3"; }),
         {"098", "099", "100"},
         {"1", "1", "1"},
         {"1", "1", "1"},
         {"1098", "1099", "1100"},
         {},
         true,
         {},
         0},
        {"8 runs past its width",
         b([](Batch& x) { x.start = "8", x.count = "3"; }),
         {"8", "9", "10"},
         {"1", "1", "1"},
         {"1", "1", "1"},
         {"18", "19", "110"},
         {},
         true,
         {},
         0},
        {"display floor 0 is left out",
         b([](Batch& x) { x.display = "0", x.prefix = "A", x.postfix = "B"; }),
         {"01"},
         {"1"},
         {"0"},
         {"A01B"},
         {},
         true,
         {},
         0},
        {"display floor 3 is written",
         b([](Batch& x) { x.display = "3", x.prefix = "A", x.postfix = "B"; }),
         {"01"},
         {"1"},
         {"3"},
         {"A301B"},
         {},
         true,
         {},
         0},
        {"count 0",
         b([](Batch& x) { x.count = "0"; }),
         {},
         {},
         {},
         {},
         {"增加数量不能小于0！"},
         false,
         "edtCount",
         0},
        {"count -1",
         b([](Batch& x) { x.count = "-1"; }),
         {},
         {},
         {},
         {},
         {"增加数量不能小于0！"},
         false,
         "edtCount",
         0},
        {"count x",
         b([](Batch& x) { x.count = "x"; }),
         {},
         {},
         {},
         {},
         {"数量格式不正确！"},
         false,
         "edtCount",
         0},
        {"no display floor",
         b([](Batch& x) { x.display = " "; }),
         {},
         {},
         {},
         {},
         {"显示层号不能为空！"},
         false,
         "edtDisplayFloor",
         0},
        {"no area",
         b([](Batch& x) { x.area = ""; }),
         {},
         {},
         {},
         {},
         {"面积格式不对！"},
         false,
         "JZMJ_FWFHBW",
         0},
        {"an area that is no number",
         b([](Batch& x) { x.inner = "12x"; }),
         {},
         {},
         {},
         {},
         {"面积格式不对！"},
         false,
         "TNMJ_FWFHBW",
         0},
        {"start A1 floor by floor",
         b([](Batch& x) { x.start = "A1", x.direction = 1; }),
         {},
         {},
         {},
         {},
         {"起始编号格式不正确！"},
         false,
         "edtStartNumber",
         0},
        {"start A1 unit by unit",
         b([](Batch& x) { x.start = "A1"; }),
         {},
         {},
         {},
         {},
         {"起始编号格式不正确！"},
         false,
         "edtStartNumber",
         0},
        {"限价房",
         b([](Batch& x) { x.restriction = "限价房", x.count = "2"; }),
         {"01", "02"},
         {"1", "1"},
         {"1", "1"},
         {"101", "102"},
         {},
         true,
         {},
         4},
        {"自留房",
         b([](Batch& x) { x.restriction = "自留房"; }),
         {"01"},
         {"1"},
         {"1"},
         {"101"},
         {},
         true,
         {},
         1},
    };
    // Each case gets a fresh host and register, so units and messages of one case cannot reach the
    // checks of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        Register r(host);
        TCQJY_SPF* nine = r.addEmptyBuilding();
        bool closed = false;
        QString focused;
        r.detail([&](Tfrmpermitregister& form) {
            select(form, nine);
            // The batch must be queued before the click that opens the dialog. Both results are
            // passed by address and read only after r.detail has returned.
            queueBatch(host, c.batch, &closed, &focused);
            form.ui().btn_AddHouse->click();
        });
        EXPECT_EQ(closed, c.closes);
        // The focused control matters only when the dialog stayed open; accepted cases leave the
        // field empty in the table.
        if (!c.closes) {
            EXPECT_EQ(focused, c.focus);
        }
        QStringList expected;
        // Texts are compared as title and message joined by a bar. An accepted case expects an
        // empty list, so a stray message fails it too.
        for (const QString& m : c.messages)
            expected << kHouseTitle + "|" + m;
        EXPECT_EQ(texts(host.user()), expected);
        const QList<TCQJY_FWFHB*> made = newUnits(nine);
        EXPECT_EQ(values(made, "FH"), c.fh);
        EXPECT_EQ(values(made, "ZRC"), c.zrc);
        EXPECT_EQ(values(made, "DISPLAYLAYER"), c.layers);
        EXPECT_EQ(values(made, "FH_WHOLE"), c.wholes);
        QStringList locations;
        // A unit's location is the building's location, the building number and the whole number,
        // so it follows from the wholes column: 3F01 ends in 9栋3F01.
        for (const QString& whole : c.wholes)
            locations << kLocation + "9栋" + whole;
        EXPECT_EQ(values(made, "FWZL_FWFHB"), locations);
        // The one area entered, 90 by default, must land in both the predicted field YCJZMJ_FWFHB
        // and the measured field JZMJ_FWFHB.
        for (const TCQJY_FWFHB* u : made) {
            EXPECT_EQ(u->AsInteger("SELF_OWN_FLAG"), c.restriction);
            EXPECT_EQ(u->AsString("YCJZMJ_FWFHB"), "90");
            EXPECT_EQ(u->AsString("JZMJ_FWFHB"), "90");
        }
        // The building's totals follow its units: three units give a count of 3 and an area of
        // 270, and a refused batch gives 0 for both.
        EXPECT_EQ(nine->AsInteger("FWZTS"), made.size());
        EXPECT_EQ(nine->AsFloat("JZZMJ"), 90.0 * made.size());
    }
}

// A number already taken is skipped with a message, and the batch still counts as done. The run is
// not lengthened to make up for it: start 03 with count 3 tries 03, 04 and 05, drops 04 and makes
// two units, not three.
TEST(BuildingRegister, ABatchDropsTheNumbersTakenAndGoesOn) {
    TestHost host;
    Register r(host);
    TCQJY_SPF* one = r.building("1栋");
    r.detail([&](Tfrmpermitregister& form) {
        select(form, one);
        // Floor 1 of 1栋 has 01 and 02; 04 is made first, on its own.
        Batch first;
        // Taking 04 first puts the duplicate in the middle of the next run, so 05 can only appear
        // if the batch goes on after the refusal.
        first.start = "04";
        queueBatch(host, first);
        form.ui().btn_AddHouse->click();
        Batch batch;
        batch.start = "03";
        batch.count = "3";
        batch.area = "80.5";
        batch.shared = "10.25";
        bool closed = false;
        queueBatch(host, batch, &closed);
        form.ui().btn_AddHouse->click();
        EXPECT_TRUE(closed);
        // The unit grid shows the building's units with the last one made current.
        EXPECT_EQ(form.exHouse()->Count(), 12 + 3);
        // 05 is the last unit made by the second batch, so the grid must have moved to it.
        EXPECT_EQ(static_cast<TCQJY_FWFHB*>(form.exHouse()->CurrentObject())->AsString("FH"), "05");
    });
    // One message for the one number dropped; the first batch shows none.
    EXPECT_EQ(texts(host.user()), QStringList{kHouseTitle + "|去除重复房号[04]！"});
    // Units stay in the order they were made and are not sorted by number, so 04 precedes 03.
    EXPECT_EQ(values(newUnits(one), "FH"), (QStringList{"04", "03", "05"}));
    EXPECT_EQ(one->RecordState(), TBasicDTO::stChanged);
    // The demo's twelve units of 100 m² (shared 12.5) and the three new ones.
    EXPECT_EQ(one->AsInteger("FWZTS"), 15);
    // With the demo's figures this is 1200 + 90 + 161 = 1451. The 90 is the default area of unit
    // 04, which set only its start number.
    EXPECT_DOUBLE_EQ(one->AsFloat("JZZMJ"),
                     12 * one->GetCQJY_FWFHBList()[0]->AsFloat("JZMJ_FWFHB") + 90 + 2 * 80.5);
    // Adding up the units' own shared areas keeps the check right whatever shared area the Batch
    // defaults gave unit 04.
    double shared = 0;
    for (const TCQJY_FWFHB* u : one->GetCQJY_FWFHBList().Live())
        shared += u->AsFloat("FTMJ_FWFHB");
    EXPECT_DOUBLE_EQ(one->AsFloat("FTMJ"), shared);
}

// Changing a unit rebuilds its whole number and location and marks it and its building changed.
// Changing a building rebuilds the location of all its units. Records outside the edit must stay
// loaded.
TEST(BuildingRegister, UnitAndBuildingChangesRebuildLocationsAndStates) {
    TestHost host;
    Register r(host);
    TCQJY_SPF* one = r.building("1栋");
    TCQJY_SPF* two = r.building("2栋");
    TCQJY_FWFHB* first = one->GetCQJY_FWFHBList()[0];  // floor 1, 01
    TCQJY_FWFHB* second = one->GetCQJY_FWFHBList()[1]; // floor 1, 02
    // Changes one unit through its dialog. The handler is queued first because the click at the
    // end opens the dialog; it takes copies of the three values to enter.
    auto changeUnit = [&](Tfrmpermitregister& form, TCQJY_FWFHB* unit, const QString& display, int floor,
                          const QString& number) {
        select(form, unit);
        host.user().expectForm("frmdataSeparately2", [=](QDialog& f) {
            auto& d = static_cast<TfrmdataSeparately2&>(f);
            // A change concerns a single unit, so the count and direction of a batch must be
            // hidden. isVisibleTo tells whether the control would show within the dialog, whether
            // or not the dialog itself is on screen.
            EXPECT_FALSE(d.ui().edtCount->isVisibleTo(&d));
            EXPECT_FALSE(d.ui().cbDirection->isVisibleTo(&d));
            d.ui().edtDisplayFloor->setText(display);
            d.ui().spnStartFloor->setValue(floor);
            d.ui().edtStartNumber->setText(number);
            d.ui().btnOK->click();
            return 2;
        });
        form.ui().btn_ModifyHouse->click();
    };
    r.detail([&](Tfrmpermitregister& form) {
        // Display floor 0 is left out here as in a batch, so the whole number is just 01.
        changeUnit(form, first, "0", 1, "01");
        EXPECT_EQ(first->AsString("FH_WHOLE"), "01");
        EXPECT_EQ(first->AsString("FWZL_FWFHB"), kLocation + "1栋01");
        // The display floor, not the natural one, goes into the whole number: natural floor 1
        // shown as 3 gives 302.
        changeUnit(form, second, "3", 1, "02");
        EXPECT_EQ(second->AsString("FH_WHOLE"), "302");
        EXPECT_EQ(second->AsString("FWZL_FWFHB"), kLocation + "1栋302");
        EXPECT_EQ(first->RecordState(), TBasicDTO::stChanged);
        // The third unit was not edited, so it stays loaded although its building is now marked
        // changed.
        EXPECT_EQ(one->GetCQJY_FWFHBList()[2]->RecordState(), TBasicDTO::stLoaded);
        EXPECT_EQ(one->RecordState(), TBasicDTO::stChanged);

        // A renumbered building: every unit's location from the new location and number, the
        // display floor always written.
        select(form, one);
        host.user().expectForm("frmAddridgepoleinfor", [](QDialog& f) {
            auto& d = static_cast<TfrmAddridgepoleinfor&>(f);
            // The dialog must open with the building's present values before the handler
            // overwrites them.
            EXPECT_EQ(d.ui().SPFDHW->text(), "1栋");
            EXPECT_EQ(d.ui().edtKFSName->text(), "示范房地产开发有限公司");
            d.ui().SPFDHW->setText("9栋");
            d.ui().XMZL_SPFW->setText("新址");
            d.ui().btnOK->click();
            return 2;
        });
        form.ui().btn_ModifyBuild->click();
        // The edited building must still be the current one once the dialog has closed.
        EXPECT_EQ(static_cast<TCQJY_SPF*>(form.exBuild()->CurrentObject()), one);
    });
    EXPECT_EQ(one->AsString("SPFDH"), "9栋");
    // The first unit has display floor 0 since its change above. The building's rebuild writes
    // that 0 as well, giving 001 where the unit's own dialog gave 01.
    EXPECT_EQ(first->AsString("FWZL_FWFHB"), "新址9栋001");
    EXPECT_EQ(second->AsString("FWZL_FWFHB"), "新址9栋302");
    EXPECT_EQ(one->GetCQJY_FWFHBList()[2]->AsString("FWZL_FWFHB"), "新址9栋201");
    // All units of the building are marked, not just the two edited before, because each one had
    // its location rewritten.
    for (const TCQJY_FWFHB* u : one->GetCQJY_FWFHBList().All())
        EXPECT_EQ(u->RecordState(), TBasicDTO::stChanged);
    EXPECT_EQ(two->RecordState(), TBasicDTO::stLoaded);
    EXPECT_EQ(two->GetCQJY_FWFHBList()[0]->RecordState(), TBasicDTO::stLoaded);
}

// A building number must be unique among the buildings, and a unit number within its natural
// floor. Each refusal must leave the records and their states as they were.
TEST(BuildingRegister, NumbersAlreadyTakenAreRefused) {
    TestHost host;
    Register r(host);
    TCQJY_SPF* one = r.building("1栋");
    TCQJY_SPF* two = r.building("2栋");
    TCQJY_FWFHB* twoOhOne = one->GetCQJY_FWFHBList()[2]; // floor 2, 01
    r.detail([&](Tfrmpermitregister& form) {
        // A new building with a number in use: the dialog stays open.
        bool stayed = false;
        host.user().expectForm("frmAddridgepoleinfor", [&](QDialog& f) {
            auto& d = static_cast<TfrmAddridgepoleinfor&>(f);
            // A new building starts out with an address already filled in, so the handler only has
            // to give the number.
            EXPECT_EQ(d.ui().XMZL_SPFW->text(), "示范区示范路1号");
            d.ui().SPFDHW->setText("1栋");
            d.ui().btnOK->click();
            // Read right after the click, while the handler still runs: an accepted QDialog would
            // be hidden by now, so being visible means the entry was refused.
            stayed = d.isVisible();
            return 2;
        });
        form.ui().btn_AddBuild->click();
        EXPECT_TRUE(stayed);

        // 2栋 renamed 1栋: refused, the old number back in its edit.
        select(form, two);
        QString numberAfter;
        host.user().expectForm("frmAddridgepoleinfor", [&](QDialog& f) {
            auto& d = static_cast<TfrmAddridgepoleinfor&>(f);
            d.ui().SPFDHW->setText("1栋");
            d.ui().btnOK->click();
            // Taken after the refused click, to show that the dialog itself put 2栋 back in place
            // of the typed 1栋.
            numberAfter = d.ui().SPFDHW->text();
            return 2;
        });
        form.ui().btn_ModifyBuild->click();
        EXPECT_EQ(numberAfter, "2栋");

        // Unit 201 moved to floor 1 with display floor 9 collides with 101 by its natural floor.
        select(form, one);
        select(form, twoOhOne);
        host.user().expectForm("frmdataSeparately2", [](QDialog& f) {
            auto& d = static_cast<TfrmdataSeparately2&>(f);
            // Only the floors change and the number stays 01. As text, 901 would be new in the
            // building, but 01 on natural floor 1 is taken by unit 101, and that is what decides.
            d.ui().spnStartFloor->setValue(1);
            d.ui().edtDisplayFloor->setText("9");
            d.ui().btnOK->click();
            return 2;
        });
        form.ui().btn_ModifyHouse->click();
    });
    // One message per attempt, in order. Adding and renaming a building have different wording,
    // and the unit dialog uses its own title.
    EXPECT_EQ(texts(host.user()), (QStringList{"登记商品房提示|此栋号已存在，不能再次登记！",
                                               "登记商品房提示|此栋号已存在，不能修改为此栋号！",
                                               "房屋修改提示|该房号已存在，不能修改为此房号！"}));
    EXPECT_EQ(r.buildings().Count(), 2);
    EXPECT_EQ(two->AsString("SPFDH"), "2栋");
    EXPECT_EQ(two->RecordState(), TBasicDTO::stLoaded);
    // Natural floor still 2 and state still loaded: the clash is found before anything is written
    // to the unit.
    EXPECT_EQ(twoOhOne->AsInteger("ZRC"), 2);
    EXPECT_EQ(twoOhOne->RecordState(), TBasicDTO::stLoaded);
}

// Checks how the restriction box maps to the stored code and which pair of area fields the dialog
// edits. The second half repeats the area check for a rights-confirmed building and adds a refused
// entry.
TEST(BuildingRegister, TheChangeDialogShowsAndMapsRestrictionsAndAreas) {
    struct Case {
        const char* name;
        // Codes and box positions agree from 0 to 2 and then part: position 3 stands for code 4.
        // Code 3 has no entry, so the box shows no selection, index -1.
        int storedCode;
        int shownIndex;
        int pickIndex; // -1: left as shown
        int codeAfter;
    };
    // The fourth case guards data: code 3 shows as -1, and confirming without a pick must keep the
    // 3 rather than store something derived from the empty selection. The fifth shows that a real
    // pick still replaces it.
    const Case cases[] = {
        {"限价房 shown and kept", 4, 3, -1, 4},
        {"回迁房 picked", 0, 0, 2, 2},
        {"限价房 picked", 1, 1, 3, 4},
        {"a code the box cannot show stays", 3, -1, -1, 3},
        {"a code the box cannot show, then 自留房", 3, -1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        Register r(host);
        TCQJY_SPF* one = r.building("1栋");
        TCQJY_FWFHB* unit = one->GetCQJY_FWFHBList()[0];
        unit->Set("SELF_OWN_FLAG", c.storedCode);
        // Differs from the unit's measured area, so the text in the dialog tells which of the two
        // fields it was filled from.
        unit->Set("YCJZMJ_FWFHB", 88.5);
        r.detail([&](Tfrmpermitregister& form) {
            select(form, unit);
            host.user().expectForm("frmdataSeparately2", [&](QDialog& f) {
                auto& d = static_cast<TfrmdataSeparately2&>(f);
                EXPECT_EQ(d.ui().cbRestriction->currentIndex(), c.shownIndex);
                // Not yet rights-confirmed: the predicted areas are edited.
                EXPECT_EQ(d.ui().JZMJ_FWFHBW->text(), "88.5");
                if (c.pickIndex >= 0)
                    d.ui().cbRestriction->setCurrentIndex(c.pickIndex);
                d.ui().JZMJ_FWFHBW->setText("91");
                d.ui().btnOK->click();
                return 2;
            });
            form.ui().btn_ModifyHouse->click();
        });
        EXPECT_EQ(unit->AsInteger("SELF_OWN_FLAG"), c.codeAfter);
        // As in a batch, the area entered before rights confirmation goes to both the predicted
        // and the measured field.
        EXPECT_EQ(unit->AsString("YCJZMJ_FWFHB"), "91");
        EXPECT_EQ(unit->AsString("JZMJ_FWFHB"), "91");
    }

    // A rights-confirmed building shows the measured areas under their own labels; a bad area is
    // refused with the register's message and changes nothing.
    TestHost host;
    Register r(host);
    TCQJY_SPF* one = r.building("1栋");
    // The flag sits on the building, yet it decides which areas the dialog shows for its units.
    one->Set("QQ_FLAG", 1);
    TCQJY_FWFHB* unit = one->GetCQJY_FWFHBList()[0];
    const QString area = unit->AsString("JZMJ_FWFHB");
    r.detail([&](Tfrmpermitregister& form) {
        select(form, unit);
        host.user().expectForm("frmdataSeparately2", [&](QDialog& f) {
            auto& d = static_cast<TfrmdataSeparately2&>(f);
            EXPECT_EQ(d.ui().lblJZMJ->text(), "建筑面积:");
            EXPECT_EQ(d.ui().JZMJ_FWFHBW->text(), area);
            // Only the shared area is wrong; the new number 77 would be acceptable by itself. The
            // unit must still be 01 afterwards, so no field may be written before all of them have
            // passed.
            d.ui().FTMJ_FWFHBW->setText("abc");
            d.ui().edtStartNumber->setText("77");
            d.ui().btnOK->click();
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.focusWidget(), d.ui().FTMJ_FWFHBW);
            return 2;
        });
        form.ui().btn_ModifyHouse->click();
    });
    EXPECT_EQ(texts(host.user()), QStringList{kHouseTitle + "|面积格式不对！"});
    EXPECT_EQ(unit->AsString("FH"), "01");
    EXPECT_EQ(unit->RecordState(), TBasicDTO::stLoaded);
}

// What deletion does depends on the record's state. A loaded record stays in its list, marked
// deleted, so the store can still find it; a new or taken-over one leaves the list at once. The
// form hides both and leaves both out of the totals.
TEST(BuildingRegister, DeletionsAndClosingLeaveTheRecordStatesTheStoreNeeds) {
    TestHost host;
    Register r(host);
    TCQJY_SPF* one = r.building("1栋");
    TCQJY_SPF* two = r.building("2栋");
    r.addEmptyBuilding(); // 9栋, added before the form opened
    TCQJY_SPF* taken = r.addEmptyBuilding();
    taken->Set("SPFDH", "10栋");
    // The states are set by hand, giving the form a building and a unit that were taken over
    // rather than loaded or new.
    taken->SetRecordState(TBasicDTO::stTakenOver);
    TCQJY_FWFHB* takenUnit = taken->GetCQJY_FWFHBList().Add();
    takenUnit->SetRecordState(TBasicDTO::stTakenOver);
    takenUnit->Set("FH", "01");
    TCQJY_FWFHB* loaded = one->GetCQJY_FWFHBList()[0];
    const double area = loaded->AsFloat("JZMJ_FWFHB");
    r.detail(
        [&](Tfrmpermitregister& form) {
            // A loaded unit is marked deleted and leaves the totals; its building is changed.
            select(form, one);
            select(form, loaded);
            // The answer to the confirmation question has to be queued before the click that asks
            // it.
            host.user().answer(true);
            form.ui().btn_DelHouse->click();
            // The grid shows 11 while the building's list still holds 12 records; the last check
            // of this test relies on that.
            EXPECT_EQ(form.exHouse()->Count(), 11);
            EXPECT_EQ(one->AsInteger("FWZTS"), 11);
            EXPECT_DOUBLE_EQ(one->AsFloat("JZZMJ"), 11 * area);

            // A new unit goes from the list; so does any unit of a taken-over building.
            Batch batch;
            // The batch keeps its defaults of natural floor 1 and number 01, the place of the unit
            // just deleted. It succeeds only because a unit marked deleted no longer holds its
            // number.
            batch.display = "8";
            queueBatch(host, batch);
            form.ui().btn_AddHouse->click();
            // value(0) gives null on an empty list, which the next check catches. A failed ASSERT
            // leaves only this lambda; the test body after r.detail still runs.
            TCQJY_FWFHB* made = newUnits(one).value(0);
            ASSERT_NE(made, nullptr);
            select(form, made);
            host.user().answer(true);
            form.ui().btn_DelHouse->click();
            // The building must be selected before the unit, since the unit grid shows the units
            // of the current building.
            select(form, taken);
            select(form, takenUnit);
            host.user().answer(true);
            form.ui().btn_DelHouse->click();
            EXPECT_EQ(form.exHouse()->Count(), 0);
            // Its only unit is gone, so both buttons are disabled, and a click on a disabled Qt
            // button has no effect. No answer or dialog is queued for the clicks that follow.
            EXPECT_FALSE(form.ui().btn_ModifyHouse->isEnabled());
            EXPECT_FALSE(form.ui().btn_DelHouse->isEnabled());
            // With no unit shown the buttons do nothing even when pressed.
            form.ui().btn_DelHouse->click();
            form.ui().btn_ModifyHouse->click();

            // A loaded building is hidden, a taken-over one removed; the answer "no" keeps one.
            select(form, two);
            host.user().answer(false);
            form.ui().btn_DelBuild->click();
            EXPECT_EQ(two->RecordState(), TBasicDTO::stLoaded);
            host.user().answer(true);
            form.ui().btn_DelBuild->click();
            select(form, taken);
            host.user().answer(true);
            form.ui().btn_DelBuild->click();
            // Of the four buildings, 2栋 is only hidden and 10栋 is really removed.
            EXPECT_EQ(form.exBuild()->Count(), 2); // 1栋 and 9栋
            // After the current building is deleted, the controller must point to one that is
            // still shown.
            EXPECT_EQ(r.controller.CurBuild, one);

            // Two buildings added in the form...
            for (const char* number : {"11栋", "12栋"}) {
                // Each round queues its own handler and captures the number by value, because the
                // dialog opens only at the click further down.
                host.user().expectForm("frmAddridgepoleinfor", [number](QDialog& f) {
                    auto& d = static_cast<TfrmAddridgepoleinfor&>(f);
                    d.ui().SPFDHW->setText(QString::fromUtf8(number));
                    d.ui().btnOK->click();
                    return 2;
                });
                form.ui().btn_AddBuild->click();
            }
            EXPECT_EQ(form.exBuild()->Count(), 4);
            EXPECT_EQ(r.controller.CurBuild->AsString("SPFDH"), "12栋");
        },
        false);
    // ...and the one added before it opened go when it is closed; every other edit stays.
    EXPECT_FALSE(r.controller.DetailConfirmed);
    // 9栋, 11栋 and 12栋 have gone with the closing, and 10栋 was removed before. 2栋 is still listed
    // although the form hid it. The figure after the colon is the record state as a number.
    QStringList numbers;
    for (const TCQJY_SPF* b : r.buildings().All())
        numbers << b->AsString("SPFDH") + ":" + QString::number(b->RecordState());
    EXPECT_EQ(numbers, (QStringList{"1栋:1", "2栋:2"}));
    EXPECT_EQ(loaded->RecordState(), TBasicDTO::stDeleted);
    // The twelve loaded units, one of them marked deleted. The unit made in the form has left the
    // list.
    EXPECT_EQ(one->GetCQJY_FWFHBList().Count(), 12);
}

// --- storing

TEST(BuildingRegister, TheStoreWritesNewChangedAndDeletedRecords) {
    TestHost host;
    Register r(host);
    const QString kfs = QString::number(host.demo().developerSn);
    const QString community = host.demo().communityId;
    TCQJY_SPF* one = r.building("1栋");
    TCQJY_SPF* two = r.building("2栋");
    // The keys are copied before the store runs, so the queries below do not depend on what
    // becomes of the deleted records.
    const QString oneKey = one->AsString("CQJY_SPFSN");
    const QString twoKey = two->AsString("CQJY_SPFSN");
    TCQJY_FWFHB* changed = one->GetCQJY_FWFHBList()[0];
    TCQJY_FWFHB* deleted = one->GetCQJY_FWFHBList()[1];
    const QString changedKey = changed->AsString("CQJY_FWFHSN");
    const QString deletedKey = deleted->AsString("CQJY_FWFHSN");
    r.controller.Community()->Set("PROPERTYMANAGEMENT", "新物业");
    r.controller.Community()->SetRecordState(TBasicDTO::stChanged);
    // The building is marked along with its units, as the form does when a unit is changed or
    // deleted.
    one->SetRecordState(TBasicDTO::stChanged);
    changed->SetRecordState(TBasicDTO::stChanged);
    changed->Set("SELL_AVG_PRICE", 9900);
    deleted->SetRecordState(TBasicDTO::stDeleted);
    // Only the building is marked; its units keep their loaded state. Their rows must go all the
    // same, which the counts below check.
    two->SetRecordState(TBasicDTO::stDeleted);
    TCQJY_SPF* nine = r.addEmptyBuilding();
    for (const char* fh : {"01", "02"}) {
        TCQJY_FWFHB* u = nine->GetCQJY_FWFHBList().Add();
        u->Set("FH", fh);
        u->Set("ZRC", 1);
        u->Set("DISPLAYLAYER", "1");
    }

    Store s(host);
    ASSERT_TRUE(s.store.Store(*r.controller.Community())) << s.store.LastError().toStdString();

    EXPECT_EQ(host.value("select PROPERTYMANAGEMENT from PLRM.CQJY_COMMUNITY where ID='" + community + "'"),
              "新物业");
    EXPECT_EQ(host.value("select SELL_AVG_PRICE from PLRM.CQJY_FWFHB where CQJY_FWFHSN='" + changedKey + "'"),
              "9900");
    // A unit has a row of its own and a link row to its building, and both must go.
    EXPECT_EQ(host.count("select * from PLRM.CQJY_FWFHB where CQJY_FWFHSN='" + deletedKey + "'"), 0);
    EXPECT_EQ(host.count("select * from PLRM.CQJY_SPF_FWFHB where ID='" + deletedKey + "'"), 0);
    // 2栋 went with its twelve units and every link.
    EXPECT_EQ(host.count("select * from PLRM.CQJY_SPF where CQJY_SPFSN='" + twoKey + "'"), 0);
    EXPECT_EQ(host.count("select * from PLRM.CQJY_COMMUNITY_SPF where ID='" + twoKey + "'"), 0);
    EXPECT_EQ(host.count("select * from PLRM.CQJY_SPF_FWFHB where PARENTID='" + twoKey + "'"), 0);
    // 1栋 keeps 11 of its 12 units, 2栋 loses all 12 and 9栋 brings 2, so 13 rows remain.
    EXPECT_EQ(host.count("PLRM.CQJY_FWFHB"), 11 + 2);
    EXPECT_EQ(host.value("select cqjy_kfsid from PLRM.CQJY_SPF where CQJY_SPFSN='" + oneKey + "'"), kfs);

    // 9栋: a negated key that is also its ID, status 1, the developer, its links.
    const QString nineKey = nine->AsString("CQJY_SPFSN");
    // Read from the record after the store, then used to look up the building's rows and links.
    ASSERT_TRUE(nineKey.startsWith('-')) << nineKey.toStdString();
    EXPECT_EQ(
        host.value("select ID || '|' || ZX_FLAG_SPF || '|' || CQJY_KFSSN || '|' || CQJY_KFSCLASS || '|' || "
                   "CQJY_KFSID || '|' || CLASS || '|' || UPDATECOUNT from PLRM.CQJY_SPF where SPFDH='9栋'"),
        nineKey + "|1|" + kfs + "|TCQJY_KFSDAO|" + kfs + "|TCQJY_SPFDAO|1");
    // The link row carries the child's key as its own ID, with the community as parent and the
    // building as child.
    EXPECT_EQ(host.value("select PARENTID || '|' || CHILDID || '|' || PARENTCLASS || '|' || CHILDCLASS from "
                         "PLRM.CQJY_COMMUNITY_SPF where ID='" +
                         nineKey + "'"),
              community + "|" + nineKey + "|TCQJY_COMMUNITYDAO|TCQJY_SPFDAO");
    // The join finds a unit only through a link whose ID equals its child. The word negated
    // appears only if the unit's ID equals its key and the key is below zero. Ordering by FH keeps
    // the comparison stable.
    EXPECT_EQ(
        host.column("select f.FH || '|' || f.ZX_FLAG_FWFHB || '|' || f.CQJY_KFSSN_FWFHB || '|' || "
                    "case when f.ID = f.CQJY_FWFHSN and f.CQJY_FWFHSN < 0 then 'negated' end from "
                    "PLRM.CQJY_FWFHB f, PLRM.CQJY_SPF_FWFHB l where l.CHILDID = f.CQJY_FWFHSN and l.ID = "
                    "l.CHILDID and l.PARENTID='" +
                    nineKey + "' order by f.FH"),
        (QStringList{"01|1|" + kfs + "|negated", "02|1|" + kfs + "|negated"}));

    // Read again as 楼盘资料 reads it.
    TpcCommunity again;
    host.bind(again);
    // Loading into a second, separate object means the result can come only from the tables, not
    // from the records edited above.
    ASSERT_TRUE(again.BindData(community));
    ASSERT_TRUE(s.store.LoadBuildings(*again.Community()));
    QStringList numbers;
    for (const TCQJY_SPF* b : again.Community()->GetCQJY_SPFList().All())
        numbers << b->AsString("SPFDH") + ":" + QString::number(b->GetCQJY_FWFHBList().Count());
    // The stored building is listed before 1栋, although it was added last, and 2栋 no longer
    // appears.
    EXPECT_EQ(numbers, (QStringList{"9栋:2", "1栋:11"}));
}

// A store is all or nothing. The first loop has it refused because a record to be deleted is in
// use, the second has the database fail part of the way; in both, the rows must be the same before
// and after.
TEST(BuildingRegister, TheStoreRefusesHeldRecordsAndAFailedBatchStoresNothing) {
    struct Case {
        const char* name;
        const char* hold; // statement run before the store ("%1" the building key, "%2" the unit key)
        bool deleteBuilding;
        QString refusal;
    };
    // The hold is put straight into the tables after the records were loaded, so the objects in
    // memory know nothing of it and the store has to ask the database. Deleting a unit names the
    // unit, 102 being floor 1 with number 02; deleting a building names the building only.
    const Case cases[] = {
        {"a unit in a transaction", "update PLRM.CQJY_FWFHB set ZX_FLAG_FWFHB=-1 where CQJY_FWFHSN=%2", false,
         "分栋[1栋]的分户[102]正在办理业务，不能删除！"},
        {"a building with a unit in a transaction",
         "update PLRM.CQJY_FWFHB set ZX_FLAG_FWFHB=-4 where CQJY_FWFHSN=%2", true,
         "分栋[1栋]有正在办理业务的分户，不能删除！"},
        {"a building under a permit",
         "insert into PLRM.CQJY_YSXKZ_SPF (ID, PARENTID, CHILDID, CQJY_SPFSN) values (%1, 7, %1, %1)", true,
         "分栋[1栋]已申请预售许可，不能删除！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        Register r(host);
        TCQJY_SPF* one = r.building("1栋");
        TCQJY_FWFHB* unit = one->GetCQJY_FWFHBList()[1];
        // Each statement uses only some of the markers; replace leaves a missing one alone and
        // fills repeated ones, such as the three %1 of the permit insert.
        host.exec(QString::fromUtf8(c.hold)
                      .replace("%1", one->AsString("CQJY_SPFSN"))
                      .replace("%2", unit->AsString("CQJY_FWFHSN")));
        // A new building with nothing against it goes along, so a store that wrote part of its
        // work before refusing would show up in the row comparison.
        r.addEmptyBuilding()->GetCQJY_FWFHBList().Add()->Set("FH", "01");
        if (c.deleteBuilding) {
            one->SetRecordState(TBasicDTO::stDeleted);
        } else {
            one->SetRecordState(TBasicDTO::stChanged);
            unit->SetRecordState(TBasicDTO::stDeleted);
        }
        // Taken after the hold statement, so that the hold itself does not count as a difference.
        const QStringList before = registerRows(host);
        Store s(host);
        EXPECT_FALSE(s.store.Store(*r.controller.Community()));
        // A refusal for a business reason is read from Refusal; the database failures below are
        // read from LastError.
        EXPECT_EQ(s.store.Refusal(), c.refusal);
        EXPECT_EQ(registerRows(host), before);
    }

    // A statement of the batch failing, or its commit: nothing of it is stored.
    for (int step : {1, 2, 5, 0}) {
        SCOPED_TRACE(step);
        TestHost host;
        Register r(host);
        r.building("2栋")->SetRecordState(TBasicDTO::stDeleted);
        TCQJY_SPF* one = r.building("1栋");
        one->SetRecordState(TBasicDTO::stChanged);
        one->GetCQJY_FWFHBList()[0]->SetRecordState(TBasicDTO::stChanged);
        r.addEmptyBuilding()->GetCQJY_FWFHBList().Add()->Set("FH", "01");
        const QStringList before = registerRows(host);
        // This must be a reference: the settings below have to reach the engine's own plan, not a
        // copy.
        FaultPlan& faults = host.service().engine().faults();
        faults.failStatement = step;
        faults.failCommit = step == 0;
        Store s(host);
        EXPECT_FALSE(s.store.Store(*r.controller.Community()));
        EXPECT_FALSE(s.store.LastError().isEmpty());
        // Exactly one planned fault took place, so the store failed for the intended reason. For
        // step 5 it also shows that the batch got as far as a fifth statement.
        EXPECT_EQ(faults.failedStatements + faults.failedCommits, 1);
        // The plan is cleared before the rows are read, so that no fault is left to hit the
        // queries of the check itself.
        faults = FaultPlan();
        EXPECT_EQ(registerRows(host), before);
    }
}

// Follows a developer's session from the menu: choose the community, edit, fail to store, store
// again, then reopen and find the edits. Handlers are queued from the outside in; those for inner
// dialogs are queued by the handler of the form that opens them.
TEST(BuildingRegister, ThroughItsMenuEntryEditsAreStoredAndFoundOnReopening) {
    TestHost host;
    host.loginDeveloper();
    PluginEntries::Install(QuorlithPackage::Entries());
    // Queues the two dialogs that lead to the register. It is called before each run of the menu
    // entry, since both sessions pass through them.
    auto choose = [&] {
        host.user().expectForm("frmchoosecommunity", [](QDialog& f) {
            static_cast<Tfrmchoosecommunity&>(f).ui().btnConfirm->click();
            return 2;
        });
        host.user().expectForm("frmcommunityfound", [](QDialog& f) {
            auto& form = static_cast<Tfrmcommunityfound&>(f);
            EXPECT_EQ(form.ui().COMMUNITYNAMEW->text(), "示范花园");
            // The detail box has to be ticked, because the register form is expected right after
            // this commit.
            EXPECT_TRUE(form.ui().chkDetail->isVisibleTo(&form));
            EXPECT_TRUE(form.ui().chkDetail->isChecked());
            form.ui().btnCommit->click();
            return 2;
        });
    };
    choose();
    host.user().expectForm("frmpermitregister", [&](QDialog& f) {
        auto& form = static_cast<Tfrmpermitregister&>(f);
        EXPECT_EQ(form.exBuild()->Count(), 2);
        host.user().expectForm("frmAddridgepoleinfor", [](QDialog& d) {
            static_cast<TfrmAddridgepoleinfor&>(d).ui().SPFDHW->setText("3栋");
            static_cast<TfrmAddridgepoleinfor&>(d).ui().btnOK->click();
            return 2;
        });
        form.ui().btn_AddBuild->click();
        Batch batch;
        batch.count = "4";
        queueBatch(host, batch);
        form.ui().btn_AddHouse->click();
        EXPECT_EQ(form.exHouse()->Count(), 4);
        // 1栋 loses its first unit.
        form.exBuild()->GotoIndex(0);
        // Adding 3栋 made it the current building, so the building grid is moved first; the unit
        // grid then refers to the units of 1栋.
        form.exHouse()->GotoIndex(0);
        host.user().answer(true);
        form.ui().btn_DelHouse->click();
        // The first store fails at its third statement.
        host.service().engine().faults().failStatement = 3;
        // The edits are still there when the form comes back; this time they are stored.
        host.user().expectForm("frmpermitregister", [&](QDialog& g) {
            auto& again = static_cast<Tfrmpermitregister&>(g);
            // The fault is removed before confirming again, otherwise the second store could fail
            // as the first did. The failure message must already have been shown by the time the
            // form is back.
            host.service().engine().faults() = FaultPlan();
            EXPECT_EQ(host.user().lastMessage().text, "小区[示范花园]楼盘资料提交失败！");
            // 1栋, 2栋 and the unsaved 3栋: the failed store must not have cost the user the new
            // building.
            EXPECT_EQ(again.exBuild()->Count(), 3);
            again.ui().btn_Confirm->click();
            return 2;
        });
        form.ui().btn_Confirm->click();
        return 2;
    });
    // The failed store and the second attempt both take place within this call, so the message
    // read after it belongs to the attempt that succeeded.
    PluginEntries::Run("actBuildingRegister", host.context());
    EXPECT_EQ(host.user().lastMessage().title, "小区资料提交提示");
    EXPECT_EQ(host.user().lastMessage().text, "小区[示范花园]楼盘资料提交成功！");

    choose();
    host.user().expectForm("frmpermitregister", [&](QDialog& f) {
        auto& form = static_cast<Tfrmpermitregister&>(f);
        QStringList shown;
        for (int i = 0; i < form.exBuild()->Count(); ++i) {
            auto* b = static_cast<TCQJY_SPF*>(form.exBuild()->Record(i));
            shown << b->AsString("SPFDH") + ":" + QString::number(b->GetCQJY_FWFHBList().Count());
        }
        // The new building with its four units, 1栋 without the deleted one, and 2栋 untouched. As
        // in the store test, the new building comes first when read again.
        EXPECT_EQ(shown, (QStringList{"3栋:4", "1栋:11", "2栋:12"}));
        form.ui().btn_Close->click();
        return 2;
    });
    PluginEntries::Run("actBuildingRegister", host.context());
}
