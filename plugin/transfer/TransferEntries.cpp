#include "TransferEntries.h"

#include "ContractDrafting.h"
#include "HouseChoice.h"
#include "data/TClientDataSet.h"

namespace TransferEntries {

QList<PluginEntry> Entries() {
    QList<PluginEntry> entries;
    entries.append({QStringLiteral("actDraftSaleContract"), QStringLiteral("拟定预销售合同"),
                    MenuArea::Contracts, EntryUsers::Both, [](const HostContext& context) {
                        TClientDataSet unit;
                        if (HouseChoice::ChooseSaleContractUnit(context, unit))
                            OpenSaleContractDraft(context, unit);
                    }});
    entries.append({QStringLiteral("actDraftSampleContract"), QStringLiteral("拟定样本合同"),
                    MenuArea::Contracts, EntryUsers::Both, [](const HostContext& context) {
                        TClientDataSet building;
                        if (HouseChoice::ChooseSampleContractBuilding(context, building))
                            OpenSampleContractDraft(context, building);
                    }});
    return entries;
}

} // namespace TransferEntries
