#include "upcFirstRegApply.h"

// Buildings and units: each does nothing until this file gives it its body.

void TpcFirstRegApply::DoClose() {}

void TpcFirstRegApply::DoBuildAfterScroll() {}

void TpcFirstRegApply::DoAddBuild() {}

void TpcFirstRegApply::DoModifyBuild() {}

void TpcFirstRegApply::DoDelBuild() {}

void TpcFirstRegApply::DoChooseDev() {}

void TpcFirstRegApply::DoConfirmBulid() {}

void TpcFirstRegApply::DoConfirmModifyBulid() {}

void TpcFirstRegApply::DoCancelBuild() {}

void TpcFirstRegApply::DoModifyHouse() {}

void TpcFirstRegApply::DoAddHouse() {}

void TpcFirstRegApply::DoDelHouse() {}

void TpcFirstRegApply::DoConfirmHouse() {}

void TpcFirstRegApply::DoConfirmModifyHouse() {}

void TpcFirstRegApply::DoCancelHouse() {}

void TpcFirstRegApply::DoOnSPFChange() {}

void TpcFirstRegApply::DoHouseAfterScroll() {}

void TpcFirstRegApply::DoShowChecked() {}

void TpcFirstRegApply::DoCheckAllQQ() {}

void TpcFirstRegApply::DoCheckAll() {}

void TpcFirstRegApply::DoCheck() {}

void TpcFirstRegApply::DoCancelCheck() {}

void TpcFirstRegApply::DoCancelAll() {}

void TpcFirstRegApply::DoCheckAllBuild() {}

void TpcFirstRegApply::DoExportToExcel() {}

void TpcFirstRegApply::ShowEditColumn() {}

void TpcFirstRegApply::ShowEditCondition() {}

void TpcFirstRegApply::DoPhraseOp() {}

void TpcFirstRegApply::DoPhraseAudit() {}

void TpcFirstRegApply::DoPhraseAppr() {}

void TpcFirstRegApply::DoReadLast() {}

void TpcFirstRegApply::DoReadLastMJ() {}

void TpcFirstRegApply::DoReadLastOther() {}

void TpcFirstRegApply::RefreshBuild() {}

void TpcFirstRegApply::RefreshHouse() {}
