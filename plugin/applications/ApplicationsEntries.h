#pragma once

#include "forms/PluginEntry.h"

// The menu entries of the applications area: permit applications.
namespace ApplicationsEntries {

QList<PluginEntry> Entries();

} // namespace ApplicationsEntries
