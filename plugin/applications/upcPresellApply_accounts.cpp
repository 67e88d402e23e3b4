/*
 * Keeps the permit's fund accounts in step with a small entry dialog and the first page's grid.
 * Adding goes through a modal dialog whose OK handler builds an account, tests its number and
 * hands it to the permit's list. Deleting acts on the grid's current row. Both end in a refresh
 * that rebuilds AccountList, the subset the grid shows, so the permit's list stays the source and
 * the grid holds only pointers into it.
 */
#include "Form_PermitRegisterDev.h"
#include "controls/TInstantExposer.h"
#include "dialogs/Form_AddAccount.h"
#include "upcPresellApply.h"

#include <QPushButton>

// The application's supervised pre-sale fund accounts on the first page. They stay on the record,
// marked by their record state, until the commit writes them.

void TpcPresellApply::DoAddAccount() {
    const auto scope = CreateForm(frmAddAccount, frmpermitregisterDev);
    frmAddAccount->SkinData = SkinData;
    connect(frmAddAccount->ui().btnOK, &QPushButton::clicked, this, &TpcPresellApply::DoConfirmAccount);
    connect(frmAddAccount->ui().btnCancel, &QPushButton::clicked, this, &TpcPresellApply::DoCancelAccount);
    frmAddAccount->ShowModal();
}

void TpcPresellApply::DoConfirmAccount() {
    if (!frmAddAccount)
        return;
    auto account = std::make_unique<TCQJY_PRESALEACCOUNT>();
    account->SetRecordState(TBasicDTO::stNew);
    // On a refused page the dialog stays open and the unfinished account is freed with its
    // unique_ptr, so the permit's list is untouched.
    if (!FillDTOByPage(frmAddAccount, *account, QStringLiteral("W")))
        return;
    // A deleted account's number still belongs to it until the commit.
    const QString number = account->AsString(QStringLiteral("ACCOUNT"));
    for (const TCQJY_PRESALEACCOUNT* other : permit_->GetPRESALEACCOUNTList().All()) {
        if (other->AsString(QStringLiteral("ACCOUNT")) == number) {
            showDlg(QStringLiteral("监管金帐号提交提示"), QStringLiteral("监管金帐号不能重复！"), QString(),
                    QStringLiteral("提示"));
            return;
        }
    }
    // The list takes ownership and returns the plain pointer that becomes the cursor.
    CurAccount = permit_->GetPRESALEACCOUNTList().Add(std::move(account));
    frmAddAccount->SetModalResult(TfrmBasic::mrOk);
    RefreshAccount();
}

void TpcPresellApply::DoCancelAccount() {
    if (frmAddAccount)
        frmAddAccount->SetModalResult(TfrmBasic::mrCancel);
}

void TpcPresellApply::DoDelAccount() {
    if (frmpermitregisterDev) {
        if (auto* current =
                static_cast<TCQJY_PRESALEACCOUNT*>(frmpermitregisterDev->exAccount()->CurrentObject()))
            CurAccount = current;
    }
    TCQJY_PRESALEACCOUNT* account = CurAccount;
    if (!account || account == emptyAccount_.get())
        return;
    // A new account has no stored row, so it can leave the list at once; any other must stay,
    // marked deleted, for the commit to unlink it.
    if (account->RecordState() == TBasicDTO::stNew) {
        // The grid points into the list.
        if (frmpermitregisterDev)
            frmpermitregisterDev->exAccount()->Clear();
        AccountList.removeAll(account);
        CurAccount = emptyAccount_.get();
        permit_->GetPRESALEACCOUNTList().Remove(account);
    } else {
        account->SetRecordState(TBasicDTO::stDeleted);
    }
    RefreshAccount();
}

void TpcPresellApply::RefreshAccount() {
    AccountList.clear();
    for (TCQJY_PRESALEACCOUNT* account : permit_->GetPRESALEACCOUNTList().All()) {
        if (account->RecordState() != TBasicDTO::stDeleted)
            AccountList.append(account);
    }
    if (!frmpermitregisterDev)
        return;
    TInstantExposer* exposer = frmpermitregisterDev->exAccount();
    exposer->Clear();
    if (!AccountList.isEmpty())
        exposer->SetSubjects(AccountList);
}
