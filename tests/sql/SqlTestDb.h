#pragma once

// An in-memory SQLite database for translator tests: the translator's functions installed, an
// attached "his" database, a stand-in GETPAGEROWIDS, and helpers that translate Oracle SQL, run it
// and give back the rows as text ("col|col" header, then one line per row).

#include "sql/OracleTranslator.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct sqlite3;

class SqlTestDb {
public:
    SqlTestDb();
    ~SqlTestDb();
    SqlTestDb(const SqlTestDb&) = delete;
    SqlTestDb& operator=(const SqlTestDb&) = delete;

    sqlite3* handle() const { return db_; }
    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    struct Result {
        bool translated = false; // the translator accepted the text
        bool ok = false;         // and SQLite ran every statement
        QString error;
        QStringList rows; // header first, for statements that return rows
        int changes = 0;  // rows written by all statements
        oraql::Translation translation;
    };

    // Translates `oracle` (with or without parameters) and runs every resulting statement.
    Result run(const QString& oracle, bool parameterise = false);
    // Runs SQLite text as is, binding `parameters` to ?1..?N.
    Result runSqlite(const QString& sql, const QVector<QVariant>& parameters = {});
    // Loads a fixture file: Oracle statements ending with ';' at the end of a line, translated;
    // the lines between "-- sqlite" and "-- oracle" are SQLite, run as they are.
    bool loadFixture(const QString& path, QString* error);

    bool exec(const QString& sqlite, QString* error = nullptr);

    // The folder of the test data: $QUORLITH_TEST_SOURCE_DIR/tests/sql, else this source folder.
    static QString dataDir();

private:
    sqlite3* db_ = nullptr;
    QString error_;
};
