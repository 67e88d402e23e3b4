/*
 * Builds the list of menu entries for the project register, each with an action name, a caption, a
 * menu area, the users it is meant for and a callback. When an entry is run, its callback makes a
 * fresh TpcCommunity, binds the host's context to it and then calls one of its Show methods.
 */
#include "RegisterEntries.h"

#include "upcCommunity.h"

namespace RegisterEntries {

QList<PluginEntry> Entries() {
    QList<PluginEntry> entries;
    entries.append({QStringLiteral("actCommunityRegister"), QStringLiteral("小区资料(&C)..."),
                    MenuArea::Register, EntryUsers::Developer, [](const HostContext& context) {
                        // The controller lives on the stack just for this call, so no choice or
                        // edit carries over to the next run. BindContext must come before the Show
                        // call, which needs the developer and the data service.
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
    entries.append({QStringLiteral("actBuildingRegister"), QStringLiteral("楼盘资料(&B)..."),
                    MenuArea::Register, EntryUsers::Developer, [](const HostContext& context) {
                        TpcCommunity controller;
                        controller.BindContext(context);
                        controller.ShowBuildingRegister();
                    }});
    entries.append({QStringLiteral("actPropertyRooms"), QStringLiteral("物业用房(&W)..."), MenuArea::Register,
                    EntryUsers::Developer, [](const HostContext& context) {
                        TpcCommunity controller;
                        controller.BindContext(context);
                        controller.ShowPropertyRooms();
                    }});
    return entries;
}

} // namespace RegisterEntries
