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

// What the case runner needs of a database: translate and run Oracle text, run the engine's own
// text, and load the fixture.
class CaseDb {
public:
    virtual ~CaseDb() = default;

    struct Result {
        bool translated = false; // the translator accepted the text
        bool ok = false;         // and the engine ran every statement
        QString error;
        QStringList rows; // header first, for statements that return rows
        int changes = 0;  // rows written by all statements
        oraql::Translation translation;
    };

    // Translates `oracle` (with or without parameters) and runs every resulting statement.
    virtual Result run(const QString& oracle, bool parameterise = false) = 0;
    // Runs the engine's own text as is.
    virtual bool exec(const QString& native, QString* error = nullptr) = 0;
    // "sqlite" or "postgresql": the name of the fixture's sections in the engine's own text and of
    // the @engine line of a case.
    virtual QString engine() const = 0;

    // Loads a fixture file: Oracle statements ending with ';' at the end of a line, translated;
    // the lines between "-- sqlite" (or "-- postgresql") and "-- oracle" are the engine's own
    // text, run as they are on that engine only.
    bool loadFixture(const QString& path, QString* error);
};

class SqlTestDb : public CaseDb {
public:
    SqlTestDb();
    ~SqlTestDb() override;
    SqlTestDb(const SqlTestDb&) = delete;
    SqlTestDb& operator=(const SqlTestDb&) = delete;

    sqlite3* handle() const { return db_; }
    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    Result run(const QString& oracle, bool parameterise = false) override;
    // Runs SQLite text as is, binding `parameters` to ?1..?N.
    Result runSqlite(const QString& sql, const QVector<QVariant>& parameters = {});
    bool exec(const QString& sqlite, QString* error = nullptr) override;
    QString engine() const override { return QStringLiteral("sqlite"); }

    // The folder of the test data: $QUORLITH_TEST_SOURCE_DIR/tests/sql, else this source folder.
    static QString dataDir();

private:
    sqlite3* db_ = nullptr;
    QString error_;
};
