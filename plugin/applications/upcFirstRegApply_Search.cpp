#include "data/TClientDataSet.h"
#include "upcFirstRegApply.h"

// Building search and pick: each does nothing until this file gives it its body.

void TpcFirstRegApply::DoSearchBuild() {}

void TpcFirstRegApply::SearchKeyDown(int) {}

void TpcFirstRegApply::DoAddFromSearch() {}

void TpcFirstRegApply::DoSelectFD() {}

void TpcFirstRegApply::ShowFD_EDIT() {}

void TpcFirstRegApply::ShowFD_IF() {}

void TpcFirstRegApply::ShowSS_EDIT() {}

void TpcFirstRegApply::ShowSS_IF() {}

TCQJY_SPF* TpcFirstRegApply::GetDetailHouse(const QString&) {
    return nullptr;
}

void TpcFirstRegApply::InitGrid(QObject*, TClientDataSet*, const QString&, const QString&) {}
