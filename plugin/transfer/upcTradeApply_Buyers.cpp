#include "Form_TradeApply.h"
#include "upcTradeApply.h"

// Finish checks the prices of the transaction page, the one page without a Next; the buyer dialog,
// the owners and the save follow them.
void TpcTradeApply::doFirstSubmit() {
    if (!frmTradeApply || ViewOnly)
        return;
    if (!DoChangePrice())
        return;
}

void TpcTradeApply::doAddGMR() {}

void TpcTradeApply::doModifyGMR() {}

void TpcTradeApply::doDelGMR() {}
