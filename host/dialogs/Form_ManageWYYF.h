#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_ManageWYYF.h"

#include <memory>

class TInstantExposer;

// The host's list of a community's property-service rooms: a caption line, the room grid shown
// through its exposer, the add, change and delete buttons, and commit (modal result 1 by itself)
// and close, which the controller that opens it wires.
class TfrmManageWYYF : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmManageWYYF(QWidget* parent = nullptr);
    ~TfrmManageWYYF() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmManageWYYF& ui() const;

    TInstantExposer* exWYYF() const { return exWYYF_; }

private:
    std::unique_ptr<Ui::TfrmManageWYYF> ui_;
    TInstantExposer* exWYYF_;
};

extern TfrmManageWYYF* frmManageWYYF;
