/*
 * Sets up the spot-sale building dialog from its layout; the form owns the control structure, so a
 * reference from ui() ends with the form.
 */
#include "Form_Addridgepoleinfor_Detail.h"

TfrmAddridgepoleinfor_Detail* frmAddridgepoleinfor_Detail = nullptr;

TfrmAddridgepoleinfor_Detail::TfrmAddridgepoleinfor_Detail(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::TfrmAddridgepoleinfor_Detail) {
    ui_->setupUi(this);
}

const Ui::TfrmAddridgepoleinfor_Detail& TfrmAddridgepoleinfor_Detail::ui() const {
    return *ui_;
}

TfrmAddridgepoleinfor_Detail::~TfrmAddridgepoleinfor_Detail() = default;
