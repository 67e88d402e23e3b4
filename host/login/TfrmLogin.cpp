#include "TfrmLogin.h"

#include "ui_TfrmLogin.h"

TfrmLogin* frmLogin = nullptr;

TfrmLogin::TfrmLogin(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TfrmLogin) {
    ui_->setupUi(this);
    connect(ui_->btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

TfrmLogin::~TfrmLogin() {
    delete ui_;
}

QLineEdit* TfrmLogin::UserNameEdit() const {
    return ui_->edtUserName;
}
QLineEdit* TfrmLogin::PasswordEdit() const {
    return ui_->edtPassword;
}
QPushButton* TfrmLogin::OkButton() const {
    return ui_->btnOK;
}
QPushButton* TfrmLogin::CancelButton() const {
    return ui_->btnCancel;
}
QPushButton* TfrmLogin::RegisterButton() const {
    return ui_->btnRegister;
}

void TfrmLogin::FormShow() {
    TfrmBasic::FormShow();
    ui_->edtPassword->clear();
    ui_->edtUserName->setFocus();
    emit shown();
}
