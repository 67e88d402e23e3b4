#pragma once

#include "forms/PluginEntry.h"

// The menu entries of the enterprise's own data.
namespace LoginEntries {

QList<PluginEntry> Entries();

} // namespace LoginEntries
