#include "data/TClientDataSet.h"
#include "upcPresellApply.h"

// The operations of the wizard that come with files of their own. Until a file gives one its body
// it does nothing: the wizard opens, wires every control and walks its pages, but changes no
// record and stores nothing.

// --- loading an application

void TpcPresellApply::InitDetailForm() {}

bool TpcPresellApply::DoChangeCD() {
    return false;
}

TCQJY_YSXKZ* TpcPresellApply::GetDetailPresellWithSn(const QString&) {
    return nullptr;
}

// --- common parts, fund accounts, totals and write-off

void TpcPresellApply::DoEditHousePublic() {}

void TpcPresellApply::DoDelHousePublic() {}

void TpcPresellApply::DoAddHousePublicQH() {}

void TpcPresellApply::DoEditHousePublicQH() {}

void TpcPresellApply::DoDelHousePublicQH() {}

void TpcPresellApply::DoSearchHousePublicQH() {}

void TpcPresellApply::DoAddAccount() {}

void TpcPresellApply::DoDelAccount() {}

void TpcPresellApply::DoConfirmAccount() {}

void TpcPresellApply::DoCancelAccount() {}

void TpcPresellApply::AutoUpdateArea() {}

void TpcPresellApply::DoOnYXQChange() {}

void TpcPresellApply::RefreshHousePublic() {}

void TpcPresellApply::RefreshAccount() {}

void TpcPresellApply::UpdateXKZArea() {}

void TpcPresellApply::DoSelectPhrase() {}

void TpcPresellApply::InitWriteOffForm() {}

void TpcPresellApply::ActiveWriteOffControls() {}

bool TpcPresellApply::CheckForWriteOff() {
    return false;
}

void TpcPresellApply::ShowWriteOffForm() {}
