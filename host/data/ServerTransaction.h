#pragma once

#include "IUserManagerService.h"

#include <QList>
#include <QPair>
#include <QString>

// One server transaction of a commit. Begun on construction; every step that fails raises
// EFail("fail!") after rolling the transaction back, so the write lock is free again before the
// caller tells the user. Unless committed, the transaction is rolled back on destruction and the
// reserved numbers it took are given back.
//
//     ServerTransaction txn(*service);
//     if (txn.Busy())
//         return tellBusy();
//     try {
//         txn.Exec(insert);
//         txn.Commit();
//     } catch (const EFail&) {
//         txn.Rollback();
//         writeLog(txn.LastError());
//         return tellFailed();
//     }
class ServerTransaction {
public:
    explicit ServerTransaction(IUserManagerService& service);
    ~ServerTransaction();
    ServerTransaction(const ServerTransaction&) = delete;
    ServerTransaction& operator=(const ServerTransaction&) = delete;

    // No transaction could be begun: the engine is busy or another transaction of the service is
    // still open. Every step then raises EFail.
    bool Busy() const { return handle_ <= 0; }
    int Handle() const { return handle_; }

    // Runs one statement; raises EFail when it fails.
    void Exec(const QString& sql);
    // The next number of a numbering rule, taken inside the transaction; raises EFail when none
    // is obtained. Given back unless the transaction commits.
    QString NextReservedNumber(const QString& rule);
    // Raises EFail when the commit fails; nothing is stored then.
    void Commit();
    // Rolls back unless committed and gives back the numbers taken; does nothing the second time.
    void Rollback();

    bool Committed() const { return state_ == State::Committed; }
    // Why the transaction could not begin or why its failed step failed, for the log.
    const QString& LastError() const { return lastError_; }

private:
    enum class State { Open, Committed, Closed };
    [[noreturn]] void failed(const QString& why);
    void requireOpen();
    void giveBackNumbers();

    IUserManagerService& service_;
    int handle_ = -1;
    State state_ = State::Closed;
    QList<QPair<QString, QString>> reserved_; // rule, number
    QString lastError_;
};
