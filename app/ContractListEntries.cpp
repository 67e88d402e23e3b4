#include "ContractListEntries.h"

#include "contracts/ContractsEntries.h"
#include "dialogs/upcContractList.h"
#include "forms/HostContext.h"
#include "transfer/ContractDrafting.h"

namespace ContractListEntries {

QList<PluginEntry> Entries() {
    QList<PluginEntry> entries;
    entries.append(
        {QStringLiteral("actContractList"), QStringLiteral("合同管理"), MenuArea::Contracts, EntryUsers::Both,
         [](const HostContext& context) {
             TpcContractList list;
             list.BindContext(context);
             list.OnOpen = [&context](TContractListKind kind, TClientDataSet& rows, bool viewOnly) {
                 ContractsEntries::OpenStored(context, rows, kind == TContractListKind::Sample, viewOnly);
                 return true;
             };
             list.OnNew = [&context] { return DraftSaleContract(context); };
             list.ShowContractList();
         }});
    return entries;
}

} // namespace ContractListEntries
