#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_House.h"

#include <memory>

// The host's unit dialog of initial registration: the building, the number parts, the start and
// display floor, a count with its direction (index 1: one unit a floor) for a series of new units,
// the kind (index = SELF_OWN_FLAG), the three areas and the location; the other edits carry unit
// properties with the suffix "W". The controller that opens it wires OK and cancel.
class TFrmHouse : public TfrmBasic {
    Q_OBJECT
public:
    explicit TFrmHouse(QWidget* parent = nullptr);
    ~TFrmHouse() override;

    // The controls, by the names of the form's layout.
    const Ui::TFrmHouse& ui() const;

private:
    std::unique_ptr<Ui::TFrmHouse> ui_;
};

extern TFrmHouse* FrmHouse;
