/*
 * Lays out a list of units as a grid grouped by floor. Draw walks the floor numbers twice: once to
 * find how many columns are needed, then to append rows, merge label cells and call the writer for
 * each unit. The layout knows only floors and indexes; what a cell shows is left to the writer.
 */
#include "FloorLayout.h"

#include "controls/TExtStringGrid.h"

#include <QDebug>
#include <exception>

namespace {

const quint32 kSeparatorColor = 0x808080;

QString floorLabel(int floor) {
    return floor == 0 ? QStringLiteral("未分层") : QString::number(floor) + QStringLiteral("层");
}

} // namespace

FloorLayout::FloorLayout(TExtStringGrid& grid, int unitRowHeight, CellWriter writer)
    : grid_(grid), rowHeight_(unitRowHeight), writer_(std::move(writer)) {
    grid_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

int FloorLayout::UnitsPerRow(int clientWidth) {
    // A width of 1000 gives (1000 - 40) / 140 = 6 units; a width of 150 gives 0, which is raised
    // to 1.
    return qMax(1, (clientWidth - 40) / kUnitWidth);
}

void FloorLayout::Draw(const QVector<int>& floors) {
    TExtStringGrid& g = grid_;
    g.LockPaint();
    g.ClearCells();
    g.SetRowCount(0);
    g.SetColCount(2);
    g.SetFixedRows(0);
    g.SetFixedCols(1);
    const int perRow = UnitsPerRow(g.ClientWidth());

    // The columns are known before the first row: a separator is merged over all of them, also
    // over those a later, fuller floor needs.
    int widest = 0;
    for (qsizetype i = 0, run = 0; i < floors.size(); ++i) {
        // Length of the current run of equal floors. Floors 3, 3, 3, 2 with two units to a row
        // reach a run of 3, capped at 2, so the grid gets 3 columns.
        run = i > 0 && floors[i] == floors[i - 1] ? run + 1 : 1;
        widest = qMax(widest, static_cast<int>(qMin<qsizetype>(run, perRow)));
    }
    g.SetColCount(qMax(2, widest + 1));
    // At width 1000 with 6 units this leaves 160 pixels. Below 140 pixels the single unit is wider
    // than the grid, and the label column shrinks to 0 instead of going negative.
    g.SetColWidths(0, qMax(0, g.ClientWidth() - perRow * kUnitWidth));
    for (int c = 1; c < g.ColCount(); ++c)
        g.SetColWidths(c, kUnitWidth);

    const auto appendRow = [&g](int height) {
        g.SetRowCount(g.RowCount() + 1);
        g.SetRowHeights(g.RowCount() - 1, height);
        return g.RowCount() - 1;
    };
    int labelRow = -1;
    int row = -1;
    int col = 0;
    for (qsizetype i = 0; i < floors.size(); ++i) {
        // Only neighbours are compared, so a floor that came back later in the list would start a
        // second block with its own label.
        if (i == 0 || floors[i] != floors[i - 1]) {
            if (i > 0) {
                const int sep = appendRow(kSeparatorHeight);
                for (int c = 0; c < g.ColCount(); ++c)
                    g.SetColors(c, sep, TExtStringGrid::VclColor(kSeparatorColor));
                g.GroupCells(0, sep, g.ColCount() - 1, sep);
            }
            row = labelRow = appendRow(rowHeight_);
            g.SetCells(0, row, floorLabel(floors[i]));
            g.SetAlignments(0, row, Qt::AlignHCenter);
            g.SetVAlignments(0, row, Qt::AlignVCenter);
            col = 0;
        } else if (col >= perRow) {
            row = appendRow(rowHeight_);
            // Repeated for each further row of the floor, always from its first row, so the merged
            // label grows by one row at a time.
            g.GroupCells(0, labelRow, 0, row);
            col = 0;
        }
        // Raised before the write, so units fill columns 1 to perRow and column 0 stays with the
        // label.
        ++col;
        try {
            writer_(col, row, static_cast<int>(i));
        } catch (const std::exception& e) {
            qWarning().noquote() << "floor grid: cell" << col << row << "not written:" << e.what();
        }
    }
    g.UnlockPaint();
}
