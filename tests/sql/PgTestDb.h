#pragma once

// A PostgreSQL database of its own for one test program, on the server $QUORLITH_TEST_PG names:
// created (named after the process) with the translator's helper functions, dropped at the end.
// Statements run in one transaction, so that cases can roll back to savepoints.

#include "SqlTestDb.h"

#include <memory>
#include <vector>

struct pg_conn;

class PgTestDb : public CaseDb {
public:
    // Connects to the server and creates the database; error() says why not.
    PgTestDb();
    ~PgTestDb() override; // drops the database
    PgTestDb(const PgTestDb&) = delete;
    PgTestDb& operator=(const PgTestDb&) = delete;

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    Result run(const QString& oracle, bool parameterise = false) override;
    // Runs PostgreSQL text, with `parameters` for $1..$N.
    Result runPostgres(const QString& sql, const QVector<QVariant>& parameters = {});
    bool exec(const QString& sql, QString* error = nullptr) override;
    QString engine() const override { return QStringLiteral("postgresql"); }

    // Starts the transaction the cases run in.
    bool begin(QString* error);

    // Why the PostgreSQL tests cannot run (no server named), empty when they can.
    static QString unavailableReason();
    // The server must be there (QUORLITH_TEST_PG_REQUIRED=1).
    static bool required();

private:
    class Types;
    const oraql::SchemaTypes* currentTypes();

    pg_conn* conn_ = nullptr;
    QString name_;
    QString error_;
    // Column types as the installed schema has them; read again after a change of the schema.
    // Earlier readings stay alive: cached translations name them.
    std::vector<std::unique_ptr<Types>> types_;
    bool typesStale_ = true;
    struct SequenceState {
        QByteArray name;
        QByteArray value;
        bool called = false;
    };
    std::vector<SequenceState> sequences_; // at the last savepoint
    bool ddlSinceSavepoint_ = false;
};

// The PostgreSQL database loaded with tests/sql/fixture.sql, shared by the tests of one program;
// null when no server is named (see PgTestDb::unavailableReason).
PgTestDb* postgresFixtureDb();
