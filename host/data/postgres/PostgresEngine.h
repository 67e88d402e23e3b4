#pragma once

#include "data/DbEngine.h"
#include "sql/OracleTranslator.h"

#include <QHash>
#include <QMap>
#include <memory>

struct pg_conn;
struct pg_result;

// The server engine: one libpq connection to a PostgreSQL database holding the schemas plrm and
// his (and the helper functions in ora). Statements are translated by the Oracle translator's
// PostgreSQL printer, which reads the column types of the installed schema from this engine.
// Writers do not exclude each other as on the embedded engine: a statement that waits on another
// connection's row lock longer than the busy timeout fails.
class PostgresEngine final : public DbEngine {
public:
    struct Options {
        // A libpq connection string ("host=/run/postgresql dbname=quorlith" or a URI). It must not
        // hold a password: that belongs in libpq's password file or to peer authentication.
        QString connection;
        // How long connecting, and a statement waiting on a row lock, may take.
        int busyTimeoutMs = 5000;
        // Unqualified names are the history schema his (the connection that loads the copies).
        bool historyIsMain = false;
    };

    static std::unique_ptr<PostgresEngine> open(const Options& options, QString* error);
    ~PostgresEngine() override;
    PostgresEngine(const PostgresEngine&) = delete;
    PostgresEngine& operator=(const PostgresEngine&) = delete;

    // Empty when `connection` can be used; otherwise why not (not understood, or it holds a
    // password).
    static QString checkConnection(const QString& connection);
    // The connection string with its database replaced by `database`.
    static QString withDatabase(const QString& connection, const QString& database);

    QString engineName() const override { return QStringLiteral("PostgreSQL"); }
    bool execute(const QString& oracleSql, QueryResult* result = nullptr, int maxRows = -1) override;
    bool query(const QString& oracleSql, QueryResult* result, int maxRows = -1) override;
    bool beginTransaction() override;
    bool commit() override;
    void rollback() override;
    bool inTransaction() const override { return inTransaction_; }
    qint64 writeBlob(const SchemaObject& table, const QString& column, const QString& keyColumn,
                     const QString& key, const QByteArray& data) override;
    QVector<SchemaObject> schemaObjects() override;
    bool executeNative(const QString& sql) override;
    std::unique_ptr<DbEngine> openHistoryWriter(QString* error) const override;

    // Runs statements of PostgreSQL's own dialect and returns the rows of the last one, converted
    // as for execute() (set-up, tests and measurements).
    bool queryNative(const QString& sql, QueryResult* result);
    // Creates or replaces the schemas and the helper functions that translated text calls, one
    // connection at a time: a newer program's functions take over from an older one's.
    bool installRuntime(QString* error) override;

    // The PostgreSQL text of an Oracle statement, as execute() would run it on this connection
    // (with parameterise = false every value stands in the text).
    oraql::Translation translate(const QString& oracleSql, bool parameterise);

    const Options& options() const { return options_; }
    pg_conn* handle() const { return conn_; }

private:
    class Types;
    struct Step;

    explicit PostgresEngine(const Options& options);
    bool connect(QString* error);
    bool ensureConnection();
    bool run(const QString& oracleSql, QueryResult* result, int maxRows, bool readOnly);
    void plan(Step& step);
    bool takeResult(pg_result* res, QueryResult* result, int maxRows, bool keepRows, qint64* changed);
    bool runGuarded(const oraql::Translation& t, QueryResult* result, int maxRows, qint64* changed);
    bool runTranslated(const oraql::Translation& t, QueryResult* result, int maxRows);
    bool runStatement(const QString& sql, const QVector<QVariant>& parameters, QueryResult* result,
                      int maxRows, bool keepRows, qint64* changed);
    bool simple(const char* sql);
    bool failWith(pg_result* res, const QString& context = QString());
    void noteLostTransaction();
    void schemaChanged();
    const Types& types();
    QString serverError() const;
    QString where() const;

    Options options_;
    pg_conn* conn_ = nullptr;
    bool inTransaction_ = false;
    int statementNo_ = 0;
    // Statements prepared on the connection, by text and parameter types; a text seen once runs
    // unprepared.
    QHash<QString, QByteArray> prepared_;
    QHash<QString, int> seen_;
    int preparedNo_ = 0;
    std::unique_ptr<Types> types_;
    // Set by a history connection opened from this one once it changed the schema.
    std::shared_ptr<bool> typesStale_;
};
