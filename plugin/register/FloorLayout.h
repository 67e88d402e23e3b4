#pragma once

#include <QVector>
#include <functional>

class TExtStringGrid;

// The floor grid of the unit windows: floors from the highest down, column 0 holding the floor
// label ("3层", "未分层" for floor 0, "-1层") merged down over the rows of its floor, a grey
// separator row 10 pixels high between floors, and (client width - 40) / 140 units of 140 pixels
// to a row, at least one. Column 0 takes the rest of the client width, so that a row never
// scrolls sideways; the vertical scroll bar is always shown, so the width does not change when
// the rows outgrow the grid.
class FloorLayout {
public:
    // Writes the cell of item `index` at (col, row): its text, colours and object.
    using CellWriter = std::function<void(int col, int row, int index)>;

    static constexpr int kUnitWidth = 140;
    static constexpr int kSeparatorHeight = 10;

    FloorLayout(TExtStringGrid& grid, int unitRowHeight, CellWriter writer);

    // Units to a row of a grid whose client area is `clientWidth` pixels wide.
    static int UnitsPerRow(int clientWidth);

    // Empties the grid (cell objects cleared, the items are not touched) and lays out the items
    // in their order, `floors[i]` being the floor of item i; the items come sorted by floor,
    // highest first. A writer that fails leaves its cell empty and the layout goes on.
    void Draw(const QVector<int>& floors);

private:
    TExtStringGrid& grid_;
    int rowHeight_;
    CellWriter writer_;
};
