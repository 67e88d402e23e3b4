#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_dataWYYF.h"

#include <memory>

// The host's dialog of one property-service room: an edit per room property (suffix "W": number,
// location, area, use, note) and the OK and cancel buttons, which the controller that opens it
// wires.
class TfrmdataWYYF : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmdataWYYF(QWidget* parent = nullptr);
    ~TfrmdataWYYF() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmdataWYYF& ui() const;

private:
    std::unique_ptr<Ui::TfrmdataWYYF> ui_;
};

extern TfrmdataWYYF* frmdataWYYF;
