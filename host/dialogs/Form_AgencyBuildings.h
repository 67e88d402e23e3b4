#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_AgencyBuildings.h"

#include <memory>

// The host's list of a developer's buildings for the commission of a sales agency: the grid, the
// count and the button that commissions the current building. TpcAgencyBuildings fills and wires it.
class TfrmAgencyBuildings : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmAgencyBuildings(QWidget* parent = nullptr);
    ~TfrmAgencyBuildings() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmAgencyBuildings& ui() const;

private:
    std::unique_ptr<Ui::TfrmAgencyBuildings> ui_;
};

extern TfrmAgencyBuildings* frmAgencyBuildings;
