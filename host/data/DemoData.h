#pragma once

#include <QString>

class TdmBasicService;

// A small demonstration data set: one developer enterprise (active developer row, rights, and a
// login when one is asked for), a community with two buildings of six floors and two units per
// floor, their history copies in the schema his, and one sales agency with its enterprise.
struct DemoKeys {
    QString enterpriseId;
    qint64 developerSn = 0; // CQJY_KFS.CQJY_KFSSN
    QString communityId;
    qint64 buildingSn[2] = {0, 0};
    int unitsPerBuilding = 0;
    QString agencyEnterpriseId;
    qint64 agentSn = 0;
    qint64 sysUserSn = 0; // 0 without a login
};

namespace DemoData {

inline QString enterpriseName() {
    return QStringLiteral("示范房地产开发有限公司");
}

// Loads the demo into an installed database in one batch. With a login name, that login (and
// its password) is created for the developer enterprise. False with the reason, and nothing
// stored, when the demo is there already or a statement fails.
bool load(TdmBasicService& service, const QString& login, const QString& password, DemoKeys* keys,
          QString* error);

} // namespace DemoData
