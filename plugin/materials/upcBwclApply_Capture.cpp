#include "upcBwclApply.h"

// Page capture and viewing: each does nothing until this file gives it its body.

void TpcBwclApply::DoChangScanMode() {}
void TpcBwclApply::LoadPicture() {}
void TpcBwclApply::DoScan() {}
void TpcBwclApply::DoTakePhotos() {}
void TpcBwclApply::SaveCurrentPicturePath() {}
void TpcBwclApply::DoAddPage() {}
void TpcBwclApply::DoImgBrowse() {}
void TpcBwclApply::DoPrePage() {}
void TpcBwclApply::DoNextPage() {}
void TpcBwclApply::DoDelPage() {}
void TpcBwclApply::DeletePicture() {}
void TpcBwclApply::DoZoomIn() {}
void TpcBwclApply::DoZoomOut() {}
void TpcBwclApply::DoRotateRight() {}
void TpcBwclApply::DoRotateLeft() {}
void TpcBwclApply::DoImgMouseDown() {}
void TpcBwclApply::DoImgMouseMove() {}
void TpcBwclApply::DoImgMouseUp() {}
void TpcBwclApply::FillPicture() {}
void TpcBwclApply::DisplayDrawing(const QString&) {}
void TpcBwclApply::SetImgMouseAction() {}
