#include "ContractDrafting.h"

#include "HouseChoice.h"
#include "contracts/ContractsEntries.h"
#include "data/TClientDataSet.h"

// The contract form of the edition in use; a new contract is not placed into any list here.
int OpenSaleContractDraft(const HostContext& context, TClientDataSet& unitRow) {
    return ContractsEntries::DraftContract(context, unitRow, nullptr);
}

int OpenSampleContractDraft(const HostContext& context, TClientDataSet& buildingRow) {
    return ContractsEntries::DraftSample(context, buildingRow, nullptr);
}

bool DraftSaleContract(const HostContext& context) {
    TClientDataSet unit;
    if (!HouseChoice::ChooseSaleContractUnit(context, unit))
        return false;
    OpenSaleContractDraft(context, unit);
    return true;
}
