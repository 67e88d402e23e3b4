#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_caselogout.h"

#include <memory>

// The host's case write-off form: a status label, the case's number and kind, the write-off date,
// the clerk, a remark with its phrase button, confirm and cancel. The controller that opens it
// fills and wires it.
class Tfrmcaselogout : public TfrmBasic {
    Q_OBJECT
public:
    explicit Tfrmcaselogout(QWidget* parent = nullptr);
    ~Tfrmcaselogout() override;

    // The controls, by the names of the form's layout.
    const Ui::Tfrmcaselogout& ui() const;

private:
    std::unique_ptr<Ui::Tfrmcaselogout> ui_;
};

extern Tfrmcaselogout* frmcaselogout;
