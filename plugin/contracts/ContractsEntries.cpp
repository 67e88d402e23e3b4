#include "ContractsEntries.h"

#include "ContractSettings.h"
#include "Form_Memorandum.h"
#include "Form_Memorandum_DN.h"

namespace ContractsEntries {

namespace {

bool dnEdition() {
    return ContractSettings::Read().Edition.compare(QStringLiteral("DN"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The settings' edition chooses the form; main serves every other value.
int OpenStored(const HostContext& context, TClientDataSet& list, bool sample, bool viewOnly) {
    if (dnEdition())
        return sample ? Tfrmmemorandum_DN::OpenSample(context, list, viewOnly)
                      : Tfrmmemorandum_DN::OpenContract(context, list, viewOnly);
    return sample ? Tfrmmemorandum::OpenSample(context, list, viewOnly)
                  : Tfrmmemorandum::OpenContract(context, list, viewOnly);
}

int DraftContract(const HostContext& context, TClientDataSet& unit, TClientDataSet* contractList) {
    if (dnEdition())
        return Tfrmmemorandum_DN::DraftContract(context, unit, contractList);
    return Tfrmmemorandum::DraftContract(context, unit, contractList);
}

int DraftSample(const HostContext& context, TClientDataSet& building, TClientDataSet* tempList) {
    if (dnEdition())
        return Tfrmmemorandum_DN::DraftSample(context, building, tempList);
    return Tfrmmemorandum::DraftSample(context, building, tempList);
}

} // namespace ContractsEntries
