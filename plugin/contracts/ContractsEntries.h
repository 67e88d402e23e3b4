#pragma once

#include <QString>

struct HostContext;
class TClientDataSet;

// How the host opens the contract forms of the edition in use (the options file's contract
// settings); each returns the form's modal result.
namespace ContractsEntries {

// The stored sale contract (sample == false) or sample request on which `list` stands.
int OpenStored(const HostContext& context, TClientDataSet& list, bool sample, bool viewOnly);
// A new sale contract of the unit on which `unit` stands.
int DraftContract(const HostContext& context, TClientDataSet& unit, TClientDataSet* contractList);
// A new sample contract of the building on which `building` stands.
int DraftSample(const HostContext& context, TClientDataSet& building, TClientDataSet* tempList);

} // namespace ContractsEntries
