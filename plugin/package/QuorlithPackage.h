#pragma once

#include <QString>

// The package's main unit: what the host asks of the plug-in as a whole. Loading the package
// registers nothing and runs no code of its own.
namespace QuorlithPackage {

QString name();

} // namespace QuorlithPackage
