#include "ApplicationsEntries.h"

#include "forms/Failure.h"
#include "forms/HostContext.h"
#include "forms/UserInteraction.h"
#include "upcFirstRegApply.h"
#include "upcPresellApply.h"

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

QList<PluginEntry> Entries() {
    QList<PluginEntry> entries;
    entries.append({QStringLiteral("actPresellApply"), QStringLiteral("预售许可证申请(&Y)..."),
                    MenuArea::Applications, EntryUsers::Developer, [](const HostContext& context) {
                        TpcPresellApply controller;
                        controller.BindContext(context);
                        controller.ApplyType = TApplyType::atApply;
                        controller.IsEdit = false;
                        controller.ShowPreSellForm(QStringLiteral("申请"));
                    }});
    return entries;
}

} // namespace ApplicationsEntries
