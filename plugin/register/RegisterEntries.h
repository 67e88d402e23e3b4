#pragma once

#include "forms/PluginEntry.h"

// The menu entries of the project register.
namespace RegisterEntries {

QList<PluginEntry> Entries();

} // namespace RegisterEntries
