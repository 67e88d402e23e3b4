/*
 * Builds the material entry dialog from its layout and exposes its controls through ui().
 */
#include "Form_dataadd.h"

Tfrmdataadd* frmdataadd = nullptr;

Tfrmdataadd::Tfrmdataadd(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::Tfrmdataadd) {
    ui_->setupUi(this);
}

Tfrmdataadd::~Tfrmdataadd() = default;

const Ui::Tfrmdataadd& Tfrmdataadd::ui() const {
    return *ui_;
}
