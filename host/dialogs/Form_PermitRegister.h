#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_PermitRegister.h"

#include <memory>

class TInstantExposer;

// The host's detail form of a community's buildings and units: two pages with hidden tabs (the
// community, and the building and unit lists), the building grid and the unit grid, each shown
// through its exposer, their add, change and delete buttons, the two import buttons, and the
// confirm and close buttons. Confirm closes the form with modal result 1 by itself; everything
// else is wired by the controller that opens it.
class Tfrmpermitregister : public TfrmBasic {
    Q_OBJECT
public:
    explicit Tfrmpermitregister(QWidget* parent = nullptr);
    ~Tfrmpermitregister() override;

    // The controls, by the names of the form's layout.
    const Ui::Tfrmpermitregister& ui() const;

    TInstantExposer* exBuild() const { return exBuild_; }
    TInstantExposer* exHouse() const { return exHouse_; }

private:
    std::unique_ptr<Ui::Tfrmpermitregister> ui_;
    TInstantExposer* exBuild_;
    TInstantExposer* exHouse_;
};

extern Tfrmpermitregister* frmpermitregister;
