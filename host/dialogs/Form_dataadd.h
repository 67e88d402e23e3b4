#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_dataadd.h"

#include <memory>

// The host's entry dialog of one filing material: its name, copies and pages (spin edits),
// certificate number and type, remark, and the save, catalogue-choice and close buttons, which the
// form that opens it wires.
class Tfrmdataadd : public TfrmBasic {
    Q_OBJECT
public:
    explicit Tfrmdataadd(QWidget* parent = nullptr);
    ~Tfrmdataadd() override;

    // The controls, by the names of the form's layout.
    const Ui::Tfrmdataadd& ui() const;

private:
    std::unique_ptr<Ui::Tfrmdataadd> ui_;
};

extern Tfrmdataadd* frmdataadd;
