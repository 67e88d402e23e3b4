/*
 * Builds the community form from its layout and exposes the controls; the edits start with
 * whatever the layout gives them.
 */
#include "Form_CommunityFound.h"

#include "ui_Form_CommunityFound.h"

Tfrmcommunityfound* frmcommunityfound = nullptr;

Tfrmcommunityfound::Tfrmcommunityfound(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::Tfrmcommunityfound) {
    ui_->setupUi(this);
}

const Ui::Tfrmcommunityfound& Tfrmcommunityfound::ui() const {
    return *ui_;
}

Tfrmcommunityfound::~Tfrmcommunityfound() = default;
