#pragma once

// Scripts of Oracle SQL: statements that end with ';' at the end of a line, as db/schema.sql and
// quorlith-admin take them.

#include <QString>
#include <QStringList>

namespace oraql {

// Splits a script into statements. A statement ends at a line whose last character outside
// strings, quoted names and comments is ';'; the ';' is dropped. Text after the last such line is
// a statement too. Empty statements (only blanks and comments) are left out.
QStringList splitSqlScript(const QString& script);

} // namespace oraql
