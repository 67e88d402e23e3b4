#pragma once

#include "forms/PluginEntry.h"

#include <QString>

// The contracts menu's entries for the commission of sales agencies, and the relocation-buyer
// register that the permit list opens.
namespace AgencyEntries {

QList<PluginEntry> Entries();

// Commissions the building to an agency through the agency choice; true when it was stored.
bool CommissionBuilding(const HostContext& context, const QString& key, const QString& number,
                        const QString& location);
// Opens the relocation-buyer register of the permit; true when changes were stored.
bool ManageRelocation(const HostContext& context, const QString& permitKey);

} // namespace AgencyEntries
