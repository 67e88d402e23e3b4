#include "upcFirstRegApply.h"

// Common parts: each does nothing until this file gives it its body.

void TpcFirstRegApply::DoEditHousePublic() {}

void TpcFirstRegApply::DoDelHousePublic() {}

void TpcFirstRegApply::DoAddHousePublicQH() {}

void TpcFirstRegApply::DoEditHousePublicQH() {}

void TpcFirstRegApply::DoDelHousePublicQH() {}

void TpcFirstRegApply::DoSearchHousePublicQH() {}

void TpcFirstRegApply::GetPreSellPublic(const QString&) {}

void TpcFirstRegApply::ShowPublicPage() {}

void TpcFirstRegApply::RefreshHousePublic() {}
