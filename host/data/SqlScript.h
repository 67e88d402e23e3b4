#pragma once

#include <QString>
#include <QStringList>

// SQL script files (the schema, the reference data, files given to quorlith-admin batch): each
// statement ends with ';' at the end of a line. Lines that start with "--" outside a quoted
// literal are comments. The ';' is dropped from the statements returned.
namespace sqlscript {

QStringList split(const QString& text);

// The number given by a line "-- schema-version: N" of a schema file, 0 when there is none.
int declaredVersion(const QString& text);

} // namespace sqlscript
