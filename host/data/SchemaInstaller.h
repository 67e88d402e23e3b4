#pragma once

#include "DbEngine.h"

#include <QMap>
#include <QString>
#include <QStringList>

// What a database is built from: the whole schema of the current version, the reference data
// loaded into a new database, and the upgrade scripts that take an older database on.
struct SchemaSource {
    int version = 0;
    QString schema;              // every statement of the current version
    QStringList seeds;           // reference-data scripts, loaded in this order on installation
    QMap<int, QString> upgrades; // upgrades[v] takes a database of version v - 1 to version v

    // db/schema.sql, db/seed/*.sql and db/upgrade/<v>.sql, built into the program.
    static SchemaSource builtIn();
};

// Brings a database to the current schema version: a database without any table gets the whole
// schema and the reference data; a database of an older version runs the missing upgrades; a
// database of the current version is left alone. A database that holds tables but no schema
// version, or a newer version, is refused and left untouched: nothing is ever recreated.
// Statements on the history schema (HIS.) run on the engine's history connection.
class SchemaInstaller {
public:
    enum class Outcome { Current, Installed, Upgraded, Failed };

    struct Report {
        Outcome outcome = Outcome::Failed;
        int fromVersion = 0; // the version found (0 for a new database)
        int toVersion = 0;
        QString error;
    };

    static Report prepare(DbEngine& engine, const SchemaSource& source);

    // The version recorded in the database; 0 when the database holds no table at all, -1 when it
    // holds tables but no version (not one of ours). Sets `error` when the version cannot be read.
    static int installedVersion(DbEngine& engine, QString* error);
};
