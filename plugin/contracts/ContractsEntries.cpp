/*
 * Sends each request to open a contract form to the form class of the configured edition. Every
 * entry tests for DN first, then PX, and falls back to the main form, so an unknown or empty
 * edition still opens a form. A new edition therefore needs a branch in each entry. The entries
 * pass their arguments through unchanged and hand back the form's result.
 */
#include "ContractsEntries.h"

#include "ContractSettings.h"
#include "Form_Memorandum.h"
#include "Form_Memorandum_DN.h"
#include "Form_Memorandum_PX.h"

namespace ContractsEntries {

namespace {

// Reads the options at each call, so a changed edition takes effect at the next opening. " dn "
// matches "DN", since spaces and case are ignored.
bool editionIs(const QString& name) {
    return ContractSettings::Read().Edition.trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

bool dnEdition() {
    return editionIs(QStringLiteral("DN"));
}

bool px() {
    return editionIs(QStringLiteral("PX"));
}

} // namespace

// The settings' edition chooses the form; main serves every other value.
int OpenStored(const HostContext& context, TClientDataSet& list, bool sample, bool viewOnly) {
    if (dnEdition())
        return sample ? Tfrmmemorandum_DN::OpenSample(context, list, viewOnly)
                      : Tfrmmemorandum_DN::OpenContract(context, list, viewOnly);
    if (px())
        return sample ? TfrmmemorandumPX::OpenSample(context, list, viewOnly)
                      : TfrmmemorandumPX::OpenContract(context, list, viewOnly);
    return sample ? Tfrmmemorandum::OpenSample(context, list, viewOnly)
                  : Tfrmmemorandum::OpenContract(context, list, viewOnly);
}

int DraftContract(const HostContext& context, TClientDataSet& unit, TClientDataSet* contractList) {
    if (dnEdition())
        return Tfrmmemorandum_DN::DraftContract(context, unit, contractList);
    if (px())
        return TfrmmemorandumPX::DraftContract(context, unit, contractList);
    return Tfrmmemorandum::DraftContract(context, unit, contractList);
}

int DraftSample(const HostContext& context, TClientDataSet& building, TClientDataSet* tempList) {
    if (dnEdition())
        return Tfrmmemorandum_DN::DraftSample(context, building, tempList);
    if (px())
        return TfrmmemorandumPX::DraftSample(context, building, tempList);
    return Tfrmmemorandum::DraftSample(context, building, tempList);
}

} // namespace ContractsEntries
