#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_dataSeparately2.h"

#include <memory>

// The host's unit dialog, for a batch of new units or one unit changed: the building's location
// (read only), the restriction box (无, 自留房, 回迁房, 限价房), start floor, display floor, count,
// start number and numbering direction, and an edit per unit property (suffix "W": prefix,
// suffix, the three areas with their labels, price, use, layout, nature) on its edit panel; three
// menu actions and the OK and cancel buttons, which the controller that opens it wires.
class TfrmdataSeparately2 : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmdataSeparately2(QWidget* parent = nullptr);
    ~TfrmdataSeparately2() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmdataSeparately2& ui() const;

    // The restriction codes the box's items stand for, by item index (none, 自留房, 回迁房, 限价房).
    static int RestrictionCode(int itemIndex);
    // The item showing `code`, or -1 for a code the box has no item for.
    static int RestrictionIndex(int code);

    // Hides the batch-only controls (count and direction with their labels) for a change.
    void HideBatchControls();

private:
    std::unique_ptr<Ui::TfrmdataSeparately2> ui_;
};

extern TfrmdataSeparately2* frmdataSeparately2;
