#include "upcFirstRegApply.h"

// Commit: each does nothing until this file gives it its body.

void TpcFirstRegApply::DoCommit() {}

bool TpcFirstRegApply::CheckForCommit() {
    return false;
}

void TpcFirstRegApply::DoCommitDEVFDFH(StringArray&) {}

void TpcFirstRegApply::DoCommitJYFDFH(StringArray&) {}
