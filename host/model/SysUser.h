#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// The logged-in user and the chain user → employee → department → enterprise. Serial numbers are
// kept as stored (text).

class TEnterprise {
public:
    QString SerialNumber; // the enterprise key (UM_ENTERPRISE.ID)
    QString Name;
};

class TDEPARTMENT {
public:
    QString SerialNumber;
    QString Name;
    TEnterprise* GetEnterprise() { return &enterprise_; }
    const TEnterprise* GetEnterprise() const { return &enterprise_; }

private:
    TEnterprise enterprise_;
};

class TEmployee {
public:
    QString SerialNumber;
    QString Name;
    QString CertificateID; // names the signing certificate under sys/cert/; empty: the employee does not sign
    TDEPARTMENT* GetDepartment() { return &department_; }
    const TDEPARTMENT* GetDepartment() const { return &department_; }

private:
    TDEPARTMENT department_;
};

class TSysUser {
public:
    QString SerialNumber; // written as the acting user (SYSUSERSN, SysUserId)
    QString UserName;     // login name
    QString Name;         // the person's name

    TEmployee* GetEmployee() { return &employee_; }
    const TEmployee* GetEmployee() const { return &employee_; }
    QStringList& GetRightList() { return rights_; }
    const QStringList& GetRightList() const { return rights_; }

    // The enterprise key of the user, as stored (may be blank).
    QString EnterpriseSerialNumber() const {
        return employee_.GetDepartment()->GetEnterprise()->SerialNumber;
    }

    void Assign(const TSysUser& source) { *this = source; }
    void Clear() { *this = TSysUser(); }

private:
    TEmployee employee_;
    QStringList rights_;
};
