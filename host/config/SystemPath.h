#pragma once

#include <QString>

// Paths as the system writes them, on top of ProgramFolder::resolve: besides a path relative to
// the program folder (".\\sys\\Options.ini") the callers often pass the program folder followed by
// a path in the system's spelling ("<folder>Sys\\options.ini"); that remainder is resolved ignoring
// case as well. Any other absolute path is only cleaned.
namespace SystemPath {

// The file a path in the system's spelling names; empty for a path that would leave the program
// folder.
QString resolve(const QString& systemPath);

// True when `path` (already resolved) lies in `folder` itself, not in a subfolder.
bool isDirectlyIn(const QString& path, const QString& folder);

} // namespace SystemPath
