#include "ApplicationsEntries.h"

#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/HostContext.h"
#include "forms/UserInteraction.h"
#include "upcFirstRegApply.h"
#include "upcPresellApply.h"
#include "util/SqlText.h"

#include <exception>

namespace ApplicationsEntries {

bool NewFirstRegistration(const HostContext& context) {
    // What the wizard raises ends here, as a message, not in the event loop.
    QString failure;
    bool stored = false;
    try {
        TpcFirstRegApply controller;
        controller.BindContext(context);
        controller.IsEdit = false;
        stored = controller.ShowHouseRegForm();
    } catch (const EFail& e) {
        failure = e.Message();
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    }
    if (!failure.isEmpty())
        userInteraction().MessageBox(failure, QStringLiteral("错误提示"), UserInteraction::Icon::Error,
                                     UserInteraction::Buttons::Ok);
    return stored;
}

namespace {

void newPermitController(TpcPresellApply& controller, const HostContext& context) {
    controller.BindContext(context);
    controller.ApplyType = TApplyType::atApply;
    controller.IsEdit = false;
}

// The application's row with the permit's columns, as the wizard loads it.
bool readApplication(const HostContext& context, const QString& key, TClientDataSet& row) {
    TdmBasicService* service = context.DataService;
    row.SetDataService(service);
    const bool read =
        service && service->GetQueryBySQL(
                       row,
                       QStringLiteral("select * from plrm.RW4_CQJY_ALLYSXKZDATA_REQ where cqjy_ysxkzsn=") +
                           SqlText::quote(key),
                       -1);
    if (!read || row.IsEmpty()) {
        userInteraction().MessageBox(read      ? QStringLiteral("该申请已不存在！")
                                     : service ? service->lastError()
                                               : QStringLiteral("没有数据服务"),
                                     QStringLiteral("错误提示"), UserInteraction::Icon::Error,
                                     UserInteraction::Buttons::Ok);
        return false;
    }
    return true;
}

} // namespace

bool ChangePermit(const HostContext& context) {
    TpcPresellApply controller;
    newPermitController(controller, context);
    return controller.ShowPreSellForm(QStringLiteral("变更"));
}

bool OpenPermitApplication(const HostContext& context, const QString& key) {
    TClientDataSet row;
    if (!readApplication(context, key, row))
        return false;
    TpcPresellApply controller;
    controller.BindContext(context);
    controller.ApplyType = TApplyType::atApply;
    controller.IsEdit = true;
    controller.ApplyDataSet = &row;
    return controller.ShowPreSellForm(QStringLiteral("申请"));
}

bool ViewPermitApplication(const HostContext& context, const QString& key) {
    TClientDataSet row;
    if (!readApplication(context, key, row))
        return false;
    TpcPresellApply controller;
    controller.BindContext(context);
    controller.ApplyType = TApplyType::atApply;
    controller.IsEdit = true;
    controller.ApplyDataSet = &row;
    controller.ViewOnly = QStringLiteral("1");
    controller.ViewYSXKZSN = key;
    return controller.ShowPreSellForm(QStringLiteral("申请"));
}

QList<PluginEntry> Entries() {
    QList<PluginEntry> entries;
    entries.append({QStringLiteral("actPresellApply"), QStringLiteral("预售许可证申请(&Y)..."),
                    MenuArea::Applications, EntryUsers::Developer, [](const HostContext& context) {
                        TpcPresellApply controller;
                        newPermitController(controller, context);
                        controller.ShowPreSellForm(QStringLiteral("申请"));
                    }});
    entries.append({QStringLiteral("actPresellChange"), QStringLiteral("预售许可证变更(&B)..."),
                    MenuArea::Applications, EntryUsers::Developer,
                    [](const HostContext& context) { ChangePermit(context); }});
    return entries;
}

} // namespace ApplicationsEntries
