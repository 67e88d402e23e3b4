#include "upcFirstRegApply.h"

// Submission and deletion: each does nothing until this file gives it its body.

bool TpcFirstRegApply::CommitRequest(const QString&, const QString&) {
    return false;
}

bool TpcFirstRegApply::DeleteRequest(const QString&, const QString&) {
    return false;
}
