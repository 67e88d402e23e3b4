#include "ContractDrafting.h"

// The contract forms are not wired in yet: the chosen row is taken and nothing is opened.
void OpenSaleContractDraft(const HostContext& /*context*/, TClientDataSet& /*unitRow*/) {}

void OpenSampleContractDraft(const HostContext& /*context*/, TClientDataSet& /*buildingRow*/) {}
