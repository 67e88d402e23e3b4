/*
 * Builds the case write-off form from its layout and gives callers access to the controls.
 */
#include "Form_caselogout.h"

Tfrmcaselogout* frmcaselogout = nullptr;

Tfrmcaselogout::Tfrmcaselogout(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::Tfrmcaselogout) {
    ui_->setupUi(this);
}

Tfrmcaselogout::~Tfrmcaselogout() = default;

const Ui::Tfrmcaselogout& Tfrmcaselogout::ui() const {
    return *ui_;
}
