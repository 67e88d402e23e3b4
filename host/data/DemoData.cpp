/*
 * Builds demonstration records as Oracle SQL texts and stores them through the data service. The
 * compose functions draw keys from sequences, append statements to a batch and note the keys in a
 * DemoKeys; the tables change only when ExecBatch runs the batch. load and loadDeveloper first
 * check that the enterprise name is free, then compose, store the history copies and the main
 * batch, and create the user; load ends with the survey commissions, which need that user. The add
 * functions extend data loaded earlier and depend on its keys. A reserved registration number is
 * given back when composing or storing fails.
 */
#include "DemoData.h"

#include "OracleValues.h"
#include "TdmBasicService.h"
#include "UserAccounts.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

using oravalue::literal;

namespace {

// The building area and inner area of a register unit. The shared area is their difference, 89.5 -
// 75.25 = 14.25, and a building's totals are these figures times its number of units, so changing
// one here keeps units, buildings and contracts in step.
constexpr double kUnitArea = 89.5;
constexpr double kInnerArea = 75.25;
// The numbering rule for the developer's registration number. Reserving it in composeDeveloper and
// giving it back in release and store must name the same rule, so all three use this constant.
const QString kRegistrationRule = QStringLiteral("系统保留开发商登记号");

QString num(qint64 n) {
    return QString::number(n);
}

// Draws the next value of a sequence, or returns 0 with the reason in `error`, which must not be
// null. Callers treat 0 as "no key" and chain their draws, so the first failure skips the later
// ones and its reason survives. The query replaces the rows in the service's QueryDataSet, so a
// caller still reading a result must copy it first.
qint64 nextValue(TdmBasicService& service, const QString& sequence, QString* error) {
    if (!service.GetData(QStringLiteral("select %1.nextval id from dual").arg(sequence)) ||
        service.QueryDataSet()->IsEmpty()) {
        *error = service.lastError();
        return 0;
    }
    return service.QueryDataSet()->FieldByName(QStringLiteral("id")).AsInteger();
}

// Every value goes in with one arg() call, so a text holding "%1" stays what it is.
QString buildingInsert(const QString& table, qint64 sn, const QString& number, qint64 developer,
                       const QString& location, const DeveloperSpec& spec, bool history) {
    // The unit count and both area totals come from the shape in `spec`: 2 floors of 2 units give
    // 4 units, 4 * 89.5 = 358 building area and 4 * 75.25 = 301 inner area. The caller must insert
    // just as many units for the figures to agree.
    const int units = spec.floors * spec.unitsPerFloor;
    // The history table takes one more column, CQJY_YSXKZID. %2 adds its name and %11 its null
    // value, both under the same `history` test, so the column and value lists stay equally long.
    // The building starts with ZX_FLAG_SPF 1 and QQ_FLAG 0; callers that need another state append
    // an update after this insert.
    return QStringLiteral(
               "insert into %1 (CQJY_SPFSN, ID, CLASS, UPDATECOUNT, SPFDH, SPFCS, FWZTS, SPFFWTS, "
               "ZX_FLAG_SPF, QQ_FLAG, CQJY_KFSSN, CQJY_KFSCLASS, CQJY_KFSID, XMZL_SPF, JZJG, FWYT_SPF, "
               "JZZMJ, TNJZMJ, JGNY, HAVE_DT_FLAG%2) values (%3, %3, 'TCQJY_SPFDAO', 1, %4, %5, %6, %6, "
               "1, 0, %7, 'TCQJY_KFSDAO', %7, %8, '钢混', '住宅', %9, %10, '2024-06', 1%11)")
        .arg(table, history ? QStringLiteral(", CQJY_YSXKZID") : QString(), num(sn), literal(number),
             num(spec.floors), num(units), num(developer), literal(location),
             oravalue::numberText(units * kUnitArea), oravalue::numberText(units * kInnerArea),
             history ? QStringLiteral(", null") : QString());
}

// Builds the insert of one unit, used for the main table and its history copy alike. The unit
// starts with ZX_FLAG_FWFHB 1 and the other flags 0, and callers move it to another state with a
// later update. `number` is the door within the floor, such as "01", while `location` is the full
// address text.
QString unitInsert(const QString& table, qint64 sn, qint64 building, qint64 developer, int floor,
                   const QString& number, const QString& location) {
    // The floor goes in twice, as a number for ZRC and as quoted text for DISPLAYLAYER. The three
    // areas are also used twice, so the YC columns equal the plain ones. The price 6800 is the one
    // composeContracts multiplies by the area.
    return QStringLiteral(
               "insert into %1 (CQJY_FWFHSN, ID, CLASS, UPDATECOUNT, CQJY_SPFSN, CQJY_SPFSN_FWFHB, "
               "CQJY_KFSSN_FWFHB, ZRC, DISPLAYLAYER, FH, FH_PREFIX, FH_POSTFIX, FWZL_FWFHB, FWYT_FWFHB, "
               "FWHXJG, JZMJ_FWFHB, TNMJ_FWFHB, FTMJ_FWFHB, YCJZMJ_FWFHB, YCTNMJ_FWFHB, YCFTMJ_FWFHB, "
               "SELL_AVG_PRICE, ZX_FLAG_FWFHB, QQ_FLAG_FWFHB, CF_FLAG_FWFHB, JZ_FLAG, YSHTBA_FLAG, "
               "SELF_OWN_FLAG, YG_FLAG) values (%2, %2, 'TCQJY_FWFHBDAO', 1, %3, %3, %4, %5, %6, %7, '', '', "
               "%8, '住宅', '三室两厅', %9, %10, %11, %9, %10, %11, 6800, 1, 0, 0, 0, 0, 0, 0)")
        .arg(table, num(sn), num(building), num(developer), num(floor), literal(QString::number(floor)),
             literal(number), literal(location), oravalue::numberText(kUnitArea),
             oravalue::numberText(kInnerArea), oravalue::numberText(kUnitArea - kInnerArea));
}

// Builds the row that ties a child record to its parent in a link table. The row's ID is the
// child's own key, so no further key is drawn; linking the same child twice in one table would
// therefore repeat the ID. Both keys must be positive numbers already drawn, because negative keys
// are handled as text elsewhere.
QString link(const QString& table, qint64 parent, const QString& parentClass, qint64 child,
             const QString& childClass) {
    return QStringLiteral(
               "insert into %1 (ID, PARENTCLASS, PARENTID, CHILDCLASS, CHILDID, SEQUENCENO) values (%2, "
               "%3, %4, %5, %2, 1)")
        .arg(table, num(child), literal(parentClass), num(parent), literal(childClass));
}

// Builds the insert of a community that belongs to the developer `developer`. The developer is
// named by class and key together, CQJY_KFSCLASS and CQJY_KFSID, so the class text here must stay
// the one composeDeveloper writes into the developer's row.
QString communityInsert(qint64 id, const QString& position, const QString& name, qint64 developer) {
    return QStringLiteral(
               "insert into PLRM.CQJY_COMMUNITY (ID, CLASS, UPDATECOUNT, PROJECTPOSITION, COMMUNITYNAME, "
               "PROPERTYMANAGEMENT, CQJY_KFSCLASS, CQJY_KFSID, ZX_FLAG_COMMUNITY) values (%1, "
               "'TCQJY_COMMUNITYDAO', 1, %2, %3, '示范物业服务有限公司', 'TCQJY_KFSDAO', %4, 1)")
        .arg(num(id), literal(position), literal(name), num(developer));
}

// The statements of one load: the main batch, the history copies and the number reserved for it.
struct Load {
    // Run in order by ExecBatch, so an update must be added after the insert of the row it
    // changes.
    StringArray batch;
    // Run on the history writer's connection, where an unqualified table name means the history
    // schema. Its statements therefore name CQJY_SPF and CQJY_FWFHB without the PLRM prefix.
    StringArray history;
    // The number held for the developer, or empty when none is held, as in addCommunity.
    QString registration;
};

// A load that stops before it is stored gives its registration number back.
bool release(TdmBasicService& service, Load& load) {
    if (!load.registration.isEmpty())
        service.UserManagerService()->ReleaseReservedNumber(kRegistrationRule, load.registration);
    // Clearing the field makes a second call harmless, since the number is then no longer held.
    // The result is false in either case, so that a failing caller can write `return
    // release(service, load)`.
    load.registration.clear();
    return false;
}

// One building of a community with its units, links and history copies; its key, or 0 when no key
// could be drawn.
qint64 composeBuilding(TdmBasicService& service, Load& load, const DemoKeys& k, const DeveloperSpec& spec,
                       qint64 community, const QString& number, const QString& location, int floors,
                       int unitsPerFloor, QString* why) {
    // The size arguments replace those of `spec`, so that buildingInsert counts the same floors
    // and units that the loops below insert.
    DeveloperSpec shape = spec;
    shape.floors = floors;
    shape.unitsPerFloor = unitsPerFloor;
    const qint64 building = nextValue(service, QStringLiteral("PLRM.CQJY_SPFSN"), why);
    // A failed draw, here or for a unit below, leaves the statements added so far in `load`. The
    // caller must then drop the whole load and not store it.
    if (!building)
        return 0;
    load.batch.Add(buildingInsert(QStringLiteral("PLRM.CQJY_SPF"), building, number, k.developerSn, location,
                                  shape, false));
    // The history copy has the same key and values as the main row, so the two can be matched by
    // key. Links to communities and units are written to the main database only.
    load.history.Add(
        buildingInsert(QStringLiteral("CQJY_SPF"), building, number, k.developerSn, location, shape, true));
    load.batch.Add(link(QStringLiteral("PLRM.CQJY_COMMUNITY_SPF"), community,
                        QStringLiteral("TCQJY_COMMUNITYDAO"), building, QStringLiteral("TCQJY_SPFDAO")));
    for (int floor = 1; floor <= floors; ++floor) {
        for (int u = 1; u <= unitsPerFloor; ++u) {
            const qint64 unit = nextValue(service, QStringLiteral("PLRM.CQJY_FWFHSN"), why);
            if (!unit)
                return 0;
            // Pads the door to two digits, so unit 1 is "01" and unit 12 is "12". With the floor
            // in front, floor 1 and unit 1 read "101", and the full location ends in "1栋101".
            const QString fh = QStringLiteral("%1").arg(u, 2, 10, QLatin1Char('0'));
            const QString unitLocation = location + number + QString::number(floor) + fh;
            load.batch.Add(unitInsert(QStringLiteral("PLRM.CQJY_FWFHB"), unit, building, k.developerSn, floor,
                                      fh, unitLocation));
            load.batch.Add(link(QStringLiteral("PLRM.CQJY_SPF_FWFHB"), building,
                                QStringLiteral("TCQJY_SPFDAO"), unit, QStringLiteral("TCQJY_FWFHBDAO")));
            load.history.Add(unitInsert(QStringLiteral("CQJY_FWFHB"), unit, building, k.developerSn, floor,
                                        fh, unitLocation));
        }
    }
    return building;
}

// Composes the developer's enterprise, register row, rights, communities and buildings, and fills
// `k` with their keys. Nothing is stored here. On failure it returns false with no registration
// number left reserved; on success the number stays in `load`, and the caller must pass the load
// to store or release.
bool composeDeveloper(TdmBasicService& service, const DeveloperSpec& spec, Load& load, DemoKeys& k,
                      QString* why) {
    // The three keys are drawn in a chain: a failed draw makes the following ones 0 without
    // running them, so testing `community` alone covers all three.
    const qint64 enterprise = nextValue(service, QStringLiteral("PLRM.UM_GERSN"), why);
    k.developerSn = enterprise ? nextValue(service, QStringLiteral("PLRM.CQJY_KFSSN"), why) : 0;
    const qint64 community =
        k.developerSn ? nextValue(service, QStringLiteral("PLRM.CQJY_COMMUNITYSN"), why) : 0;
    if (!community)
        return false;
    k.enterpriseId = num(enterprise);
    k.enterpriseName = spec.enterpriseName;
    k.communityId = num(community);
    k.communityName = spec.communityName;
    k.unitsPerBuilding = spec.floors * spec.unitsPerFloor;
    // Reserved only after the first three keys are drawn, so a failure up to this point has
    // nothing to give back. From here on each failing path has to go through release.
    load.registration = service.UserManagerService()->NextReservedNumber(0, kRegistrationRule);
    // An empty number means that none could be reserved, and plain false is enough because nothing
    // is held.
    if (load.registration.isEmpty()) {
        *why = service.UserManagerService()->lastError();
        return false;
    }

    load.batch.Add(
        QStringLiteral(
            "insert into PLRM.UM_ENTERPRISE (CLASS, ID, UPDATECOUNT, ENTERPRISENAME, FRDB, ADDRESS, TEL, "
            "ENTERPRISETYPE, LINKMAN, REG_DATE, QYXZ, VALID) values ('TEnterpriseDAO', %1, 1, %2, '张示范', "
            "%3, '0000-12345678', '房地产开发企业', '李联系', to_date('2010-05-18', 'yyyy-mm-dd'), "
            "'有限责任公司', 1)")
            .arg(num(enterprise), literal(spec.enterpriseName), literal(spec.position)));
    // ENTERPRISESN ties the developer's register row to the enterprise inserted just before, and
    // KFSDJH receives the reserved registration number. Name and address are the same texts in
    // both rows.
    load.batch.Add(
        QStringLiteral(
            "insert into PLRM.CQJY_KFS (CQJY_KFSSN, ID, CLASS, UPDATECOUNT, KFSNAME, QYDZ, FRDB, QYXZ, ZZDJ, "
            "LXR, LXDH, KFSDJH, ZX_FLAG_KFS, ENTERPRISESN, WORK_ADDRESS, DJ_DATE_KFS) values (%1, %1, "
            "'TCQJY_KFSDAO', 1, %2, %3, '张示范', '有限责任公司', '二级', '李联系', '0000-12345678', %4, 1, "
            "%5, %3, to_date('2010-05-18', 'yyyy-mm-dd'))")
            .arg(num(k.developerSn), literal(spec.enterpriseName), literal(spec.position),
                 literal(load.registration), num(enterprise)));
    // Adds one row for each right that the enterprise gets. The names are UTF-8 char literals, so
    // they go through fromUtf8; converting them as Latin-1 would store garbled names.
    for (const char* right :
         {"开发商资料管理", "项目登记", "预售许可申请", "初始登记申请", "合同备案", "转移登记申请"})
        load.batch.Add(QStringLiteral("insert into PLRM.UM_RIGHT (ENTERPRISEID, RIGHTNAME) values (%1, %2)")
                           .arg(num(enterprise), literal(QString::fromUtf8(right))));
    load.batch.Add(communityInsert(community, spec.position, spec.communityName, k.developerSn));
    // The further communities are numbered from 2, because the main one stands at the plain
    // position: for a position ending in "1号", the first of them ends in "1号2号". They get a row
    // and a key but no buildings.
    for (qsizetype i = 0; i < spec.moreCommunities.size(); ++i) {
        const qint64 more = nextValue(service, QStringLiteral("PLRM.CQJY_COMMUNITYSN"), why);
        if (!more)
            return release(service, load);
        k.moreCommunityIds.append(num(more));
        load.batch.Add(communityInsert(more, spec.position + QString::number(i + 2) + QStringLiteral("号"),
                                       spec.moreCommunities.at(i), k.developerSn));
    }
    const QString location = spec.position + spec.communityName;
    for (int b = 0; b < spec.buildings; ++b) {
        // Buildings are numbered from 1, so `b` = 0 gives "1栋". The compose functions for
        // applications and permits use fixed numbers from "3栋" upwards in the same community, so a
        // spec with three or more buildings would repeat some of them.
        const qint64 building =
            composeBuilding(service, load, k, spec, community, QStringLiteral("%1栋").arg(b + 1), location,
                            spec.floors, spec.unitsPerFloor, why);
        if (!building)
            return release(service, load);
        // The order of this list matters: addProject works out the number of a building again from
        // its index, with index 0 as "1栋".
        k.buildingSn.append(building);
    }
    return true;
}

// Adds the estate agency, as an enterprise and as an agent row tied to it. There is no return
// value: a failed draw leaves k.agentSn at 0 and adds no statement, and load tests that key before
// it goes on.
void composeAgency(TdmBasicService& service, Load& load, DemoKeys& k, QString* why) {
    const qint64 enterprise = nextValue(service, QStringLiteral("PLRM.UM_GERSN"), why);
    k.agentSn = enterprise ? nextValue(service, QStringLiteral("PLRM.CQJY_AGENTSN"), why) : 0;
    if (!k.agentSn)
        return;
    // Set only once both keys exist, so an agency enterprise is not recorded without its agent.
    k.agencyEnterpriseId = num(enterprise);
    load.batch.Add(
        QStringLiteral(
            "insert into PLRM.UM_ENTERPRISE (CLASS, ID, UPDATECOUNT, ENTERPRISENAME, ADDRESS, TEL, "
            "ENTERPRISETYPE, VALID) values ('TEnterpriseDAO', %1, 1, '示范房地产经纪有限公司', "
            "'示范区示范路8号', '0000-87654321', '房地产经纪机构', 1)")
            .arg(num(enterprise)));
    load.batch.Add(
        QStringLiteral(
            "insert into PLRM.CQJY_AGENT (AGENTSN, ID, CLASS, UPDATECOUNT, AGENTNAME, ENTERPRISESN, "
            "VALID_FLAG, ADDRESS, PHONE, POSTCODE, BZLICENCE, LEGALPERSON) values (%1, %1, "
            "'TCQJY_AGENTDAO', 1, '示范房地产经纪有限公司', %2, 1, '示范区示范路8号', "
            "'0000-87654321', '100000', 'JJ-0001', '王经纪')")
            .arg(num(k.agentSn), num(enterprise)));
}

// Adds the two surveying companies. A failed draw ends the loop early, so load recognises success
// by surveyorIds holding 2 entries. The first of them is the company that addProject commissions.
void composeSurveyors(TdmBasicService& service, Load& load, DemoKeys& k, QString* why) {
    const char* names[] = {"示范房产测绘有限公司", "示范测绘研究院"};
    for (const char* name : names) {
        const qint64 enterprise = nextValue(service, QStringLiteral("PLRM.UM_GERSN"), why);
        if (!enterprise)
            return;
        k.surveyorIds.append(num(enterprise));
        load.batch.Add(
            QStringLiteral("insert into PLRM.UM_ENTERPRISE (CLASS, ID, UPDATECOUNT, ENTERPRISENAME, "
                           "ADDRESS, ENTERPRISETYPE, VALID) values ('TEnterpriseDAO', %1, 1, %2, "
                           "'示范区测绘路3号', '房地产测绘公司', 1)")
                .arg(num(enterprise), literal(QString::fromUtf8(name))));
    }
}

// Two pre-sale permit applications as the wizard leaves them drawn up (-6), each over a new
// building of the community (bound to it, -1) whose units are in registration (-2), with its
// request row and one fund account. Keys are negative, as the wizard's are.
bool composePermitApplications(TdmBasicService& service, StringArray& batch, DemoKeys& k,
                               const DeveloperSpec& spec, QString* why) {
    // The community and the developer come from the keys of an earlier step, so composeDeveloper
    // must have filled `k`, or the caller must pass the keys of loaded data.
    const QString community = k.communityId;
    const QString location = spec.position + spec.communityName;
    // Each new building has 2 floors of 2 units whatever the size in `spec`, so buildingInsert
    // counts 4 units and the loops below add 4.
    DeveloperSpec shape = spec;
    shape.floors = 2;
    shape.unitsPerFloor = 2;
    const struct {
        const char* building;
        const char* project;
        const char* bank;
    } applications[] = {{"3栋", "示范花园三期", "示范银行示范路支行"},
                        {"4栋", "示范花园四期", "示范银行滨江支行"}};
    for (const auto& a : applications) {
        // The draws are chained, so `account` is 0 when one of the three failed, and nothing has
        // been added for this application yet.
        const qint64 permit = nextValue(service, QStringLiteral("PLRM.CQJY_YSXKZSN"), why);
        const qint64 building = permit ? nextValue(service, QStringLiteral("PLRM.CQJY_SPFSN"), why) : 0;
        const qint64 account =
            building ? nextValue(service, QStringLiteral("PLRM.CQJY_PRESALEACCOUNTSN"), why) : 0;
        if (!account)
            return false;
        // The negative key is kept as text: a drawn value of 57 becomes "-57". It goes into the
        // statements unquoted, as a number, and the same text ends up in permitApplicationSn.
        // Building and unit keys stay positive.
        const QString key = QStringLiteral("-%1").arg(permit);
        const QString accountKey = QStringLiteral("-%1").arg(account);
        const QString number = QString::fromUtf8(a.building);
        batch.Add(QStringLiteral(
                      "insert into PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, ID, CLASS, UPDATECOUNT, XF_FLAG_YSXKZ, "
                      "XMMC, XMZL, ZX_FLAG_YSXKZ, CQJY_KFSSN, PROJECTTYPE, CQJY_COMMUNITYCLASS, "
                      "CQJY_COMMUNITYID) values (%1, %1, 'TCQJY_YSXKZDAO', 1, 0, %2, %3, -6, %4, '预售项目', "
                      "'TCQJY_COMMUNITYDAO', %5)")
                      .arg(key, literal(QString::fromUtf8(a.project)), literal(location + number),
                           num(k.developerSn), community));
        batch.Add(QStringLiteral("insert into PLRM.CQJY_YSXKZ_REQUEST (CQJY_YSXKZSN, REQUEST_DATE, "
                                 "REQUEST_STATUS) values (%1, to_date('2024-07-01', 'yyyy-mm-dd'), 1)")
                      .arg(key));
        // buildingInsert writes ZX_FLAG_SPF 1 and the update after it turns that into -1, the
        // bound state. In the opposite order the update would find no row and the building would
        // look free.
        batch.Add(buildingInsert(QStringLiteral("PLRM.CQJY_SPF"), building, number, k.developerSn, location,
                                 shape, false));
        batch.Add(QStringLiteral("update PLRM.CQJY_SPF set ZX_FLAG_SPF = -1 where CQJY_SPFSN = %1")
                      .arg(num(building)));
        batch.Add(link(QStringLiteral("PLRM.CQJY_COMMUNITY_SPF"), community.toLongLong(),
                       QStringLiteral("TCQJY_COMMUNITYDAO"), building, QStringLiteral("TCQJY_SPFDAO")));
        // This row also carries the building and the permit in columns of their own, CQJY_SPFSN
        // and CQJY_YSXKZSN, which link() does not fill. The parent is the negative permit key, the
        // child the positive building key.
        batch.Add(QStringLiteral("insert into PLRM.CQJY_YSXKZ_SPF (ID, PARENTCLASS, PARENTID, CHILDCLASS, "
                                 "CHILDID, SEQUENCENO, CQJY_SPFSN, CQJY_YSXKZSN) values (%1, "
                                 "'TCQJY_YSXKZDAO', %2, 'TCQJY_SPFDAO', %1, 1, %1, %2)")
                      .arg(num(building), key));
        for (int floor = 1; floor <= shape.floors; ++floor) {
            for (int u = 1; u <= shape.unitsPerFloor; ++u) {
                const qint64 unit = nextValue(service, QStringLiteral("PLRM.CQJY_FWFHSN"), why);
                if (!unit)
                    return false;
                const QString fh = QStringLiteral("%1").arg(u, 2, 10, QLatin1Char('0'));
                batch.Add(unitInsert(QStringLiteral("PLRM.CQJY_FWFHB"), unit, building, k.developerSn, floor,
                                     fh, location + number + QString::number(floor) + fh));
                batch.Add(link(QStringLiteral("PLRM.CQJY_SPF_FWFHB"), building,
                               QStringLiteral("TCQJY_SPFDAO"), unit, QStringLiteral("TCQJY_FWFHBDAO")));
            }
        }
        // Comes after the loops because it selects by building: one statement moves the 4 units
        // inserted above to -2, and a unit added later would keep the 1 from unitInsert.
        batch.Add(QStringLiteral("update PLRM.CQJY_FWFHB set ZX_FLAG_FWFHB = -2 where CQJY_SPFSN = %1")
                      .arg(num(building)));
        // The account number is "6222" followed by the drawn key padded to 8 digits, so key 57
        // gives 622200000057. Different keys thus give different account numbers without a further
        // draw. The row names its permit by the negative key.
        batch.Add(QStringLiteral("insert into PLRM.CQJY_PRESALEACCOUNT (ID, ZX_FLAG, CQJY_YSXKZSN, ACCOUNT, "
                                 "ACCOUNTNAME, BANKNAME, CLASS, UPDATECOUNT) values (%1, 1, %2, %3, %4, %5, "
                                 "'TCQJY_PRESALEACCOUNTDAO', 1)")
                      .arg(accountKey, key,
                           literal(QStringLiteral("6222%1").arg(account, 8, 10, QLatin1Char('0'))),
                           literal(spec.enterpriseName), literal(QString::fromUtf8(a.bank))));
        // Both ends of this link have negative keys, and the row's ID is the account's key again.
        batch.Add(QStringLiteral("insert into PLRM.CQJY_YSXKZ_PRESALEACCOUNT (ID, PARENTCLASS, PARENTID, "
                                 "CHILDCLASS, CHILDID, SEQUENCENO) values (%1, 'TCQJY_YSXKZDAO', %2, "
                                 "'TCQJY_PRESALEACCOUNTDAO', %1, 1)")
                      .arg(accountKey, key));
        k.permitApplicationSn.append(key);
        k.permitBuildingSn.append(building);
    }
    return true;
}

// The demo's unit ready for a transfer application: sold on a filed contract to two buyers, its
// rights confirmed by an issued initial registration that also gives its boundaries and walls.
bool composeTransferUnit(TdmBasicService& service, StringArray& batch, DemoKeys& k, qint64 unit,
                         const QString& location, QString* why) {
    // The only key drawn here is that of the initial registration; the contract row reuses the key
    // of the unit. The unit's insert must already be in the batch, because the first statement
    // below updates it.
    const qint64 registration = nextValue(service, QStringLiteral("PLRM.CQDJ_SPFQQSN"), why);
    if (!registration)
        return false;
    // Derived from the unit's key, so unit 1203 gets "SFHY-1203" and two units cannot share a
    // contract number.
    const QString contractNo = QStringLiteral("SFHY-%1").arg(unit);
    // Marks the unit as registered (QQ_FLAG_FWFHB 1) with a filed contract (YSHTBA_FLAG 1). The
    // buyers' names and the price 612000 are repeated in the contract row below and have to be
    // changed in both places.
    batch.Add(
        QStringLiteral("update PLRM.CQJY_FWFHB set QQ_FLAG_FWFHB = 1, YSHTBA_FLAG = 1, GFR_FWFHB = %1, "
                       "FJ_FWFHB = '612000', ZZMJ_FWFHB = %2, ZYFE_FWFHB = '共同共有' where CQJY_FWFHSN = %3")
            .arg(literal(QStringLiteral("张示范、李示范")), oravalue::numberText(kUnitArea), num(unit)));
    // The unit's key serves as the key of the contract row and as its reference to the unit. The
    // paper numbers stand in the order of the buyers' names, though names and numbers use
    // different separators.
    batch.Add(QStringLiteral(
                  "insert into PLRM.CQJY_HTBA (CQJY_HTBASN, CQJY_FWFHBSN_HTBA, HTBH_HTBA, FJ_HTBA, "
                  "ZJHM_HTBA, FWLX_HTBA, FWZL_HTBA, MC_BUY, HTQD_DATE_HTBA) values (%1, %1, %2, '612000', "
                  "'110101199001011234、110101199202022345', '商品房', %3, %4, trunc(sysdate))")
                  .arg(num(unit), literal(contractNo), literal(location),
                       literal(QStringLiteral("张示范、李示范"))));
    // The registration is written with ZX_FLAG_SPFQQ 1, unlike the drawn-up ones of
    // composeRegistrationApplications, which have -6. Its area is that of the single unit linked
    // to it below.
    batch.Add(QStringLiteral(
                  "insert into PLRM.CQDJ_SPFQQ (CQDJ_SPFQQSN, ID, CLASS, UPDATECOUNT, ZX_FLAG_SPFQQ, "
                  "XMZL_SPFQQ, DZ, NZ, XZ, BZ, DQ_SPFQQ, NQ_SPFQQ, XQ_SPFQQ, BQ_SPFQQ, ZZMJ_SPFQQ) values "
                  "(%1, %1, 'TCQDJ_SPFQQDAO', 1, 1, %2, '示范路', '南区绿地', '7栋', '示范河', '自墙', "
                  "'共墙', '自墙', '自墙', %3)")
                  .arg(num(registration), literal(location), oravalue::numberText(kUnitArea)));
    batch.Add(link(QStringLiteral("PLRM.CQDJ_SPFQQ_FWFHB"), registration, QStringLiteral("TCQDJ_SPFQQDAO"),
                   unit, QStringLiteral("TCQJY_FWFHBDAO")));
    k.transferUnitSn = unit;
    k.transferContractNo = contractNo;
    return true;
}

// The demo's issued permit (1) over a building of its own whose units are free (1), valid two
// years from loading, so that the search of issued permits lists it as valid.
bool composeIssuedPermit(TdmBasicService& service, StringArray& batch, DemoKeys& k, const DeveloperSpec& spec,
                         QString* why) {
    const QString location = spec.position + spec.communityName;
    // The permit's first building has 4 floors of 2 units, and its floors have different uses: the
    // contracts take units from the lowest two, the transfer unit lies on the third, and the
    // fourth is relocation housing.
    DeveloperSpec shape = spec;
    shape.floors = 4;
    shape.unitsPerFloor = 2;
    // The permit is issued, so its key stays positive, where an application has a negative one. A
    // failed permit draw also makes `building` 0, so one test covers both.
    const qint64 permit = nextValue(service, QStringLiteral("PLRM.CQJY_YSXKZSN"), why);
    const qint64 building = permit ? nextValue(service, QStringLiteral("PLRM.CQJY_SPFSN"), why) : 0;
    if (!building)
        return false;
    const QString number = QStringLiteral("8栋");
    // The dates are computed by the database when the batch runs: issued and valid from that day,
    // and valid until 24 months later. The permit number contains the drawn key, so permits loaded
    // at different times differ.
    batch.Add(
        QStringLiteral(
            "insert into PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, ID, CLASS, UPDATECOUNT, XF_FLAG_YSXKZ, XMMC, XMZL, "
            "ZX_FLAG_YSXKZ, CQJY_KFSSN, PROJECTTYPE, CQJY_COMMUNITYCLASS, CQJY_COMMUNITYID, BH_YSXKZ, "
            "FZ_DATE_YSXKZ, YXQ_B, YXQ_E) values (%1, %1, 'TCQJY_YSXKZDAO', 1, 0, %2, %3, 1, %4, '预售项目', "
            "'TCQJY_COMMUNITYDAO', %5, %6, trunc(sysdate), trunc(sysdate), add_months(trunc(sysdate),24))")
            .arg(num(permit), literal(QStringLiteral("示范花园八期")), literal(location + number),
                 num(k.developerSn), k.communityId, literal(QStringLiteral("示预许字第%1号").arg(permit))));
    batch.Add(buildingInsert(QStringLiteral("PLRM.CQJY_SPF"), building, number, k.developerSn, location,
                             shape, false));
    batch.Add(link(QStringLiteral("PLRM.CQJY_COMMUNITY_SPF"), k.communityId.toLongLong(),
                   QStringLiteral("TCQJY_COMMUNITYDAO"), building, QStringLiteral("TCQJY_SPFDAO")));
    batch.Add(link(QStringLiteral("PLRM.CQJY_YSXKZ_SPF"), permit, QStringLiteral("TCQJY_YSXKZDAO"), building,
                   QStringLiteral("TCQJY_SPFDAO")));
    // The last unit below the relocation floor is the one sold for a transfer application.
    qint64 transferUnit = 0;
    QString transferLocation;
    for (int floor = 1; floor <= shape.floors; ++floor) {
        for (int u = 1; u <= shape.unitsPerFloor; ++u) {
            const qint64 unit = nextValue(service, QStringLiteral("PLRM.CQJY_FWFHSN"), why);
            if (!unit)
                return false;
            const QString fh = QStringLiteral("%1").arg(u, 2, 10, QLatin1Char('0'));
            const QString unitLocation = location + number + QString::number(floor) + fh;
            // With 4 floors of 2 units this matches floor 3, unit 2, door 302. It is below the top
            // floor and is the sixth unit drawn, so it clashes neither with relocation housing nor
            // with the first three units, which composeContracts uses.
            if (floor == shape.floors - 1 && u == shape.unitsPerFloor) {
                transferUnit = unit;
                transferLocation = unitLocation;
            }
            batch.Add(unitInsert(QStringLiteral("PLRM.CQJY_FWFHB"), unit, building, k.developerSn, floor, fh,
                                 unitLocation));
            // Units are listed floor by floor: 101, 102, 201 and so on. composeContracts relies on
            // this order, taking indexes 0 and 1 as doors 101 and 102.
            k.issuedUnitSn.append(unit);
            batch.Add(link(QStringLiteral("PLRM.CQJY_SPF_FWFHB"), building, QStringLiteral("TCQJY_SPFDAO"),
                           unit, QStringLiteral("TCQJY_FWFHBDAO")));
            if (floor == shape.floors)
                k.relocationUnitSn.append(unit);
        }
    }
    batch.Add(QStringLiteral("update PLRM.CQJY_FWFHB set ZX_FLAG_FWFHB = 1 where CQJY_SPFSN = %1")
                  .arg(num(building)));
    // Called after the loops, because its update needs the insert of the transfer unit to come
    // earlier in the batch.
    if (!composeTransferUnit(service, batch, k, transferUnit, transferLocation, why))
        return false;
    // The top floor is relocation housing; the buyer of its first unit is registered already.
    for (const qint64 unit : k.relocationUnitSn)
        batch.Add(QStringLiteral("update PLRM.CQJY_FWFHB set SELF_OWN_FLAG = 2 where CQJY_FWFHSN = %1")
                      .arg(num(unit)));
    // The first relocation unit in the list gets a registered buyer and the others get none, so
    // both cases occur. The guard is needed because first() must not be called on an empty list.
    if (!k.relocationUnitSn.isEmpty())
        batch.Add(
            QStringLiteral("insert into PLRM.CQDJ_HQF (CQJY_FWFHSN, GFR_HQF, SFZHM) values (%1, %2, %3)")
                .arg(num(k.relocationUnitSn.first()), literal(QStringLiteral("回迁户张三")),
                     literal(QStringLiteral("110101198001010019"))));
    // A second building of the permit, free for initial registration: the rooms of the surveyed 1栋
    // without its last one and with one more on a floor above, so that a comparison meets both kinds.
    const qint64 second = nextValue(service, QStringLiteral("PLRM.CQJY_SPFSN"), why);
    if (!second)
        return false;
    const QString secondNumber = QStringLiteral("9栋");
    // Uses `spec` and not the 4x2 shape of the first building, because this one has to resemble
    // the surveyed buildings of the developer.
    batch.Add(buildingInsert(QStringLiteral("PLRM.CQJY_SPF"), second, secondNumber, k.developerSn, location,
                             spec, false));
    batch.Add(link(QStringLiteral("PLRM.CQJY_COMMUNITY_SPF"), k.communityId.toLongLong(),
                   QStringLiteral("TCQJY_COMMUNITYDAO"), second, QStringLiteral("TCQJY_SPFDAO")));
    batch.Add(link(QStringLiteral("PLRM.CQJY_YSXKZ_SPF"), permit, QStringLiteral("TCQJY_YSXKZDAO"), second,
                   QStringLiteral("TCQJY_SPFDAO")));
    // The rooms as floor and unit pairs. With 3 floors of 2 units the list is 101 to 302; dropping
    // 302 and adding 401 leaves six rooms, so the unit count and areas written by buildingInsert
    // still hold.
    QList<QPair<int, int>> rooms;
    for (int floor = 1; floor <= spec.floors; ++floor)
        for (int u = 1; u <= spec.unitsPerFloor; ++u)
            rooms.append({floor, u});
    // removeLast() must not be called on an empty list, which a spec without floors or units would
    // give.
    if (!rooms.isEmpty())
        rooms.removeLast();
    rooms.append({spec.floors + 1, 1});
    for (const auto& [floor, u] : rooms) {
        const qint64 unit = nextValue(service, QStringLiteral("PLRM.CQJY_FWFHSN"), why);
        if (!unit)
            return false;
        const QString fh = QStringLiteral("%1").arg(u, 2, 10, QLatin1Char('0'));
        // Takes the floor from the pair, so the added room lies one floor above the count that the
        // building row states in SPFCS.
        batch.Add(unitInsert(QStringLiteral("PLRM.CQJY_FWFHB"), unit, second, k.developerSn, floor, fh,
                             location + secondNumber + QString::number(floor) + fh));
        batch.Add(link(QStringLiteral("PLRM.CQJY_SPF_FWFHB"), second, QStringLiteral("TCQJY_SPFDAO"), unit,
                       QStringLiteral("TCQJY_FWFHBDAO")));
    }
    batch.Add(QStringLiteral("update PLRM.CQJY_FWFHB set ZX_FLAG_FWFHB = 1 where CQJY_SPFSN = %1")
                  .arg(num(second)));
    // Its common part from the pre-sale, which the registration takes over.
    const qint64 part = nextValue(service, QStringLiteral("PLRM.CQDJ_HOUSEPUBLICSN"), why);
    const qint64 partLink =
        part ? nextValue(service, QStringLiteral("PLRM.CQJY_SPF_REGOTHERBASESN"), why) : 0;
    if (!partLink)
        return false;
    // SPFSNLIST is a text column here: the building's key is quoted with literal(), unlike the
    // plain numbers around it. The owner text is put together from the building number, giving
    // "9栋全体业主".
    batch.Add(
        QStringLiteral("insert into PLRM.CQDJ_HOUSEPUBLIC (ID, SPFSNLIST, ZX_FLAG, QTYZ, CLASS, UPDATECOUNT, "
                       "GYLX, MJ_ALL) values (%1, %2, 1, %3, 'TCQDJ_HOUSEPUBLICDAO', 1, '本栋共有', 36)")
            .arg(num(part), literal(num(second)), literal(secondNumber + QStringLiteral("全体业主"))));
    // This link row has a key of its own, drawn from its own sequence, where link() would reuse
    // the child's key.
    batch.Add(
        QStringLiteral("insert into PLRM.CQJY_SPF_REGOTHERBASE (ID, PARENTCLASS, PARENTID, CHILDCLASS, "
                       "CHILDID, SEQUENCENO) values (%1, 'TCQJY_SPFDAO', %2, 'TCQDJ_HOUSEPUBLICDAO', %3, 1)")
            .arg(num(partLink), num(second), num(part)));
    k.registrationReadyBuildingSn = second;
    // Its supervised fund account, which a change of the permit takes over.
    const qint64 account = nextValue(service, QStringLiteral("PLRM.CQJY_PRESALEACCOUNTSN"), why);
    if (!account)
        return false;
    // Written like the accounts of the permit applications, with the same "6222" pattern for the
    // number, but with positive keys for both the account and the permit.
    batch.Add(QStringLiteral(
                  "insert into PLRM.CQJY_PRESALEACCOUNT (ID, ZX_FLAG, CQJY_YSXKZSN, ACCOUNT, ACCOUNTNAME, "
                  "BANKNAME, CLASS, UPDATECOUNT) values (%1, 1, %2, %3, %4, '示范银行城东支行', "
                  "'TCQJY_PRESALEACCOUNTDAO', 1)")
                  .arg(num(account), num(permit),
                       literal(QStringLiteral("6222%1").arg(account, 8, 10, QLatin1Char('0'))),
                       literal(spec.enterpriseName)));
    batch.Add(QStringLiteral(
                  "insert into PLRM.CQJY_YSXKZ_PRESALEACCOUNT (ID, PARENTCLASS, PARENTID, CHILDCLASS, "
                  "CHILDID, SEQUENCENO) values (%1, 'TCQJY_YSXKZDAO', %2, 'TCQJY_PRESALEACCOUNTDAO', %1, 1)")
                  .arg(num(account), num(permit)));
    // composeContracts reads the building key together with issuedUnitSn, so both must describe
    // the same permit when it runs.
    k.issuedPermitSn = permit;
    k.issuedBuildingSn = building;
    return true;
}

// On the issued permit's building: a drawn-up and a filed sale contract, the approved sample, a
// submitted deposit contract reserving the third unit, and the building assigned to the agency.
bool composeContracts(TdmBasicService& service, StringArray& batch, DemoKeys& k, const DeveloperSpec& spec,
                      QString* why) {
    // Three units are needed: two for the sale contracts and one for the deposit contract.
    // composeIssuedPermit lists 8, so this fails when it has not run before. No reason is written
    // to `why`, and the callers put a general text in its place.
    if (k.issuedUnitSn.size() < 3)
        return false;
    // Repeats the building number that composeIssuedPermit gives its first building; the two have
    // to be changed together.
    const QString location = spec.position + spec.communityName + QStringLiteral("8栋");
    // The first contract is only drawn up: flag -1, no number, and its unit stays at 1. The second
    // is filed: flag 0 with a number, and its unit moves to -1.
    const struct {
        const char* buyer;
        const char* paper;
        int validFlag;
        const char* number;
        int unitFlag;
    } contracts[] = {{"张明", "110101199001011234", -1, "", 1},
                     {"刘芳", "110101198805052345", 0, "YS-0001", -1}};
    for (int i = 0; i < 2; ++i) {
        const qint64 sn = nextValue(service, QStringLiteral("PLRM.CQJY_CONTRACTSN"), why);
        if (!sn)
            return false;
        const QString key = QStringLiteral("-%1").arg(sn);
        // The door texts match the order of issuedUnitSn, where index 0 is door 101 and index 1 is
        // door 102. They are not read from the units, so a change in that order must be repeated
        // here.
        const QString door = i == 0 ? QStringLiteral("101") : QStringLiteral("102");
        const auto& c = contracts[i];
        // The total price is area times average price, 89.5 * 6800 = 608600. An empty contract
        // number is written as null, and the signing date is set only for the filed contract,
        // whose flag is 0.
        batch.Add(
            QStringLiteral(
                "insert into PLRM.CQJY_YSHT (CONTRACTSN, CQJY_KFSSN, BUY, BUY_NAME, BUY_ISLEGALPERSON, "
                "BUY_NATION, BUY_PAPERNAME, BUY_PAPERNO, BUY_PHONE, THIRD_HOUSE_NO, THIRD_DOOR_NO, "
                "THIRD_HOUSE_FRAME, THRID_DOOR_BUILDAREA, THRID_DOOR_INNERAREA, THRID_DOOR_PUBPARTAREA, "
                "FOUR_CALCMODE, FOUR_MODE1_AVGPRICE, FOUR_MODE1_TOTALPRICE, SIXTH_PAYMODE, "
                "SEVENTH_PUNISHMODE, NINTH_PUNISHMODE, FIFTEENTH_PUNISHMODE, EIGHTEENTH_ONLYUSE, "
                "VALID_FLAG, CONTRACTNO, ADDR_HOUSE, CONTRACT_TYPE, TIME_SIGNED) values (%1, %2, %3, %3, "
                "'个人', '中国', '身份证', %4, '13800000000', '8栋', %5, '钢混', %6, %7, %8, '1', 6800, %9, "
                "'2', '1', '1,2', '1', '住宅', %10, %11, %12, '预售', %13)")
                .arg(key, num(k.developerSn), literal(QString::fromUtf8(c.buyer)),
                     literal(QLatin1String(c.paper)), literal(door), oravalue::numberText(kUnitArea),
                     oravalue::numberText(kInnerArea), oravalue::numberText(kUnitArea - kInnerArea),
                     oravalue::numberText(kUnitArea * 6800), num(c.validFlag),
                     c.number[0] ? literal(QLatin1String(c.number)) : QStringLiteral("null"),
                     literal(location + door),
                     c.validFlag == 0 ? QStringLiteral("trunc(sysdate)") : QStringLiteral("null")));
        // The request row shares the contract's negative key, which is how the two belong
        // together.
        batch.Add(QStringLiteral("insert into PLRM.CQJY_YSHT_REQUEST (CQJY_YSHTSN, REQUEST_DATE, SYSUSERSN, "
                                 "REQUEST_STATUS, REQUEST_TYPE) values (%1, sysdate, null, 1, 0)")
                      .arg(key));
        batch.Add(QStringLiteral("insert into PLRM.CQJY_YSHT_FWFHB (CONTRACTSN, CQJY_FWFHSN) values (%1, %2)")
                      .arg(key, num(k.issuedUnitSn.at(i))));
        // Runs for both contracts, though the first only writes the 1 that its unit has already.
        batch.Add(QStringLiteral("update PLRM.CQJY_FWFHB set ZX_FLAG_FWFHB = %1 where CQJY_FWFHSN = %2")
                      .arg(num(c.unitFlag), num(k.issuedUnitSn.at(i))));
        k.contractSn.append(key);
    }

    const qint64 sample = nextValue(service, QStringLiteral("PLRM.CQJY_YSHT_TEMPSN"), why);
    if (!sample)
        return false;
    // The sample has a negative key in text form, like the contracts, and sampleSn keeps it with
    // its sign.
    k.sampleSn = QStringLiteral("-%1").arg(sample);
    // The sample's key fills four columns: its own key, ID, LICENCESN and CONTRACTSN. The building
    // and developer are named by their positive keys.
    batch.Add(
        QStringLiteral(
            "insert into PLRM.CQJY_YSHT_TEMP_REQUEST (CQJY_YSHT_TEMPSN, ID, CLASS, UPDATECOUNT, LICENCESN, "
            "CONTRACTSN, CQJY_SPFSN, CQJY_KFSSN, VALID_FLAG, REQUEST_STATUS, REQUEST_TYPE, REQUEST_DATE, "
            "FIRST_SOIL_TAKEMODE, FIRST_SOIL_ADDR, FIRST_SOIL_NO, SECOND_PASSDEPT, THIRD_HOUSE_FRAME, "
            "SIXTH_PAYMODE, SIXTH_BANK, EIGHTEENTH_ONLYUSE, NINETEENTH_RESOLVEMODE, TWENTIETH_PAGECOUNT, "
            "TWENTYFOUR_HOUSEMANAGER) values (%1, %1, 'TCQJY_YSHT_TEMPDAO', 1, %1, %1, %2, %3, 1, '1', 0, "
            "trunc(sysdate), '出让', %4, '示国用(2024)第008号', '示范市住房和城乡建设局', '钢混', '2', "
            "'示范银行城东支行', '住宅', '2', 12, '示范市房地产交易管理所')")
            .arg(k.sampleSn, num(k.issuedBuildingSn), num(k.developerSn), literal(location)));

    // Unlike the contracts and the sample, the deposit contract keeps a positive key.
    k.depositSn = nextValue(service, QStringLiteral("PLRM.CQJY_CONTRACTBOOKSN"), why);
    if (!k.depositSn)
        return false;
    batch.Add(
        QStringLiteral(
            "insert into PLRM.CQJY_YSHT_BOOK (BOOKCONTRACTSN, SELL, SELL_ADDR, SELL_PHONE, BUY, BUY_PAPERNO, "
            "BUY_ADDR, BUY_PHONE, PROJECTNAME, BUILDAREA, INNERAREA, PAGECOUNT, SELL_PAGECOUNT, "
            "BUY_PAGECOUNT, VALID_FLAG, CQJY_KFSSN) values (%1, %2, '示范区示范路1号', '0000-12345678', "
            "'王强', "
            "'110101199203033456', '示范区和平路3号', '13900000000', '示范花园八期', %3, %4, '4', '2', '2', "
            "1, %5)")
            .arg(num(k.depositSn), literal(spec.enterpriseName), oravalue::numberText(kUnitArea),
                 oravalue::numberText(kInnerArea), num(k.developerSn)));
    batch.Add(
        QStringLiteral("insert into PLRM.CQJY_YSHT_BOOK_FWFHB (BOOKCONTRACTSN, CQJY_FWFHSN) values (%1, %2)")
            .arg(num(k.depositSn), num(k.issuedUnitSn.at(2))));
    // The deposit contract takes the third unit, door 201, and marks it -5. Units 101 and 102
    // belong to the sale contracts, so no unit is both sold and reserved.
    batch.Add(QStringLiteral("update PLRM.CQJY_FWFHB set ZX_FLAG_FWFHB = -5 where CQJY_FWFHSN = %1")
                  .arg(num(k.issuedUnitSn.at(2))));

    // Keys without an agency skip the assignment and the contracts still succeed. The assigned
    // object is named by its table, 'PLRM.CQJY_SPF', together with the building's key.
    if (k.agentSn) {
        const qint64 assignment = nextValue(service, QStringLiteral("PLRM.CQJY_AGENTSETSN"), why);
        if (!assignment)
            return false;
        batch.Add(QStringLiteral(
                      "insert into PLRM.CQJY_AGENTSET (CQJY_AGENTSETSN, AGENT_OBJECTSN, "
                      "AGENT_OBJECT_TYPE, CQJY_AGENTSN, AGENT_TYPE) values (%1, %2, 'PLRM.CQJY_SPF', %3, "
                      "'销售代理')")
                      .arg(num(assignment), num(k.issuedBuildingSn), num(k.agentSn)));
    }
    return true;
}

// The demo's drawn-up initial registrations: each over a building of its own in the community whose
// units it all holds (-1), as a stored application leaves them.
bool composeRegistrationApplications(TdmBasicService& service, StringArray& batch, DemoKeys& k,
                                     const DeveloperSpec& spec, QString* why) {
    const QString location = spec.position + spec.communityName;
    for (const QString& number : {QStringLiteral("5栋"), QStringLiteral("6栋")}) {
        const qint64 application = nextValue(service, QStringLiteral("PLRM.CQDJ_SPFQQSN"), why);
        // Chained like the other draws, so `building` is 0 when either draw failed.
        const qint64 building = application ? nextValue(service, QStringLiteral("PLRM.CQJY_SPFSN"), why) : 0;
        if (!building)
            return false;
        DeveloperSpec shape = spec;
        shape.floors = 2;
        shape.unitsPerFloor = 2;
        // 2 floors of 2 units give 4 units; the application states that count and their area, 4 *
        // 89.5 = 358, so it covers the whole building.
        const int units = shape.floors * shape.unitsPerFloor;
        batch.Add(QStringLiteral(
                      "insert into PLRM.CQDJ_SPFQQ (CQDJ_SPFQQSN, ID, CLASS, UPDATECOUNT, ZX_FLAG_SPFQQ, "
                      "XMZL_SPFQQ, CQJY_KFSSN, XF_FLAG_YSXKZ, SOURCESPF, ZTS, JZZMJ_SPFQQ) values (%1, "
                      "%1, 'TCQDJ_SPFQQDAO', 1, -6, %2, %3, 0, 'SPF', %4, %5)")
                      .arg(num(application), literal(location + number), num(k.developerSn), num(units),
                           oravalue::numberText(units * kUnitArea)));
        batch.Add(
            QStringLiteral("insert into PLRM.CQDJ_SPFQQ_REQUEST (CQDJ_SPFQQSN, REQUEST_DATE, SYSUSERSN, "
                           "REQUEST_STATUS) values (%1, to_date('2024-08-01', 'yyyy-mm-dd'), null, 1)")
                .arg(num(application)));
        batch.Add(buildingInsert(QStringLiteral("PLRM.CQJY_SPF"), building, number, k.developerSn, location,
                                 shape, false));
        // buildingInsert writes QQ_FLAG 0, so this has to follow it to mark the building as under
        // initial registration.
        batch.Add(
            QStringLiteral("update PLRM.CQJY_SPF set QQ_FLAG = 1 where CQJY_SPFSN = %1").arg(num(building)));
        batch.Add(link(QStringLiteral("PLRM.CQJY_COMMUNITY_SPF"), k.communityId.toLongLong(),
                       QStringLiteral("TCQJY_COMMUNITYDAO"), building, QStringLiteral("TCQJY_SPFDAO")));
        // Like the permit's link to its building, this row repeats both keys in columns of their
        // own, CQJY_SPFSN and CQDJ_SPFQQSN.
        batch.Add(
            QStringLiteral("insert into PLRM.CQDJ_SPFQQ_SPF (ID, PARENTCLASS, PARENTID, CHILDCLASS, CHILDID, "
                           "SEQUENCENO, CQJY_SPFSN, CQDJ_SPFQQSN) values (%1, 'TCQDJ_SPFQQDAO', %2, "
                           "'TCQJY_SPFDAO', %1, 1, %1, %2)")
                .arg(num(building), num(application)));
        for (int floor = 1; floor <= shape.floors; ++floor) {
            for (int u = 1; u <= shape.unitsPerFloor; ++u) {
                const qint64 unit = nextValue(service, QStringLiteral("PLRM.CQJY_FWFHSN"), why);
                if (!unit)
                    return false;
                const QString fh = QStringLiteral("%1").arg(u, 2, 10, QLatin1Char('0'));
                batch.Add(unitInsert(QStringLiteral("PLRM.CQJY_FWFHB"), unit, building, k.developerSn, floor,
                                     fh, location + number + QString::number(floor) + fh));
                batch.Add(link(QStringLiteral("PLRM.CQJY_SPF_FWFHB"), building,
                               QStringLiteral("TCQJY_SPFDAO"), unit, QStringLiteral("TCQJY_FWFHBDAO")));
                // Each unit is tied to the application as well as to its building, which is how
                // the application comes to hold all four units.
                batch.Add(QStringLiteral(
                              "insert into PLRM.CQDJ_SPFQQ_FWFHB (ID, PARENTCLASS, PARENTID, CHILDCLASS, "
                              "CHILDID, SEQUENCENO, CQJY_FWFHSN, CQDJ_SPFQQSN) values (%1, "
                              "'TCQDJ_SPFQQDAO', %2, 'TCQJY_FWFHBDAO', %1, 1, %1, %2)")
                              .arg(num(unit), num(application)));
            }
        }
        // One update for the whole building, placed after the loops so that it finds all the units
        // inserted above. It changes QQ_FLAG_FWFHB from 0 to -1 and leaves ZX_FLAG_FWFHB at 1.
        batch.Add(QStringLiteral("update PLRM.CQJY_FWFHB set QQ_FLAG_FWFHB = -1 where CQJY_SPFSN = %1")
                      .arg(num(building)));
        // These keys are positive and stored as text, while the building keys beside them are
        // stored as numbers; the two lists run in parallel.
        k.registrationApplicationSn.append(num(application));
        k.registrationBuildingSn.append(building);
    }
    return true;
}

// A floor plan as the surveyors deliver it: walls of a two-room flat, in `ink`.
bool drawPlan(const QString& file, const QColor& ink) {
    // A new QImage holds undefined pixels, so the white fill has to come before the painter
    // starts.
    QImage image(480, 360, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(ink, 6));
    // The outline runs from 30 to 450 across and from 30 to 330 down. The inner walls below end on
    // these edges or on the wall at height 200, so a change of the outline means moving their end
    // points too.
    painter.drawRect(30, 30, 420, 300);
    painter.drawLine(250, 30, 250, 200);
    painter.drawLine(30, 200, 450, 200);
    painter.setPen(QPen(ink, 2, Qt::DashLine));
    painter.drawLine(140, 200, 140, 330);
    // Painting has to be finished before the image is saved. The result of save() is returned, so
    // an unwritable file is reported as false.
    painter.end();
    return image.save(file, "PNG");
}

// One delivered project of the login's user, accepted: the commission, the project, the surveyed
// buildings and units of the community (each unit naming its register unit) and the plan of the
// first unit, whose blob follows the batch. The key, or 0.
qint64 addProject(TdmBasicService& service, const DeveloperSpec& spec, const DemoKeys& k, const QString& type,
                  const QString& projectName, QString* why) {
    // The type text decides more than the label: it selects which area columns are filled, the
    // measured or predicted figures and the colour of the plan. A text other than "商品房预测" counts
    // as measured.
    const bool predicted = type == QStringLiteral("商品房预测");
    // Project, building list, buildings and units draw their keys from one sequence, FCCH_CHGLSN,
    // so their keys do not overlap. The plan has a sequence of its own.
    const qint64 sn = nextValue(service, QStringLiteral("PLRM.FCCH_CHGLSN"), why);
    const qint64 parent = sn ? nextValue(service, QStringLiteral("PLRM.FCCH_CHGLSN"), why) : 0;
    if (!parent)
        return 0;
    // These three are quoted SQL texts already and go into the statements as they are; passing
    // them through literal() again would store the quotes.
    const QString location = literal(spec.position + spec.communityName);
    const QString project = literal(projectName);
    const QString name = literal(spec.enterpriseName);
    StringArray batch;
    // The commission and the project share the key `sn`. first() needs at least one surveyor,
    // which addCommission checks before it calls.
    batch.Add(
        QStringLiteral(
            "insert into PLRM.FCCH_CHGL_REQUEST (FCCH_CHGLSN, ID, WTR, JSDW, ZX_FLAG, WT_DATE, FWZL, "
            "GCMC, WTBMFLAG, CHGSID, WTLX, SYSUSERSN) values (%1, %1, %2, %2, 1, "
            "to_date('2024-03-15', 'yyyy-mm-dd'), %3, %4, 'KFSYC', %5, %6, %7)")
            .arg(num(sn), name, location, project, k.surveyorIds.first(), literal(type), num(k.sysUserSn)));
    batch.Add(QStringLiteral(
                  "insert into PLRM.FCCH_CHGL (FCCH_CHGLSN, ID, GCMC, FWZL, WTR, JSDW, WT_DATE, CHLX, "
                  "CHWC_FLAG, YJ_FLAG) values (%1, %1, %2, %3, %4, %4, to_date('2024-03-15', 'yyyy-mm-dd'), "
                  "%5, 1, 3)")
                  .arg(num(sn), project, location, name, literal(type)));
    batch.Add(QStringLiteral("insert into PLRM.FCCH_CHGL_SPF (ID, FCCH_CHGLSN) values (%1, %2)")
                  .arg(num(parent), num(sn)));
    // Measured areas differ a little from the predicted ones, as they do.
    const double area = predicted ? kUnitArea : 89.62;
    const double inner = predicted ? kInnerArea : 75.31;
    // Six values in column order: building, inner and shared area as measured, then the same three
    // as predicted. A prediction fills the last three and a measurement the first three, with null
    // for the rest. The filled text goes in later as a single argument.
    const QString areas = predicted ? QStringLiteral("null, null, null, %1, %2, %3")
                                    : QStringLiteral("%1, %2, %3, null, null, null");
    // Holds the first unit surveyed, for which the floor plan is made; 0 means that no unit has
    // been seen yet.
    qint64 planned = 0;
    for (qsizetype b = 0; b < k.buildingSn.size(); ++b) {
        const qint64 building = nextValue(service, QStringLiteral("PLRM.FCCH_CHGLSN"), why);
        if (!building)
            return 0;
        // Works out the number from the index, as composeDeveloper did, so buildingSn must still
        // be in its original order.
        const QString number = QStringLiteral("%1栋").arg(b + 1);
        const int units = spec.floors * spec.unitsPerFloor;
        batch.Add(
            QStringLiteral("insert into PLRM.FCCH_CQJY_SPF (FCCH_SPFSN, ZT, SPFDH, SPFCS, FWZTS, "
                           "HAVE_DT_FLAG, ID, XMZL_SPF, JZZMJ, JZJG, FCCH_CHGLSN) values (%1, '完成', %2, "
                           "%3, %4, 1, %1, %5, %6, '钢混', %7)")
                .arg(num(building), literal(number), num(spec.floors), num(units), location,
                     oravalue::numberText(units * area), num(sn)));
        batch.Add(QStringLiteral("insert into PLRM.FCCH_CHGL_SPF_SPFLIST (PARENTID, CHILDID) values (%1, %2)")
                      .arg(num(parent), num(building)));
        // Reads the units back from the register, so the main batch must have been stored before a
        // project is added. The sort by floor and door makes the first unit of the first building
        // the one with the plan.
        if (!service.GetData(QStringLiteral("select CQJY_FWFHSN, ZRC, FH, FWZL_FWFHB from PLRM.CQJY_FWFHB "
                                            "where CQJY_SPFSN = %1 order by ZRC, FH")
                                 .arg(num(k.buildingSn.at(b))))) {
            *why = service.lastError();
            return 0;
        }
        // The rows move into a data set of their own because nextValue in the loop replaces the
        // service's QueryDataSet; reading on from there would lose the units after the first key.
        TClientDataSet registered;
        registered.TakeRows(*service.QueryDataSet());
        for (registered.First(); !registered.Eof(); registered.Next()) {
            const qint64 unit = nextValue(service, QStringLiteral("PLRM.FCCH_CHGLSN"), why);
            if (!unit)
                return 0;
            if (!planned)
                planned = unit;
            const QString floor = registered.FieldByName(QStringLiteral("ZRC")).AsString();
            const QString fh = registered.FieldByName(QStringLiteral("FH")).AsString();
            // The second unit of the first floor is price-limited housing (限价房).
            const int restriction = floor == QLatin1String("1") && fh == QLatin1String("02") ? 4 : 0;
            // CQJY_FWFHSN names the register unit that the surveyed one stands for, and door,
            // floor and location are taken over from it. The areas come from the project type, so
            // the measured project differs slightly from the register: 89.62 against 89.5.
            batch.Add(
                QStringLiteral(
                    "insert into PLRM.FCCH_CQJY_FWFHB (FCCH_FWFHSN, CQJY_FWFHSN, ZT, ZRC, DISPLAYLAYER, FH, "
                    "FH_PREFIX, FH_POSTFIX, SELF_OWN_FLAG, JZMJ_FWFHB, TNMJ_FWFHB, FTMJ_FWFHB, "
                    "YCJZMJ_FWFHB, YCTNMJ_FWFHB, YCFTMJ_FWFHB, FJ_FWFHB, FWXZ, FWHXJG, FWYT_FWFHB, ID, "
                    "FWZL_FWFHB) values (%1, %2, '完成', %3, %4, %5, '', '', %6, %7, '6800', '商品房', "
                    "'三室两厅', '住宅', %1, %8)")
                    .arg(num(unit), registered.FieldByName(QStringLiteral("CQJY_FWFHSN")).AsString(), floor,
                         literal(floor), literal(fh), num(restriction),
                         areas.arg(oravalue::numberText(area), oravalue::numberText(inner),
                                   oravalue::numberText(area - inner)),
                         literal(registered.FieldByName(QStringLiteral("FWZL_FWFHB")).AsString())));
            batch.Add(
                QStringLiteral("insert into PLRM.FCCH_CQJY_SPF_FWFHB (PARENTID, CHILDID) values (%1, %2)")
                    .arg(num(building), num(unit)));
        }
    }
    // Without any unit there is nothing to draw, and the project goes in without a plan.
    const qint64 plan = planned ? nextValue(service, QStringLiteral("PLRM.FCCH_FHTSN"), why) : 0;
    if (plan)
        batch.Add(
            QStringLiteral("insert into PLRM.FCCH_CHGL_FHT (FCCH_FHTSN, BH, FCCH_FWFHSN, FCCH_CHGLSN, ID) "
                           "values (%1, %2, %3, %4, %1)")
                .arg(num(plan), literal(QStringLiteral("FHT-%1").arg(planned)), num(planned), num(sn)));
    // Must run before the upload, which fills the FHT column of the plan row inserted by this
    // batch and finds that row by its key.
    if (!service.UserManagerService()->ExecBatch(QStringLiteral("NEW"), batch)) {
        *why = service.UserManagerService()->lastError();
        return 0;
    }
    if (plan) {
        // The directory and the file in it are removed when this block is left, also on the early
        // returns, so the upload has to finish inside it.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plan.png"));
        // Blue ink for the predicted plan and reddish brown for the measured one, so the two can
        // be told apart on screen.
        if (!dir.isValid() || !drawPlan(file, predicted ? QColor(0, 70, 160) : QColor(150, 40, 0))) {
            *why = QStringLiteral("the demo's floor plan could not be drawn");
            return 0;
        }
        if (!service.UploadBlob(QStringLiteral("PLRM.FCCH_CHGL_FHT"), QStringLiteral("FHT"),
                                QStringLiteral("FCCH_FHTSN"), num(plan), file)) {
            *why = service.lastError();
            return 0;
        }
    }
    return sn;
}

// The commissions name the login's user, so they are stored once that user exists.
bool addCommission(TdmBasicService& service, const DeveloperSpec& spec, DemoKeys& k, QString* why) {
    // Without a user or a surveyor there is no commission to store, and that counts as success, so
    // a demo without a login still loads.
    if (k.sysUserSn == 0 || k.surveyorIds.isEmpty())
        return true;
    const QString project = spec.communityName + QStringLiteral("一期");
    // The measured project is added only after the predicted one succeeded, and its name is the
    // same with "实测" appended. Testing the second key is therefore enough to know that both exist.
    k.commissionSn = addProject(service, spec, k, QStringLiteral("商品房预测"), project, why);
    k.measuredCommissionSn = k.commissionSn ? addProject(service, spec, k, QStringLiteral("商品房实测"),
                                                         project + QStringLiteral("实测"), why)
                                            : 0;
    return k.measuredCommissionSn != 0;
}

// The history copies live in a database of their own, loaded through its writer connection; they
// go first, so that a failure there leaves nothing in the main database.
bool store(TdmBasicService& service, const Load& load, QString* why) {
    IUserManagerService* ums = service.UserManagerService();
    // The common exit for failures: notes the reason and gives back the registration number. Since
    // store does this itself, its callers must not call release after it failed.
    auto failed = [&](const QString& reason) {
        *why = reason;
        ums->ReleaseReservedNumber(kRegistrationRule, load.registration);
        return false;
    };
    std::unique_ptr<DbEngine> writer = service.engine().openHistoryWriter(why);
    if (!writer)
        return failed(QStringLiteral("history copies: %1").arg(*why));
    // The history statements run in one transaction, so a failing statement leaves none of them
    // stored.
    if (!writer->beginTransaction())
        return failed(QStringLiteral("history copies: %1").arg(writer->lastError()));
    for (const QString& s : load.history.GetItems()) {
        if (!writer->execute(s)) {
            // Copied before the rollback, which may change the writer's last error.
            const QString reason = writer->lastError();
            writer->rollback();
            return failed(QStringLiteral("history copies: %1").arg(reason));
        }
    }
    if (!writer->commit())
        return failed(QStringLiteral("history copies: %1").arg(writer->lastError()));
    // Runs after the history commit, and the number counts as used once this batch is stored.
    if (!ums->ExecBatch(QStringLiteral("NEW"), load.batch))
        return failed(ums->lastError());
    return true;
}

// Tells whether an enterprise of this name is stored. It also answers true when the query fails,
// so that callers stop instead of loading on top of an unknown state; `why` tells the two cases
// apart.
bool exists(TdmBasicService& service, const QString& enterpriseName, QString* why) {
    if (!service.GetData(QStringLiteral("select ID from PLRM.UM_ENTERPRISE where ENTERPRISENAME = %1")
                             .arg(literal(enterpriseName)))) {
        *why = service.lastError();
        return true;
    }
    if (service.QueryDataSet()->IsEmpty())
        return false;
    *why = QStringLiteral("%1 is loaded already").arg(enterpriseName);
    return true;
}

// Creates the user named in `spec` within the developer's enterprise and notes its key in
// sysUserSn. The main batch must be stored first, since the enterprise is named by its key. A
// blank login creates no user and counts as success, which makes addCommission skip the projects.
bool addUser(TdmBasicService& service, const DeveloperSpec& spec, DemoKeys& k, QString* why) {
    if (spec.login.trimmed().isEmpty())
        return true;
    UserAccounts accounts(service);
    const QString name = QStringLiteral("示范用户");
    // An empty password selects the UserAccounts call that takes none.
    const bool made =
        spec.password.isEmpty()
            ? accounts.addUser(spec.login, k.enterpriseId, name, &k.sysUserSn)
            : accounts.createUser(spec.login, spec.password, k.enterpriseId, name, &k.sysUserSn);
    if (!made) {
        *why = accounts.lastError();
        return false;
    }
    k.login = spec.login.trimmed();
    return true;
}

// Composes statements on a copy of the keys and stores them in one batch; the keys change only
// when everything was stored.
template <typename Compose>
bool addComposed(TdmBasicService& service, DemoKeys& keys, QString* error, const QString& fallback,
                 Compose compose) {
    QString why;
    StringArray batch;
    // Composing changes only this copy. A failure halfway, or a failed batch, leaves the caller's
    // keys describing what is really stored.
    DemoKeys k = keys;
    bool ok = compose(batch, k, &why);
    if (ok && !service.UserManagerService()->ExecBatch(QStringLiteral("NEW"), batch)) {
        why = service.UserManagerService()->lastError();
        ok = false;
    }
    if (!ok) {
        // A compose step can fail without giving a reason, as composeContracts does with too few
        // units; the fallback then keeps the message from being empty.
        if (error)
            *error = why.isEmpty() && !fallback.isEmpty() ? fallback : why;
        return false;
    }
    keys = k;
    return true;
}

} // namespace

namespace DemoData {

// Sets only the names and the position; the number of buildings, floors and units stay at the
// defaults of DeveloperSpec. The add functions call it again, so later additions use the same
// address texts as the first load.
DeveloperSpec demoDeveloper() {
    DeveloperSpec spec;
    spec.enterpriseName = enterpriseName();
    spec.communityName = QStringLiteral("示范花园");
    spec.position = QStringLiteral("示范区示范路1号");
    return spec;
}

// Loads a developer of the caller's choice without agency, surveyors or applications. The steps
// are joined with &&, so the first failure stops the rest and leaves its reason in `why`. The user
// comes last because it refers to the stored enterprise. `keys` is written only on success, and
// both pointers may be null.
bool loadDeveloper(TdmBasicService& service, const DeveloperSpec& spec, DemoKeys* keys, QString* error) {
    QString why;
    DemoKeys k;
    Load load;
    const bool ok = !exists(service, spec.enterpriseName, &why) &&
                    composeDeveloper(service, spec, load, k, &why) && store(service, load, &why) &&
                    addUser(service, spec, k, &why);
    if (!ok) {
        if (error)
            *error = why;
        return false;
    }
    if (keys)
        *keys = k;
    return true;
}

// Adds a community with the given building numbers to a loaded developer. Only developerSn is used
// from `keys`, and the address is the demo's position followed by the new name. It goes through
// store and not addComposed, because buildings made by composeBuilding bring history copies.
bool addCommunity(TdmBasicService& service, const DemoKeys& keys, const QString& name,
                  const QStringList& buildings, QStringList* buildingKeys, QString* error) {
    QString why;
    Load load;
    const qint64 community = nextValue(service, QStringLiteral("PLRM.CQJY_COMMUNITYSN"), &why);
    const DeveloperSpec spec = demoDeveloper();
    bool ok = community != 0;
    if (ok)
        load.batch.Add(communityInsert(community, spec.position, name, keys.developerSn));
    QStringList made;
    for (const QString& number : buildings) {
        if (!ok)
            break;
        // Each building gets 2 floors of 2 units. A key of 0 ends the loop at its next turn, and
        // the load is then not stored.
        const qint64 building =
            composeBuilding(service, load, keys, spec, community, number, spec.position + name, 2, 2, &why);
        ok = building != 0;
        made.append(num(building));
    }
    ok = ok && store(service, load, &why);
    if (!ok) {
        if (error)
            *error = why;
        return false;
    }
    // The keys are in the order of `buildings` and are handed over only after everything was
    // stored.
    if (buildingKeys)
        *buildingKeys = made;
    return true;
}

bool addPermitApplications(TdmBasicService& service, DemoKeys& keys, QString* error) {
    return addComposed(service, keys, error, QString(),
                       [&service](StringArray& batch, DemoKeys& k, QString* why) {
                           // Emptied so that these lists hold only the new records.
                           // composeContracts takes units by index; with older units in front it
                           // would pair them with the building of the new permit.
                           k.permitApplicationSn.clear();
                           k.permitBuildingSn.clear();
                           k.registrationApplicationSn.clear();
                           k.registrationBuildingSn.clear();
                           k.issuedUnitSn.clear();
                           return composePermitApplications(service, batch, k, demoDeveloper(), why) &&
                                  composeIssuedPermit(service, batch, k, demoDeveloper(), why) &&
                                  composeRegistrationApplications(service, batch, k, demoDeveloper(), why);
                       });
}

// Needs keys that already describe an issued permit, from load or addPermitApplications. Only
// contractSn is emptied first; the sample and deposit keys are single values that are simply
// overwritten.
bool addContracts(TdmBasicService& service, DemoKeys& keys, QString* error) {
    return addComposed(service, keys, error, QStringLiteral("the demo contracts were not loaded"),
                       [&service](StringArray& batch, DemoKeys& k, QString* why) {
                           k.contractSn.clear();
                           return composeContracts(service, batch, k, demoDeveloper(), why);
                       });
}

// Loads the whole demo. Everything but the user and the commissions goes into one batch, so a
// failure while composing stores nothing. With DemoExtent::WithoutApplications the permits,
// contracts and registrations are left out, while agency, surveyors and commissions are still
// made.
bool load(TdmBasicService& service, const QString& login, const QString& password, DemoKeys* keys,
          QString* error, DemoExtent extent) {
    DeveloperSpec spec = demoDeveloper();
    spec.login = login;
    spec.password = password;
    QString why;
    DemoKeys k;
    Load demo;
    bool ok = !exists(service, spec.enterpriseName, &why) && composeDeveloper(service, spec, demo, k, &why);
    if (ok) {
        composeAgency(service, demo, k, &why);
        // The surveyors are composed only when the agency was, so the later test for 2 surveyors
        // covers both steps.
        if (k.agentSn != 0)
            composeSurveyors(service, demo, k, &why);
        // The first part composes, the second stores. composeContracts has to follow
        // composeIssuedPermit, whose units it sells. A failure while composing ends in release,
        // because store, which gives the number back by itself, has not been reached. After store
        // come the user and then the commissions, which carry that user's key.
        ok = k.surveyorIds.size() == 2 &&
                     (extent == DemoExtent::WithoutApplications ||
                      (composePermitApplications(service, demo.batch, k, spec, &why) &&
                       composeIssuedPermit(service, demo.batch, k, spec, &why) &&
                       composeContracts(service, demo.batch, k, spec, &why) &&
                       composeRegistrationApplications(service, demo.batch, k, spec, &why)))
                 ? store(service, demo, &why) && addUser(service, spec, k, &why) &&
                       addCommission(service, spec, k, &why)
                 : release(service, demo);
    }
    // Covers the steps that can fail without a reason, so the caller gets a text in any case.
    if (!ok) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("the demo was not loaded") : why;
        return false;
    }
    if (keys)
        *keys = k;
    return true;
}

} // namespace DemoData
