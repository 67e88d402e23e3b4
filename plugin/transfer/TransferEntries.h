#pragma once

#include "forms/PluginEntry.h"

// The menu entries of contract drafting (the house chooser, then the contract form) and of the
// transfer applications.
namespace TransferEntries {

QList<PluginEntry> Entries();

// A new transfer application: the unit is chosen first, then the wizard opens for it.
bool NewTradeApplication(const HostContext& context);
// A stored transfer application in the wizard, for editing or for viewing.
bool OpenTradeApplication(const HostContext& context, const QString& key, bool viewOnly);

} // namespace TransferEntries
