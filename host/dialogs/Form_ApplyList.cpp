/*
 * Builds the application list window and exposes its controls, without loading any rows itself.
 */
#include "Form_ApplyList.h"

TfrmApplyList* frmApplyList = nullptr;

TfrmApplyList::TfrmApplyList(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TfrmApplyList) {
    ui_->setupUi(this);
}

TfrmApplyList::~TfrmApplyList() = default;

const Ui::TfrmApplyList& TfrmApplyList::ui() const {
    return *ui_;
}
