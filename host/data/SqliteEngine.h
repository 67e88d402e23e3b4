#pragma once

#include "DbEngine.h"
#include "sql/OracleTranslator.h"

#include <QHash>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// The embedded engine: one SQLite database file (WAL journal, a busy timeout) with the history
// schema "his" attached read only from a second file. Statements are translated by the Oracle
// translator (host/sql), whose SQL functions are installed on the connection together with
// GETPAGEROWIDS.
class SqliteEngine final : public DbEngine {
public:
    struct Options {
        // The main database file; empty for a private in-memory database.
        QString path;
        // The history database file; empty: beside the main file, with "-his" added to its base
        // name (in memory for an in-memory main database).
        QString historyPath;
        // How long beginning a write transaction waits for another connection's lock.
        int busyTimeoutMs = 5000;
        // Attach the history database read only (files only).
        bool historyReadOnly = true;
    };

    static std::unique_ptr<SqliteEngine> open(const Options& options, QString* error);
    ~SqliteEngine() override;
    SqliteEngine(const SqliteEngine&) = delete;
    SqliteEngine& operator=(const SqliteEngine&) = delete;

    QString engineName() const override { return QStringLiteral("SQLite"); }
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

    // Replaces the contents of this database and of its history database by those of `source`
    // (SQLite's online backup): tests start every database from one installed copy. Only for a
    // history database attached writable (in memory).
    bool copyFrom(SqliteEngine& source);

    const Options& options() const { return options_; }
    QString historyLocation() const { return historyLocation_; }
    sqlite3* handle() const { return db_; }

private:
    explicit SqliteEngine(const Options& options);
    bool openConnection(QString* error);
    sqlite3_stmt* prepare(const QString& sql, QString* error);
    bool runStatement(const QString& sql, const QVector<QVariant>& parameters,
                      const QVector<bool>& dateColumns, QueryResult* result, int maxRows, bool keepRows,
                      const QStringList& dateNames = {});
    bool run(const QString& oracleSql, QueryResult* result, int maxRows, bool readOnly);
    bool runTranslated(const oraql::Translation& t, QueryResult* result, int maxRows);
    bool nativeStep(const char* sql);
    void dropCache();
    void noteLostTransaction();
    QString sqliteError() const;

    Options options_;
    QString historyLocation_;
    bool historyIsMain_ = false; // this connection writes the history database
    sqlite3* db_ = nullptr;
    bool inTransaction_ = false;
    int statementNo_ = 0;
    QHash<QString, sqlite3_stmt*> cache_;
};
