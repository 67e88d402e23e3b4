#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class TdmBasicService;

// What a loaded developer (and, for the demo, its agency) is known by.
struct DemoKeys {
    QString enterpriseId;
    QString enterpriseName;
    qint64 developerSn = 0; // CQJY_KFS.CQJY_KFSSN
    QString communityId;
    QString communityName;
    QStringList moreCommunityIds; // those of DeveloperSpec::moreCommunities, in their order
    QVector<qint64> buildingSn;
    int unitsPerBuilding = 0;
    QString agencyEnterpriseId;
    qint64 agentSn = 0;
    qint64 sysUserSn = 0; // the enterprise's user; 0 when none was made
    QString login;
    QStringList surveyorIds; // the demo's surveying companies (UM_ENTERPRISE.ID)
    qint64 commissionSn = 0; // the demo login's valid surveying commission and its project; 0 when none
    qint64 measuredCommissionSn = 0; // the same for the measured result (商品房实测); 0 when none
    // The demo's drawn-up pre-sale permit applications (status -6), over 3栋 and 4栋 of the
    // community, and those buildings; empty for a developer loaded alone.
    QStringList permitApplicationSn;
    QVector<qint64> permitBuildingSn;
    // The demo's one issued permit (valid two years from loading, 8栋 with free units), which
    // later work uses as the permit in force; 0 for a developer loaded alone.
    qint64 issuedPermitSn = 0;
    qint64 issuedBuildingSn = 0;
    // The two relocation units (SELF_OWN_FLAG 2) of that building, its top floor; the first has a
    // registered buyer (CQDJ_HQF).
    QVector<qint64> relocationUnitSn;
    // A second building of that permit (9栋) with free units and one common part, ready for an
    // initial registration; its rooms are those of the surveyed 1栋 less the last, plus one.
    qint64 registrationReadyBuildingSn = 0;
    // On that permit: its units in order; a drawn-up and a filed sale contract (keys "-n") of the
    // first two units, the building's approved sample request and a submitted deposit contract
    // reserving the third unit; the building is assigned to the demo agency.
    QVector<qint64> issuedUnitSn;
    QStringList contractSn; // drawn-up, filed
    QString sampleSn;
    qint64 depositSn = 0;

    // The unit of 8栋 ready for a transfer application (a filed contract to two buyers, confirmed
    // rights from an issued initial registration) and its contract number; 0 and empty without it.
    qint64 transferUnitSn = 0;
    QString transferContractNo;
    // The demo's two drawn-up initial-registration applications (status -6) over buildings 5栋 and
    // 6栋 of their own, each holding every unit of its building; empty for a developer loaded alone.
    QStringList registrationApplicationSn;
    QVector<qint64> registrationBuildingSn;
};

// One developer enterprise as the demo and the tests build it: its enterprise row, an active
// developer row with a reserved registration number, its rights, a community with buildings of
// `floors` floors and `unitsPerFloor` units a floor, and their history copies in the schema his.
struct DeveloperSpec {
    QString enterpriseName;
    QString communityName;
    QString position; // the community's location; the buildings lie there too
    int buildings = 2;
    int floors = 6;
    int unitsPerFloor = 2;
    QStringList moreCommunities; // further communities of the developer, without buildings
    QString login;               // with a login name, a user of the enterprise is made too
    QString password;            // its password; empty: the user cannot log in (fixtures)
};

namespace DemoData {

inline QString enterpriseName() {
    return QStringLiteral("示范房地产开发有限公司");
}

// The demo's developer: 示范花园 with two buildings of six floors and two units a floor.
DeveloperSpec demoDeveloper();

// Loads one developer in one batch. False with the reason, and nothing stored, when a developer of
// that enterprise name exists already or a statement fails.
bool loadDeveloper(TdmBasicService& service, const DeveloperSpec& spec, DemoKeys* keys, QString* error);

// A further community of a loaded developer with these buildings (two floors, two units a floor),
// in one batch; their keys in `buildingKeys`. False with the reason, and nothing stored, when a
// statement fails.
bool addCommunity(TdmBasicService& service, const DemoKeys& keys, const QString& name,
                  const QStringList& buildings, QStringList* buildingKeys, QString* error);

// Loads the demo: the demo developer (with that login and password when a login name is given),
// one sales agency with its enterprise, two surveying companies and, with a login, two valid
// surveying commissions of that user with their delivered projects, one predicted (商品房预测) and one
// measured (商品房实测), each accepted, with the surveyed buildings and units of the community and a
// floor plan of the first unit, and two drawn-up pre-sale permit applications over new buildings
// 3栋 and 4栋 of the community (two floors, two units a floor), each with a fund account, and two
// drawn-up initial-registration applications over 5栋 and 6栋 (the same shape), and the contracts
// on the issued permit (see DemoKeys::contractSn), unless `extent` leaves them out. False with
// the reason when the
// demo is there already or a statement fails; nothing is stored then, but for the login and the
// commission, which follow the main batch and fail after it.
enum class DemoExtent { Everything, WithoutApplications };
bool load(TdmBasicService& service, const QString& login, const QString& password, DemoKeys* keys,
          QString* error, DemoExtent extent = DemoExtent::Everything);

// The drawn-up permit and initial-registration applications of the demo (see load), for a demo
// loaded without them, in
// one batch; their keys go into `keys`. False with the reason, and nothing stored, when a
// statement fails.
bool addPermitApplications(TdmBasicService& service, DemoKeys& keys, QString* error);

// The contracts of the demo on its issued permit (see DemoKeys::contractSn), for a demo loaded
// with addPermitApplications, in one batch. False with the reason, and nothing stored, when a
// statement fails.
bool addContracts(TdmBasicService& service, DemoKeys& keys, QString* error);

} // namespace DemoData
