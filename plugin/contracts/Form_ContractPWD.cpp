/*
 * Asks for a contract password and compares its digest with StoredPassword, which the creator must
 * set before showing the form. Only a match closes it with mrOk; after an empty, unequal or wrong
 * entry it stays open with the cursor back in an edit.
 */
#include "Form_ContractPWD.h"

#include "forms/UserInteraction.h"
#include "security/Md5Digest.h"

TfrmContractPwd* frmContractPwd = nullptr;

namespace {

const QString kCaption = QStringLiteral("CA证书绑定");

} // namespace

TfrmContractPwd::TfrmContractPwd(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TfrmContractPwd) {
    ui_->setupUi(this);
    connect(ui_->btnOK, &QPushButton::clicked, this, &TfrmContractPwd::btnOKClick);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmContractPwd::~TfrmContractPwd() = default;

const Ui::TfrmContractPwd& TfrmContractPwd::ui() const {
    return *ui_;
}

void TfrmContractPwd::FormShow() {
    TfrmBasic::FormShow();
    ui_->edPwd->setFocus();
}

void TfrmContractPwd::btnOKClick() {
    const QString password = ui_->edPwd->text().trimmed();
    if (password.isEmpty()) {
        userInteraction().MessageBox(QStringLiteral("请输入您的密码，再单击“确定”。"), kCaption,
                                     UserInteraction::Icon::Warning);
        ui_->edPwd->setFocus();
        return;
    }
    // The repeated password counts only while its edit has not been hidden, so a creator can hide
    // edPwd1 to ask just once. With both edits shown, "ab" and "abc" stop here, before a digest is
    // made.
    if (!ui_->edPwd1->isHidden() && password != ui_->edPwd1->text().trimmed()) {
        userInteraction().MessageBox(QStringLiteral("两次输入的密码不相同，请重新输入"), kCaption,
                                     UserInteraction::Icon::Warning);
        ui_->edPwd1->setFocus();
        return;
    }
    // A digest is never empty, so a contract without a stored one matches nothing.
    if (ContractPasswordDigest(password) == StoredPassword) {
        SetModalResult(mrOk);
        return;
    }
    userInteraction().MessageBox(QStringLiteral("你输入的密码有误，请重新输入！"), QStringLiteral("提示"),
                                 UserInteraction::Icon::Information);
    ui_->edPwd->setFocus();
}
