#include "ContractsEntries.h"

#include "ContractSettings.h"
#include "Form_Memorandum.h"
#include "Form_Memorandum_PX.h"

namespace ContractsEntries {

namespace {

bool px() {
    return ContractSettings::Read().Edition.trimmed() == QStringLiteral("PX");
}

} // namespace

// The settings' edition chooses the form.
int OpenStored(const HostContext& context, TClientDataSet& list, bool sample, bool viewOnly) {
    if (px())
        return sample ? TfrmmemorandumPX::OpenSample(context, list, viewOnly)
                      : TfrmmemorandumPX::OpenContract(context, list, viewOnly);
    return sample ? Tfrmmemorandum::OpenSample(context, list, viewOnly)
                  : Tfrmmemorandum::OpenContract(context, list, viewOnly);
}

int DraftContract(const HostContext& context, TClientDataSet& unit, TClientDataSet* contractList) {
    if (px())
        return TfrmmemorandumPX::DraftContract(context, unit, contractList);
    return Tfrmmemorandum::DraftContract(context, unit, contractList);
}

int DraftSample(const HostContext& context, TClientDataSet& building, TClientDataSet* tempList) {
    if (px())
        return TfrmmemorandumPX::DraftSample(context, building, tempList);
    return Tfrmmemorandum::DraftSample(context, building, tempList);
}

} // namespace ContractsEntries
