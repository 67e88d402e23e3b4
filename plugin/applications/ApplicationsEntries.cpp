#include "ApplicationsEntries.h"

#include "forms/HostContext.h"
#include "upcPresellApply.h"

namespace ApplicationsEntries {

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
