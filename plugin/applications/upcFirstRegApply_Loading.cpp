#include "upcFirstRegApply.h"

// Loading an application: each does nothing until this file gives it its body.

void TpcFirstRegApply::InitForm() {}

bool TpcFirstRegApply::BindData() {
    return false;
}

void TpcFirstRegApply::InitSearch() {}
