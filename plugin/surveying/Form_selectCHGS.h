#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_selectCHGS.h"

#include <memory>

// The surveying-company choice of a commission: the four texts of the commission (suffix "w"),
// the surveying type, the company and the two buttons. The commission controller fills it, wires
// its buttons and reads it back.
class TFormselectCHGS : public TfrmBasic {
    Q_OBJECT
public:
    explicit TFormselectCHGS(QWidget* parent = nullptr);
    ~TFormselectCHGS() override;

    // The controls, by the names of the form's layout.
    const Ui::TFormselectCHGS& ui() const;

private:
    std::unique_ptr<Ui::TFormselectCHGS> ui_;
};

extern TFormselectCHGS* FormselectCHGS;
