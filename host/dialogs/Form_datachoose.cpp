/*
 * Builds the layout's controls on construction and lends them out by constant reference, wiring
 * nothing itself.
 */
#include "Form_datachoose.h"

Tfrmdatachoose* frmdatachoose = nullptr;

Tfrmdatachoose::Tfrmdatachoose(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::Tfrmdatachoose) {
    ui_->setupUi(this);
}

Tfrmdatachoose::~Tfrmdatachoose() = default;

const Ui::Tfrmdatachoose& Tfrmdatachoose::ui() const {
    return *ui_;
}
