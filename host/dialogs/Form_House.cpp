/*
 * Builds the unit dialog from its layout and exposes its controls.
 */
#include "Form_House.h"

TFrmHouse* FrmHouse = nullptr;

TFrmHouse::TFrmHouse(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TFrmHouse) {
    ui_->setupUi(this);
}

const Ui::TFrmHouse& TFrmHouse::ui() const {
    return *ui_;
}

TFrmHouse::~TFrmHouse() = default;
