#pragma once

#include "forms/PluginEntry.h"

// The menu entries of contract drafting: the house chooser, then the contract form.
namespace TransferEntries {

QList<PluginEntry> Entries();

} // namespace TransferEntries
