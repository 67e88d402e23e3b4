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

