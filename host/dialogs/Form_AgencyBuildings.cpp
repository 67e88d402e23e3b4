/*
 * Builds the window that lists buildings and lends out its controls; no rows are loaded into the
 * grid here.
 */
#include "Form_AgencyBuildings.h"

TfrmAgencyBuildings* frmAgencyBuildings = nullptr;

TfrmAgencyBuildings::TfrmAgencyBuildings(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::TfrmAgencyBuildings) {
    ui_->setupUi(this);
}

TfrmAgencyBuildings::~TfrmAgencyBuildings() = default;

const Ui::TfrmAgencyBuildings& TfrmAgencyBuildings::ui() const {
    return *ui_;
}
