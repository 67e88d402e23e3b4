/*
 * Wires cancel to the modal result and resets the fields on each show before telling the
 * controller.
 */
#include "TfrmLogin.h"

#include "ui_TfrmLogin.h"

TfrmLogin* frmLogin = nullptr;

TfrmLogin::TfrmLogin(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TfrmLogin) {
    ui_->setupUi(this);
    connect(ui_->btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

const Ui::TfrmLogin& TfrmLogin::ui() const {
    return *ui_;
}

TfrmLogin::~TfrmLogin() {
    delete ui_;
}

void TfrmLogin::FormShow() {
    TfrmBasic::FormShow();
    ui_->edtPassword->clear();
    ui_->edtUserName->setFocus();
    // Emitted last, so a directly connected handler can still change the cleared fields or the
    // focus.
    emit shown();
}
