/*
 * Exercises a string grid whose cells carry text, colours, alignment and an object, and can be
 * merged into rectangular groups. FloorGrid builds the building layout used by the geometry, click
 * and painting tests, while the others set up small grids by hand. Cells are addressed column
 * first, then row, and a group is a QRect counted in cells, not pixels. Where pixel positions
 * matter, the grid is shown and events are processed before positions are read or clicks are sent.
 */
#include "controls/TExtStringGrid.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

struct Unit {
    QString fh;
};

const QColor kPurple = TExtStringGrid::VclColor(0x800080);
const QColor kSilver = TExtStringGrid::VclColor(0xC0C0C0);
const QColor kGrey = TExtStringGrid::VclColor(0x808080);

// A floor grid as the unit editors lay it out: floors from the top, a 10-pixel grey separator
// merged over the whole row between floors, the floor label merged down over the rows of its
// floor, 140-pixel unit columns, `perRow` units to a row.
struct FloorGrid {
    TExtStringGrid grid;
    std::vector<Unit> units;

    // Each pair is a floor number and its count of units. A floor without units still gets a row
    // with its label.
    FloorGrid(const std::vector<std::pair<int, int>>& floors, int perRow) {
        grid.resize(40 + 140 * perRow + 30, 600);
        grid.show();
        size_t count = 0;
        for (const auto& f : floors)
            count += static_cast<size_t>(f.second);
        // Cells keep the addresses of elements in this vector. Reserving the full count first
        // prevents a reallocation that would leave the earlier addresses dangling.
        units.reserve(count);
        grid.LockPaint();
        grid.SetRowCount(0);
        grid.SetColCount(2);
        grid.SetFixedCols(1);
        bool first = true;
        for (const auto& [floor, n] : floors) {
            if (!first) {
                grid.SetRowCount(grid.RowCount() + 1);
                const int sep = grid.RowCount() - 1;
                grid.SetRowHeights(sep, 10);
                // GroupCells takes the first and the last cell, both included. The width comes
                // from the columns present now, so the first floor should have the widest row, as
                // it does in the layouts below.
                grid.GroupCells(0, sep, grid.ColCount() - 1, sep);
                grid.SetColors(0, sep, kGrey);
            }
            first = false;
            grid.SetRowCount(grid.RowCount() + 1);
            const int top = grid.RowCount() - 1;
            grid.SetCells(0, top, QString::number(floor) + QStringLiteral("层"));
            grid.SetAlignments(0, top, Qt::AlignHCenter);
            int col = 0;
            for (int i = 0; i < n; ++i) {
                // The row is full, so the next unit opens another and the label is merged again
                // down to it. With five units and three to a row, units 1 to 3 take columns 1 to
                // 3, and units 4 and 5 take columns 1 and 2 of the next row.
                if (col == perRow) {
                    grid.SetRowCount(grid.RowCount() + 1);
                    grid.GroupCells(0, top, 0, grid.RowCount() - 1);
                    col = 0;
                }
                // Incremented before use, which keeps column 0 free for the floor label.
                ++col;
                const int row = grid.RowCount() - 1;
                // Columns are added on demand: two units on a floor give three columns in all,
                // even when perRow is 3.
                if (col >= grid.ColCount())
                    grid.SetColCount(col + 1);
                // The unit index is padded to two digits: the fifth unit of floor 3 is 305, the
                // first of floor 0 is 001.
                units.push_back({QStringLiteral("%1%2").arg(floor).arg(i + 1, 2, 10, QLatin1Char('0'))});
                grid.SetCells(col, row, QStringLiteral("房号:%1\r\n房价:0元").arg(units.back().fh));
                grid.SetObjectPtr(col, row, &units.back());
                grid.SetColors(col, row, kSilver);
                grid.SetRowHeights(row, 80);
                grid.SetColWidths(col, 140);
            }
        }
        grid.UnlockPaint();
        QApplication::processEvents();
    }
};

// Sends a left press and release straight to the viewport, in the same coordinates that CellRect
// returns. sendEvent delivers synchronously, so the grid's signals have fired on return. The
// release passes NoButton as the held state because no button is down any more.
void sendClick(TExtStringGrid& grid, const QPoint& at) {
    QWidget* vp = grid.viewport();
    const QPointF local(at);
    const QPointF global(vp->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    QApplication::sendEvent(vp, &release);
}

} // namespace

// The low byte is red and the high byte blue, so 0x808000 gives red 0, green 0x80 and blue 0x80.
// 0x800080 reads the same in either order, and only the other two values prove it.
TEST(TExtStringGrid, SystemColoursReadBlueGreenRed) {
    EXPECT_EQ(TExtStringGrid::VclColor(0x800080), QColor(0x80, 0x00, 0x80));
    EXPECT_EQ(TExtStringGrid::VclColor(0x808000), QColor(0x00, 0x80, 0x80));
    EXPECT_EQ(TExtStringGrid::VclColor(0x0000FF), QColor(0xFF, 0x00, 0x00));
}

TEST(TExtStringGrid, FloorLayoutMergesSeparatorsAndLabels) {
    // Floor 3 with five units (two rows of three), floor 0 with one.
    FloorGrid f({{3, 5}, {0, 1}}, 3);
    TExtStringGrid& g = f.grid;
    // Two rows for floor 3, one separator and one row for floor 0. The columns are the label and
    // three units.
    ASSERT_EQ(g.RowCount(), 4);
    ASSERT_EQ(g.ColCount(), 4);

    EXPECT_EQ(g.CellGroup(0, 0), QRect(0, 0, 1, 2)); // label over both rows of floor 3
    EXPECT_EQ(g.CellGroup(3, 2), QRect(0, 2, 4, 1)); // the separator spans the row
    EXPECT_EQ(g.CellGroup(2, 3), QRect(2, 3, 1, 1));
    EXPECT_EQ(g.RowHeights(2), 10);
    EXPECT_EQ(g.ColWidths(1), 140);
    EXPECT_EQ(g.Cells(0, 0), "3层");
    EXPECT_EQ(g.Alignments(0, 0), Qt::AlignHCenter);
    EXPECT_EQ(g.VAlignments(1, 0), Qt::AlignVCenter);
    EXPECT_EQ(g.Colors(0, 2), kGrey);

    // Objects and colours stay with their cells.
    ASSERT_NE(g.ObjectPtr<Unit>(2, 1), nullptr);
    EXPECT_EQ(g.ObjectPtr<Unit>(2, 1)->fh, "305");
    // The fifth unit ends in column 2, so the last place of that row has no object.
    EXPECT_EQ(g.ObjectPtr<Unit>(3, 1), nullptr);
    EXPECT_EQ(g.ObjectPtr<Unit>(1, 3)->fh, "001");
    g.SetColors(2, 1, kPurple);
    g.SetFontColors(2, 1, Qt::white);
    EXPECT_EQ(g.Colors(2, 1), kPurple);
    EXPECT_EQ(g.FontColors(2, 1), QColor(Qt::white));
    EXPECT_EQ(g.Colors(1, 1), kSilver);

    // The merged rectangles are the sums of their cells.
    EXPECT_EQ(g.CellRect(0, 0).height(), 160);
    // Any cell of a group returns the rectangle of the whole group, here two rows of 80 pixels.
    EXPECT_EQ(g.CellRect(0, 1), g.CellRect(0, 0));
    EXPECT_EQ(g.CellRect(2, 2).width(), g.ColWidths(0) + 3 * 140);
    EXPECT_EQ(g.CellRect(2, 2).height(), 10);
}

TEST(TExtStringGrid, CellRectAndMouseToCellAgree) {
    FloorGrid f({{2, 4}, {1, 2}, {-1, 3}}, 3);
    TExtStringGrid& g = f.grid;
    for (int row = 0; row < g.RowCount(); ++row) {
        for (int col = 0; col < g.ColCount(); ++col) {
            const QRect r = g.CellRect(col, row);
            // A cell whose centre lies outside the viewport cannot be hit by the mouse and is
            // passed over.
            if (!g.viewport()->rect().contains(r.center()))
                continue;
            // -2 is neither a cell nor the -1 reported for a miss, so an output left unwritten
            // cannot pass.
            int c = -2;
            int rr = -2;
            ASSERT_TRUE(g.MouseToCell(r.center().x(), r.center().y(), c, rr)) << col << "," << row;
            const QRect group = g.CellGroup(col, row);
            EXPECT_EQ(c, group.left()) << col << "," << row;
            EXPECT_EQ(rr, group.top()) << col << "," << row;
            // The corners of a cell belong to it too.
            ASSERT_TRUE(g.MouseToCell(r.left(), r.top(), c, rr));
            EXPECT_EQ(QPoint(c, rr), group.topLeft());
        }
    }
    int c = 0;
    int r = 0;
    const QRect last = g.CellRect(g.ColCount() - 1, g.RowCount() - 1);
    EXPECT_FALSE(g.MouseToCell(last.right() + 5, 2, c, r));
    EXPECT_EQ(c, -1);
    EXPECT_EQ(r, -1);
    // Valid columns end at ColCount() - 1, and a cell beyond them has an empty rectangle.
    EXPECT_TRUE(g.CellRect(g.ColCount(), 0).isEmpty());
}

TEST(TExtStringGrid, ClicksReportTheCellAndColoursArePainted) {
    FloorGrid f({{5, 2}, {4, 2}}, 3);
    TExtStringGrid& g = f.grid;
    g.SetColors(2, 0, kPurple);
    QApplication::processEvents();

    std::vector<QPoint> clicks;
    std::vector<QPoint> ups;
    QObject::connect(&g, &TExtStringGrid::CellClick, [&](int c, int r) { clicks.emplace_back(c, r); });
    QObject::connect(&g, &TExtStringGrid::GridMouseUp,
                     [&](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { ups.emplace_back(x, y); });
    sendClick(g, g.CellRect(2, 0).center());
    EXPECT_EQ(clicks, std::vector<QPoint>{QPoint(2, 0)});
    EXPECT_EQ(ups, std::vector<QPoint>{g.CellRect(2, 0).center()});

    // The separator and the floor label report their group's first cell.
    sendClick(g, g.CellRect(2, 1).center());
    sendClick(g, g.CellRect(0, 0).center());
    EXPECT_EQ(clicks, (std::vector<QPoint>{QPoint(2, 0), QPoint(0, 1), QPoint(0, 0)}));

    const QImage shot = g.viewport()->grab().toImage();
    const QPoint inPurple = g.CellRect(2, 0).topLeft() + QPoint(6, 6);
    const QPoint inSilver = g.CellRect(1, 0).topLeft() + QPoint(6, 6);
    // The separator is only 10 pixels high, so this point goes down 4 pixels where the others go
    // 6.
    const QPoint inGrey = g.CellRect(2, 1).topLeft() + QPoint(60, 4);
    // The grabbed image is in device pixels and cell rectangles are in logical ones, so points are
    // scaled before a pixel is read.
    const qreal dpr = shot.devicePixelRatio();
    EXPECT_EQ(QColor(shot.pixel(inPurple * dpr)), kPurple);
    EXPECT_EQ(QColor(shot.pixel(inSilver * dpr)), kSilver);
    EXPECT_EQ(QColor(shot.pixel(inGrey * dpr)), kGrey);
}

TEST(TExtStringGrid, ResizingKeepsCellsAndCutsGroups) {
    TExtStringGrid g;
    g.SetRowCount(3);
    g.SetColCount(2);
    g.SetCells(1, 1, "b");
    g.SetObjects(1, 1, 42);
    g.SetColors(1, 2, kPurple);
    g.GroupCells(0, 0, 1, 2);

    g.SetColCount(5); // a column added while cells are set: they stay where they are
    EXPECT_EQ(g.Cells(1, 1), "b");
    EXPECT_EQ(g.Objects(1, 1).toInt(), 42);
    EXPECT_EQ(g.Colors(1, 2), kPurple);
    EXPECT_EQ(g.Cells(4, 1), "");

    g.SetRowCount(2); // the group is cut to the rows left
    EXPECT_EQ(g.CellGroup(1, 1), QRect(0, 0, 2, 2));

    // A new group dissolves one it overlaps.
    g.GroupCells(1, 1, 3, 1);
    EXPECT_EQ(g.CellGroup(0, 0), QRect(0, 0, 1, 1));
    EXPECT_EQ(g.CellGroup(2, 1), QRect(1, 1, 3, 1));

    // Writes outside the grid are ignored.
    g.SetCells(9, 9, "x");
    EXPECT_EQ(g.Cells(9, 9), "");

    // Clearing removes text, objects, colours and groups but keeps the size of the grid.
    g.ClearCells();
    EXPECT_EQ(g.Cells(1, 1), "");
    EXPECT_FALSE(g.Objects(1, 1).isValid());
    EXPECT_FALSE(g.Colors(1, 2).isValid());
    EXPECT_EQ(g.CellGroup(2, 1), QRect(2, 1, 1, 1));
    EXPECT_EQ(g.RowCount(), 2);
}

TEST(TExtStringGrid, FixedCellsAreNotSelected) {
    TExtStringGrid g;
    g.SetRowCount(3);
    g.SetColCount(3);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    g.resize(300, 200);
    g.show();
    QApplication::processEvents();
    sendClick(g, g.CellRect(0, 1).center());
    // A click in the fixed column may leave no selection or one further right, but never one that
    // includes column 0.
    EXPECT_TRUE(g.Selection().isEmpty() || g.Selection().left() > 0);
    sendClick(g, g.CellRect(2, 2).center());
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Selection(), QRect(2, 2, 1, 1));
}
