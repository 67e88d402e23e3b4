#pragma once

#include <QString>

// Appends one line (GBK, CRLF) to a local text file, creating its folder. `file` is a path in the
// system's spelling relative to the program folder (for example "log\\ExceptionLog.err") or an
// absolute path. Returns false when the file could not be written.
bool WriteLocalLog(const QString& file, const QString& line);
