/*
 * Connects the menu entries to the controllers that do the work. The drafting entries run the
 * house chooser first and open a contract form only when a row was picked. The transfer entry
 * shows the application list, whose callbacks create, open, view, commit or add images to an
 * application. Controllers are made anew for each action, bound to the context before anything
 * else is called, and dropped when the action ends.
 */
#include "TransferEntries.h"

#include "ContractDrafting.h"
#include "HouseChoice.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/upcApplyList.h"
#include "forms/HostContext.h"
#include "materials/upcBwclApply.h"
#include "upcTradeApply.h"
#include "util/SqlText.h"

namespace TransferEntries {

// Only the key of the chosen unit is passed on, because ShowModalPage loads the unit again by that
// key. Cancelling the choice returns false before the wizard is opened.
bool NewTradeApplication(const HostContext& context) {
    TpcTradeApply controller;
    controller.BindContext(context);
    TCQJY_ALLSPFFHDATA unit;
    if (!controller.ChooseUnit(unit, context.Parent))
        return false;
    controller.IsAdd = true;
    return controller.ShowModalPage(unit.AsString(QStringLiteral("CQJY_FWFHSN")));
}

bool OpenTradeApplication(const HostContext& context, const QString& key, bool viewOnly) {
    if (!context.DataService)
        return false;
    // The controller keeps a pointer to this dataset as HostDataSet, so it has to live until
    // ShowModalPage returns.
    TClientDataSet application;
    TClientDataSet link;
    // The application row must exist, but the link query only has to succeed. An application
    // without a linked unit still opens, with a null string as the unit key.
    if (!context.DataService->GetQueryBySQL(
            application,
            QStringLiteral("select * from plrm.cqjy_fcjy where cqjy_fcjysn=") + SqlText::quote(key)) ||
        application.IsEmpty() ||
        !context.DataService->GetQueryBySQL(
            link,
            QStringLiteral("select childid from plrm.cqjy_fcjy_fwfhb where parentid=") + SqlText::quote(key)))
        return false;
    TpcTradeApply controller;
    controller.BindContext(context);
    controller.IsAdd = false;
    controller.ViewOnly = viewOnly;
    controller.HostDataSet = &application;
    return controller.ShowModalPage(link.IsEmpty() ? QString()
                                                   : link.FieldByName(QStringLiteral("childid")).AsString());
}

QList<PluginEntry> Entries() {
    QList<PluginEntry> entries;
    entries.append({QStringLiteral("actDraftSaleContract"), QStringLiteral("拟定预销售合同"),
                    MenuArea::Contracts, EntryUsers::Both, [](const HostContext& context) {
                        // The dataset is filled only when the chooser returns true, with the
                        // picked row as the current one, which is what the draft is opened from.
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
    entries.append({QStringLiteral("actTradeApplyList"), QStringLiteral("待办证业务申请"), MenuArea::Transfer,
                    EntryUsers::Developer, [](const HostContext& context) {
                        // The callbacks hold the context by reference, which works because the
                        // list is local to this handler and ends before the context does. Each
                        // callback receives the house location and the application key, and only
                        // the commit uses the location.
                        TpcApplyList list;
                        list.BindContext(context);
                        list.Kind = TApplyListKind::Transfer;
                        list.OnNew = [&context] { return NewTradeApplication(context); };
                        list.OnOpen = [&context](const QString&, const QString& key) {
                            return OpenTradeApplication(context, key, false);
                        };
                        list.OnView = [&context](const QString&, const QString& key) {
                            return OpenTradeApplication(context, key, true);
                        };
                        list.OnCommit = [&context](const QString& houseLocation, const QString& key) {
                            // Committing needs no wizard: a fresh controller works from the key
                            // alone, without ShowModalPage.
                            TpcTradeApply controller;
                            controller.BindContext(context);
                            return controller.CommitRequest(houseLocation, key);
                        };
                        list.OnImages = [&context](const QString&, const QString& key) {
                            TpcBwclApply controller;
                            controller.BindContext(context);
                            // The request type and the application key have to be set before
                            // ShowDatumScan, as they tell the image controller which request it
                            // works on.
                            controller.RequestType = QStringLiteral("TFIRSTTRADE");
                            controller.RequestSN = key;
                            return controller.ShowDatumScan();
                        };
                        list.ShowApplyList();
                    }});
    return entries;
}

} // namespace TransferEntries
