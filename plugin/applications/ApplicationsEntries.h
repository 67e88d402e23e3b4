#pragma once

#include "forms/PluginEntry.h"

// The menu entries of the applications area: permit applications; the start of a new initial
// registration for the application list.
namespace ApplicationsEntries {

QList<PluginEntry> Entries();

// A new initial registration, as the application list's "新建" starts it: the kind of housing
// chosen, then the wizard of that kind. True when an application was stored.
bool NewFirstRegistration(const HostContext& context);
// A drawn-up application opened to change, or any application shown.
bool OpenFirstRegistration(const HostContext& context, const QString& key);
bool ViewFirstRegistration(const HostContext& context, const QString& key);

// The permit wizard over a stored application: the change of an issued permit (picked first),
// a drawn-up application opened for editing, or any application viewed. True when stored.
bool ChangePermit(const HostContext& context);
bool OpenPermitApplication(const HostContext& context, const QString& key);
bool ViewPermitApplication(const HostContext& context, const QString& key);

} // namespace ApplicationsEntries
