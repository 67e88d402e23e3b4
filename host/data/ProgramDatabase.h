#pragma once

#include "SchemaInstaller.h"
#include "SqliteEngine.h"
#include "TdmBasicService.h"

#include <memory>

// The database of the program folder: "quorlith.db" (and the history copies in
// "quorlith-his.db") beside sys\ and log\, created with the schema and the reference data on
// first use and upgraded when it is older than the program.
class ProgramDatabase {
public:
    static QString fileName() { return QStringLiteral("quorlith.db"); }
    // The database file in the current program folder.
    static QString path();

    // Opens the program folder's database, installing or upgrading it. Null, with the reason,
    // when it cannot be opened or brought to the current version (the file is then left as it is).
    static std::unique_ptr<TdmBasicService> open(QString* error, SchemaInstaller::Report* report = nullptr,
                                                 int busyTimeoutMs = 5000);

    // The same for any SQLite location and schema source.
    static std::unique_ptr<TdmBasicService> open(const SqliteEngine::Options& options,
                                                 const SchemaSource& source, QString* error,
                                                 SchemaInstaller::Report* report = nullptr);
};
