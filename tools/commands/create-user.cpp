// quorlith-admin create-user LOGIN ENTERPRISE [NAME]: creates a login for an enterprise (its id
// or its exact name). The password is read from standard input and stored only as an Argon2id
// hash.

#include "AdminCommand.h"
#include "AdminDatabase.h"
#include "data/OracleValues.h"
#include "data/TdmBasicService.h"
#include "data/UserAccounts.h"

#include <QTextStream>

namespace {

// Resolves the enterprise before asking for the password, so a wrong name fails before anything is
// typed. Returns 2 for wrong usage, 1 for a failure that has been reported, and 0 once the login
// exists.
int run(const AdminContext& ctx) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (ctx.args.size() < 2 || ctx.args.size() > 3) {
        err << "Usage: quorlith-admin [--home DIR] create-user LOGIN ENTERPRISE [NAME]\n"
               "ENTERPRISE is the id or the name of an enterprise; the password is read from standard "
               "input.\n";
        return 2;
    }
    std::unique_ptr<TdmBasicService> service = admin::openDatabase(ctx, true);
    if (!service)
        return 1;
    const QString wanted = ctx.args.at(1).trimmed();
    QueryResult found;
    // The same literal fills both %1 places. ID is compared as text, so the argument may be a name
    // as well as a number.
    if (!service->engine().query(QStringLiteral("select ID from PLRM.UM_ENTERPRISE where to_char(ID) = %1 or "
                                                "ENTERPRISENAME = %1")
                                     .arg(oravalue::literal(wanted)),
                                 &found)) {
        err << "quorlith-admin: " << service->engine().lastError() << "\n";
        return 1;
    }
    // Exactly one match is required. Two enterprises with the same name, or one whose name equals
    // another's id, give two rows and stop the command instead of picking one.
    if (found.rows.size() != 1) {
        err << "quorlith-admin: " << (found.rows.isEmpty() ? "no" : "more than one")
            << " enterprise is called " << wanted << "\n";
        return 1;
    }
    const QString enterprise = oravalue::text(found.rows.first().first());
    const QString password = admin::readPassword(QStringLiteral("Password for %1: ").arg(ctx.args.first()));
    // readPassword has already printed the reason.
    if (password.isEmpty())
        return 1;
    UserAccounts accounts(*service);
    qint64 user = 0;
    // Without NAME, args.value(2) yields an empty string rather than failing on the index.
    if (!accounts.createUser(ctx.args.first(), password, enterprise, ctx.args.value(2), &user)) {
        err << "quorlith-admin: " << accounts.lastError() << "\n";
        return 1;
    }
    out << "created the login " << ctx.args.first().trimmed() << " (user " << user << ") for the enterprise "
        << enterprise << "\n";
    return 0;
}

} // namespace

static AdminCommand createUser(QStringLiteral("create-user"),
                               QStringLiteral("create a login for an enterprise (password on stdin)"), run);
