/*
 * Sets up the building dialog and lends out its controls; a reference taken from ui() is valid
 * only while the form lives.
 */
#include "Form_Addridgepoleinfor.h"

TfrmAddridgepoleinfor* frmAddridgepoleinfor = nullptr;

TfrmAddridgepoleinfor::TfrmAddridgepoleinfor(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::TfrmAddridgepoleinfor) {
    ui_->setupUi(this);
}

const Ui::TfrmAddridgepoleinfor& TfrmAddridgepoleinfor::ui() const {
    return *ui_;
}

TfrmAddridgepoleinfor::~TfrmAddridgepoleinfor() = default;
