#pragma once

#include "DbEngine.h"
#include "IAddressService.h"
#include "IUserManagerService.h"

// IUserManagerService on a database engine. One transaction at a time: the handle of the open
// transaction is the only one ExecSQL, CommitTrans and RollbackTrans accept.
class UserManagerService final : public IUserManagerService {
public:
    explicit UserManagerService(DbEngine& engine);

    int BeginTrans() override;
    QString ExecSQL(int handle, const QString& sql) override;
    bool CommitTrans(int handle) override;
    bool RollbackTrans(int handle) override;
    bool ExecBatch(const QString& tag, const StringArray& statements) override;
    QString NextReservedNumber(int handle, const QString& rule) override;
    bool ReleaseReservedNumber(const QString& rule, const QString& number) override;
    TBWCLLXList GetBWCLLXList(const QString& objectQuery) override;
    QString GetContractNoCaption(int kind) override;
    QString lastError() const override { return lastError_; }

    // The rule whose caption GetContractNoCaption returns.
    static QString contractRule() { return QStringLiteral("系统保留合同编号"); }

private:
    bool fail(const QString& why);
    bool isOpen(int handle);
    bool takeNumber(const QString& rule, QString* number);

    DbEngine& engine_;
    int openHandle_ = 0;
    int nextHandle_ = 1;
    QString session_; // marks the reserved numbers this service holds
    QString lastError_;
};

class AddressService final : public IAddressService {
public:
    explicit AddressService(DbEngine& engine) : engine_(engine) {}
    QStringList GetRights(const QString& enterprise, bool* ok = nullptr) override;
    QString lastError() const override { return lastError_; }

private:
    DbEngine& engine_;
    QString lastError_;
};
