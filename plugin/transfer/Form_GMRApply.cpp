/*
 * Owns the generated layout of the buyer dialog and hands it out read-only through ui().
 */
#include "Form_GMRApply.h"

TfrmGMRApply* frmGMRApply = nullptr;

TfrmGMRApply::TfrmGMRApply(QWidget* parent) : TfrmBasic(parent), ui_(std::make_unique<Ui::TfrmGMRApply>()) {
    ui_->setupUi(this);
}

TfrmGMRApply::~TfrmGMRApply() = default;

const Ui::TfrmGMRApply& TfrmGMRApply::ui() const {
    return *ui_;
}
