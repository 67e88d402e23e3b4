#include "Form_CommunityFound.h"

#include "ui_Form_CommunityFound.h"

Tfrmcommunityfound* frmcommunityfound = nullptr;

Tfrmcommunityfound::Tfrmcommunityfound(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::Tfrmcommunityfound) {
    ui_->setupUi(this);
}

Tfrmcommunityfound::~Tfrmcommunityfound() = default;

QLineEdit* Tfrmcommunityfound::NameEdit() const {
    return ui_->COMMUNITYNAMEW;
}
QLineEdit* Tfrmcommunityfound::DeveloperNameEdit() const {
    return ui_->edtKFSName;
}
QCheckBox* Tfrmcommunityfound::DetailCheck() const {
    return ui_->chkDetail;
}
QPushButton* Tfrmcommunityfound::CommitButton() const {
    return ui_->btnCommit;
}
QPushButton* Tfrmcommunityfound::CloseButton() const {
    return ui_->btnClose;
}
