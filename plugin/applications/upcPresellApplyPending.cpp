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

// --- commit

void TpcPresellApply::DoCommitDetail() {}

bool TpcPresellApply::CheckForCommit() {
    return false;
}

bool TpcPresellApply::CommitPresell(TCQJY_YSXKZ&, const QString&, bool) {
    return false;
}

void TpcPresellApply::CommitCHCG(TCQJY_YSXKZ&, const QString&, QStringList&, bool) {}

bool TpcPresellApply::CommitSPFQQ(int, TCQJY_YSXKZ&, const QString&, QStringList&, bool) {
    return false;
}

// --- buildings

void TpcPresellApply::DoChooseCom() {}

void TpcPresellApply::DoAddBuild() {}

void TpcPresellApply::DoModifyBuild() {}

void TpcPresellApply::DoDelBuild() {}

void TpcPresellApply::DoBuildAfterScroll() {}

void TpcPresellApply::DoEditColBuild() {}

void TpcPresellApply::DoEditCdnBuild() {}

void TpcPresellApply::DoConfirmBulid() {}

void TpcPresellApply::DoConfirmModifyBulid() {}

void TpcPresellApply::DoCancelBuild() {}

void TpcPresellApply::DoDisposeBuild() {}

void TpcPresellApply::RefreshBuild() {}

void TpcPresellApply::UpdateBuildArea() {}

void TpcPresellApply::InitGrid(QObject*, const QString&) {}

// --- units

void TpcPresellApply::DoAddHouse() {}

void TpcPresellApply::DoModifyHouse() {}

void TpcPresellApply::DoDelHouse() {}

void TpcPresellApply::DoHouseAfterScroll() {}

void TpcPresellApply::DoOrderByLC() {}

void TpcPresellApply::DoOrderByBH() {}

void TpcPresellApply::DoModifyFhData() {}

void TpcPresellApply::DoEditColHouse() {}

void TpcPresellApply::DoEditCdnHouse() {}

void TpcPresellApply::DoConfirmHouse() {}

void TpcPresellApply::DoConfirmModifyHouse() {}

void TpcPresellApply::DoCancelHouse() {}

void TpcPresellApply::CalcJZMJ() {}

void TpcPresellApply::DoOnZRCEdit() {}

void TpcPresellApply::DoReadLast() {}

void TpcPresellApply::DoReadLastMJ() {}

void TpcPresellApply::DoReadLastOther() {}

void TpcPresellApply::DoDisposeHouse() {}

void TpcPresellApply::RefreshHouse() {}

void TpcPresellApply::GetFhStatus(TCQJY_FWFHB&) {}

bool TpcPresellApply::CheckFWFHB(qint64) {
    return false;
}

// --- surveying import and floor plans

void TpcPresellApply::DoGetCH() {}

void TpcPresellApply::DoShowFHT() {}

void TpcPresellApply::DoShowFT() {}

void TpcPresellApply::GetDetailHouse(TCQJY_SPF&, const QString&) {}

bool TpcPresellApply::PreshowGetCH(TClientDataSet&) {
    return false;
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
