#pragma once

struct HostContext;
class TClientDataSet;

// The contract forms a drafting entry opens once the house chooser has given its row. The unit
// row is the chosen row of the unit view (every column the contract forms read from it); the
// building row that of the building list. Each returns the form's modal result.
int OpenSaleContractDraft(const HostContext& context, TClientDataSet& unitRow);
int OpenSampleContractDraft(const HostContext& context, TClientDataSet& buildingRow);

// The drafting path of a new sale contract, as the menu entry runs it, for the contract register:
// the house chooser, then the contract form on the chosen unit. True when a unit was chosen.
bool DraftSaleContract(const HostContext& context);
