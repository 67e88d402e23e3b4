#pragma once

struct HostContext;
class TClientDataSet;

// The contract forms a drafting entry opens once the house chooser has given its row. The unit
// row is the chosen row of the unit view (every column the contract forms read from it); the
// building row that of the building list.
void OpenSaleContractDraft(const HostContext& context, TClientDataSet& unitRow);
void OpenSampleContractDraft(const HostContext& context, TClientDataSet& buildingRow);
