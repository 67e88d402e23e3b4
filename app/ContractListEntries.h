#pragma once

#include "forms/PluginEntry.h"

#include <QList>

// The shell's entry for the host's contract register, whose buttons open the plug-in's contract
// forms.
namespace ContractListEntries {

QList<PluginEntry> Entries();

} // namespace ContractListEntries
