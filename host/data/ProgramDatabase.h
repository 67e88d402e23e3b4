#pragma once

#include "SchemaInstaller.h"
#include "SqliteEngine.h"
#include "TdmBasicService.h"

#include <memory>

// The database of the program folder, created with the schema and the reference data on first use
// and upgraded when it is older than the program. sys/quorlith.ini, section [database], chooses
// the engine: "engine=sqlite" (the default, also when the file or the key is missing) keeps
// "quorlith.db" (and the history copies in "quorlith-his.db") beside sys\ and log\;
// "engine=postgresql" with "connection=<libpq connection string>" uses a PostgreSQL database.
class ProgramDatabase {
public:
    static QString fileName() { return QStringLiteral("quorlith.db"); }
    // The database file in the current program folder.
    static QString path();

    // What sys/quorlith.ini says.
    struct Setting {
        bool postgres = false;
        QString connection; // libpq connection string (PostgreSQL only)
    };
    static QString settingsFile();
    // False with the reason when the file names an unknown engine or an unusable connection.
    static bool readSetting(Setting* setting, QString* error);
    // Where the database is, for messages: the file, or the PostgreSQL connection string.
    static QString location();
    // Whether the program folder's database exists already (PostgreSQL: holds the schema).
    static bool exists();

    // Opens the program folder's database, installing or upgrading it. Null, with the reason,
    // when it cannot be opened or brought to the current version (it is then left as it is).
    static std::unique_ptr<TdmBasicService> open(QString* error, SchemaInstaller::Report* report = nullptr,
                                                 int busyTimeoutMs = 5000);

    // The same for any SQLite location and schema source.
    static std::unique_ptr<TdmBasicService> open(const SqliteEngine::Options& options,
                                                 const SchemaSource& source, QString* error,
                                                 SchemaInstaller::Report* report = nullptr);
    // The same for an engine already open.
    static std::unique_ptr<TdmBasicService> open(std::unique_ptr<DbEngine> engine, const SchemaSource& source,
                                                 QString* error, SchemaInstaller::Report* report = nullptr);
};
