/*
 * Opens the main edition of the contract form for new or stored sale contracts and sample
 * contracts. The four static entry points differ only in the arguments they give to showForm,
 * which has ShowContractForm show the form and passes TakeContext as the step that fills it from
 * the host.
 */
#include "Form_Memorandum.h"

#include "ContractSettings.h"
#include "forms/HostContext.h"

Tfrmmemorandum* frmmemorandum = nullptr;

namespace {

ContractEdition mainEdition() {
    return {ContractColumns::Main(), 10};
}

} // namespace

Tfrmmemorandum::Tfrmmemorandum(QWidget* parent)
    : ContractFormBase(mainEdition(), parent), ui_(new Ui::Tfrmmemorandum) {
    ui_->setupUi(this);
    // The bindings are set up only after setupUi has made the controls.
    SetUpBindings();
    ui_->btnPrev->setEnabled(false);
}

Tfrmmemorandum::~Tfrmmemorandum() = default;

const Ui::Tfrmmemorandum& Tfrmmemorandum::ui() const {
    return *ui_;
}

void Tfrmmemorandum::TakeContext(const HostContext& context) {
    DataService = context.DataService;
    SysUser->Assign(context.User);
    SkinData = context.SkinData;
    if (context.KFS)
        KFS = *context.KFS;
    // The agency record is copied only when the context has no developer record; with both
    // present, KFS alone is taken.
    if (context.Agent && !context.KFS)
        Agent = *context.Agent;
    const ContractSettings settings = ContractSettings::Read();
    AddrMode = settings.AddrMode;
    PriceMode = settings.PriceMode;
}

namespace {

// A draft passes existing as false and the unit or building as house; opening a stored contract
// passes true and no house. The type separates sale contracts from samples.
int showForm(const HostContext& context, TContractType type, bool existing, TClientDataSet* list,
             TClientDataSet* house, bool viewOnly) {
    return ShowContractForm(frmmemorandum, context.Parent, type, existing, list, house, viewOnly,
                            [&](Tfrmmemorandum& form) { form.TakeContext(context); });
}

} // namespace

int Tfrmmemorandum::DraftContract(const HostContext& context, TClientDataSet& unit,
                                  TClientDataSet* contractList) {
    return showForm(context, ctNormal, false, contractList, &unit, false);
}

int Tfrmmemorandum::DraftSample(const HostContext& context, TClientDataSet& building,
                                TClientDataSet* tempList) {
    return showForm(context, ctTemp, false, tempList, &building, false);
}

int Tfrmmemorandum::OpenContract(const HostContext& context, TClientDataSet& contractList, bool viewOnly) {
    return showForm(context, ctNormal, true, &contractList, nullptr, viewOnly);
}

int Tfrmmemorandum::OpenSample(const HostContext& context, TClientDataSet& tempList, bool viewOnly) {
    return showForm(context, ctTemp, true, &tempList, nullptr, viewOnly);
}
