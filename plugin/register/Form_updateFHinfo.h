#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_updateFHinfo.h"

#include <QColor>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

class FloorLayout;
class QMenu;
class QAction;
class QTimer;
class TCQJY_FWFHB;

// Raised by the getters of a pair that holds neither a predicted nor a surveyed unit.
class EPreShowData : public std::runtime_error {
public:
    EPreShowData() : std::runtime_error(std::string()) {}
};

// One register unit paired with one surveyed unit; either side may be missing, never both. The
// pair only points at unit records: they belong to the wizard's record lists and outlive it.
class TPreShowData {
public:
    // Throws EPreShowData when both units are missing.
    TPreShowData(TCQJY_FWFHB* predicted, TCQJY_FWFHB* surveyed);
    TPreShowData(const TPreShowData&) = delete;
    TPreShowData& operator=(const TPreShowData&) = delete;

    TCQJY_FWFHB* jyHouse = nullptr;     // the predicted unit: the application's unit as it was
    TCQJY_FWFHB* chHouse = nullptr;     // the surveyed unit
    TCQJY_FWFHB* regHouse = nullptr;    // the application's record that takes the surveyed values
    TCQJY_FWFHB* oldRegHouse = nullptr; // a record a match pushed out of regHouse; a split restores it
    int MatchType = 0;                  // 0 unless matched: 1 by surveyed-unit key or by hand, 2 to 4 by hand

    // The surveyed side wins whenever it is there. These three throw EPreShowData for a pair left
    // without any unit.
    QString getFh() const;
    int GetZRC() const;
    double GetJZMJ() const;
    // FH_WHOLE of that side; empty without it.
    QString getchWholeFH() const;
    QString getjyWholeFH() const;

private:
    const TCQJY_FWFHB& shown() const;
};

// The pairs of one building, highest floor first, then by unit number compared as code page 936
// bytes ("10" before "9", "2A" after "2").
//
// The list owns its pairs and frees those it still holds when it is destroyed. Delete hands a pair
// back to the caller, who then owns it (dropping the result frees it). Unit records are never
// owned here.
class TPreShowDataList {
public:
    TPreShowDataList() = default;
    TPreShowDataList(const TPreShowDataList&) = delete;
    TPreShowDataList& operator=(const TPreShowDataList&) = delete;

    // Appends the pair, or with `sorted` puts it before the first pair on a lower floor or on its
    // floor with an equal or greater number. Returns the index the pair stands at.
    int Add(std::unique_ptr<TPreShowData> pair, bool sorted);
    // Takes the pair out of the list and hands it over; null when the list does not hold it.
    std::unique_ptr<TPreShowData> Delete(TPreShowData* pair);
    int GetCount() const { return static_cast<int>(items_.size()); }
    TPreShowData* GetItems(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
    // Replaces the pair at `index`; the pair it held is handed back.
    std::unique_ptr<TPreShowData> SetItems(int index, std::unique_ptr<TPreShowData> pair);
    // Orders the whole list; pairs of equal floor and number keep their order.
    void Sort();

private:
    std::vector<std::unique_ptr<TPreShowData>> items_;
};

// 匹配分户: the pairs of one building as a floor grid. Dragging a predicted unit (blue) onto a
// surveyed unit (purple) matches them; a right click on a match (green) offers to split it again.
//
// The window changes the list in place, pair by pair, as the user works; a cancel (2) or a new
// choice of the surveyed building (7) cannot undo what was done. The caller therefore builds a
// fresh list for each run and keeps it only when the result is 1.
class TfrmUpdateFHinfo : public TfrmBasic {
    Q_OBJECT
public:
    enum { mrRecd = 7 };

    explicit TfrmUpdateFHinfo(QWidget* parent = nullptr);
    ~TfrmUpdateFHinfo() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmUpdateFHinfo& ui() const;
    QMenu* bspmn1 = nullptr;
    QAction* MenuSplit = nullptr;
    QTimer* tmr1 = nullptr;

    // The building's pairs, set before the window is shown; not owned.
    TPreShowDataList* PreShowList = nullptr;

    int DragCol = -1;
    int DragRow = -1;
    bool IsDragging = false;
    int SplitCol = -1;
    int SplitRow = -1;
    int HoverCol = -1;
    int HoverRow = -1;
    int LastX = 0;
    int LastY = 0;
    int StartLeft = 0;
    int StartTop = 0;
    int StepX = 0;
    int StepY = 0;
    int StepCount = 0;

    // The cell colours: no predicted unit, no surveyed unit, both; the old place of a dragged unit.
    static QColor SurveyedOnlyColor();
    static QColor PredictedOnlyColor();
    static QColor MatchedColor();
    static QColor OldPlaceColor();

    void FormShow() override;
    // Redraws when the grid's width changes the number of units a row holds.
    void FormResize();
    void RefreshData();
    void DoRefresh();
    void DoOk();
    void DoCancel();
    void DoRecd();
    void sgHouseMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void sgHouseMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    void sgHouseMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // Merges the predicted pair of the source cell into the surveyed pair of the target cell.
    void ComBindation(int sourceCol, int sourceRow, int targetCol, int targetRow);
    void DosgHouseSPlit();
    void OnTimer1Time();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPreShowData* pairAt(int col, int row) const;
    void writeCell(int col, int row, TPreShowData* pair);
    void finishFlyBack();

    std::unique_ptr<Ui::TfrmUpdateFHinfo> ui_;
    std::unique_ptr<FloorLayout> layout_;
    std::vector<TPreShowData*> drawn_; // the pairs of the last drawing, in grid order
    int drawnPerRow_ = 0;
};

extern TfrmUpdateFHinfo* frmUpdateFHinfo;
