#include "upcBwclApply.h"

// Commit and upload: does nothing until this file gives it its body.

void TpcBwclApply::DoCommit() {}
