/*
 * Checks how predicted and surveyed housing units are paired, first in the plain list of pairs and
 * then in the window where a user drags, splits and confirms them. The tests fill a Units store
 * with records, wrap raw pointers to them in pairs and hand the pairs to a TPreShowDataList, so
 * the store has to outlive the list. Window tests go through openWindow, whose driver runs while
 * the modal window is up, sends real mouse events to the grid and reads back cell texts, colours
 * and the pair attached to a cell. What the window did to the pairs is checked in the driver or
 * after it has closed, since window and test work on the same list.
 */
#include "TestHost.h"
#include "controls/TExtStringGrid.h"
#include "data/TClientDataSet.h"
#include "forms/TVqPageControl.h"
#include "model/DomainRecords.h"
#include "register/Form_updateFHinfo.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QColor kPurple = TExtStringGrid::VclColor(0x800080);
// VCL colour numbers are laid out as 0xBBGGRR, so 0x808000 is half blue plus half green, a teal,
// which the tests treat as the blue of predicted units.
const QColor kBlue = TExtStringGrid::VclColor(0x808000);
const QColor kGreen = TExtStringGrid::VclColor(0x008000);
const QColor kGrey = TExtStringGrid::VclColor(0x808080);
// Asked from the window class instead of being written out, so the tests follow whatever colour
// marks a place that a unit has left.
const QColor kOldPlace = TfrmUpdateFHinfo::OldPlaceColor();

// The unit records of the wizard; a pair only points at them.
struct Units {
    // A deque keeps its elements where they are when it grows at the end. The pairs hold the
    // addresses returned by add, which a growing vector would leave dangling.
    std::deque<TCQJY_FWFHB> records;

    // Without `whole` the full number is floor and number joined, so floor 3 and "01" give "301".
    // The test is isNull, not isEmpty, so a caller can still ask for an empty full number by
    // passing "".
    TCQJY_FWFHB* add(int floor, const QString& fh, const QString& whole = QString(), double area = 89.5) {
        TCQJY_FWFHB& u = records.emplace_back();
        u.Set("ZRC", floor);
        u.Set("FH", fh);
        u.Set("FH_WHOLE", whole.isNull() ? QString::number(floor) + fh : whole);
        u.Set("JZMJ_FWFHB", area);
        // The record still belongs to this store; callers borrow the pointer and must not delete
        // it.
        return &u;
    }
};

// Tells which sides a pair gets: the surveyed unit alone, the predicted unit alone, or both.
enum Kind { Surveyed, Predicted, Matched };

// A pair named by the FH_WHOLE of its units. A matched pair's predicted unit lies far above and
// sorts last by number, so that only its surveyed side can place it.
struct PairSpec {
    Kind kind;
    int floor;
    QString fh;
    // Goes into FH_WHOLE of both sides, so a test can recognise the pair whichever side it reads.
    QString name;
};

// A matched spec on floor 5 with number "1" gives a surveyed unit 5/"1" and a predicted one
// 105/"zz". Every call adds new records, so building the same spec twice gives two independent
// pairs. The pair's constructor takes the predicted unit first.
std::unique_ptr<TPreShowData> makePair(Units& units, const PairSpec& s) {
    TCQJY_FWFHB* surveyed = s.kind == Predicted ? nullptr : units.add(s.floor, s.fh, s.name);
    TCQJY_FWFHB* predicted = s.kind == Surveyed ? nullptr
                                                : units.add(s.kind == Matched ? s.floor + 100 : s.floor,
                                                            s.kind == Matched ? "zz" : s.fh, s.name);
    return std::make_unique<TPreShowData>(predicted, surveyed);
}

// The surveyed side has to be tested first, because getchWholeFH gives an empty string for a pair
// without a surveyed unit.
QString nameOf(const TPreShowData& p) {
    return p.chHouse ? p.getchWholeFH() : p.getjyWholeFH();
}

QStringList names(const TPreShowDataList& list) {
    QStringList out;
    for (int i = 0; i < list.GetCount(); ++i)
        out << nameOf(*list.GetItems(i));
    return out;
}

// The cast is unchecked. It relies on the handler being registered under the name of this very
// form.
TfrmUpdateFHinfo& window(QDialog& f) {
    return static_cast<TfrmUpdateFHinfo&>(f);
}

// Runs the window over the list as the wizard does; `driver` acts in the shown window and gives
// the result to close it with when it stayed open.
int openWindow(TestHost& host, TPreShowDataList& list, const std::function<int(TfrmUpdateFHinfo&)>& driver) {
    // The returned object is held until the function ends, so it outlives ShowModal and the last
    // use of the global form pointer.
    const auto scope = CreateForm(frmUpdateFHinfo);
    frmUpdateFHinfo->PreShowList = &list;
    // Has to be registered before ShowModal, which does not return until the window is closed.
    // Capturing `driver` by reference is enough for the same reason.
    host.user().expectForm("frmUpdateFHinfo", [&](QDialog& f) { return driver(window(f)); });
    return frmUpdateFHinfo->ShowModal();
}

// Looks for the pair attached to a cell and not for its text, so a place that merely still shows
// the old text is not found. The result is (column, row).
QPoint cellOf(const TExtStringGrid& g, const TPreShowData* pair) {
    for (int row = 0; row < g.RowCount(); ++row) {
        for (int col = 0; col < g.ColCount(); ++col) {
            if (g.ObjectPtr<TPreShowData>(col, row) == pair)
                return {col, row};
        }
    }
    // A non-fatal failure, since the fatal assertions of gtest cannot be used in a function that
    // returns a value. The caller goes on with the cell (-1, -1).
    ADD_FAILURE() << "pair not in the grid";
    return {-1, -1};
}

QString cellText(const TExtStringGrid& g, QPoint cell) {
    return g.Cells(cell.x(), cell.y());
}

QColor cellColor(const TExtStringGrid& g, QPoint cell) {
    return g.Colors(cell.x(), cell.y());
}

QPoint centre(const TExtStringGrid& g, QPoint cell) {
    return g.CellRect(cell.x(), cell.y()).center();
}

// A point of the grid's client area below every row.
QPoint belowTheRows(const TExtStringGrid& g) {
    // Three pixels above the lower edge. This lies outside the cells only while the rows do not
    // fill the viewport, as with the 60 + 10 + 60 pixels of the drag test.
    return {5, g.viewport()->height() - 3};
}

// Leaves the button down, so each call needs a dragTo after it to release the button.
void press(TExtStringGrid& g, QPoint at) {
    QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Moves with the left button held, in two steps, and releases.
void dragTo(TExtStringGrid& g, QPoint from, QPoint to) {
    // `from` serves only to find the halfway point: (100, 30) to (240, 100) passes through (170,
    // 65). The press must have been sent already.
    QTest::mouseMove(g.viewport(), (from + to) / 2);
    QTest::mouseMove(g.viewport(), to);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, to);
}

void rightClick(TExtStringGrid& g, QPoint at) {
    QTest::mouseClick(g.viewport(), Qt::RightButton, Qt::NoModifier, at);
}

// Needs the menu opened by a right click just before. A failed assertion leaves this helper only,
// and the calling test carries on.
void clickSplit(TfrmUpdateFHinfo& f) {
    ASSERT_TRUE(f.bspmn1->isVisible());
    QTest::mouseClick(f.bspmn1, Qt::LeftButton, Qt::NoModifier,
                      f.bspmn1->actionGeometry(f.MenuSplit).center());
}

// Runs the fly-back to its end by ticks of its own, checking that the unit lands on the 10th.
void flyBack(TfrmUpdateFHinfo& f, QPoint cell) {
    const TExtStringGrid& g = *f.ui().sgHouse;
    ASSERT_TRUE(f.tmr1->isActive());
    EXPECT_EQ(f.tmr1->interval(), 10);
    // Stopping the real timer keeps the event loop from adding ticks between the checks, so the
    // number of steps is exact.
    f.tmr1->stop();
    // Counts on from the current StepCount, so ticks the timer has already made are included.
    // After nine steps the source cell must still show the old-place colour; the tenth restores it
    // and hides the panel.
    while (f.StepCount < 9)
        f.OnTimer1Time();
    EXPECT_EQ(cellColor(g, cell), kOldPlace) << "still on its way";
    f.OnTimer1Time();
    EXPECT_FALSE(f.tmr1->isActive());
    EXPECT_FALSE(f.ui().bsspShow->isVisible());
    EXPECT_EQ(cellColor(g, cell), kBlue) << "landed";
}

// Builds the expected text of a unit cell. A missing side keeps its caption with nothing after it,
// and the area is passed as text because it is compared exactly as displayed, such as "89.5" or
// "88.25".
QString cellLines(const QString& surveyed, const QString& predicted, const QString& area) {
    return "实测房号:" + surveyed + "\r\n预测房号:" + predicted + "\r\n建筑面积:" + area + "平方米";
}

} // namespace

// Builds the pairs of each case twice: one list is filled unsorted and then sorted, the other is
// kept in order by sorted Add. Both must agree except where floor and number are equal.
TEST(UnitPairingList, SortAndSortedAddOrderFloorsFromTheTopThenNumbersByByte) {
    struct Case {
        const char* story;
        std::vector<PairSpec> given;
        QStringList sorted;
        // Differs from `sorted` only for equal pairs. Sort is stable and leaves a, b, c alone,
        // while sorted Add puts a newcomer before its equals and so ends with c, b, a.
        QStringList added = {}; // by sorted Add one after another; empty: as sorted
    };
    // Numbers compare as text: "10" comes before "9" because '1' is less than '9', and "2" before
    // "2A" because it is a prefix. In the matched case the predicted unit lies on floor 101, so
    // "m" would come first if that side counted; by its surveyed floor 1 it follows "p" on floor
    // 2.
    const Case cases[] = {
        {"floor 0 between the floors above and the basements",
         {{Predicted, -1, "1", "B1"}, {Surveyed, 0, "1", "G"}, {Matched, 5, "1", "F5"}},
         {"F5", "G", "B1"}},
        {"10 before 9", {{Surveyed, 3, "9", "9"}, {Predicted, 3, "10", "10"}}, {"10", "9"}},
        {"2A after 2", {{Predicted, 2, "2A", "2A"}, {Surveyed, 2, "2", "2"}}, {"2", "2A"}},
        {"a matched pair by its surveyed side",
         {{Matched, 1, "9", "m"}, {Predicted, 2, "1", "p"}},
         {"p", "m"}},
        {"a mixed building",
         {{Surveyed, 0, "2", "g2"},
          {Predicted, 5, "10", "510"},
          {Matched, -1, "1", "b1"},
          {Surveyed, 5, "9", "59"},
          {Predicted, 0, "1", "g1"},
          {Matched, 5, "1", "51"}},
         {"51", "510", "59", "g1", "g2", "b1"}},
        {"equal floor and number",
         {{Predicted, 4, "1", "a"}, {Surveyed, 4, "1", "b"}, {Matched, 4, "1", "c"}},
         {"a", "b", "c"},
         {"c", "b", "a"}},
        {"one pair", {{Surveyed, 1, "1", "x"}}, {"x"}},
        {"no pair", {}, {}},
    };
    TestHost host;
    host.service();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        // Declared before the lists and therefore destroyed after them, so no pair outlives the
        // records it points at.
        Units units;
        TPreShowDataList appended;
        TPreShowDataList added;
        for (const PairSpec& s : c.given) {
            // An unsorted Add appends, so the index it returns must equal the count before the
            // call.
            const int end = appended.GetCount();
            EXPECT_EQ(appended.Add(makePair(units, s), false), end);
            std::unique_ptr<TPreShowData> pair = makePair(units, s);
            // Taken before the move, which leaves `pair` empty.
            const TPreShowData* raw = pair.get();
            const int at = added.Add(std::move(pair), true);
            // Fatal, so that GetItems below is not called with an index past the end.
            ASSERT_LT(at, added.GetCount());
            EXPECT_EQ(added.GetItems(at), raw) << "Add tells where the pair stands";
        }
        appended.Sort();
        EXPECT_EQ(names(appended), c.sorted);
        appended.Sort();
        EXPECT_EQ(names(appended), c.sorted) << "sorted twice";
        EXPECT_EQ(names(added), c.added.isEmpty() ? c.sorted : c.added);
        added.Sort();
        EXPECT_EQ(names(added), c.added.isEmpty() ? c.sorted : c.added)
            << "Sort keeps equal pairs as they are";
    }
}

TEST(UnitPairingList, APairWithoutUnitsCannotBeBuiltAndItsGettersRaise) {
    TestHost host;
    host.service();
    Units units;
    EXPECT_THROW(TPreShowData(nullptr, nullptr), EPreShowData);

    // With no surveyed unit, getFh falls back to the predicted one, and the missing side's full
    // number is an empty string, not an error.
    TPreShowData pair(units.add(3, "01", "301"), nullptr);
    EXPECT_EQ(pair.getFh(), "01");
    EXPECT_EQ(pair.getchWholeFH(), "");
    // Brings about the state the constructor refuses. Number, floor and area then have no unit to
    // come from and raise, while the full-number getter still answers with an empty string.
    pair.jyHouse = nullptr;
    EXPECT_THROW(pair.getFh(), EPreShowData);
    EXPECT_THROW(pair.GetZRC(), EPreShowData);
    EXPECT_THROW(pair.GetJZMJ(), EPreShowData);
    EXPECT_EQ(pair.getjyWholeFH(), "");

    // The list hands a pair it takes out back to the caller; one it does not hold gives nothing.
    TPreShowDataList list;
    auto owned = std::make_unique<TPreShowData>(nullptr, units.add(1, "01"));
    TPreShowData* raw = owned.get();
    list.Add(std::move(owned), true);
    EXPECT_EQ(list.Delete(&pair), nullptr);
    // The returned owner is a temporary that destroys the pair once the comparison is done, so
    // `raw` must not be followed after this line.
    EXPECT_EQ(list.Delete(raw).get(), raw);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(UnitMatchingWindow, ShowsItsLegendAndClosesWithTheResultOfItsButton) {
    struct Case {
        const char* button;
        // One entry for each question the case should raise. Cancel and btnrecd close without
        // asking, so theirs are empty, and the message count is later compared with this size.
        std::vector<bool> answers; // to "确认完成匹配过程吗？"
        int result;
    };
    const Case cases[] = {
        {"btnOk", {true}, 1},
        {"btnOk", {false}, 2}, // the window stays open; the user then cancels
        {"btnCancel", {}, 2},
        {"btnrecd", {}, 7},
    };
    // Compared paragraph by paragraph with the legend box, so the empty strings are blank lines
    // that must be there too.
    const QStringList legend{"界面中颜色代表如下意义：",
                             "①绿色：代表预测与实测已",
                             "经匹配上。",
                             "②蓝色：代表预测时的分户，",
                             "现在没有匹配到实测分户。",
                             "③紫色：代表实测时的分户，",
                             "现在没有匹配到预测分户。",
                             "④灰色：代表手工匹配后预测",
                             "的临时原位置（刷新后消",
                             "失）。",
                             "",
                             "",
                             "匹配的方法：",
                             "把预测分户（蓝色）用鼠标拖",
                             "动到实测分户（紫色）上放",
                             "开。",
                             "",
                             "特别提示：",
                             "如果拖放错误，就在匹配后的",
                             "分户（绿色）上点击右键进行",
                             "拆分可还原。"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.answers.size()));
        TestHost host;
        host.service();
        Units units;
        TPreShowDataList list;
        list.Add(makePair(units, {Matched, 1, "01", "101"}), true);
        // Queued before the window opens, because the question comes up inside the click on the
        // button, while the window is still modal.
        for (bool yes : c.answers)
            host.user().answer(yes);
        const int result = openWindow(host, list, [&](TfrmUpdateFHinfo& f) {
            EXPECT_EQ(f.windowTitle(), "匹配分户");
            EXPECT_TRUE(f.isMaximized());
            EXPECT_EQ(f.ui().RichEdit1->toPlainText().split('\n'), legend);
            EXPECT_TRUE(f.ui().RichEdit1->isReadOnly());
            f.findChild<QPushButton*>(c.button)->click();
            // A "no" to the question leaves the window open, and it then has to be cancelled to
            // end the modal loop; that is why the second case expects 2 and not 1.
            if (f.isVisible())
                f.ui().btnCancel->click();
            return 0;
        });
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(host.user().messages().size(), c.answers.size());
        for (const auto& m : host.user().messages()) {
            EXPECT_EQ(m.title, "提示");
            EXPECT_EQ(m.text, "确认完成匹配过程吗？");
            EXPECT_EQ(m.kind, "选择");
        }
    }
}

TEST(UnitMatchingWindow, FloorGridShowsAtLeastOneUnitARowAndFloorZeroAsOneBlock) {
    struct Case {
        const char* story;
        std::vector<PairSpec> given;
        // Unit columns stay 140 wide. At 330 two of them take 280 and leave 50 for the floor
        // label; at 200 a second no longer fits; at 150 one unit is still placed.
        int clientWidth;
        QStringList labels; // column 0 of every row; "-" a separator
        int unitsInFirstRow;
    };
    // In the first case floor 2 has two units but room for one a row, so it takes two rows, then
    // comes a separator and the single row of floor 1.
    const Case cases[] = {
        {"narrower than one unit",
         {{Surveyed, 2, "01", "201"}, {Surveyed, 2, "02", "202"}, {Predicted, 1, "01", "101"}},
         150,
         {"2层", "2层", "-", "1层"},
         1},
        {"two units a row", {{Surveyed, 2, "01", "201"}, {Surveyed, 2, "02", "202"}}, 330, {"2层"}, 2},
        {"every unit on floor 0",
         {{Surveyed, 0, "1", "a"}, {Predicted, 0, "2", "b"}, {Matched, 0, "3", "c"}},
         200,
         {"未分层", "未分层", "未分层"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        TestHost host;
        host.service();
        Units units;
        TPreShowDataList list;
        for (const PairSpec& s : c.given)
            list.Add(makePair(units, s), true);
        openWindow(host, list, [&](TfrmUpdateFHinfo& f) {
            TExtStringGrid& g = *f.ui().sgHouse;
            // Narrowing the window redraws the grid by itself.
            g.setFixedWidth(c.clientWidth + g.width() - g.ClientWidth());
            // Delivers the resize, so that the grid has redrawn itself before its rows are read.
            QApplication::processEvents();
            // Exact because the part of the grid outside its client area, width() less
            // ClientWidth(), was added to the width asked for.
            EXPECT_EQ(g.ClientWidth(), c.clientWidth);
            QStringList labels;
            for (int row = 0; row < g.RowCount(); ++row) {
                // The two kinds of row are told apart by height: 10 for a separator, 60 for a row
                // of units.
                const bool separator = g.RowHeights(row) == 10;
                // The label of a floor spanning several rows is one merged cell with its text in
                // the top left corner. Reading it there gives the same label for each row of the
                // block.
                const QRect label = g.CellGroup(0, row);
                labels << (separator ? QString("-") : g.Cells(label.left(), label.top()));
                if (separator)
                    EXPECT_EQ(cellColor(g, {0, row}), kGrey);
                else
                    EXPECT_EQ(g.RowHeights(row), 60);
            }
            EXPECT_EQ(labels, c.labels);
            // Starts from column 1, as column 0 holds the floor label. Cells without a pair are
            // left out of the count.
            int first = 0;
            for (int col = 1; col < g.ColCount(); ++col)
                first += g.ObjectPtr<TPreShowData>(col, 0) ? 1 : 0;
            EXPECT_EQ(first, c.unitsInFirstRow);
            for (int i = 0; i < list.GetCount(); ++i)
                EXPECT_EQ(g.ColWidths(cellOf(g, list.GetItems(i)).x()), 140);
            return 2;
        });
    }
}

// Each case runs one whole gesture and ends in one of three ways: the pairs merge, the unit flies
// back to its place, or nothing was picked up at all.
TEST(UnitMatchingWindow, OnlyAPredictedUnitIsDraggedAndOnlyOntoASurveyedUnit) {
    // Floor 2: P1 S1 M; floor 1: P2 S2 (P predicted only, S surveyed only, M both).
    enum Where { P1, S1, M, P2, S2, Label, Separator, Outside };
    struct Case {
        const char* story;
        Where from;
        Where to;
        // Depends on the source alone: a press picks up a predicted unit that has no surveyed
        // partner. `matches` also needs a surveyed unit without a partner under the drop.
        bool drags;
        bool matches;
    };
    const Case cases[] = {
        {"predicted onto surveyed", P1, S1, true, true},
        {"predicted onto the surveyed unit of another floor", P1, S2, true, true},
        {"predicted onto predicted", P1, P2, true, false},
        {"predicted onto a match", P1, M, true, false},
        {"predicted onto itself", P1, P1, true, false},
        {"predicted onto a floor label", P1, Label, true, false},
        {"predicted onto a separator", P2, Separator, true, false},
        {"predicted outside every cell", P1, Outside, true, false},
        {"a surveyed unit stays", S1, S2, false, false},
        {"a match stays", M, S1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        TestHost host;
        host.service();
        Units units;
        TPreShowDataList list;
        // Indexed by the first five values of Where, so `specs` must list the units in the same
        // order as that enum.
        TPreShowData* pairs[5];
        const PairSpec specs[] = {{Predicted, 2, "01", "P1"},
                                  {Surveyed, 2, "02", "S1"},
                                  {Matched, 2, "03", "M"},
                                  {Predicted, 1, "01", "P2"},
                                  {Surveyed, 1, "02", "S2"}};
        for (int i = 0; i < 5; ++i) {
            auto pair = makePair(units, specs[i]);
            pairs[i] = pair.get();
            list.Add(std::move(pair), true);
        }
        openWindow(host, list, [&](TfrmUpdateFHinfo& f) {
            TExtStringGrid& g = *f.ui().sgHouse;
            const auto cell = [&](Where w) -> QPoint {
                switch (w) {
                case Label:
                    return {0, 0};
                case Separator:
                    // The three units of floor 2 fit in row 0 and floor 1 is in row 2, which makes
                    // row 1 the separator. The row count of 3 checked below guards this.
                    return {1, 1};
                case Outside:
                    return {-1, -1};
                default:
                    return cellOf(g, pairs[w]);
                }
            };
            // Both cells are looked up before the drag, because a match detaches the pair from the
            // source cell and cellOf could no longer find it.
            const QPoint from = cell(c.from);
            const QPoint to = cell(c.to);
            const QPoint toAt = c.to == Outside ? belowTheRows(g) : centre(g, to);
            EXPECT_EQ(g.RowCount(), 3);
            const QColor colorBefore = cellColor(g, from);
            const QString textOfSource = cellText(g, from);
            const QString textOfTarget = c.to == Outside ? QString() : cellText(g, to);

            press(g, centre(g, from));
            // The source cell changes colour on the press itself, before the mouse has moved.
            EXPECT_EQ(cellColor(g, from), c.drags ? kOldPlace : colorBefore);
            QTest::mouseMove(g.viewport(), centre(g, from) + QPoint(3, 4));
            EXPECT_EQ(f.ui().bsspShow->isVisible(), c.drags) << "the floating panel follows the mouse";
            if (c.drags) {
                // The panel starts at the cell's top left corner in window coordinates and shifts
                // by the mouse's travel. With that corner at (50, 20), a move of (3, 4) puts it at
                // (53, 24).
                const QPoint start = g.viewport()->mapTo(&f, g.CellRect(from.x(), from.y()).topLeft());
                EXPECT_EQ(f.ui().bsspShow->pos(), start + QPoint(3, 4));
            }
            dragTo(g, centre(g, from) + QPoint(3, 4), toAt);
            // Separators have no text and are skipped, while floor labels do get the red frame.
            // The frame follows the mouse even when nothing is being dragged.
            if (c.to != Outside && !textOfTarget.isEmpty()) {
                EXPECT_EQ(g.CellFrameColor(to.x(), to.y()), QColor(Qt::red)) << "the cell under the mouse";
                if (from != to) {
                    EXPECT_FALSE(g.CellFrameColor(from.x(), from.y()).isValid());
                }
            }

            if (c.matches) {
                EXPECT_FALSE(f.ui().bsspShow->isVisible());
                EXPECT_FALSE(f.tmr1->isActive());
                // Two of the five pairs became one: the source pair leaves the list and the
                // surveyed pair stays.
                EXPECT_EQ(list.GetCount(), 4);
                EXPECT_EQ(cellColor(g, to), kGreen);
                EXPECT_EQ(cellText(g, from), textOfSource) << "the old place keeps its text";
                EXPECT_EQ(cellColor(g, from), kOldPlace);
                EXPECT_EQ(g.ObjectPtr<TPreShowData>(from.x(), from.y()), nullptr);
            } else if (c.drags) {
                // The helper expects blue on landing, which holds for every dragged source here
                // because only predicted units are picked up.
                flyBack(f, from);
            } else {
                EXPECT_FALSE(f.tmr1->isActive());
                EXPECT_FALSE(f.ui().bsspShow->isVisible());
            }
            // The raw pointers are compared only when nothing matched, since a match takes the
            // source pair out of the list.
            if (!c.matches) {
                EXPECT_EQ(list.GetCount(), 5);
                for (int i = 0; i < 5; ++i) {
                    EXPECT_EQ(list.GetItems(i), pairs[i]);
                    EXPECT_EQ(nameOf(*pairs[i]), specs[i].name);
                    EXPECT_EQ(pairs[i]->MatchType, 0);
                    EXPECT_EQ(pairs[i]->jyHouse != nullptr, specs[i].kind != Surveyed);
                    EXPECT_EQ(pairs[i]->chHouse != nullptr, specs[i].kind != Predicted);
                }
                EXPECT_EQ(cellColor(g, from), colorBefore);
            }
            // The dragging flag must be down again after all three outcomes, or the next mouse
            // move would still count as a drag.
            EXPECT_FALSE(f.IsDragging);
            return 2;
        });
    }
}

// The surveyed pair survives the drop and takes over the predicted unit. The four cases vary which
// of the two pairs already carries a unit record.
TEST(UnitMatchingWindow, AMatchTakesThePredictedUnitIntoTheSurveyedPair) {
    struct Case {
        bool targetRecord;
        bool sourceRecord;
        int matchType;
    };
    // The type tells where records were: 4 on both sides, 1 with the predicted unit only, 2 with
    // the surveyed unit only, 3 on neither.
    const Case cases[] = {{true, true, 4}, {false, true, 1}, {true, false, 2}, {false, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matchType);
        TestHost host;
        host.service();
        Units units;
        TCQJY_FWFHB* predicted = units.add(2, "01", "201");
        // Number and area differ from those of the predicted unit, so the cell text shows which
        // side each value came from. After the match the area must be the surveyed 88.25, not
        // 89.5.
        TCQJY_FWFHB* surveyed = units.add(1, "01", "101A", 88.25);
        TCQJY_FWFHB* sourceRecord = c.sourceRecord ? units.add(2, "01", "201") : nullptr;
        TCQJY_FWFHB* targetRecord = c.targetRecord ? units.add(1, "01", "101") : nullptr;
        TPreShowDataList list;
        auto source = std::make_unique<TPreShowData>(predicted, nullptr);
        source->regHouse = sourceRecord;
        auto target = std::make_unique<TPreShowData>(nullptr, surveyed);
        target->regHouse = targetRecord;
        TPreShowData* t = target.get();
        TPreShowData* s = source.get();
        list.Add(std::move(source), true);
        list.Add(std::move(target), true);

        openWindow(host, list, [&](TfrmUpdateFHinfo& f) {
            TExtStringGrid& g = *f.ui().sgHouse;
            // `s` is used only before the drop, which removes its pair from the list; `t` stays
            // valid to the end of the test.
            const QPoint from = cellOf(g, s);
            const QPoint to = cellOf(g, t);
            EXPECT_EQ(cellText(g, from), cellLines("", "201", "89.5"));
            EXPECT_EQ(cellColor(g, from), kBlue);
            EXPECT_EQ(cellText(g, to), cellLines("101A", "", "88.25"));
            EXPECT_EQ(cellColor(g, to), kPurple);
            EXPECT_EQ(g.FontColors(to.x(), to.y()), QColor(Qt::white));

            press(g, centre(g, from));
            dragTo(g, centre(g, from), centre(g, to));
            EXPECT_EQ(list.GetCount(), 1);
            EXPECT_EQ(list.GetItems(0), t);
            EXPECT_EQ(cellText(g, to), cellLines("101A", "201", "88.25"));
            EXPECT_EQ(cellColor(g, to), kGreen);

            // A refresh draws the list afresh: the old place is gone.
            f.ui().btnRefresh->click();
            // Before the match there were two floors and a separator. Floor 2 held only the
            // predicted unit, so a fresh drawing leaves the single row of floor 1.
            EXPECT_EQ(g.RowCount(), 1);
            EXPECT_EQ(cellOf(g, t), QPoint(1, 0));
            EXPECT_EQ(g.Cells(0, 0), "1层");
            return 2;
        });
        EXPECT_EQ(t->MatchType, c.matchType);
        EXPECT_EQ(t->jyHouse, predicted);
        EXPECT_EQ(t->chHouse, surveyed);
        // The predicted unit's record wins if there is one. With both present, the target's own
        // record is set aside in oldRegHouse, from where a split can bring it back.
        EXPECT_EQ(t->regHouse, c.sourceRecord ? sourceRecord : targetRecord);
        EXPECT_EQ(t->oldRegHouse, c.targetRecord && c.sourceRecord ? targetRecord : nullptr);
    }
}

TEST(UnitMatchingWindow, ASplitGivesThePredictedUnitAPairOfItsOwn) {
    struct Case {
        int matchType;
        bool recordMoves; // the unit record goes with the predicted unit
    };
    // Types 1, 3 and 4 send the record along with the predicted unit, while 0 and 2 leave it with
    // the surveyed one.
    const Case cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matchType);
        TestHost host;
        host.service();
        Units units;
        TPreShowDataList list;
        list.Add(makePair(units, {Surveyed, 3, "01", "301"}), true);
        list.Add(makePair(units, {Predicted, 1, "01", "101"}), true);
        list.Add(makePair(units, {Predicted, 1, "09", "109"}), true);
        TCQJY_FWFHB* predicted = units.add(1, "05", "105");
        TCQJY_FWFHB* surveyed = units.add(2, "02", "202");
        TCQJY_FWFHB* record = units.add(1, "05", "105");
        // Only type 4 has a record that was set aside, so only there does the surveyed pair get
        // one back.
        TCQJY_FWFHB* pushedOut = c.matchType == 4 ? units.add(2, "02", "202") : nullptr;
        auto matched = std::make_unique<TPreShowData>(predicted, surveyed);
        matched->regHouse = record;
        matched->oldRegHouse = pushedOut;
        matched->MatchType = c.matchType;
        TPreShowData* p = matched.get();
        list.Add(std::move(matched), true);

        openWindow(host, list, [&](TfrmUpdateFHinfo& f) {
            TExtStringGrid& g = *f.ui().sgHouse;
            // Item 0 is unit 301, as the highest floor comes first.
            rightClick(g, centre(g, cellOf(g, list.GetItems(0))));
            EXPECT_FALSE(f.bspmn1->isVisible()) << "a surveyed unit alone has nothing to split";
            rightClick(g, centre(g, cellOf(g, p)));
            clickSplit(f);
            EXPECT_FALSE(f.bspmn1->isVisible());

            // The new pair is put in its sorted place and not at the end: on floor 1, "05" falls
            // between "01" and "09", which makes it item 3.
            EXPECT_EQ(names(list), QStringList({"301", "202", "101", "105", "109"}));
            const TPreShowData* n = list.GetItems(3);
            EXPECT_EQ(n->jyHouse, predicted);
            EXPECT_EQ(n->chHouse, nullptr);
            EXPECT_EQ(n->MatchType, 0);
            EXPECT_EQ(n->regHouse, c.recordMoves ? record : nullptr);
            // Redrawn: the predicted unit stands blue beside 101 on floor 1 (row 4), the surveyed
            // one purple on floor 2.
            EXPECT_EQ(cellOf(g, n), QPoint(2, 4));
            // Rows run floor 3, separator, floor 2, separator, floor 1, hence row 4. Column 0 is
            // the label and 101 takes column 1, which leaves column 2 for 105.
            EXPECT_EQ(cellText(g, {2, 4}), cellLines("", "105", "89.5"));
            EXPECT_EQ(cellColor(g, {2, 4}), kBlue);
            EXPECT_EQ(cellColor(g, cellOf(g, p)), kPurple);
            return 2;
        });
        EXPECT_EQ(p->jyHouse, nullptr);
        EXPECT_EQ(p->chHouse, surveyed);
        // The split resets the type only on the new pair; the surveyed pair keeps the one it had.
        EXPECT_EQ(p->MatchType, c.matchType);
        // Type 4 gets the set-aside record back, 1 and 3 end with none, and 0 and 2 keep the
        // record they had.
        EXPECT_EQ(p->regHouse, c.matchType == 4 ? pushedOut : c.recordMoves ? nullptr : record);
        EXPECT_EQ(p->oldRegHouse, nullptr);
    }
}

TEST(UnitMatchingWindow, MatchesAndSplitsTheUnitsOfADemoBuilding) {
    TestHost host;
    host.loginDeveloper();
    TVqPageControl reader;
    host.bind(reader);
    TClientDataSet rows;
    const QString building = QString::number(host.demo().buildingSn.first());
    ASSERT_TRUE(reader.GetQueryBySQL(rows, "select * from PLRM.CQJY_FWFHB where CQJY_SPFSN = '" + building +
                                               "' order by CQJY_FWFHSN"));
    // The application's units, the predicted copies the wizard keeps of them, and the surveyed
    // units: every unit but 102, measured a little smaller, with 601 surveyed as 603.
    std::deque<TCQJY_FWFHB> records;
    std::deque<TCQJY_FWFHB> predicted;
    std::deque<TCQJY_FWFHB> surveyed;
    TPreShowDataList list;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TCQJY_FWFHB& r = records.emplace_back();
        reader.FillDTOByDS(rows, r);
        r.Set("FH_WHOLE", r.AsString("ZRC") + r.AsString("FH"));
        r.SetRecordState(TBasicDTO::stLoaded);
        TCQJY_FWFHB& jy = predicted.emplace_back();
        jy.Assign(r);
        auto pair = std::make_unique<TPreShowData>(&jy, nullptr);
        // The predicted side is a copy, while regHouse points at the application's own record, so
        // the two can be told apart by address.
        pair->regHouse = &r;
        const QString whole = r.AsString("FH_WHOLE");
        if (whole != "102") {
            TCQJY_FWFHB& ch = surveyed.emplace_back();
            ch.Assign(r);
            ch.Set("JZMJ_FWFHB", 88.75);
            // The new number no longer fits the predicted 601, so the surveyed unit gets a pair of
            // its own and 601 stays without a partner. That makes 13 pairs out of 12 units.
            if (whole == "601") {
                ch.Set("FH", "03");
                ch.Set("FH_WHOLE", "603");
                list.Add(std::make_unique<TPreShowData>(nullptr, &ch), true);
            } else {
                // Set before the pair is added, because sorted Add places a pair by its surveyed
                // side when it has one.
                pair->chHouse = &ch;
            }
        }
        list.Add(std::move(pair), true);
    }
    ASSERT_EQ(list.GetCount(), 13);
    list.Sort();
    // Gives surveyed number, predicted number, record and match type, so "603|601|601|1" is
    // surveyed 603 matched with predicted 601 and its record.
    const auto pairText = [&](const TPreShowData& p) {
        return p.getchWholeFH() + "|" + p.getjyWholeFH() + "|" +
               (p.regHouse ? p.regHouse->AsString("FH_WHOLE") : "") + "|" + QString::number(p.MatchType);
    };
    // Both numbers have to agree, with an empty string for a missing side. It searches anew on
    // each call because matches and splits change the list, and gives null if no pair fits.
    const auto find = [&](const QString& surveyedWhole, const QString& predictedWhole) -> TPreShowData* {
        for (int i = 0; i < list.GetCount(); ++i) {
            TPreShowData* p = list.GetItems(i);
            if (p->getchWholeFH() == surveyedWhole && p->getjyWholeFH() == predictedWhole)
                return p;
        }
        return nullptr;
    };

    host.user().answer(true);
    const int result = openWindow(host, list, [&](TfrmUpdateFHinfo& f) {
        TExtStringGrid& g = *f.ui().sgHouse;
        EXPECT_EQ(g.Cells(0, 0), "6层");
        // The positions are kept from before the drag. Once 601 sits in the pair of 603, neither
        // lookup would find anything.
        const QPoint at601 = cellOf(g, find("", "601"));
        const QPoint at603 = cellOf(g, find("603", ""));
        EXPECT_EQ(cellColor(g, at601), kBlue);
        EXPECT_EQ(cellColor(g, at603), kPurple);
        EXPECT_EQ(cellText(g, cellOf(g, find("602", "602"))), cellLines("602", "602", "88.75"));
        EXPECT_EQ(cellColor(g, cellOf(g, find("", "102"))), kBlue);

        press(g, centre(g, at601));
        dragTo(g, centre(g, at601), centre(g, at603));
        EXPECT_EQ(cellColor(g, at603), kGreen);
        // This pair was joined during setup and has match type 0, so the split leaves the record
        // with the surveyed unit.
        rightClick(g, centre(g, cellOf(g, find("501", "501"))));
        clickSplit(f);
        f.ui().btnOk->click();
        return 0;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(host.user().lastMessage().text, "确认完成匹配过程吗？");

    QStringList shown;
    for (int i = 0; i < list.GetCount(); ++i)
        shown << pairText(*list.GetItems(i));
    // The count is 13 again, as the match removed one pair and the split added one. Both 501 pairs
    // have the same floor and number, and the one added by the split stands before the older one,
    // as sorted Add does with equals.
    EXPECT_EQ(shown, QStringList({"602|602|602|0", "603|601|601|1", "|501||0", "501||501|0", "502|502|502|0",
                                  "401|401|401|0", "402|402|402|0", "301|301|301|0", "302|302|302|0",
                                  "201|201|201|0", "202|202|202|0", "101|101|101|0", "|102|102|0"}));
}
