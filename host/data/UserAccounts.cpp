/*
 * Creates logins and checks them against the PLRM.UM_ tables through the engine of the data
 * service. createUser and addUser differ in the password hash and meet in insertUser, which checks
 * its input first and then writes department, employee and login in one transaction. authenticate
 * builds on find, so a login that find rejects never reaches the password check. The operations
 * start with a cleared lastError_, and fail() records the reason that callers read after a false
 * or empty result.
 */
#include "UserAccounts.h"

#include "OracleValues.h"
#include "TdmBasicService.h"
#include "security/PasswordHash.h"

using oravalue::literal;

namespace {

// Draws the next value of an Oracle sequence. Zero means failure, with the engine's reason in
// *error, so callers test for 0 instead of a separate flag.
qint64 nextValue(DbEngine& engine, const QString& sequence, QString* error) {
    QueryResult r;
    if (!engine.execute(QStringLiteral("select %1.nextval from dual").arg(sequence), &r) ||
        r.rows.isEmpty()) {
        *error = engine.lastError();
        return 0;
    }
    return r.rows.first().first().toLongLong();
}

} // namespace

bool UserAccounts::fail(const QString& why) {
    lastError_ = why;
    return false;
}

// An empty return value is the failure signal, and the reason is already in lastError_; callers
// need no message of their own.
QString UserAccounts::hashOf(const QString& password) {
    if (password.isEmpty()) {
        fail(QStringLiteral("the password is empty"));
        return QString();
    }
    const QString hash = PasswordHash::hash(password);
    if (hash.isEmpty())
        fail(QStringLiteral("the password could not be hashed"));
    return hash;
}

bool UserAccounts::createUser(const QString& login, const QString& password, const QString& enterpriseId,
                              const QString& userName, qint64* sysUserSn) {
    lastError_.clear();
    const QString hash = hashOf(password);
    return !hash.isEmpty() && insertUser(login, hash, enterpriseId, userName, sysUserSn);
}

bool UserAccounts::addUser(const QString& login, const QString& enterpriseId, const QString& userName,
                           qint64* sysUserSn) {
    lastError_.clear();
    return insertUser(login, QString(), enterpriseId, userName, sysUserSn);
}

bool UserAccounts::insertUser(const QString& login, const QString& hash, const QString& enterpriseId,
                              const QString& userName, qint64* sysUserSn) {
    const QString name = login.trimmed();
    // The limits apply to the trimmed name, which is also the one stored: ' anna ' passes as
    // 'anna', while 'an na' is refused.
    if (name.isEmpty() || name.size() > 50 || name.contains(QLatin1Char(' ')))
        return fail(QStringLiteral("a login name has 1 to 50 characters and no blank"));
    DbEngine& engine = service_.engine();
    QueryResult r;
    if (!engine.query(QStringLiteral("select ID, ENTERPRISENAME from PLRM.UM_ENTERPRISE where ID = %1")
                          .arg(literal(enterpriseId.trimmed())),
                      &r))
        return fail(engine.lastError());
    if (r.rows.isEmpty())
        return fail(QStringLiteral("there is no enterprise with the id %1").arg(enterpriseId));
    // From here on the id as the table stores it is used, not the caller's spelling.
    const QString enterprise = oravalue::text(r.rows.first().at(0));
    if (!engine.query(
            QStringLiteral("select SYSUSERSN from PLRM.UM_SYSUSER where LOGINNAME = %1").arg(literal(name)),
            &r))
        return fail(engine.lastError());
    if (!r.rows.isEmpty())
        return fail(QStringLiteral("the login %1 exists already").arg(name));

    // The checks above need no rollback; once this succeeds, an early exit before the commit has
    // to go through abort, or the transaction would stay open.
    if (!engine.beginTransaction())
        return fail(engine.lastError());
    QString why;
    auto abort = [&](const QString& reason) {
        engine.rollback();
        return fail(reason);
    };
    if (!engine.query(
            QStringLiteral("select DEPARTMENTSN from PLRM.UM_DEPARTMENT where ENTERPRISEID = %1 order by "
                           "DEPARTMENTSN")
                .arg(literal(enterprise)),
            &r))
        return abort(engine.lastError());
    // The lowest DEPARTMENTSN wins, because the query sorts by it; 0 is a placeholder until the
    // branch below creates a department.
    qint64 department = r.rows.isEmpty() ? 0 : r.rows.first().first().toLongLong();
    if (r.rows.isEmpty()) {
        department = nextValue(engine, QStringLiteral("PLRM.UM_DEPARTMENTSN"), &why);
        if (department == 0)
            return abort(why);
        if (!engine.execute(
                QStringLiteral("insert into PLRM.UM_DEPARTMENT (DEPARTMENTSN, DEPARTMENTNAME, ENTERPRISEID) "
                               "values (%1, '默认部门', %2)")
                    .arg(QString::number(department), literal(enterprise))))
            return abort(engine.lastError());
    }
    const qint64 employee = nextValue(engine, QStringLiteral("PLRM.UM_EMPLOYEESN"), &why);
    // No user number is drawn when the employee number failed; user is then 0 as well, so one test
    // covers both failures and why keeps the first reason.
    const qint64 user = employee ? nextValue(engine, QStringLiteral("PLRM.UM_SYSUSERSN"), &why) : 0;
    if (user == 0)
        return abort(why);
    const QString display = userName.trimmed().isEmpty() ? name : userName.trimmed();
    if (!engine.execute(
            QStringLiteral("insert into PLRM.UM_EMPLOYEE (EMPLOYEESN, EMPLOYEENAME, DEPARTMENTSN) values "
                           "(%1, %2, %3)")
                .arg(QString::number(employee), literal(display), QString::number(department))))
        return abort(engine.lastError());
    // The login refers to the employee by number and the employee to the department, so the rows
    // are inserted from the department down.
    if (!engine.execute(
            QStringLiteral("insert into PLRM.UM_SYSUSER (SYSUSERSN, LOGINNAME, USERNAME, PASSWORDHASH, "
                           "EMPLOYEESN, VALID_FLAG, CREATED) values (%1, %2, %3, %4, %5, 1, sysdate)")
                .arg(QString::number(user), literal(name), literal(display), literal(hash),
                     QString::number(employee))))
        return abort(engine.lastError());
    if (!engine.commit())
        return fail(engine.lastError());
    if (sysUserSn)
        *sysUserSn = user;
    return true;
}

std::optional<AccountInfo> UserAccounts::find(const QString& login) {
    lastError_.clear();
    QueryResult r;
    DbEngine& engine = service_.engine();
    // The outer joins (+) keep a login whose employee, department or enterprise is absent; the
    // missing columns come back null and the account fields are then 0 or empty. A null VALID_FLAG
    // counts as valid, while values other than 1 hide the login.
    const QString sql =
        QStringLiteral(
            "select u.SYSUSERSN, u.LOGINNAME, u.USERNAME, e.EMPLOYEESN, e.EMPLOYEENAME, "
            "e.CERTIFICATEID, d.DEPARTMENTSN, d.DEPARTMENTNAME, n.ID, n.ENTERPRISENAME "
            "from PLRM.UM_SYSUSER u, PLRM.UM_EMPLOYEE e, PLRM.UM_DEPARTMENT d, PLRM.UM_ENTERPRISE n "
            "where u.LOGINNAME = %1 and nvl(u.VALID_FLAG, 1) = 1 and e.EMPLOYEESN(+) = u.EMPLOYEESN "
            "and d.DEPARTMENTSN(+) = e.DEPARTMENTSN and n.ID(+) = d.ENTERPRISEID")
            .arg(literal(login.trimmed()));
    if (!engine.query(sql, &r)) {
        fail(engine.lastError());
        return std::nullopt;
    }
    if (r.rows.isEmpty()) {
        fail(QStringLiteral("there is no login %1").arg(login));
        return std::nullopt;
    }
    const QVector<QVariant>& row = r.rows.first();
    AccountInfo a;
    a.sysUserSn = row.at(0).toLongLong();
    a.loginName = oravalue::text(row.at(1));
    a.userName = oravalue::text(row.at(2));
    a.employeeSn = row.at(3).toLongLong();
    a.employeeName = oravalue::text(row.at(4));
    a.certificateId = oravalue::text(row.at(5));
    a.departmentSn = row.at(6).toLongLong();
    a.departmentName = oravalue::text(row.at(7));
    a.enterpriseId = oravalue::text(row.at(8));
    a.enterpriseName = oravalue::text(row.at(9));
    return a;
}

std::optional<AccountInfo> UserAccounts::authenticate(const QString& login, const QString& password) {
    std::optional<AccountInfo> account = find(login);
    if (!account)
        return std::nullopt;
    QueryResult r;
    DbEngine& engine = service_.engine();
    // The hash is read separately by SYSUSERSN, so it never travels in AccountInfo.
    if (!engine.query(QStringLiteral("select PASSWORDHASH from PLRM.UM_SYSUSER where SYSUSERSN = %1")
                          .arg(account->sysUserSn),
                      &r) ||
        r.rows.isEmpty()) {
        fail(engine.lastError());
        return std::nullopt;
    }
    if (!PasswordHash::verify(oravalue::text(r.rows.first().first()), password)) {
        fail(QStringLiteral("wrong password for %1").arg(login));
        return std::nullopt;
    }
    return account;
}

bool UserAccounts::setPassword(const QString& login, const QString& password) {
    lastError_.clear();
    const QString hash = hashOf(password);
    if (hash.isEmpty())
        return false;
    QueryResult r;
    DbEngine& engine = service_.engine();
    if (!engine.execute(QStringLiteral("update PLRM.UM_SYSUSER set PASSWORDHASH = %1 where LOGINNAME = %2")
                            .arg(literal(hash), literal(login.trimmed())),
                        &r))
        return fail(engine.lastError());
    // The update shows an unknown login by touching no row. VALID_FLAG is not part of the
    // condition, so a disabled login gets the new password as well, but find still hides it.
    if (r.rowsAffected != 1)
        return fail(QStringLiteral("there is no login %1").arg(login));
    return true;
}
