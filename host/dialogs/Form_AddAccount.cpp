/*
 * Builds the account dialog from its generated layout and gives callers access to the controls.
 */
#include "Form_AddAccount.h"

TfrmAddAccount* frmAddAccount = nullptr;

TfrmAddAccount::TfrmAddAccount(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TfrmAddAccount) {
    ui_->setupUi(this);
}

TfrmAddAccount::~TfrmAddAccount() = default;

const Ui::TfrmAddAccount& TfrmAddAccount::ui() const {
    return *ui_;
}
