/*
 * Builds the single menu entry for the enterprise's data; a click makes a fresh login controller,
 * binds it to the host's context and opens the developer's application for change.
 */
#include "LoginEntries.h"

#include "upcDevLogin.h"

namespace LoginEntries {

QList<PluginEntry> Entries() {
    PluginEntry enterprise{QStringLiteral("actEnterpriseApplication"), QStringLiteral("企业资料(&E)..."),
                           MenuArea::Register, EntryUsers::Developer, [](const HostContext& context) {
                               TpcDevLogin controller;
                               // Must come before ShowDevInfoForm, which looks for the developer
                               // key that the binding copies into KFS.
                               controller.BindContext(context);
                               controller.ShowDevInfoForm();
                           }};
    enterprise.SeparatorBefore = true;
    return {enterprise};
}

} // namespace LoginEntries
