#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_BatchModiData.h"

#include <QList>
#include <memory>

class FloorLayout;
class TCQJY_FWFHB;

// 批量修改分户信息: the units of one building as a floor grid. Clicking a unit selects it; the
// change buttons set the price, the restriction or the house nature on every selected unit at
// once, straight into the records the caller handed in (record state and NULL list follow).
// Nothing is read from or written to the database; the caller reads IsModified after the run.
class TfrmBatchModiData : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmBatchModiData(QWidget* parent = nullptr);
    ~TfrmBatchModiData() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmBatchModiData& ui() const;

    // Number of selected units, shown in lblSelectedNum.
    int SelectedNum = 0;
    // The units handed in by Add, in display order; not owned.
    QList<TCQJY_FWFHB*> UnitList;
    // A change was applied to the units.
    bool IsModified = false;

    // Puts the unit before the first one on a lower floor, or on its floor with a unit number
    // equal or greater (compared as code page 936 bytes, as the system compares text).
    void Add(TCQJY_FWFHB* unit);
    // Lays the units out in the grid and clears their selected flags.
    void InitFormData();
    // Draws one unit cell: colours by its selected flag, price, restriction and house nature.
    void DOromanceData(int col, int row, TCQJY_FWFHB* unit);
    // Toggles the selected flag of the unit in the cell (or sets it to `value`) and counts it.
    void DoChoose(int col, int row, bool value, bool toggle);

    void FormShow() override;
    void sgHouseMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void btnModiFjClick();
    void btnModiSELFOwnClick();
    void btnModiFWXZClick();
    void bsChooseAllClick();
    void btnCancelAllClick();
    void btnCloseClick();

private:
    enum class Change { Price, Restriction, Nature };
    void changeSelected(Change change);
    void chooseAll(bool value);
    void showSelectedNum();

    std::unique_ptr<Ui::TfrmBatchModiData> ui_;
    std::unique_ptr<FloorLayout> layout_;
};

extern TfrmBatchModiData* frmBatchModiData;
