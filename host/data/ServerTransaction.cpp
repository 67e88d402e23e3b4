#include "ServerTransaction.h"

#include "forms/Failure.h"

ServerTransaction::ServerTransaction(IUserManagerService& service) : service_(service) {
    handle_ = service_.BeginTrans();
    if (handle_ > 0) {
        state_ = State::Open;
        return;
    }
    lastError_ = service_.lastError();
    if (lastError_.isEmpty())
        lastError_ = QStringLiteral("no transaction could be begun");
}

ServerTransaction::~ServerTransaction() {
    Rollback();
}

void ServerTransaction::failed(const QString& why) {
    lastError_ = why;
    Rollback();
    throw EFail();
}

void ServerTransaction::requireOpen() {
    if (state_ == State::Open)
        return;
    // Keep the first reason: the busy engine, or the step that failed before.
    if (lastError_.isEmpty())
        lastError_ = QStringLiteral("the transaction %1 is no longer open").arg(handle_);
    throw EFail();
}

void ServerTransaction::Exec(const QString& sql) {
    requireOpen();
    if (service_.ExecSQL(handle_, sql) == QLatin1String("0"))
        failed(service_.lastError());
}

QString ServerTransaction::NextReservedNumber(const QString& rule) {
    requireOpen();
    const QString number = service_.NextReservedNumber(handle_, rule);
    if (number.isEmpty()) {
        const QString why = service_.lastError();
        failed(why.isEmpty() ? QStringLiteral("no number of the rule '%1' was obtained").arg(rule) : why);
    }
    reserved_.append({rule, number});
    return number;
}

void ServerTransaction::Commit() {
    requireOpen();
    if (!service_.CommitTrans(handle_))
        failed(service_.lastError());
    state_ = State::Committed;
    reserved_.clear();
}

void ServerTransaction::Rollback() {
    if (state_ != State::Open)
        return;
    state_ = State::Closed;
    // After a failed commit the service may have closed the transaction already; rolling back
    // again is harmless there and needed where it did not.
    service_.RollbackTrans(handle_);
    giveBackNumbers();
}

void ServerTransaction::giveBackNumbers() {
    // The embedded engine frees a number taken inside the transaction by the rollback itself and
    // then refuses to give it back; the call matters for a service that reserves numbers in a
    // transaction of their own.
    for (const auto& [rule, number] : std::as_const(reserved_))
        service_.ReleaseReservedNumber(rule, number);
    reserved_.clear();
}
