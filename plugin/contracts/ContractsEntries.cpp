#include "ContractsEntries.h"

#include "Form_Memorandum.h"

namespace ContractsEntries {

// Only the main edition exists so far; the settings' edition chooses among them once there are more.
int OpenStored(const HostContext& context, TClientDataSet& list, bool sample, bool viewOnly) {
    return sample ? Tfrmmemorandum::OpenSample(context, list, viewOnly)
                  : Tfrmmemorandum::OpenContract(context, list, viewOnly);
}

int DraftContract(const HostContext& context, TClientDataSet& unit, TClientDataSet* contractList) {
    return Tfrmmemorandum::DraftContract(context, unit, contractList);
}

int DraftSample(const HostContext& context, TClientDataSet& building, TClientDataSet* tempList) {
    return Tfrmmemorandum::DraftSample(context, building, tempList);
}

} // namespace ContractsEntries
