/*
 * Builds the room dialog from its layout and exposes the controls through ui().
 */
#include "Form_dataWYYF.h"

TfrmdataWYYF* frmdataWYYF = nullptr;

TfrmdataWYYF::TfrmdataWYYF(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TfrmdataWYYF) {
    ui_->setupUi(this);
}

const Ui::TfrmdataWYYF& TfrmdataWYYF::ui() const {
    return *ui_;
}

TfrmdataWYYF::~TfrmdataWYYF() = default;
