// quorlith-admin demo [LOGIN]: loads a small demo: one developer enterprise with a login (default
// "demo"; the password is read from standard input), a community with two buildings and their
// units, and one sales agency with a login of its own (LOGIN followed by "-agency", same password).

#include "AdminCommand.h"
#include "AdminDatabase.h"
#include "data/DemoData.h"
#include "data/TdmBasicService.h"
#include "data/UserAccounts.h"

#include <QTextStream>

namespace {

int run(const AdminContext& ctx) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (ctx.args.size() > 1) {
        err << "Usage: quorlith-admin [--home DIR] demo [LOGIN]\n";
        return 2;
    }
    const QString login = ctx.args.value(0, QStringLiteral("demo"));
    std::unique_ptr<TdmBasicService> service = admin::openDatabase(ctx, false);
    if (!service)
        return 1;
    const QString password = admin::readPassword(QStringLiteral("Password for %1: ").arg(login));
    if (password.isEmpty())
        return 1;
    DemoKeys keys;
    QString error;
    if (!DemoData::load(*service, login, password, &keys, &error)) {
        err << "quorlith-admin: the demo was not loaded: " << error << "\n";
        return 1;
    }
    // A building registered under a second community, to take over into 示范花园 (楼盘资料).
    QStringList secondBuildings;
    if (!DemoData::addCommunity(*service, keys, QStringLiteral("示范花园二期"), {QStringLiteral("9栋")},
                                &secondBuildings, &error)) {
        err << "quorlith-admin: the second community was not loaded: " << error << "\n";
        return 1;
    }
    const QString agencyLogin = login + QStringLiteral("-agency");
    UserAccounts accounts(*service);
    if (!accounts.createUser(agencyLogin, password, keys.agencyEnterpriseId, QStringLiteral("示范经纪人"))) {
        err << "quorlith-admin: the agency's login was not created: " << accounts.lastError() << "\n";
        return 1;
    }
    out << "developer " << DemoData::enterpriseName() << " (enterprise " << keys.enterpriseId
        << ", developer " << keys.developerSn << "), login " << login << "\n"
        << "community 示范花园 (" << keys.communityId << ") with the buildings " << keys.buildingSn.value(0)
        << " and " << keys.buildingSn.value(1) << ", " << keys.unitsPerBuilding << " units each\n"
        << "community 示范花园二期 with the building 9栋 (" << secondBuildings.value(0) << ")\n"
        << "drawn-up permit applications 示范花园三期 (" << keys.permitApplicationSn.value(0) << ", over 3栋 "
        << keys.permitBuildingSn.value(0) << ") and 示范花园四期 (" << keys.permitApplicationSn.value(1)
        << ", over 4栋 " << keys.permitBuildingSn.value(1) << ")\n"
        << "sales agency 示范房地产经纪有限公司 (agent " << keys.agentSn << "), login " << agencyLogin
        << "\n";
    return 0;
}

} // namespace

static AdminCommand demo(QStringLiteral("demo"),
                         QStringLiteral("load a small demo data set (password on stdin)"), run);
