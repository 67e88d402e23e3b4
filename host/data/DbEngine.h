#pragma once

#include "sql/OracleTranslator.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

// The database engine behind the data service. Every statement arrives as Oracle SQL and the
// engine translates it for itself; callers never see the engine's own dialect. SQLite is the
// embedded engine; a server engine implements the same interface.

// One column of a result.
struct ResultColumn {
    QString name;
    QString declaredType; // as the engine declares it ("DATE", "VARCHAR2(100)", "NUMBER"...); may be empty
    bool isDate = false;  // values are dates (QDateTime)
};

// The rows of a query, values already converted: NULL as an invalid QVariant, numbers as qint64 or
// double, texts as QString, dates as QDateTime, blobs as QByteArray.
struct QueryResult {
    QVector<ResultColumn> columns;
    QVector<QVector<QVariant>> rows;
    qint64 rowsAffected = 0; // rows inserted, updated or deleted by a write
    void clear() { *this = QueryResult(); }
};

// Faults that tests inject to drive every failure path. A write that runs in a transaction of its
// own (no transaction open) is spared the statement and commit faults.
struct FaultPlan {
    // Fail the Nth statement (1-based) of every write transaction, without running it; 0 = off.
    int failStatement = 0;
    // Fail the commit of every write transaction: nothing is stored, the transaction is rolled
    // back and commit() returns false with the reason.
    bool failCommit = false;
    // Report the engine busy when a write transaction is begun.
    bool busy = false;
    // Fail every blob upload without writing it; the statements of a transaction are not touched.
    bool failUpload = false;

    // How often the plan struck, so that a test can tell a fault that fired from one never reached.
    int failedStatements = 0;
    int failedCommits = 0;
};

// Where a table or column lives in the installed schema.
struct SchemaColumn {
    QString name;   // upper case
    QString type;   // Oracle type name: VARCHAR2, NUMBER, DATE, BLOB, CLOB
    int length = 0; // VARCHAR2 length, NUMBER precision; 0 when not declared
    int scale = -1; // NUMBER scale; -1 when not declared (NUMBER(18) has 0: a whole number)
    bool isWholeNumber() const { return type == QLatin1String("NUMBER") && length > 0 && scale <= 0; }
};

struct SchemaObject {
    QString schema; // "PLRM" or "HIS"
    QString name;   // upper case
    bool isView = false;
    QVector<SchemaColumn> columns;
};

class DbEngine {
public:
    virtual ~DbEngine() = default;

    virtual QString engineName() const = 0;

    // Runs one Oracle statement. A statement that writes runs in the open write transaction, or
    // in a transaction of its own when none is open. Returns false with lastError() set.
    // maxRows < 0 reads every row.
    virtual bool execute(const QString& oracleSql, QueryResult* result = nullptr, int maxRows = -1) = 0;
    // The same for a statement that must only read: one that would write is refused unrun.
    virtual bool query(const QString& oracleSql, QueryResult* result, int maxRows = -1) = 0;

    // Write transactions. beginTransaction() takes the write lock within the busy timeout and
    // returns false when it could not (lastErrorIsBusy() then holds) or when one is open already.
    virtual bool beginTransaction() = 0;
    virtual bool commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // Stores `data` into a blob column of the row whose key column equals `key` (bound as a
    // parameter). The names must come from the schema catalogue. Returns the rows changed, -1 on
    // failure.
    virtual qint64 writeBlob(const SchemaObject& table, const QString& column, const QString& keyColumn,
                             const QString& key, const QByteArray& data) = 0;

    // The tables and views of the installed schema (main schema as "PLRM", then "HIS").
    virtual QVector<SchemaObject> schemaObjects() = 0;

    // Runs one statement of the engine's own dialect, for set-up and measurements only.
    virtual bool executeNative(const QString& sql) = 0;

    // A second connection on which unqualified names are the history schema "his": the history
    // copies, which the system only reads, are created and loaded through it (installation,
    // tests, the demo). Null with a reason on failure.
    virtual std::unique_ptr<DbEngine> openHistoryWriter(QString* error) const = 0;

    // Installs or replaces on the server what translated statements call (schemas, helper
    // functions), before the schema is read or installed. Nothing to do for an embedded engine,
    // whose connection brings its own.
    virtual bool installRuntime(QString* error) {
        (void)error;
        return true;
    }

    const QString& lastError() const { return lastError_; }
    bool lastErrorIsBusy() const { return lastErrorBusy_; }
    FaultPlan& faults() { return faults_; }

protected:
    bool fail(const QString& why, bool busy = false) {
        lastError_ = why;
        lastErrorBusy_ = busy;
        return false;
    }
    void clearError() {
        lastError_.clear();
        lastErrorBusy_ = false;
    }

    // A write outside a transaction runs in a transaction of its own, spared the statement and
    // commit faults; `explain` adds the statement to the reason of a failure.
    template <class Run, class Explain> bool runInOwnTransaction(Run&& run, Explain&& explain) {
        if (!beginTransaction())
            return explain();
        const FaultPlan saved = faults_;
        faults_.failStatement = 0;
        faults_.failCommit = false;
        if (!run()) {
            const QString why = lastError();
            const bool busy = lastErrorIsBusy();
            rollback();
            faults_ = saved;
            fail(why, busy);
            return explain();
        }
        const bool committed = commit();
        faults_ = saved;
        return committed || explain();
    }

    // The statement text as errors quote it: on one line, at most 300 characters.
    static QString shortened(const QString& sql) {
        QString s = sql.simplified();
        if (s.size() > 300)
            s = s.left(300) + QStringLiteral("...");
        return s;
    }

    // What every engine does with a translated statement before it runs it: an untranslatable or
    // (for a query) writing statement is refused, one without engine statements is done, and the
    // fault plan may fail the Nth statement of the open transaction (counted in statementNo).
    enum class Admission { Run, Done, Refused };
    Admission admit(const oraql::Translation& t, const QString& oracleSql, bool readOnly, bool inTransaction,
                    int& statementNo) {
        if (!t.ok) {
            fail(QStringLiteral("%1 in: %2").arg(t.error, shortened(oracleSql)));
            return Admission::Refused;
        }
        if (readOnly && (t.writes || t.kind != oraql::StatementKind::Select)) {
            fail(QStringLiteral("only a query is allowed here: %1").arg(shortened(oracleSql)));
            return Admission::Refused;
        }
        if (t.statements.isEmpty())
            return Admission::Done;
        if (inTransaction) {
            ++statementNo;
            if (faults_.failStatement > 0 && statementNo == faults_.failStatement) {
                ++faults_.failedStatements;
                fail(QStringLiteral("injected fault: statement %1 of the transaction failed in: %2")
                         .arg(statementNo)
                         .arg(shortened(oracleSql)));
                return Admission::Refused;
            }
        }
        return Admission::Run;
    }

    FaultPlan faults_;

private:
    QString lastError_;
    bool lastErrorBusy_ = false;
};
