/*
 * Builds the company choice window from its generated layout and exposes the controls to the
 * controller.
 */
#include "Form_selectCHGS.h"

TFormselectCHGS* FormselectCHGS = nullptr;

TFormselectCHGS::TFormselectCHGS(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TFormselectCHGS) {
    ui_->setupUi(this);
}

TFormselectCHGS::~TFormselectCHGS() = default;

const Ui::TFormselectCHGS& TFormselectCHGS::ui() const {
    return *ui_;
}
