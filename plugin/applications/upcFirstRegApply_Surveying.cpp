#include "data/TClientDataSet.h"
#include "upcFirstRegApply.h"

// Surveying comparison: each does nothing until this file gives it its body.

void TpcFirstRegApply::DoShowFHT() {}

void TpcFirstRegApply::DoShowFT() {}

void TpcFirstRegApply::DoGetCH() {}

void TpcFirstRegApply::DoReGetCH() {}

void TpcFirstRegApply::GetDetailCHHouse(TCQJY_SPF&, const QString&, bool) {}

int TpcFirstRegApply::PreShowChData(TPreShowDataList&) {
    return 0;
}

bool TpcFirstRegApply::PreshowGetCH(TClientDataSet&) {
    return false;
}
