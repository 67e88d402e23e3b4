/*
 * Exercises the dialog that shows a building's units in a grid, floor by floor, and sets a price,
 * restriction or house nature on the units clicked. A Building owns the units, and the form works
 * on pointers to them, so changes are visible in the test's own objects at once. openEditor plays
 * the calling code: it hands in the live units, queues the driver with the scripted user and then
 * shows the form modally. Prompts opened from the grid form are scripted the same way and must be
 * queued before the button that opens them is clicked. The database is not touched by the dialog;
 * the last test checks this.
 */
#include "TestHost.h"
#include "config/TIniFile.h"
#include "controls/TExtStringGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/TVqPageControl.h"
#include "model/DomainRecords.h"
#include "register/Form_BatchModiData.h"
#include "register/Form_InputData.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Delphi colour values are ordered blue, green, red. These five read the same in both directions,
// so they would not reveal swapped channels.
const QColor kPurple = TExtStringGrid::VclColor(0x800080);
const QColor kSilver = TExtStringGrid::VclColor(0xC0C0C0);
const QColor kGrey = TExtStringGrid::VclColor(0x808080);
const QColor kWhite = TExtStringGrid::VclColor(0xFFFFFF);
const QColor kBlack = TExtStringGrid::VclColor(0x000000);

// The units of one building as the permit wizard holds them: loaded (state 3) unless told, price
// and house nature NULL in the database, no restriction.
struct Building {
    // A deque keeps references to its elements valid when more are appended. The tests hold the
    // references returned by add, and the form holds pointers, which a growing vector would leave
    // dangling.
    std::deque<TCQJY_FWFHB> units;

    TCQJY_FWFHB& add(int floor, const QString& fh, quint8 state = TBasicDTO::stLoaded) {
        TCQJY_FWFHB& u = units.emplace_back();
        u.Set("ZRC", floor);
        u.Set("FH", fh);
        // The full number is the floor followed by the unit number: floor 3 with "01" gives 301,
        // floor 0 gives 001 and floor -1 gives -101.
        u.Set("FH_WHOLE", QString::number(floor) + fh);
        u.Set("SELF_OWN_FLAG", 0);
        u.GetNullList() = QStringList{"SELL_AVG_PRICE", "FWXZ"};
        // The state comes last, so the unit ends in the state asked for whatever the calls above
        // did to it.
        u.SetRecordState(state);
        return u;
    }
};

// The cast is unchecked; it holds because the callers pass the form expected under the name
// frmBatchModiData.
TfrmBatchModiData& editor(QDialog& f) {
    return static_cast<TfrmBatchModiData&>(f);
}

// Opens the editor as its caller does: every live unit through Add, shown modally; `driver` acts
// in the shown form, which then closes as by its close button. Returns IsModified.
bool openEditor(TestHost& host, std::deque<TCQJY_FWFHB>& units,
                const std::function<void(TfrmBatchModiData&)>& driver) {
    // The guard needs a name so that it lives to the end of the function: the form is still used
    // after ShowModal, and IsModified is read before local variables are destroyed.
    const auto scope = CreateForm(frmBatchModiData);
    for (TCQJY_FWFHB& u : units) {
        if (u.IsLive())
            frmBatchModiData->Add(&u);
    }
    // Queued before ShowModal, which does not return until the form has closed. The 2 returned by
    // the callback is what ShowModal is then expected to give. Capturing driver by reference is
    // fine because the callback runs within this call.
    host.user().expectForm("frmBatchModiData", [&](QDialog& f) {
        driver(editor(f));
        return 2;
    });
    EXPECT_EQ(frmBatchModiData->ShowModal(), 2);
    return frmBatchModiData->IsModified;
}

// Looks the unit up by object pointer rather than by text, since two units may bear the same
// number. The result has the column in x and the row in y. A unit that is not found is recorded as
// a failure, but the test continues with (-1, -1).
QPoint cellOf(const TExtStringGrid& g, const TCQJY_FWFHB& unit) {
    for (int row = 0; row < g.RowCount(); ++row) {
        for (int col = 0; col < g.ColCount(); ++col) {
            if (g.ObjectPtr<TCQJY_FWFHB>(col, row) == &unit)
                return {col, row};
        }
    }
    ADD_FAILURE() << "unit not in the grid";
    return {-1, -1};
}

void click(TExtStringGrid& g, QPoint cell, Qt::MouseButton button = Qt::LeftButton) {
    // Scrolls first because the click position is taken from the cell's rectangle in the viewport;
    // pending events are then processed so that the rectangle is current. The model index takes
    // the row first, the grid's own calls take the column first.
    g.scrollTo(g.model()->index(cell.y(), cell.x()));
    QApplication::processEvents();
    QWidget* vp = g.viewport();
    const QPointF at(g.CellRect(cell.x(), cell.y()).center());
    const QPointF global(vp->mapToGlobal(at));
    // The events go to the viewport, the widget on which a Qt item view receives its mouse input.
    // sendEvent delivers them before returning, so the caller can check the result straight away.
    // The release carries NoButton because no button is held any more at that point.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    QApplication::sendEvent(vp, &release);
}

void click(TExtStringGrid& g, const TCQJY_FWFHB& unit, Qt::MouseButton button = Qt::LeftButton) {
    click(g, cellOf(g, unit), button);
}

// The units of the grid in reading order, by their full number.
QStringList shownUnits(const TExtStringGrid& g) {
    QStringList shown;
    for (int row = 0; row < g.RowCount(); ++row) {
        for (int col = 0; col < g.ColCount(); ++col) {
            // Floor labels, separators and unused cells hold no unit and are skipped.
            if (const auto* u = g.ObjectPtr<TCQJY_FWFHB>(col, row))
                shown << u->AsString("FH_WHOLE");
        }
    }
    return shown;
}

} // namespace

TEST(BatchUnitEditor, AddPutsFloorsFromTheTopAndNumbersInTextOrder) {
    struct Case {
        const char* story;
        std::vector<std::pair<int, QString>> added;
        QStringList shown; // FH_WHOLE in list order
    };
    // Floors compare as numbers, highest first, but unit numbers compare as text: "10" precedes
    // "9" and "A10" precedes "A2" because 1 sorts before 9 and 2. The Chinese case tells code page
    // 936 from Unicode: 甲 is BCD7 and 乙 D2D2 there, whereas in Unicode 乙 (4E59) would come before
    // 甲 (7532). Both are added in the reverse of the expected order, so plain appending would
    // fail.
    const Case cases[] = {
        {"9 and 10 on one floor: 10 first", {{1, "9"}, {1, "10"}}, {"110", "19"}},
        {"floors from the highest down, floor 0 before the basements",
         {{0, "01"}, {-1, "01"}, {3, "02"}, {3, "01"}},
         {"301", "302", "001", "-101"}},
        {"every unit on floor 0", {{0, "B"}, {0, "A2"}, {0, "A10"}}, {"0A10", "0A2", "0B"}},
        {"letters by byte, capitals first", {{2, "b"}, {2, "B"}}, {"2B", "2b"}},
        {"Chinese numbers in code page 936 order", {{1, "乙"}, {1, "甲"}}, {"1甲", "1乙"}},
    };
    TestHost host;
    host.service();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        // Declared before the form, so the units are destroyed after the form that points to them.
        Building b;
        TfrmBatchModiData form;
        for (const auto& [floor, fh] : c.added)
            form.Add(&b.add(floor, fh));
        QStringList shown;
        for (const TCQJY_FWFHB* u : std::as_const(form.UnitList))
            shown << u->AsString("FH_WHOLE");
        EXPECT_EQ(shown, c.shown);
    }

    // An equal number goes before the unit already there.
    Building b;
    TfrmBatchModiData form;
    TCQJY_FWFHB& first = b.add(1, "01");
    TCQJY_FWFHB& second = b.add(1, "01");
    form.Add(&first);
    form.Add(&second);
    // Compares pointers, as the two units have the same text and their order could not be told
    // from it.
    EXPECT_EQ(form.UnitList, (QList<TCQJY_FWFHB*>{&second, &first}));
}

TEST(BatchUnitEditor, FloorGridFitsTheGridsWidth) {
    struct Label {
        QString text;
        int top;
        int rows;
    };
    // cols is perRow plus the label column. The rows follow from rounding up: at two per row, the
    // five units of floor 3 take rows 0 to 2, the separator is row 3, floor 0 is row 4, the next
    // separator row 5 and floor -1 row 6. At one per row, floor 3 takes rows 0 to 4 and floor -1
    // rows 8 and 9. Widths 459 and 460 lie on either side of the step from two to three units per
    // row.
    struct Case {
        int clientWidth;
        int perRow;
        int cols;
        std::vector<Label> labels;
        std::vector<int> separators;
    };
    // Floor 3 with five units, floor 0 with one, floor -1 with two.
    const Case cases[] = {
        {170, 1, 2, {{"3层", 0, 5}, {"未分层", 6, 1}, {"-1层", 8, 2}}, {5, 7}},
        {320, 2, 3, {{"3层", 0, 3}, {"未分层", 4, 1}, {"-1层", 6, 1}}, {3, 5}},
        {459, 2, 3, {{"3层", 0, 3}, {"未分层", 4, 1}, {"-1层", 6, 1}}, {3, 5}},
        {460, 3, 4, {{"3层", 0, 2}, {"未分层", 3, 1}, {"-1层", 5, 1}}, {2, 4}},
        {800, 5, 6, {{"3层", 0, 1}, {"未分层", 2, 1}, {"-1层", 4, 1}}, {1, 3}},
    };
    TestHost host;
    host.service();
    Building b;
    for (const QString fh : {"01", "02", "03", "04", "05"})
        b.add(3, fh);
    b.add(0, "01");
    b.add(-1, "02");
    b.add(-1, "01");
    // If it were handed in, floor 2 would get a label of its own between floors 3 and 0, and every
    // position below would shift.
    b.add(2, "01", TBasicDTO::stDeleted); // not handed in
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientWidth);
        openEditor(host, b.units, [&](TfrmBatchModiData& form) {
            TExtStringGrid& g = *form.ui().sgHouse;
            // The difference between outer and client width is what the frame and scroll bar take
            // up. Adding it gives exactly the client width of the case, which matters at the
            // 459/460 step.
            g.setFixedWidth(c.clientWidth + g.width() - g.ClientWidth());
            QApplication::processEvents();
            // A fatal failure returns only from this callback; the form still closes and the next
            // case runs.
            ASSERT_EQ(g.ClientWidth(), c.clientWidth);
            // Lays the units out again, since the form was first filled at its original width.
            form.InitFormData();
            QApplication::processEvents();

            EXPECT_EQ(g.ColCount(), c.cols);
            // The last floor's label ends the grid, so no separator follows it: at one unit per
            // row, 8 + 2 gives 10 rows.
            EXPECT_EQ(g.RowCount(), c.labels.back().top + c.labels.back().rows);
            EXPECT_EQ(shownUnits(g), QStringList({"301", "302", "303", "304", "305", "001", "-101", "-102"}));
            int first = 0;
            // Floor 3 has at least as many units as fit in a row in each case, so its first row is
            // full and shows the number per row.
            for (int col = 1; col < g.ColCount(); ++col)
                first += g.ObjectPtr<TCQJY_FWFHB>(col, 0) ? 1 : 0;
            EXPECT_EQ(first, c.perRow) << "units in the first row";
            for (const Label& l : c.labels) {
                EXPECT_EQ(g.Cells(0, l.top), l.text);
                // The label is one merged cell over all rows of its floor, one column wide.
                EXPECT_EQ(g.CellGroup(0, l.top), QRect(0, l.top, 1, l.rows)) << l.text.toStdString();
                for (int row = l.top; row < l.top + l.rows; ++row)
                    EXPECT_EQ(g.RowHeights(row), 80);
            }
            for (int sep : c.separators) {
                EXPECT_EQ(g.RowHeights(sep), 10);
                // A separator is merged across the full width, label column included.
                EXPECT_EQ(g.CellGroup(0, sep), QRect(0, sep, c.cols, 1));
                EXPECT_EQ(g.Colors(0, sep), kGrey);
                EXPECT_EQ(g.Cells(0, sep), "");
            }
            for (int col = 1; col < g.ColCount(); ++col)
                EXPECT_EQ(g.ColWidths(col), 140);
            EXPECT_EQ(g.horizontalScrollBar()->maximum(), 0) << "a row fits the grid";
        });
    }
}

TEST(BatchUnitEditor, UnitCellsShowPriceRestrictionAndNature) {
    struct Case {
        QVariant price;
        int restriction;
        QString nature;
        QString text;
    };
    // A price that is NULL reads as 0. The large price must appear with all its digits, where Qt's
    // default number formatting would round it to 1.23457e+06. Code 3 has no restriction text of
    // its own and reads 无, while 限价房 is code 4.
    const Case cases[] = {
        {QVariant(), 0, "", "房号:101\r\n房价:0元\r\n限制条件:无\r\n房屋性质:"},
        {6800, 1, "商品房", "房号:101\r\n房价:6800元\r\n限制条件:自留房\r\n房屋性质:商品房"},
        {12.5, 2, "集资房", "房号:101\r\n房价:12.5元\r\n限制条件:回迁房\r\n房屋性质:集资房"},
        {1234567.891, 3, "其他", "房号:101\r\n房价:1234567.891元\r\n限制条件:无\r\n房屋性质:其他"},
        {-1, 4, "限价商品房", "房号:101\r\n房价:-1元\r\n限制条件:限价房\r\n房屋性质:限价商品房"},
    };
    TestHost host;
    host.service();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Building b;
        TCQJY_FWFHB& u = b.add(1, "01");
        u.Set("SELL_AVG_PRICE", c.price);
        u.Set("SELF_OWN_FLAG", c.restriction);
        u.Set("FWXZ", c.nature);
        openEditor(host, b.units, [&](TfrmBatchModiData& form) {
            const TExtStringGrid& g = *form.ui().sgHouse;
            EXPECT_EQ(g.Cells(1, 0), c.text);
            EXPECT_EQ(g.Alignments(1, 0), Qt::AlignHCenter);
            EXPECT_EQ(g.VAlignments(1, 0), Qt::AlignVCenter);
        });
    }
}

TEST(BatchUnitEditor, ClicksSelectUnitsAndTheCountFollows) {
    TestHost host;
    host.service();
    Building b;
    TCQJY_FWFHB& u201 = b.add(2, "01");
    TCQJY_FWFHB& u202 = b.add(2, "02");
    b.add(1, "01");
    b.add(1, "02");
    // Set beforehand so that the clearing done on opening can be seen.
    for (TCQJY_FWFHB& u : b.units)
        u.Selected = true;

    openEditor(host, b.units, [&](TfrmBatchModiData& form) {
        TExtStringGrid& g = *form.ui().sgHouse;
        QLabel& count = *form.ui().lblSelectedNum;
        for (const TCQJY_FWFHB& u : b.units)
            EXPECT_FALSE(u.Selected) << "opening clears the flags handed in";
        EXPECT_EQ(count.text(), "选中0个分户");
        // Taken once and reused below: a click recolours the cell but does not move the unit.
        const QPoint at = cellOf(g, u201);
        EXPECT_EQ(g.Colors(at.x(), at.y()), kSilver);
        EXPECT_EQ(g.FontColors(at.x(), at.y()), kBlack);

        click(g, u201);
        EXPECT_TRUE(u201.Selected);
        EXPECT_EQ(count.text(), "选中1个分户");
        EXPECT_EQ(g.Colors(at.x(), at.y()), kPurple);
        EXPECT_EQ(g.FontColors(at.x(), at.y()), kWhite);
        // Clicking twice selects and deselects, so the count must be back to the one unit clicked
        // before.
        click(g, u202);
        click(g, u202);
        EXPECT_FALSE(u202.Selected);
        EXPECT_EQ(count.text(), "选中1个分户");
        click(g, u202, Qt::RightButton);
        EXPECT_FALSE(u202.Selected) << "only the left button selects";

        // A floor label or a separator only rewrites the count.
        for (const QPoint other : {QPoint(0, 0), QPoint(0, 1), QPoint(1, 1)}) {
            // Without the placeholder, a count left alone would look the same as one written
            // again. The positions are column and row: (0, 0) is the label of floor 2, and row 1
            // is the separator below it.
            count.setText("?");
            click(g, other);
            EXPECT_EQ(count.text(), "选中1个分户");
        }
        EXPECT_TRUE(u201.Selected);
        EXPECT_FALSE(u202.Selected);

        form.ui().bsChooseAll->click();
        EXPECT_EQ(count.text(), "选中4个分户");
        for (const TCQJY_FWFHB& u : b.units)
            EXPECT_TRUE(u.Selected);
        form.ui().btnCancelAll->click();
        EXPECT_EQ(count.text(), "选中0个分户");
        for (const TCQJY_FWFHB& u : b.units)
            EXPECT_FALSE(u.Selected);

        // Leaves a single unit selected after the reset, so the checks after closing can tell kept
        // flags from cleared ones.
        click(g, u202);
        form.ui().btnClose->click();
    });
    EXPECT_TRUE(u202.Selected) << "closing keeps the flags as the user left them";
    EXPECT_FALSE(u201.Selected);
}

TEST(BatchUnitEditor, ChangesSetTheValueOnEverySelectedUnit) {
    // What the user does in one showing of the prompt: types into the edit or picks an item of
    // the list, then OK or cancel.
    struct Answer {
        // typed is used for the price prompt and item for the list prompts, where -1 means that
        // nothing is picked. A refused OK brings the prompt up again, so a case lists one answer
        // for each showing.
        QString typed;
        int item = -1;
        bool ok = true;
    };
    struct Case {
        const char* story;
        const char* button;
        QString label; // of the prompt
        std::vector<Answer> answers;
        QString property;
        // A null string differs from an empty one here: it says that the property, null list and
        // state must stay as they were. "0" is a real stored value, even where the unit already
        // had it.
        QString stored; // null: nothing changes
        QString cellLine;
        QStringList told; // "title|text"
        QString warn;
        std::function<void(TIniFile&)> options = {}; // changes the option file first
    };
    const QString priceTitle = "销售单价修改提示|请正确输入单价！";
    // The text the label has on opening; it remains when a prompt is cancelled.
    const QString kept = "批量修改信息会直接更改到分户列表中。";
    const QString priceWarn = "共对3个分户进行了单价的修改。";
    const QString restrictionWarn = "共对3个分户进行了限制条件的修改。";
    // Surrounding spaces in " -1 " are accepted and a negative price is allowed. "nan", "inf",
    // "1e999" (which overflows a double) and empty text are refused, giving four messages before
    // "7" is taken. A list position is not always the stored code: 限价房 is item 3 but stores 4.
    // Choosing 无 for units that already have it still counts as a change to three units.
    const Case cases[] = {
        {"price",
         "btnModiFj",
         "销售单价：",
         {{"12.5"}},
         "SELL_AVG_PRICE",
         "12.5",
         "房价:12.5元",
         {},
         priceWarn},
        {"negative price",
         "btnModiFj",
         "销售单价：",
         {{" -1 "}},
         "SELL_AVG_PRICE",
         "-1",
         "房价:-1元",
         {},
         priceWarn},
        {"not a number, then cancel",
         "btnModiFj",
         "销售单价：",
         {{"abc"}, {"abc", -1, false}},
         "SELL_AVG_PRICE",
         QString(),
         "房价:0元",
         {priceTitle},
         kept},
        {"no finite number, asked again",
         "btnModiFj",
         "销售单价：",
         {{"nan"}, {"inf"}, {"1e999"}, {""}, {"7"}},
         "SELL_AVG_PRICE",
         "7",
         "房价:7元",
         {priceTitle, priceTitle, priceTitle, priceTitle},
         priceWarn},
        {"price cancelled",
         "btnModiFj",
         "销售单价：",
         {{"9", -1, false}},
         "SELL_AVG_PRICE",
         QString(),
         "房价:0元",
         {},
         kept},
        {"restriction 无, the value it had",
         "btnModiSELFOwn",
         "限制条件",
         {{"", 0}},
         "SELF_OWN_FLAG",
         "0",
         "限制条件:无",
         {},
         restrictionWarn},
        {"restriction 自留房",
         "btnModiSELFOwn",
         "限制条件",
         {{"", 1}},
         "SELF_OWN_FLAG",
         "1",
         "限制条件:自留房",
         {},
         restrictionWarn},
        {"restriction 回迁房",
         "btnModiSELFOwn",
         "限制条件",
         {{"", 2}},
         "SELF_OWN_FLAG",
         "2",
         "限制条件:回迁房",
         {},
         restrictionWarn},
        {"restriction 限价房 stores 4",
         "btnModiSELFOwn",
         "限制条件",
         {{"", 3}},
         "SELF_OWN_FLAG",
         "4",
         "限制条件:限价房",
         {},
         restrictionWarn},
        {"restriction cancelled",
         "btnModiSELFOwn",
         "限制条件",
         {{"", 2, false}},
         "SELF_OWN_FLAG",
         QString(),
         "限制条件:无",
         {},
         kept},
        {"house nature",
         "btnModiFWXZ",
         "房屋性质",
         {{"", 1}},
         "FWXZ",
         "经济适用房",
         "房屋性质:经济适用房",
         {},
         "共对3个分户进行了房屋性质的修改。"},
        {"no restriction section in the option file",
         "btnModiSELFOwn",
         "限制条件",
         {{"", -1}, {"", -1, false}},
         "SELF_OWN_FLAG",
         QString(),
         "限制条件:无",
         {"限制条件修改提示|请选择限制条件！"},
         kept,
         [](TIniFile& ini) { ini.EraseSection("限制条件"); }},
        {"an empty house nature section",
         "btnModiFWXZ",
         "房屋性质",
         {{"", -1}, {"", -1, false}},
         "FWXZ",
         QString(),
         "房屋性质:",
         {"房屋性质修改提示|请选择房屋性质！"},
         kept,
         [](TIniFile& ini) {
             // Removes the keys one by one and leaves the section header in place, unlike the case
             // above, where the whole section goes. Both leave the list without items, so OK is
             // refused.
             for (const QString& key : ini.ReadSection("房屋性质"))
                 ini.DeleteKey("房屋性质", key);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        TestHost host;
        host.service();
        // The option file is changed before the editor opens, so the prompt builds its list from
        // the changed sections. The new host in each round keeps the change from reaching other
        // cases.
        if (c.options) {
            TIniFile ini("sys\\options.ini");
            c.options(ini);
        }
        Building b;
        // One unit for each state to be changed, and a fourth that is never clicked. The fourth
        // shows that only the selection is affected, and its null list serves as the starting
        // value for the others, since add gives them all the same one.
        TCQJY_FWFHB& fresh = b.add(1, "01", TBasicDTO::stNew);
        TCQJY_FWFHB& loaded = b.add(1, "02", TBasicDTO::stLoaded);
        TCQJY_FWFHB& takenOver = b.add(1, "03", TBasicDTO::stTakenOver);
        TCQJY_FWFHB& untouched = b.add(1, "04", TBasicDTO::stLoaded);
        const QStringList nulls = untouched.GetNullList();
        const QString before = untouched.AsString(c.property);

        const bool modified = openEditor(host, b.units, [&](TfrmBatchModiData& form) {
            TExtStringGrid& g = *form.ui().sgHouse;
            for (const TCQJY_FWFHB* u : {&fresh, &loaded, &takenOver})
                click(g, *u);
            QString typedBefore;
            // All showings are queued before the button is clicked, because that one click runs
            // through every refusal until an answer is accepted or cancelled.
            for (const Answer& a : c.answers) {
                // previous is copied into each callback when it is queued. By the time the
                // callbacks run, typedBefore already holds the last answer, so a reference would
                // compare with the wrong text.
                host.user().expectForm("frmInputData", [&, previous = typedBefore](QDialog& f) {
                    const auto& p = static_cast<TfrmInputData&>(f).ui();
                    EXPECT_EQ(p.lblShow->text(), c.label);
                    const bool list = c.property != "SELL_AVG_PRICE";
                    EXPECT_EQ(p.selectcombodata->isVisible(), list);
                    if (list) {
                        // The list takes the place of the edit instead of appearing beside it.
                        EXPECT_EQ(p.selectcombodata->geometry(), p.editData->geometry());
                        p.selectcombodata->setCurrentIndex(a.item);
                    } else {
                        EXPECT_EQ(p.editData->text(), previous) << "what was typed stays";
                        p.editData->setText(a.typed);
                    }
                    (a.ok ? p.btn_Ok : p.btn_cancel)->click();
                    // The button pressed decides the outcome: an accepted answer is stored
                    // although 2 is returned here. The demo building test presses no button and
                    // returns 1 instead.
                    return 2;
                });
                typedBefore = a.typed;
            }
            form.findChild<QPushButton*>(c.button)->click();
            EXPECT_EQ(form.ui().lblWarn->text(), c.warn);
            // The cell is split so that a whole line has to match. As a substring, "房屋性质:" would
            // also be found in a cell that names a nature, and an unwanted change would go
            // unnoticed.
            for (const TCQJY_FWFHB* u : {&fresh, &loaded, &takenOver})
                EXPECT_TRUE(g.Cells(cellOf(g, *u).x(), cellOf(g, *u).y()).split("\r\n").contains(c.cellLine));
        });

        QStringList told;
        for (const auto& m : host.user().messages())
            told << m.title + "|" + m.text;
        EXPECT_EQ(told, c.told);
        const bool changes = !c.stored.isNull();
        EXPECT_EQ(modified, changes);
        for (const TCQJY_FWFHB* u : {&fresh, &loaded, &takenOver}) {
            if (changes) {
                EXPECT_EQ(u->AsString(c.property), c.stored);
                // Storing a value must also take the property off the null list, or the unit would
                // still count it as NULL.
                EXPECT_FALSE(u->GetNullList().contains(c.property));
            } else {
                EXPECT_EQ(u->GetNullList(), nulls);
            }
        }
        EXPECT_EQ(fresh.RecordState(), TBasicDTO::stNew) << "a new unit stays new";
        // Loaded and taken-over units become changed only when a value was stored; a cancelled
        // prompt leaves both states alone.
        EXPECT_EQ(loaded.RecordState(), changes ? TBasicDTO::stChanged : TBasicDTO::stLoaded);
        EXPECT_EQ(takenOver.RecordState(), changes ? TBasicDTO::stChanged : TBasicDTO::stTakenOver);
        EXPECT_EQ(untouched.RecordState(), TBasicDTO::stLoaded);
        EXPECT_EQ(untouched.AsString(c.property), before);
        EXPECT_EQ(untouched.GetNullList(), nulls);
    }
}

TEST(BatchUnitEditor, NothingSelectedAsksForNoValue) {
    TestHost host;
    host.service();
    Building b;
    b.add(1, "01");
    const bool modified = openEditor(host, b.units, [&](TfrmBatchModiData& form) {
        // No prompt is scripted for these clicks; each button must stop at the message, which
        // makes three messages in all.
        for (QPushButton* button : {form.ui().btnModiFj, form.ui().btnModiSELFOwn, form.ui().btnModiFWXZ})
            button->click();
        EXPECT_EQ(form.ui().lblWarn->text(), "批量修改信息会直接更改到分户列表中。");
    });
    EXPECT_FALSE(modified);
    ASSERT_EQ(host.user().messages().size(), 3u);
    for (const auto& m : host.user().messages()) {
        EXPECT_EQ(m.title, "修改提示");
        EXPECT_EQ(m.text, "请至少选择一个分户！");
        EXPECT_EQ(m.kind, "提示");
    }
    // Only the editor itself was shown, so none of the buttons opened frmInputData.
    EXPECT_EQ(host.user().formsShown(), std::vector<QString>{"frmBatchModiData"});
}

TEST(BatchUnitEditor, ChangesUnitsOfADemoBuildingReadFromTheEngine) {
    TestHost host;
    host.loginDeveloper();
    TVqPageControl reader;
    host.bind(reader);
    TClientDataSet rows;
    const QString building = QString::number(host.demo().buildingSn.first());
    ASSERT_TRUE(reader.GetQueryBySQL(rows, "select * from PLRM.CQJY_FWFHB where CQJY_SPFSN = '" + building +
                                               "' order by CQJY_FWFHSN"));
    Building b;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TCQJY_FWFHB& u = b.units.emplace_back();
        reader.FillDTOByDS(rows, u);
        // Filled in here as add does for made-up units, because the grid checks and the lookup
        // below go by this number: floor 6 with "01" gives 601.
        u.Set("FH_WHOLE", u.AsString("ZRC") + u.AsString("FH"));
        u.SetRecordState(TBasicDTO::stLoaded);
    }
    ASSERT_EQ(b.units.size(), 12u);
    // The reference return type is needed: with a deduced type the lambda would return a copy,
    // whose address is not in the grid. An unknown number throws, since there is no unit to
    // return, and GoogleTest reports that as a failure.
    auto unit = [&](const QString& whole) -> TCQJY_FWFHB& {
        for (TCQJY_FWFHB& u : b.units) {
            if (u.AsString("FH_WHOLE") == whole)
                return u;
        }
        throw std::runtime_error("no unit " + whole.toStdString());
    };
    const QStringList picked{"601", "602", "101"};

    const bool modified = openEditor(host, b.units, [&](TfrmBatchModiData& form) {
        TExtStringGrid& g = *form.ui().sgHouse;
        EXPECT_EQ(shownUnits(g), QStringList({"601", "602", "501", "502", "401", "402", "301", "302", "201",
                                              "202", "101", "102"}));
        EXPECT_EQ(g.RowCount(), 6 + 5) << "both units of a floor in one row, a separator between floors";
        EXPECT_EQ(g.horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(g.Cells(0, 0), "6层");
        EXPECT_EQ(g.Cells(1, 0), "房号:601\r\n房价:6800元\r\n限制条件:无\r\n房屋性质:");
        for (const QString& whole : picked)
            click(g, unit(whole));
        EXPECT_EQ(form.ui().lblSelectedNum->text(), "选中3个分户");
        // Each prompt is queued just before the click that opens it. Returning 1 without pressing
        // a button accepts the value.
        host.user().expectForm("frmInputData", [](QDialog& f) {
            static_cast<TfrmInputData&>(f).ui().editData->setText("7200");
            return 1;
        });
        form.ui().btnModiFj->click();
        host.user().expectForm("frmInputData", [](QDialog& f) {
            static_cast<TfrmInputData&>(f).ui().selectcombodata->setCurrentIndex(0);
            return 1;
        });
        form.ui().btnModiFWXZ->click();
        host.user().expectForm("frmInputData", [](QDialog& f) {
            // Item 3 is 限价房, which is stored as 4, as the checks after closing show.
            static_cast<TfrmInputData&>(f).ui().selectcombodata->setCurrentIndex(3);
            return 1;
        });
        form.ui().btnModiSELFOwn->click();
        // The label tells only the latest change, while the cell below shows all three together.
        EXPECT_EQ(form.ui().lblWarn->text(), "共对3个分户进行了限制条件的修改。");
        const QPoint at = cellOf(g, unit("601"));
        EXPECT_EQ(g.Cells(at.x(), at.y()), "房号:601\r\n房价:7200元\r\n限制条件:限价房\r\n房屋性质:商品房");
    });

    EXPECT_TRUE(modified);
    EXPECT_TRUE(host.user().messages().empty());
    for (const TCQJY_FWFHB& u : b.units) {
        // The three picked units must carry all three changes and the other nine must be exactly
        // as read, so a change that strayed to a neighbour on the same floor would show up.
        const bool changed = picked.contains(u.AsString("FH_WHOLE"));
        SCOPED_TRACE(u.AsString("FH_WHOLE").toStdString());
        EXPECT_EQ(u.RecordState(), changed ? TBasicDTO::stChanged : TBasicDTO::stLoaded);
        EXPECT_EQ(u.AsString("SELL_AVG_PRICE"), changed ? "7200" : "6800");
        EXPECT_EQ(u.AsString("FWXZ"), changed ? "商品房" : "");
        EXPECT_EQ(u.AsString("SELF_OWN_FLAG"), changed ? "4" : "0");
        // Case is ignored so that the check does not depend on how the field name is spelled in a
        // null list filled from the query.
        EXPECT_EQ(u.GetNullList().contains("FWXZ", Qt::CaseInsensitive), !changed);
        EXPECT_EQ(u.Selected, changed);
    }
    EXPECT_EQ(host.count("select 1 from PLRM.CQJY_FWFHB where SELL_AVG_PRICE = 7200"), 0)
        << "the editor stores nothing; its caller commits";
}
