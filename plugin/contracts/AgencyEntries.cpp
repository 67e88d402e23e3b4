/*
 * Builds the contracts menu entry for commissioning agencies and runs the two dialogs behind it.
 * The entry's handler shows the building list, whose commission callback leads to
 * CommissionBuilding with the chosen row's key, number and location. Both dialog functions hand
 * the host's skin and data service to the form before showing it, and return true only when it
 * closes with mrOk.
 */
#include "AgencyEntries.h"

#include "Form_ManagerHQF.h"
#include "Form_selectagent.h"
#include "dialogs/upcAgencyBuildings.h"
#include "forms/HostContext.h"

#include <QDate>

namespace AgencyEntries {

bool CommissionBuilding(const HostContext& context, const QString& key, const QString& number,
                        const QString& location) {
    const auto scope = CreateForm(frmselectAgent, context.Parent);
    frmselectAgent->SkinData = context.SkinData;
    frmselectAgent->DataService = context.DataService;
    frmselectAgent->SPFSN = key;
    frmselectAgent->ui().lblDH->setText(number);
    frmselectAgent->ui().lblwtdate->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    frmselectAgent->ui().lblfwzl->setText(location);
    return frmselectAgent->ShowModal() == TfrmBasic::mrOk;
}

bool ManageRelocation(const HostContext& context, const QString& permitKey) {
    const auto scope = CreateForm(frmManagerHQF, context.Parent);
    frmManagerHQF->SkinData = context.SkinData;
    frmManagerHQF->DataService = context.DataService;
    frmManagerHQF->YSXKZSN = permitKey;
    return frmManagerHQF->ShowModal() == TfrmBasic::mrOk;
}

QList<PluginEntry> Entries() {
    QList<PluginEntry> entries;
    entries.append({QStringLiteral("actSellAgent"), QStringLiteral("委托销售代理"), MenuArea::Contracts,
                    EntryUsers::Developer, [](const HostContext& context) {
                        TpcAgencyBuildings list;
                        list.BindContext(context);
                        // Capturing context by reference works because list, which holds this
                        // callback, is a local of the handler and is gone before context is.
                        list.OnCommission = [&context](const QString& key, const QString& number,
                                                       const QString& location) {
                            return CommissionBuilding(context, key, number, location);
                        };
                        list.ShowBuildingList();
                    }});
    return entries;
}

} // namespace AgencyEntries
