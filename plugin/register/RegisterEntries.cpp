#include "RegisterEntries.h"

#include "upcCommunity.h"

namespace RegisterEntries {

QList<PluginEntry> Entries() {
    QList<PluginEntry> entries;
    entries.append({QStringLiteral("actCommunityRegister"), QStringLiteral("小区资料(&C)..."),
                    MenuArea::Register, EntryUsers::Developer, [](const HostContext& context) {
                        TpcCommunity controller;
                        controller.BindContext(context);
                        controller.ShowComSearchForm();
                    }});
    entries.append({QStringLiteral("actCommunityChange"), QStringLiteral("小区变更(&M)..."),
                    MenuArea::Register, EntryUsers::Developer, [](const HostContext& context) {
                        TpcCommunity controller;
                        controller.BindContext(context);
                        controller.ShowComChangeForm();
                    }});
    return entries;
}

} // namespace RegisterEntries
