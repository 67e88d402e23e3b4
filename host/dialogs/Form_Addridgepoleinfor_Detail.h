#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_Addridgepoleinfor_Detail.h"

#include <memory>

// The host's building dialog of spot sale: the developer's name (read only) with a developer-choice
// button beside it, an edit per building property (suffix "W": location, number, floors,
// structure, use, completion, note, land-use-right type and area, the lift check box) on its edit
// panel, and the OK and cancel buttons, which the controller that opens it wires. The
// land-use-right type box starts on its first item for a new building.
class TfrmAddridgepoleinfor_Detail : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmAddridgepoleinfor_Detail(QWidget* parent = nullptr);
    ~TfrmAddridgepoleinfor_Detail() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmAddridgepoleinfor_Detail& ui() const;

private:
    std::unique_ptr<Ui::TfrmAddridgepoleinfor_Detail> ui_;
};

extern TfrmAddridgepoleinfor_Detail* frmAddridgepoleinfor_Detail;
