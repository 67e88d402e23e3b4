#pragma once

#include <QString>
#include <optional>

class TdmBasicService;

// A login with the employee, department and enterprise it belongs to (the chain
// TSysUser.GetEmployee.GetDepartment.GetEnterprise).
struct AccountInfo {
    qint64 sysUserSn = 0;
    QString loginName;
    QString userName;
    qint64 employeeSn = 0;
    QString employeeName;
    QString certificateId;
    qint64 departmentSn = 0;
    QString departmentName;
    QString enterpriseId; // UM_ENTERPRISE.ID as stored; empty when the chain is broken
    QString enterpriseName;
};

// The logins of the program (PLRM.UM_SYSUSER with UM_EMPLOYEE and UM_DEPARTMENT). Passwords are
// stored only as Argon2id hashes.
class UserAccounts {
public:
    explicit UserAccounts(TdmBasicService& service) : service_(service) {}

    // Creates a login for an enterprise of UM_ENTERPRISE: an employee named `userName` (the
    // login name when empty) in the enterprise's first department, which is created when the
    // enterprise has none. False with the reason when the login exists, the enterprise is
    // unknown, the password is empty or a statement fails; nothing is then stored.
    bool createUser(const QString& login, const QString& password, const QString& enterpriseId,
                    const QString& userName = QString(), qint64* sysUserSn = nullptr);
    // The same without a password: the login cannot be used until setPassword gives it one (the
    // users of fixtures and of enterprises whose staff log in elsewhere).
    bool addUser(const QString& login, const QString& enterpriseId, const QString& userName = QString(),
                 qint64* sysUserSn = nullptr);

    // The login, or nothing when there is no valid login of that name.
    std::optional<AccountInfo> find(const QString& login);
    // The login when the password matches its hash; nothing otherwise (unknown login, wrong
    // password, disabled login).
    std::optional<AccountInfo> authenticate(const QString& login, const QString& password);
    // Replaces the password of a login.
    bool setPassword(const QString& login, const QString& password);

    QString lastError() const { return lastError_; }

private:
    bool fail(const QString& why);
    // The Argon2id hash of a password; empty, with the reason kept, for an empty password.
    QString hashOf(const QString& password);
    bool insertUser(const QString& login, const QString& hash, const QString& enterpriseId,
                    const QString& userName, qint64* sysUserSn);
    TdmBasicService& service_;
    QString lastError_;
};
