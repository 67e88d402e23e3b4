/*
 * Lets the user match predicted units with surveyed ones on a floor grid. RefreshData collects the
 * pairs of PreShowList in drawn_ and hands their floors to layout_, which calls writeCell back
 * with an index into drawn_; writeCell stores the pair's pointer in the cell, where the mouse
 * handlers find it again. Dropping a predicted-only pair on a surveyed-only one merges them in
 * ComBindation, and the popup's split takes them apart. The list owns the pairs while drawn_ and
 * the cells hold bare pointers, so a pair must leave both before it is freed.
 */
#include "Form_updateFHinfo.h"

#include "FloorLayout.h"
#include "model/DomainRecords.h"
#include "util/Gbk.h"
#include "util/Texts.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QVector>

TfrmUpdateFHinfo* frmUpdateFHinfo = nullptr;

namespace {

constexpr int kUnitRowHeight = 60;
constexpr int kFlyBackTicks = 10;
const QString kLineBreak = QStringLiteral("\r\n");

} // namespace

// ---- TPreShowData ----

TPreShowData::TPreShowData(TCQJY_FWFHB* predicted, TCQJY_FWFHB* surveyed)
    : jyHouse(predicted), chHouse(surveyed) {
    if (!jyHouse && !chHouse)
        throw EPreShowData();
}

// The surveyed unit wins when both are there, so a merged pair keeps the floor, number and area of
// its surveyed side. The constructor refuses an empty pair, but both pointers can be cleared
// later, hence the throw at the end.
const TCQJY_FWFHB& TPreShowData::shown() const {
    if (chHouse)
        return *chHouse;
    if (jyHouse)
        return *jyHouse;
    throw EPreShowData();
}

QString TPreShowData::getFh() const {
    return shown().AsString(QStringLiteral("FH"));
}

int TPreShowData::GetZRC() const {
    return static_cast<int>(shown().AsInteger(QStringLiteral("ZRC")));
}

double TPreShowData::GetJZMJ() const {
    return shown().AsFloat(QStringLiteral("JZMJ_FWFHB"));
}

QString TPreShowData::getchWholeFH() const {
    return chHouse ? chHouse->AsString(QStringLiteral("FH_WHOLE")) : QString();
}

QString TPreShowData::getjyWholeFH() const {
    return jyHouse ? jyHouse->AsString(QStringLiteral("FH_WHOLE")) : QString();
}

// ---- TPreShowDataList ----

int TPreShowDataList::Add(std::unique_ptr<TPreShowData> pair, bool sorted) {
    if (!pair)
        throw EPreShowData();
    size_t at = items_.size();
    // Sorted order is floors descending, then unit numbers ascending as code page 936 bytes.
    // Adding 202 on floor 2 to 301, 201, 203 (floors 3, 2, 2) passes the first two and stops at
    // 203, so it gets index 2. A number equal to an existing one goes in front of it. Each pair
    // compared needs a unit, since GetZRC throws on an empty one. Unsorted pairs go to the end.
    if (sorted) {
        const int floor = pair->GetZRC();
        const QByteArray number = Gbk::encodeLossy(pair->getFh());
        for (size_t i = 0; i < items_.size(); ++i) {
            const TPreShowData& e = *items_[i];
            const int otherFloor = e.GetZRC();
            if (otherFloor < floor || (otherFloor == floor && number <= Gbk::encodeLossy(e.getFh()))) {
                at = i;
                break;
            }
        }
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(pair));
    return static_cast<int>(at);
}

// Hands ownership to the caller instead of freeing the pair; null means the pair was not in the
// list.
std::unique_ptr<TPreShowData> TPreShowDataList::Delete(TPreShowData* pair) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->get() == pair) {
            std::unique_ptr<TPreShowData> taken = std::move(*it);
            items_.erase(it);
            return taken;
        }
    }
    return nullptr;
}

std::unique_ptr<TPreShowData> TPreShowDataList::SetItems(int index, std::unique_ptr<TPreShowData> pair) {
    if (!pair)
        throw EPreShowData();
    // at() throws for an index outside the list, a negative one included, since the cast makes it
    // huge. After the swap `pair` holds the former entry, which goes back to the caller.
    std::unique_ptr<TPreShowData>& slot = items_.at(static_cast<size_t>(index));
    std::swap(slot, pair);
    return pair;
}

void TPreShowDataList::Sort() {
    // Neighbours are swapped only when strictly out of order, so equal pairs keep their order.
    const size_t n = items_.size();
    // Each pass carries the pair that belongs last to the end of the unsorted part, so the next
    // pass can stop one earlier. Floors 1, 3, 2 become 3, 1, 2 and then 3, 2, 1 within the first
    // pass.
    for (size_t pass = 1; pass < n; ++pass) {
        for (size_t j = 0; j + pass < n; ++j) {
            const TPreShowData& a = *items_[j];
            const TPreShowData& b = *items_[j + 1];
            const bool swap =
                a.GetZRC() < b.GetZRC() ||
                (a.GetZRC() == b.GetZRC() && Gbk::encodeLossy(a.getFh()) > Gbk::encodeLossy(b.getFh()));
            if (swap)
                std::swap(items_[j], items_[j + 1]);
        }
    }
}

// ---- TfrmUpdateFHinfo ----

QColor TfrmUpdateFHinfo::SurveyedOnlyColor() {
    return TExtStringGrid::VclColor(0x800080);
}

// VclColor takes blue, green, red from the high byte down, so 0x808000 is teal.
QColor TfrmUpdateFHinfo::PredictedOnlyColor() {
    return TExtStringGrid::VclColor(0x808000);
}

QColor TfrmUpdateFHinfo::MatchedColor() {
    return TExtStringGrid::VclColor(0x008000);
}

QColor TfrmUpdateFHinfo::OldPlaceColor() {
    // Qt knows no colour of inactive window captions; this is the one Windows gives them by default
    // (red 191, green 205, blue 219).
    return TExtStringGrid::VclColor(0xDBCDBF);
}

TfrmUpdateFHinfo::TfrmUpdateFHinfo(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TfrmUpdateFHinfo) {
    ui_->setupUi(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    TExtStringGrid& g = *ui_->sgHouse;
    // The panel's scroll bar is the grid's own.
    g.setVerticalScrollBar(ui_->bsknscrlbr1);
    layout_ = std::make_unique<FloorLayout>(g, kUnitRowHeight, [this](int col, int row, int index) {
        writeCell(col, row, drawn_.at(static_cast<size_t>(index)));
    });
    ui_->bsspShow->hide();
    ui_->bsspShow->raise();

    bspmn1 = new QMenu(this);
    bspmn1->setObjectName(QStringLiteral("bspmn1"));
    MenuSplit = bspmn1->addAction(QStringLiteral("拆分"));
    MenuSplit->setObjectName(QStringLiteral("MenuSplit"));
    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setInterval(10);

    connect(ui_->btnRefresh, &QPushButton::clicked, this, &TfrmUpdateFHinfo::DoRefresh);
    connect(&g, &TExtStringGrid::GridMouseDown, this, &TfrmUpdateFHinfo::sgHouseMouseDown);
    connect(&g, &TExtStringGrid::GridMouseMove, this, &TfrmUpdateFHinfo::sgHouseMouseMove);
    connect(&g, &TExtStringGrid::GridMouseUp, this, &TfrmUpdateFHinfo::sgHouseMouseUp);
    connect(MenuSplit, &QAction::triggered, this, &TfrmUpdateFHinfo::DosgHouseSPlit);
    connect(ui_->btnOk, &QPushButton::clicked, this, &TfrmUpdateFHinfo::DoOk);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &TfrmUpdateFHinfo::DoCancel);
    connect(ui_->btnrecd, &QPushButton::clicked, this, &TfrmUpdateFHinfo::DoRecd);
    connect(tmr1, &QTimer::timeout, this, &TfrmUpdateFHinfo::OnTimer1Time);
    g.viewport()->installEventFilter(this);
}

TfrmUpdateFHinfo::~TfrmUpdateFHinfo() = default;

const Ui::TfrmUpdateFHinfo& TfrmUpdateFHinfo::ui() const {
    return *ui_;
}

// Resizes before the form is visible are skipped, as FormShow does the first drawing. The event is
// always passed on, so the grid still handles it.
bool TfrmUpdateFHinfo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->sgHouse->viewport() && event->type() == QEvent::Resize && isVisible())
        FormResize();
    return TfrmBasic::eventFilter(watched, event);
}

void TfrmUpdateFHinfo::FormShow() {
    TfrmBasic::FormShow();
    RefreshData();
}

void TfrmUpdateFHinfo::FormResize() {
    // A floor with fewer units than fit leaves the grid with fewer columns than a row holds, so
    // the units a row holds are compared, not the columns.
    if (FloorLayout::UnitsPerRow(ui_->sgHouse->ClientWidth()) != drawnPerRow_)
        RefreshData();
}

// The redraw may put other units in the cells, so the remembered hover cell is forgotten first.
void TfrmUpdateFHinfo::DoRefresh() {
    HoverCol = -1;
    HoverRow = -1;
    RefreshData();
}

void TfrmUpdateFHinfo::RefreshData() {
    // A pair left without any unit has no floor to stand on and is not shown.
    drawn_.clear();
    QVector<int> floors;
    if (PreShowList) {
        for (int i = 0; i < PreShowList->GetCount(); ++i) {
            TPreShowData* pair = PreShowList->GetItems(i);
            if (!pair->jyHouse && !pair->chHouse)
                continue;
            // drawn_ and floors must grow together: layout_ returns a position in floors, and
            // writeCell's caller uses it as the index into drawn_.
            drawn_.push_back(pair);
            floors.push_back(pair->GetZRC());
        }
    }
    // Remembered so that FormResize redraws only when the number of units per row really changes.
    drawnPerRow_ = FloorLayout::UnitsPerRow(ui_->sgHouse->ClientWidth());
    layout_->Draw(floors);
}

void TfrmUpdateFHinfo::writeCell(int col, int row, TPreShowData* pair) {
    TExtStringGrid& g = *ui_->sgHouse;
    const QString text = QStringLiteral("实测房号:") + pair->getchWholeFH() + kLineBreak +
                         QStringLiteral("预测房号:") + pair->getjyWholeFH() + kLineBreak +
                         QStringLiteral("建筑面积:") + Texts::number(pair->GetJZMJ()) +
                         QStringLiteral("平方米");
    const QColor color = !pair->jyHouse   ? SurveyedOnlyColor()
                         : !pair->chHouse ? PredictedOnlyColor()
                                          : MatchedColor();
    g.SetColors(col, row, color);
    g.SetFontColors(col, row, Qt::white);
    g.SetAlignments(col, row, Qt::AlignHCenter);
    g.SetVAlignments(col, row, Qt::AlignVCenter);
    g.SetCells(col, row, text);
    g.SetObjectPtr(col, row, pair);
}

TPreShowData* TfrmUpdateFHinfo::pairAt(int col, int row) const {
    return ui_->sgHouse->ObjectPtr<TPreShowData>(col, row);
}

void TfrmUpdateFHinfo::sgHouseMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (button != Qt::LeftButton)
        return;
    // A press while a unit still flies back lets it land first, so that its cell gets its colour.
    if (tmr1->isActive())
        finishFlyBack();
    TExtStringGrid& g = *ui_->sgHouse;
    g.MouseToCell(x, y, DragCol, DragRow);
    // Only a pair without a surveyed unit can be dragged; surveyed-only and merged pairs stay
    // where they are.
    const TPreShowData* pair = pairAt(DragCol, DragRow);
    if (!pair || pair->chHouse)
        return;
    IsDragging = true;
    LastX = x;
    LastY = y;
    // The start is kept in the form's coordinates, because the panel is moved in them and must fly
    // back to this point.
    const QPoint start = g.viewport()->mapTo(this, g.CellRect(DragCol, DragRow).topLeft());
    StartLeft = start.x();
    StartTop = start.y();
    QWidget& panel = *ui_->bsspShow;
    panel.move(start);

    QPixmap picture(panel.size());
    // The picture takes the cell's present colour, so the cell may be greyed only after this, at
    // the end of the method.
    picture.fill(g.Colors(DragCol, DragRow));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    const auto line = [&](int top, const QString& text) {
        painter.drawText(QRect(0, top, picture.width(), painter.fontMetrics().height()), Qt::AlignHCenter,
                         text);
    };
    line(10, QStringLiteral("实测房号："));
    line(24, QStringLiteral("预测房号：") + pair->getjyWholeFH());
    line(40, QStringLiteral("建筑面积：") + Texts::number(pair->GetJZMJ()) + QStringLiteral("平方米"));
    painter.end();
    ui_->img1->setPixmap(picture);
    g.SetColors(DragCol, DragRow, OldPlaceColor());
}

void TfrmUpdateFHinfo::sgHouseMouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
    TExtStringGrid& g = *ui_->sgHouse;
    if (IsDragging) {
        QWidget& panel = *ui_->bsspShow;
        panel.show();
        panel.raise();
        // The panel follows by the distance since the last event: from (100, 50) to (108, 53) it
        // moves 8 right and 3 down. Working with differences spares converting viewport
        // coordinates to the form's.
        panel.move(panel.pos() + QPoint(x - LastX, y - LastY));
        LastX = x;
        LastY = y;
    }
    int col = -1;
    int row = -1;
    if (!g.MouseToCell(x, y, col, row) || (col == HoverCol && row == HoverRow))
        return;
    // The old frame is taken off before the new cell gets one, so a single cell is framed at a
    // time.
    if (HoverCol >= 0 && HoverRow >= 0)
        g.SetCellFrameColor(HoverCol, HoverRow, QColor());
    if (!g.Cells(col, row).isEmpty()) {
        g.SetCellFrameColor(col, row, Qt::red);
        HoverCol = col;
        HoverRow = row;
    }
}

void TfrmUpdateFHinfo::sgHouseMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    TExtStringGrid& g = *ui_->sgHouse;
    int col = -1;
    int row = -1;
    g.MouseToCell(x, y, col, row);
    if (IsDragging) {
        const TPreShowData* target = pairAt(col, row);
        // A target needs a free predicted side. Releasing over the source itself therefore fails
        // the test, as it has a predicted unit, and a plain click ends in the fly-back, which
        // restores the cell's colour.
        if (target && !target->jyHouse && pairAt(DragCol, DragRow)) {
            ui_->bsspShow->hide();
            ComBindation(DragCol, DragRow, col, row);
        } else {
            const QPoint at = ui_->bsspShow->pos();
            StepCount = 0;
            // Integer division drops the remainder: a panel 57 pixels too far right gets a step of
            // -5 and ends 7 pixels short after ten ticks, where finishFlyBack hides it anyway.
            StepX = (StartLeft - at.x()) / kFlyBackTicks;
            StepY = (StartTop - at.y()) / kFlyBackTicks;
            tmr1->start();
        }
    }
    IsDragging = false;
    if (button == Qt::RightButton) {
        // The cell is stored because the menu opens without waiting and DosgHouseSPlit runs later,
        // when the mouse has moved on.
        SplitCol = col;
        SplitRow = row;
        const TPreShowData* pair = pairAt(col, row);
        if (pair && pair->jyHouse && pair->chHouse)
            bspmn1->popup(g.viewport()->mapToGlobal(QPoint(x, y)));
    }
}

// Ten ticks at the timer's 10 ms interval make a flight of about a tenth of a second.
void TfrmUpdateFHinfo::OnTimer1Time() {
    QWidget& panel = *ui_->bsspShow;
    panel.move(panel.pos() + QPoint(StepX, StepY));
    if (++StepCount >= kFlyBackTicks)
        finishFlyBack();
}

void TfrmUpdateFHinfo::finishFlyBack() {
    tmr1->stop();
    // The predicted-only colour is right here, since no other kind of pair can be dragged. A cell
    // that no longer holds a pair is left alone.
    if (pairAt(DragCol, DragRow))
        ui_->sgHouse->SetColors(DragCol, DragRow, PredictedOnlyColor());
    ui_->bsspShow->hide();
}

void TfrmUpdateFHinfo::ComBindation(int sourceCol, int sourceRow, int targetCol, int targetRow) {
    TPreShowData* source = pairAt(sourceCol, sourceRow);
    TPreShowData* target = pairAt(targetCol, targetRow);
    if (!PreShowList || !source || !target || source == target)
        return;
    // MatchType records where the registered unit came from, and the split relies on it: 4 when
    // both sides had one, 1 when only the source had, 2 when only the target had, 3 when neither
    // had. For 4 the target's own must be put into oldRegHouse before it is overwritten.
    if (target->regHouse && source->regHouse) {
        target->MatchType = 4;
        target->oldRegHouse = target->regHouse;
        target->regHouse = source->regHouse;
    } else if (source->regHouse) {
        target->MatchType = 1;
        target->regHouse = source->regHouse;
    } else {
        target->MatchType = target->regHouse ? 2 : 3;
    }
    // This overwrites the target's predicted unit, so the caller has to make sure there is none,
    // as sgHouseMouseUp does.
    target->jyHouse = source->jyHouse;

    TExtStringGrid& g = *ui_->sgHouse;
    // The old place keeps its text and colour until the next drawing.
    g.SetObjects(sourceCol, sourceRow, QVariant());
    std::erase(drawn_, source);
    // The list hands the merged pair over; dropping it frees it.
    PreShowList->Delete(source);
    writeCell(targetCol, targetRow, target);
}

void TfrmUpdateFHinfo::DosgHouseSPlit() {
    if (SplitCol < 0 || SplitRow < 0 || !PreShowList)
        return;
    TPreShowData* pair = pairAt(SplitCol, SplitRow);
    if (!pair || !pair->jyHouse || !pair->chHouse)
        return;
    auto split = std::make_unique<TPreShowData>(pair->jyHouse, nullptr);
    // Gives each side back the registered unit it had before the merge. For 4 the current one goes
    // with the predicted unit and oldRegHouse returns to the surveyed pair; for 1 it leaves with
    // the predicted unit. For 2 it was the surveyed side's own and stays, which is the default
    // branch.
    switch (pair->MatchType) {
    case 1:
    case 3:
        split->regHouse = pair->regHouse;
        pair->regHouse = nullptr;
        break;
    case 4:
        split->regHouse = pair->regHouse;
        pair->regHouse = pair->oldRegHouse;
        pair->oldRegHouse = nullptr;
        break;
    default:
        break;
    }
    pair->jyHouse = nullptr;
    // The new pair is placed by the floor and number of its predicted unit, so it can appear on
    // another floor than the surveyed one. The list must already be in sorted order for this.
    PreShowList->Add(std::move(split), true);
    RefreshData();
}

void TfrmUpdateFHinfo::DoOk() {
    if (showDlg(QStringLiteral("提示"), QStringLiteral("确认完成匹配过程吗？"), QString(),
                QStringLiteral("选择"), SkinData))
        SetModalResult(mrOk);
}

// Merges and splits were made directly in PreShowList, so cancelling undoes none of them here; the
// caller decides by the result.
void TfrmUpdateFHinfo::DoCancel() {
    SetModalResult(mrCancel);
}

// Closes with a third result, apart from OK and cancel, and without asking for confirmation.
void TfrmUpdateFHinfo::DoRecd() {
    SetModalResult(mrRecd);
}
