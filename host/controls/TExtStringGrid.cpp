/*
 * Implements a string grid with text, colours, font, frame and a free value per cell on top of
 * QTableView. The setters change a cell in TExtStringGridModel, which notifies the view, and
 * CellDelegate then paints the cell from the model's roles. Fixed cells are ordinary cells at the
 * top and left that act as headers: they cannot be selected, and the mouse and keyboard handlers
 * keep the current cell out of them. Cell groups are held as rectangles here and mirrored into the
 * view's spans. The grid's methods take the column first, while Qt's index and setSpan take the
 * row first.
 */
#include "TExtStringGrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <optional>

namespace {

enum Role {
    FrameColorRole = Qt::UserRole + 1,
    ObjectRole,
    FixedRole,
};

// Line ends become "\n", the form in which the text is drawn as separate lines. The pair must be
// replaced first, or "\r\n" would turn into two line breaks. The stored text stays as it was set
// and is what EditRole returns.
QString displayText(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace

// One cell of the grid.
struct TExtStringGridCell {
    QString text;
    QVariant object;
    // An invalid colour means that none was set: the background and text then come from the
    // palette and no frame is drawn.
    QColor color;
    QColor fontColor;
    QColor frameColor;
    // Without a value the cell follows the grid's own font, also when that changes later.
    std::optional<QFont> font;
    Qt::Alignment hAlign = Qt::AlignLeft;
    Qt::Alignment vAlign = Qt::AlignVCenter;
};
using Cell = TExtStringGridCell;

// The cells, row-major. While painting is locked, cell changes do not notify the view; unlocking
// sends one change for the whole grid.
class TExtStringGridModel : public QAbstractTableModel {
public:
    explicit TExtStringGridModel(QObject* parent) : QAbstractTableModel(parent) {}

    // A table has no child items, so a valid parent has no rows; the same goes for the columns.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }

    QVariant data(const QModelIndex& index, int role) const override {
        // An invalid index has row and column -1, which cell() answers with null, so no separate
        // check is needed.
        const Cell* c = cell(index.column(), index.row());
        if (!c)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return displayText(c->text);
        case Qt::EditRole:
            return c->text;
        case Qt::BackgroundRole:
            return c->color.isValid() ? QVariant(c->color) : QVariant();
        case Qt::ForegroundRole:
            return c->fontColor.isValid() ? QVariant(c->fontColor) : QVariant();
        case Qt::TextAlignmentRole:
            // Passed as a plain int, which the delegate reads back with toInt. The two halves
            // combine cleanly because the setters keep only horizontal bits in one and vertical
            // bits in the other.
            return static_cast<int>(c->hAlign | c->vAlign);
        case Qt::FontRole:
            return c->font ? QVariant(*c->font) : QVariant();
        case FrameColorRole:
            return c->frameColor.isValid() ? QVariant(c->frameColor) : QVariant();
        case ObjectRole:
            return c->object;
        case FixedRole:
            return isFixed(index.column(), index.row());
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // A fixed cell stays enabled but is not selectable, so it never becomes part of the
        // selection.
        if (isFixed(index.column(), index.row()))
            return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    // Either count is enough: with one fixed row and one fixed column, the whole top row and the
    // whole left column are fixed. The counts may exceed the size of the grid.
    bool isFixed(int col, int row) const { return col < fixedCols_ || row < fixedRows_; }
    void setFixed(int cols, int rows) {
        fixedCols_ = cols;
        fixedRows_ = rows;
        touchAll();
    }

    // Null for a position outside the grid, which the callers use as their range check. In a grid
    // of 5 columns, column 2 of row 3 is at 3 * 5 + 2 = 17. The pointer holds only until the rows
    // or columns change, as the vector may then move its cells.
    Cell* cell(int col, int row) {
        if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
            return nullptr;
        return &cells_[static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col)];
    }
    const Cell* cell(int col, int row) const {
        return const_cast<TExtStringGridModel*>(this)->cell(col, row);
    }

    // To be called after a change that shows. While locked it only remembers that something
    // changed, not which cell.
    void touch(int col, int row) {
        if (locked_) {
            dirty_ = true;
            return;
        }
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i);
    }
    void touchAll() {
        if (locked_) {
            dirty_ = true;
            return;
        }
        if (rows_ > 0 && cols_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
    }

    // Rows come and go at the end only, so with row-major storage a plain resize leaves the other
    // cells in place. Qt wants the first and last row affected: going from 3 rows to 5 announces
    // rows 3 to 4 as inserted. The size must change between the begin and end calls. This notice
    // is sent even while painting is locked, because the view has to know the new shape.
    void setRows(int rows) {
        rows = qMax(0, rows);
        if (rows == rows_)
            return;
        if (rows > rows_) {
            beginInsertRows({}, rows_, rows - 1);
            cells_.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols_));
            rows_ = rows;
            endInsertRows();
        } else {
            beginRemoveRows({}, rows, rows_ - 1);
            cells_.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols_));
            rows_ = rows;
            endRemoveRows();
        }
    }

    // A new width shifts each row after the first, so a resize alone would mix up the cells. Going
    // from 3 columns to 2, column 1 of row 1 moves from place 1 * 3 + 1 = 4 to 1 * 2 + 1 = 3.
    // Cells beyond the new width are dropped and added ones start empty.
    void setCols(int cols) {
        cols = qMax(0, cols);
        if (cols == cols_)
            return;
        // Re-lay the cells row by row under the new width.
        std::vector<Cell> next(static_cast<size_t>(rows_) * static_cast<size_t>(cols));
        const int keep = qMin(cols, cols_);
        for (int r = 0; r < rows_; ++r) {
            for (int c = 0; c < keep; ++c)
                next[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] = std::move(
                    cells_[static_cast<size_t>(r) * static_cast<size_t>(cols_) + static_cast<size_t>(c)]);
        }
        if (cols > cols_) {
            beginInsertColumns({}, cols_, cols - 1);
            cells_ = std::move(next);
            cols_ = cols;
            endInsertColumns();
        } else {
            beginRemoveColumns({}, cols, cols_ - 1);
            cells_ = std::move(next);
            cols_ = cols;
            endRemoveColumns();
        }
    }

    // Resets texts, objects, colours, fonts and alignments; the numbers of rows, columns and fixed
    // cells stay.
    void clearCells() {
        for (Cell& c : cells_)
            c = Cell();
        touchAll();
    }

    // Does not count nested locks; the grid does that and calls this only for the outermost pair.
    void lock(bool on) {
        locked_ = on;
        if (!on && dirty_) {
            dirty_ = false;
            touchAll();
        }
    }

private:
    int rows_ = 0;
    int cols_ = 0;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    bool locked_ = false;
    bool dirty_ = false;
    std::vector<Cell> cells_;
};

namespace {

// Paints a cell from its roles: its colour (or the fixed or base colour), its text with its
// alignment and font colour, its frame, and a focus frame for the current cell.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        const bool fixed = index.data(FixedRole).toBool();
        const QVariant bg = index.data(Qt::BackgroundRole);
        const bool selected = option.state & QStyle::State_Selected;
        QColor back = bg.isValid() ? bg.value<QColor>()
                                   : option.palette.color(fixed ? QPalette::Button : QPalette::Base);
        // The defaults are set first and then overridden: the palette, the cell's own font colour,
        // and last the selection colours where they apply.
        QColor fore = option.palette.color(fixed ? QPalette::ButtonText : QPalette::Text);
        const QVariant fg = index.data(Qt::ForegroundRole);
        if (fg.isValid())
            fore = fg.value<QColor>();
        // A cell without a colour of its own shows the selection as usual; a coloured cell keeps
        // its colour (the floor grids colour by state) and only gets a focus frame.
        if (selected && !bg.isValid()) {
            back = option.palette.color(QPalette::Highlight);
            fore = option.palette.color(QPalette::HighlightedText);
        }
        p->save();
        p->fillRect(r, back);
        const QVariant font = index.data(Qt::FontRole);
        p->setFont(font.isValid() ? font.value<QFont>() : option.font);
        p->setPen(fore);
        const auto align = static_cast<Qt::Alignment>(index.data(Qt::TextAlignmentRole).toInt());
        // The text keeps 3 pixels from the left and right edges and 1 from the top and bottom, and
        // wraps at word boundaries.
        p->drawText(r.adjusted(3, 1, -3, -1), static_cast<int>(align) | Qt::TextWordWrap,
                    index.data(Qt::DisplayRole).toString());
        const QVariant frame = index.data(FrameColorRole);
        if (frame.isValid()) {
            p->setPen(QPen(frame.value<QColor>(), 1));
            p->setBrush(Qt::NoBrush);
            // A one-pixel outline reaches a pixel further right and down than its rectangle, so
            // the rectangle is made one smaller to stay inside the cell: 63 wide draws over all 64
            // pixels.
            p->drawRect(r.adjusted(0, 0, -1, -1));
        }
        if (selected && bg.isValid()) {
            p->setPen(QPen(option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
            // Drawn one pixel further in, so that it does not cover the cell's own frame.
            p->drawRect(r.adjusted(1, 1, -2, -2));
        }
        p->restore();
    }
};

} // namespace

TExtStringGrid::TExtStringGrid(QWidget* parent) : QTableView(parent), model_(new TExtStringGridModel(this)) {
    setModel(model_);
    // The view does not take ownership of a delegate, so the grid is given as its parent and
    // deletes it.
    setItemDelegate(new CellDelegate(this));
    // The header views are hidden but still hold the row heights and column widths, which the size
    // methods below read and set through them.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Separator rows are 10 pixels high: no minimum from the style.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setDefaultSectionSize(64);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Move events are wanted without a pressed button too, so that GridMouseMove is sent while the
    // pointer merely passes over the grid.
    setMouseTracking(true);
}

TExtStringGrid::~TExtStringGrid() = default;

// The lowest byte is red and the third is blue: 0x0000FF is pure red, and 0xFF8000 gives red 0,
// green 128, blue 255. Higher bits are ignored.
QColor TExtStringGrid::VclColor(quint32 bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

bool TExtStringGrid::inside(int col, int row) const {
    return col >= 0 && row >= 0 && col < ColCount() && row < RowCount();
}

int TExtStringGrid::RowCount() const {
    return model_->rowCount();
}

void TExtStringGrid::SetRowCount(int rows) {
    const int before = RowCount();
    model_->setRows(rows);
    // Added rows cannot cut into a group, so the groups are fitted again only when rows were
    // removed.
    if (RowCount() < before)
        applyGroups();
}

int TExtStringGrid::ColCount() const {
    return model_->columnCount();
}

void TExtStringGrid::SetColCount(int cols) {
    model_->setCols(cols);
    applyGroups();
}

void TExtStringGrid::SetFixedRows(int rows) {
    fixedRows_ = qMax(0, rows);
    // The model takes both counts at once, which is why the grid keeps its own copy of the other
    // one.
    model_->setFixed(fixedCols_, fixedRows_);
}

void TExtStringGrid::SetFixedCols(int cols) {
    fixedCols_ = qMax(0, cols);
    model_->setFixed(fixedCols_, fixedRows_);
}

int TExtStringGrid::DefaultRowHeight() const {
    return verticalHeader()->defaultSectionSize();
}

void TExtStringGrid::SetDefaultRowHeight(int height) {
    verticalHeader()->setDefaultSectionSize(qMax(0, height));
}

int TExtStringGrid::DefaultColWidth() const {
    return horizontalHeader()->defaultSectionSize();
}

void TExtStringGrid::SetDefaultColWidth(int width) {
    horizontalHeader()->setDefaultSectionSize(qMax(0, width));
}

// A row outside the grid answers with the default height, while the setter ignores such a row; the
// column widths behave alike.
int TExtStringGrid::RowHeights(int row) const {
    return row >= 0 && row < RowCount() ? rowHeight(row) : DefaultRowHeight();
}

void TExtStringGrid::SetRowHeights(int row, int height) {
    if (row >= 0 && row < RowCount())
        setRowHeight(row, qMax(0, height));
}

int TExtStringGrid::ColWidths(int col) const {
    return col >= 0 && col < ColCount() ? columnWidth(col) : DefaultColWidth();
}

void TExtStringGrid::SetColWidths(int col, int width) {
    if (col >= 0 && col < ColCount())
        setColumnWidth(col, qMax(0, width));
}

QString TExtStringGrid::Cells(int col, int row) const {
    const Cell* c = model_->cell(col, row);
    return c ? c->text : QString();
}

// Outside the grid nothing happens, and the reading counterpart returns an empty text. The other
// cell properties follow the same pattern with their own defaults.
void TExtStringGrid::SetCells(int col, int row, const QString& text) {
    if (Cell* c = model_->cell(col, row)) {
        c->text = text;
        model_->touch(col, row);
    }
}

QVariant TExtStringGrid::Objects(int col, int row) const {
    const Cell* c = model_->cell(col, row);
    return c ? c->object : QVariant();
}

void TExtStringGrid::SetObjects(int col, int row, const QVariant& object) {
    // The object is not painted, so no change is announced to the view.
    if (Cell* c = model_->cell(col, row))
        c->object = object;
}

QColor TExtStringGrid::Colors(int col, int row) const {
    const Cell* c = model_->cell(col, row);
    return c ? c->color : QColor();
}

void TExtStringGrid::SetColors(int col, int row, const QColor& color) {
    if (Cell* c = model_->cell(col, row)) {
        c->color = color;
        model_->touch(col, row);
    }
}

QColor TExtStringGrid::FontColors(int col, int row) const {
    const Cell* c = model_->cell(col, row);
    return c ? c->fontColor : QColor();
}

void TExtStringGrid::SetFontColors(int col, int row, const QColor& color) {
    if (Cell* c = model_->cell(col, row)) {
        c->fontColor = color;
        model_->touch(col, row);
    }
}

Qt::Alignment TExtStringGrid::Alignments(int col, int row) const {
    const Cell* c = model_->cell(col, row);
    return c ? c->hAlign : Qt::AlignLeft;
}

void TExtStringGrid::SetAlignments(int col, int row, Qt::Alignment horizontal) {
    if (Cell* c = model_->cell(col, row)) {
        // Vertical bits are dropped here, so a combined value such as Qt::AlignCenter changes only
        // the horizontal half; SetVAlignments does the reverse.
        c->hAlign = horizontal & Qt::AlignHorizontal_Mask;
        model_->touch(col, row);
    }
}

Qt::Alignment TExtStringGrid::VAlignments(int col, int row) const {
    const Cell* c = model_->cell(col, row);
    return c ? c->vAlign : Qt::AlignVCenter;
}

void TExtStringGrid::SetVAlignments(int col, int row, Qt::Alignment vertical) {
    if (Cell* c = model_->cell(col, row)) {
        c->vAlign = vertical & Qt::AlignVertical_Mask;
        model_->touch(col, row);
    }
}

QFont TExtStringGrid::CellFont(int col, int row) const {
    const Cell* c = model_->cell(col, row);
    return c && c->font ? *c->font : font();
}

void TExtStringGrid::SetCellFont(int col, int row, const QFont& f) {
    if (Cell* c = model_->cell(col, row)) {
        c->font = f;
        model_->touch(col, row);
    }
}

QColor TExtStringGrid::CellFrameColor(int col, int row) const {
    const Cell* c = model_->cell(col, row);
    return c ? c->frameColor : QColor();
}

void TExtStringGrid::SetCellFrameColor(int col, int row, const QColor& color) {
    if (Cell* c = model_->cell(col, row)) {
        c->frameColor = color;
        model_->touch(col, row);
    }
}

void TExtStringGrid::GroupCells(int left, int top, int right, int bottom) {
    // The corners may come in any order and are both included: (3, 2) and (1, 1) cover columns 1
    // to 3 and rows 1 to 2, a span of 2 rows by 3 columns. Parts outside the grid are cut off.
    QRect area(QPoint(qMin(left, right), qMin(top, bottom)), QPoint(qMax(left, right), qMax(top, bottom)));
    area = area.intersected(QRect(0, 0, ColCount(), RowCount()));
    if (area.isEmpty())
        return;
    // Groups must not overlap, so one that shares even a single cell with the new area is
    // dissolved entirely, its span set back to 1 by 1 before the new span is made.
    std::erase_if(groups_, [&](const QRect& g) {
        if (!g.intersects(area))
            return false;
        setSpan(g.top(), g.left(), 1, 1);
        return true;
    });
    // An area of a single cell makes no group; such a call just dissolves the group that held the
    // cell.
    if (area.width() > 1 || area.height() > 1) {
        groups_.push_back(area);
        setSpan(area.top(), area.left(), area.height(), area.width());
    }
}

// A lone cell counts as a group of its own, 1 by 1, and a position outside the grid gives an empty
// rectangle. As groups do not overlap, the first hit is the only one.
QRect TExtStringGrid::CellGroup(int col, int row) const {
    for (const QRect& g : groups_) {
        if (g.contains(col, row))
            return g;
    }
    return inside(col, row) ? QRect(col, row, 1, 1) : QRect();
}

void TExtStringGrid::UngroupAll() {
    groups_.clear();
    clearSpans();
}

void TExtStringGrid::applyGroups() {
    // Groups that no longer fit the grid are cut to it; QTableView's spans are set again.
    const QRect all(0, 0, ColCount(), RowCount());
    clearSpans();
    std::vector<QRect> kept;
    for (const QRect& g : groups_) {
        const QRect cut = g.intersected(all);
        // A group cut down to one cell, or left wholly outside, is dropped: one row over columns 3
        // to 5 keeps only column 3 in a grid of 4 columns.
        if (cut.width() > 1 || cut.height() > 1) {
            kept.push_back(cut);
            setSpan(cut.top(), cut.left(), cut.height(), cut.width());
        }
    }
    groups_ = std::move(kept);
}

bool TExtStringGrid::MouseToCell(int x, int y, int& col, int& row) const {
    col = -1;
    row = -1;
    // The point is in viewport coordinates. Inside a group indexAt gives its top left cell, so the
    // whole group answers as one cell. When nothing is hit, both outputs stay -1.
    const QModelIndex i = indexAt(QPoint(x, y));
    if (!i.isValid())
        return false;
    col = i.column();
    row = i.row();
    return true;
}

QRect TExtStringGrid::CellRect(int col, int row) const {
    if (!inside(col, row))
        return {};
    // The whole pitch of the cells, grid line included, so that the rectangles tile the grid.
    const QRect g = CellGroup(col, row);
    // The positions are relative to the viewport and move as the grid scrolls. Any cell of a group
    // yields the rectangle of the whole group.
    const int left = columnViewportPosition(g.left());
    const int top = rowViewportPosition(g.top());
    const int right = columnViewportPosition(g.right()) + columnWidth(g.right());
    const int bottom = rowViewportPosition(g.bottom()) + rowHeight(g.bottom());
    // This QRect constructor includes its second point, hence the - 1: a column from 0 with a
    // width of 64 covers pixels 0 to 63.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

int TExtStringGrid::ClientWidth() const {
    return viewport()->width();
}

int TExtStringGrid::ClientHeight() const {
    return viewport()->height();
}

void TExtStringGrid::ClearCells() {
    model_->clearCells();
    UngroupAll();
}

// Calls may be nested; only the first one switches off painting and cell notices, and each needs
// its own UnlockPaint.
void TExtStringGrid::LockPaint() {
    if (lockDepth_++ == 0) {
        setUpdatesEnabled(false);
        model_->lock(true);
    }
}

void TExtStringGrid::UnlockPaint() {
    // An unlock without a matching lock is ignored, which keeps the depth from going below zero.
    if (lockDepth_ == 0)
        return;
    if (--lockDepth_ == 0) {
        // The model sends its collected change while updates are still off, so the grid is
        // repainted once, after they are back on.
        model_->lock(false);
        setUpdatesEnabled(true);
        viewport()->update();
    }
}

int TExtStringGrid::Col() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

int TExtStringGrid::Row() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TExtStringGrid::SetCurrentCell(int col, int row) {
    if (inside(col, row))
        setCurrentIndex(model_->index(row, col));
}

// The smallest rectangle around all the selected cells, which may take in unselected ones between
// them. With nothing selected, the current cell stands in for the selection unless it is fixed.
QRect TExtStringGrid::Selection() const {
    const QModelIndexList picked = selectionModel()->selectedIndexes();
    if (picked.isEmpty())
        return Col() >= 0 && !model_->isFixed(Col(), Row()) ? QRect(Col(), Row(), 1, 1) : QRect();
    QRect r(picked.first().column(), picked.first().row(), 1, 1);
    for (const QModelIndex& i : picked)
        r = r.united(QRect(i.column(), i.row(), 1, 1));
    return r;
}

void TExtStringGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // The pressed cell is remembered for the move and release handlers; outside the cells it is
    // -1.
    MouseToCell(p.x(), p.y(), pressCol_, pressRow_);
    // A fixed cell is a header: pressing it leaves the current cell where it is.
    if (pressCol_ < 0 || !model_->isFixed(pressCol_, pressRow_))
        QTableView::mousePressEvent(event);
    // Sent after the view has handled the press, so a listener already finds the new current cell.
    emit GridMouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

QModelIndex TExtStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    // The keyboard does not walk into the fixed cells either.
    if (next.isValid() && model_->isFixed(next.column(), next.row()))
        return currentIndex();
    return next;
}

void TExtStringGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Without a button pressed the view has nothing to do (no hover selection); a press on a
    // fixed cell drags no selection.
    int col = -1;
    int row = -1;
    // The view sees a drag only if it did not begin on a fixed cell and is not over one now;
    // GridMouseMove is sent in either case.
    const bool fromFixed = pressCol_ >= 0 && model_->isFixed(pressCol_, pressRow_);
    if (event->buttons() != Qt::NoButton && !fromFixed &&
        !(MouseToCell(p.x(), p.y(), col, row) && model_->isFixed(col, row)))
        QTableView::mouseMoveEvent(event);
    emit GridMouseMove(event->buttons(), event->modifiers(), p.x(), p.y());
}

void TExtStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    QTableView::mouseReleaseEvent(event);
    emit GridMouseUp(event->button(), event->modifiers(), p.x(), p.y());
    int col = -1;
    int row = -1;
    // A click needs press and release of the left button on the same cell, which may be a fixed
    // one. Two places in one group count as the same cell, since both give its top left position.
    if (event->button() == Qt::LeftButton && MouseToCell(p.x(), p.y(), col, row) && col == pressCol_ &&
        row == pressRow_)
        emit CellClick(col, row);
    // Cells count from 0, so -1 matches none of them: a release without a press of its own is not
    // taken for a click.
    pressCol_ = -1;
    pressRow_ = -1;
}

void TExtStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    int col = -1;
    int row = -1;
    const bool onCell = MouseToCell(p.x(), p.y(), col, row);
    // A double click on a fixed cell is kept from the view but still reported through
    // CellDblClick, so headers can react to it.
    if (!onCell || !model_->isFixed(col, row))
        QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && onCell)
        emit CellDblClick(col, row);
}
