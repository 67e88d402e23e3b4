// quorlith-admin set-certificate LOGIN [IDENTIFIER]: sets the certificate identifier of the
// login's employee (UM_EMPLOYEE.CERTIFICATEID), which names the signing certificate
// sys/cert/IDENTIFIER.p12 in the program folder; without IDENTIFIER the employee no longer signs.

#include "AdminCommand.h"
#include "AdminDatabase.h"
#include "data/OracleValues.h"
#include "data/TdmBasicService.h"
#include "data/UserAccounts.h"
#include "security/TVqCertificate.h"

#include <QTextStream>

namespace {

// Validates the identifier before the database is opened, then finds the login's employee and
// updates that row. Bad arguments return 2; an unknown login or a database error returns 1.
int run(const AdminContext& ctx) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (ctx.args.isEmpty() || ctx.args.size() > 2) {
        err << "Usage: quorlith-admin [--home DIR] set-certificate LOGIN [IDENTIFIER]\n"
               "IDENTIFIER (letters, digits, - and _) names sys/cert/IDENTIFIER.p12; without it the "
               "certificate is removed from the login's employee.\n";
        return 2;
    }
    // value(1) is empty when IDENTIFIER was left out, and that empty text later selects the
    // removal message.
    const QString identifier = ctx.args.value(1).trimmed();
    // The argument count separates an omitted identifier, which asks for removal, from a given
    // one, which must pass the check.
    if (ctx.args.size() == 2 && !TVqCertificate::IsValidIdentifier(identifier)) {
        err << "quorlith-admin: a certificate identifier holds only letters, digits, - and _\n";
        return 2;
    }
    std::unique_ptr<TdmBasicService> service = admin::openDatabase(ctx, true);
    if (!service)
        return 1;
    UserAccounts accounts(*service);
    const std::optional<AccountInfo> account = accounts.find(ctx.args.first());
    // An employee number of 0 counts as having no employee, so there would be no row to update.
    if (!account || account->employeeSn == 0) {
        err << "quorlith-admin: no login " << ctx.args.first().trimmed() << " with an employee\n";
        return 1;
    }
    QueryResult result;
    // The certificate belongs to the employee row, not to the login, hence the key is the employee
    // number found above. Both placeholders are filled in one arg call, so text inserted for %1 is
    // not searched for %2.
    if (!service->engine().execute(
            QStringLiteral("UPDATE PLRM.UM_EMPLOYEE SET CERTIFICATEID = %1 WHERE "
                           "EMPLOYEESN = %2")
                .arg(oravalue::literal(identifier), QString::number(account->employeeSn)),
            &result)) {
        err << "quorlith-admin: " << service->engine().lastError() << "\n";
        return 1;
    }
    if (identifier.isEmpty())
        out << "the employee of " << account->loginName << " has no certificate now\n";
    else
        out << "the employee of " << account->loginName << " signs with sys/cert/" << identifier << ".p12\n";
    return 0;
}

} // namespace

static AdminCommand setCertificate(QStringLiteral("set-certificate"),
                                   QStringLiteral("set the signing certificate of a login's employee"), run);
