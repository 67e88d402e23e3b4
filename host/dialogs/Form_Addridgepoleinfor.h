#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_Addridgepoleinfor.h"

#include <memory>

// The host's building dialog: the developer's name (read only), an edit per building property
// (suffix "W": location, number, floors, structure, use, completion, note, the lift check box) on
// its edit panel, and the OK and cancel buttons, which the controller that opens it wires.
class TfrmAddridgepoleinfor : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmAddridgepoleinfor(QWidget* parent = nullptr);
    ~TfrmAddridgepoleinfor() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmAddridgepoleinfor& ui() const;

private:
    std::unique_ptr<Ui::TfrmAddridgepoleinfor> ui_;
};

extern TfrmAddridgepoleinfor* frmAddridgepoleinfor;
