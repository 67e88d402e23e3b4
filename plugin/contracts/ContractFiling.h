#pragma once

struct HostContext;
class TClientDataSet;

// The register's filing actions on the sale contract on which `list` stands.
namespace ContractFiling {

// Submits it for filing, or again when it was submitted before; the submission form's modal result
// (0 when the contract may not be submitted).
int Submit(const HostContext& context, TClientDataSet& list);
// Prints the filed contract once the user has typed its password; true when it was printed.
bool Print(const HostContext& context, TClientDataSet& list);

} // namespace ContractFiling
