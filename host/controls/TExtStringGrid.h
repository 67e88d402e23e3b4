#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QTableView>
#include <QVariant>
#include <vector>

class TExtStringGridModel;

// The extended string grid of the floor grids: a grid of text cells addressed (column, row) as the
// system does, each cell with an object (any QVariant, a record pointer for example), background
// and font colours, horizontal and vertical alignment, a font and a frame colour; per-row heights
// and per-column widths; fixed leading rows and columns (drawn as headers, never selected); and
// merged rectangles of cells (GroupCells), whose top-left cell shows the text of the whole group.
//
// Coordinates (MouseToCell, CellRect, the mouse signals) are those of the grid's client area, the
// viewport, and follow scrolling. Text may hold line breaks (CR LF or LF).
//
// Changing many cells: wrap the changes in LockPaint()/UnlockPaint(); the grid is then repainted
// once at the end.
class TExtStringGrid : public QTableView {
    Q_OBJECT

public:
    explicit TExtStringGrid(QWidget* parent = nullptr);
    ~TExtStringGrid() override;

    // A colour given as the system writes it: 0x00BBGGRR (blue, green, red bytes).
    static QColor VclColor(quint32 bgr);

    int RowCount() const;
    void SetRowCount(int rows);
    int ColCount() const;
    void SetColCount(int cols);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int rows);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int cols);

    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int height);
    int DefaultColWidth() const;
    void SetDefaultColWidth(int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);

    // Cells outside the grid read as empty and ignore writes.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    QVariant Objects(int col, int row) const;
    void SetObjects(int col, int row, const QVariant& object);
    // Invalid colour: the grid's own (window colour for fixed cells, base colour otherwise).
    QColor Colors(int col, int row) const;
    void SetColors(int col, int row, const QColor& color);
    QColor FontColors(int col, int row) const;
    void SetFontColors(int col, int row, const QColor& color);
    // Horizontal part (Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight); left by default.
    Qt::Alignment Alignments(int col, int row) const;
    void SetAlignments(int col, int row, Qt::Alignment horizontal);
    // Vertical part (Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom); centred by default.
    Qt::Alignment VAlignments(int col, int row) const;
    void SetVAlignments(int col, int row, Qt::Alignment vertical);
    // An unset font is the grid's font.
    QFont CellFont(int col, int row) const;
    void SetCellFont(int col, int row, const QFont& font);
    // A 1-pixel frame drawn inside the cell; invalid colour: none.
    QColor CellFrameColor(int col, int row) const;
    void SetCellFrameColor(int col, int row, const QColor& color);

    // A record pointer kept as a cell's object.
    template <class T> void SetObjectPtr(int col, int row, T* object) {
        SetObjects(col, row, object ? QVariant::fromValue(object) : QVariant());
    }
    template <class T> T* ObjectPtr(int col, int row) const {
        const QVariant v = Objects(col, row);
        return v.canConvert<T*>() ? v.value<T*>() : nullptr;
    }

    // Merges the rectangle of cells (inclusive bounds) into one; a group that overlaps it is
    // dissolved first. A rectangle of one cell only dissolves.
    void GroupCells(int left, int top, int right, int bottom);
    // The rectangle of the group holding the cell (the cell itself when not grouped), in cells.
    QRect CellGroup(int col, int row) const;
    void UngroupAll();

    // The cell under a point of the client area; false (and -1, -1) outside every cell. A point in a
    // group gives the group's top-left cell.
    bool MouseToCell(int x, int y, int& col, int& row) const;
    // The cell's rectangle in the client area (the whole group for a grouped cell); empty for a
    // cell outside the grid.
    QRect CellRect(int col, int row) const;
    int ClientWidth() const;
    int ClientHeight() const;

    // Clears every cell (text, object, colours, fonts, frames) and every group; the size stays.
    void ClearCells();

    void LockPaint();
    void UnlockPaint();
    bool PaintLocked() const { return lockDepth_ > 0; }

    // The current cell (-1 when none) and the selected rectangle, in cells.
    int Col() const;
    int Row() const;
    void SetCurrentCell(int col, int row);
    QRect Selection() const;

signals:
    // A left click or a double click on a cell (for a group, its top-left cell).
    void CellClick(int col, int row);
    void CellDblClick(int col, int row);
    // Mouse events of the client area, in its coordinates (the handlers of the floor grids).
    void GridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void GridMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    void GridMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void applyGroups();
    bool inside(int col, int row) const;

    TExtStringGridModel* model_;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    int lockDepth_ = 0;
    std::vector<QRect> groups_;
    int pressCol_ = -1;
    int pressRow_ = -1;
};
