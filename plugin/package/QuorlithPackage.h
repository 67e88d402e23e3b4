#pragma once

#include "forms/PluginEntry.h"

#include <QString>

// The package's main unit: what the host asks of the plug-in as a whole. Loading the package
// registers nothing and runs no code of its own; the shell asks for the entries.
namespace QuorlithPackage {

QString name();

// The menu entries of every area, in menu order.
QList<PluginEntry> Entries();

} // namespace QuorlithPackage
