#pragma once

#include "forms/PluginEntry.h"

#include <QList>

// The shell's entries for the host's application lists, whose buttons act through the plug-in's
// application controllers.
namespace ApplyListEntries {

QList<PluginEntry> Entries();

} // namespace ApplyListEntries
