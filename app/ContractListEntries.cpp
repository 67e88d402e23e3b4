/*
 * Builds the menu entries for the contract list and the deposit contract list. Running one creates
 * its list on the stack, binds the context, attaches handlers that lead to the contract forms and
 * the filing code, and shows the list. The handlers turn the differing results of those calls into
 * the bool the list expects. They hold the context by reference, so it must live until the list's
 * show call returns.
 */
#include "ContractListEntries.h"

#include "contracts/ContractFiling.h"
#include "contracts/ContractsEntries.h"
#include "contracts/Form_CommitContractBook.h"
#include "contracts/Form_MemorandumBook.h"
#include "data/TClientDataSet.h"
#include "dialogs/upcBookContractList.h"
#include "dialogs/upcContractList.h"
#include "forms/HostContext.h"
#include "transfer/ContractDrafting.h"
#include "transfer/Form_ChooseHouse_2.h"
#include "transfer/HouseChoice.h"

namespace {

// A new deposit contract: the house chooser in its plain three steps over units in normal status
// (an agency sees its assigned buildings, as when drafting a sale contract), then the form.
bool draftBookContract(const HostContext& context) {
    // Declared outside the block, so the chosen unit is still there for the contract form once the
    // chooser's scope has ended.
    TClientDataSet unit;
    {
        const auto scope = CreateForm(frmChooseHouse2, context.Parent);
        TfrmChooseHouse2& form = *frmChooseHouse2;
        HouseChoice::SetUpForSaleContract(form, context);
        // Both must be cleared after SetUpForSaleContract, which would otherwise have the last
        // word on them.
        form.ChooseMode.clear();
        form.SellingFilter.clear();
        if (form.ShowModal() != TfrmBasic::mrOk)
            return false;
        // The position is read before the rows are taken and then set on the copy in unit, so the
        // contract form starts on the row the user chose.
        const int recNo = form.House()->RecNo();
        unit.TakeRows(*form.House());
        unit.SetRecNo(recNo);
    }
    return TfrmmemorandumBook::DraftBookContract(context, unit) == TfrmBasic::mrOk;
}

} // namespace

namespace ContractListEntries {

QList<PluginEntry> Entries() {
    QList<PluginEntry> entries;
    entries.append(
        {QStringLiteral("actContractList"), QStringLiteral("合同管理"), MenuArea::Contracts, EntryUsers::Both,
         [](const HostContext& context) {
             TpcContractList list;
             list.BindContext(context);
             list.OnOpen = [&context](TContractListKind kind, TClientDataSet& rows, bool viewOnly) {
                 // Sample contracts go through the same call as stored ones, told apart by the
                 // third argument. The handler reports true whatever happens in the form.
                 ContractsEntries::OpenStored(context, rows, kind == TContractListKind::Sample, viewOnly);
                 return true;
             };
             list.OnNew = [&context] { return DraftSaleContract(context); };
             list.OnSubmit = [&context](TClientDataSet& rows) {
                 // Submit returns a number, and 1 alone counts as success here.
                 return ContractFiling::Submit(context, rows) == 1;
             };
             list.OnPrint = [&context](TClientDataSet& rows) { return ContractFiling::Print(context, rows); };
             list.ShowContractList();
         }});
    entries.append({QStringLiteral("actBookContractList"), QStringLiteral("定金合同"), MenuArea::Contracts,
                    EntryUsers::Both, [](const HostContext& context) {
                        TpcBookContractList list;
                        list.BindContext(context);
                        // A cancelled house choice also gives false, the same as a cancelled
                        // contract form.
                        list.OnNew = [&context] { return draftBookContract(context); };
                        list.OnEdit = [&context](TClientDataSet& rows) {
                            return TfrmmemorandumBook::OpenBookContract(context, rows) == TfrmBasic::mrOk;
                        };
                        list.OnSubmit = [&context](TClientDataSet& rows) {
                            return TfrmCommitContractBook::Submit(context, rows) == TfrmBasic::mrOk;
                        };
                        list.OnPrint = [&context](TClientDataSet& rows) {
                            return TfrmCommitContractBook::Print(context, rows);
                        };
                        list.ShowBookList();
                    }});
    return entries;
}

} // namespace ContractListEntries
