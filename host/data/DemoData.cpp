#include "DemoData.h"

#include "OracleValues.h"
#include "TdmBasicService.h"
#include "UserAccounts.h"

using oravalue::literal;

namespace {

constexpr int kFloors = 6;
constexpr int kUnitsPerFloor = 2;
constexpr double kUnitArea = 89.5;
constexpr double kInnerArea = 75.25;

qint64 nextValue(TdmBasicService& service, const QString& sequence, QString* error) {
    if (!service.GetData(QStringLiteral("select %1.nextval id from dual").arg(sequence)) ||
        service.QueryDataSet()->IsEmpty()) {
        *error = service.lastError();
        return 0;
    }
    return service.QueryDataSet()->FieldByName(QStringLiteral("id")).AsInteger();
}

QString buildingInsert(const QString& table, qint64 sn, const QString& number, qint64 developer,
                       const QString& location, bool history) {
    return QStringLiteral(
               "insert into %1 (CQJY_SPFSN, ID, CLASS, UPDATECOUNT, SPFDH, SPFCS, FWZTS, SPFFWTS, "
               "ZX_FLAG_SPF, QQ_FLAG, CQJY_KFSSN, CQJY_KFSCLASS, CQJY_KFSID, XMZL_SPF, JZJG, FWYT_SPF, "
               "JZZMJ, TNJZMJ, JGNY, HAVE_DT_FLAG%2) values (%3, %3, 'TCQJY_SPFDAO', 1, %4, %5, %6, %6, "
               "1, 0, %7, 'TCQJY_KFSDAO', %7, %8, '钢混', '住宅', %9, %10, '2024-06', 1%11)")
        .arg(table, history ? QStringLiteral(", CQJY_YSXKZID") : QString())
        .arg(sn)
        .arg(literal(number))
        .arg(kFloors)
        .arg(kFloors * kUnitsPerFloor)
        .arg(developer)
        .arg(literal(location))
        .arg(oravalue::numberText(kFloors * kUnitsPerFloor * kUnitArea))
        .arg(oravalue::numberText(kFloors * kUnitsPerFloor * kInnerArea))
        .arg(history ? QStringLiteral(", null") : QString());
}

QString unitInsert(const QString& table, qint64 sn, qint64 building, qint64 developer, int floor,
                   const QString& number, const QString& location) {
    return QStringLiteral(
               "insert into %1 (CQJY_FWFHSN, ID, CLASS, UPDATECOUNT, CQJY_SPFSN, CQJY_SPFSN_FWFHB, "
               "CQJY_KFSSN_FWFHB, ZRC, DISPLAYLAYER, FH, FH_PREFIX, FH_POSTFIX, FWZL_FWFHB, FWYT_FWFHB, "
               "FWHXJG, JZMJ_FWFHB, TNMJ_FWFHB, FTMJ_FWFHB, YCJZMJ_FWFHB, YCTNMJ_FWFHB, YCFTMJ_FWFHB, "
               "SELL_AVG_PRICE, ZX_FLAG_FWFHB, QQ_FLAG_FWFHB, CF_FLAG_FWFHB, JZ_FLAG, YSHTBA_FLAG, "
               "SELF_OWN_FLAG, YG_FLAG) values (%2, %2, 'TCQJY_FWFHBDAO', 1, %3, %3, %4, %5, %6, %7, '', '', "
               "%8, '住宅', '三室两厅', %9, %10, %11, %9, %10, %11, 6800, 1, 0, 0, 0, 0, 0, 0)")
        .arg(table)
        .arg(sn)
        .arg(building)
        .arg(developer)
        .arg(floor)
        .arg(literal(QString::number(floor)), literal(number), literal(location))
        .arg(oravalue::numberText(kUnitArea), oravalue::numberText(kInnerArea),
             oravalue::numberText(kUnitArea - kInnerArea));
}

QString link(const QString& table, qint64 parent, const QString& parentClass, qint64 child,
             const QString& childClass) {
    return QStringLiteral(
               "insert into %1 (ID, PARENTCLASS, PARENTID, CHILDCLASS, CHILDID, SEQUENCENO) values (%2, "
               "%3, %4, %5, %2, 1)")
        .arg(table)
        .arg(child)
        .arg(literal(parentClass))
        .arg(parent)
        .arg(literal(childClass));
}

} // namespace

namespace DemoData {

bool load(TdmBasicService& service, const QString& login, const QString& password, DemoKeys* keys,
          QString* error) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!service.GetData(QStringLiteral("select ID from PLRM.UM_ENTERPRISE where ENTERPRISENAME = %1")
                             .arg(literal(enterpriseName()))))
        return fail(service.lastError());
    if (!service.QueryDataSet()->IsEmpty())
        return fail(QStringLiteral("the demo is loaded already"));

    QString why;
    DemoKeys k;
    const qint64 enterprise = nextValue(service, QStringLiteral("PLRM.UM_GERSN"), &why);
    const qint64 agencyEnterprise =
        enterprise ? nextValue(service, QStringLiteral("PLRM.UM_GERSN"), &why) : 0;
    k.developerSn = agencyEnterprise ? nextValue(service, QStringLiteral("PLRM.CQJY_KFSSN"), &why) : 0;
    k.agentSn = k.developerSn ? nextValue(service, QStringLiteral("PLRM.CQJY_AGENTSN"), &why) : 0;
    const qint64 community =
        k.agentSn ? nextValue(service, QStringLiteral("PLRM.CQJY_COMMUNITYSN"), &why) : 0;
    if (!community)
        return fail(why);
    k.enterpriseId = QString::number(enterprise);
    k.agencyEnterpriseId = QString::number(agencyEnterprise);
    k.communityId = QString::number(community);
    k.unitsPerBuilding = kFloors * kUnitsPerFloor;
    const QString registration =
        service.UserManagerService()->NextReservedNumber(0, QStringLiteral("系统保留开发商登记号"));
    if (registration.isEmpty())
        return fail(service.UserManagerService()->lastError());

    StringArray batch;
    StringArray history;
    const QString position = QStringLiteral("示范区示范路1号");
    batch.Add(QStringLiteral(
                  "insert into PLRM.UM_ENTERPRISE (CLASS, ID, UPDATECOUNT, ENTERPRISENAME, FRDB, ADDRESS, "
                  "TEL, ENTERPRISETYPE, LINKMAN, REG_DATE, QYXZ, VALID) values ('TEnterpriseDAO', %1, 1, %2, "
                  "'张示范', %3, '0000-12345678', '房地产开发企业', '李联系', to_date('2010-05-18', "
                  "'yyyy-mm-dd'), '有限责任公司', 1)")
                  .arg(enterprise)
                  .arg(literal(enterpriseName()), literal(position)));
    batch.Add(
        QStringLiteral(
            "insert into PLRM.CQJY_KFS (CQJY_KFSSN, ID, CLASS, UPDATECOUNT, KFSNAME, QYDZ, FRDB, "
            "QYXZ, ZZDJ, LXR, LXDH, KFSDJH, ZX_FLAG_KFS, ENTERPRISESN, WORK_ADDRESS, DJ_DATE_KFS) values "
            "(%1, %1, 'TCQJY_KFSDAO', 1, %2, %3, '张示范', '有限责任公司', '二级', '李联系', "
            "'0000-12345678', %4, 1, %5, %3, to_date('2010-05-18', 'yyyy-mm-dd'))")
            .arg(k.developerSn)
            .arg(literal(enterpriseName()), literal(position), literal(registration))
            .arg(enterprise));
    for (const char* right :
         {"开发商资料管理", "项目登记", "预售许可申请", "初始登记申请", "合同备案", "转移登记申请"})
        batch.Add(QStringLiteral("insert into PLRM.UM_RIGHT (ENTERPRISEID, RIGHTNAME) values (%1, %2)")
                      .arg(enterprise)
                      .arg(literal(QString::fromUtf8(right))));
    batch.Add(QStringLiteral(
                  "insert into PLRM.UM_ENTERPRISE (CLASS, ID, UPDATECOUNT, ENTERPRISENAME, ADDRESS, TEL, "
                  "ENTERPRISETYPE, VALID) values ('TEnterpriseDAO', %1, 1, '示范房地产经纪有限公司', "
                  "'示范区示范路8号', '0000-87654321', '房地产经纪机构', 1)")
                  .arg(agencyEnterprise));
    batch.Add(QStringLiteral(
                  "insert into PLRM.CQJY_AGENT (AGENTSN, ID, CLASS, UPDATECOUNT, AGENTNAME, ENTERPRISESN, "
                  "VALID_FLAG, ADDRESS, PHONE, POSTCODE, BZLICENCE, LEGALPERSON) values (%1, %1, "
                  "'TCQJY_AGENTDAO', 1, '示范房地产经纪有限公司', %2, 1, '示范区示范路8号', '0000-87654321', "
                  "'100000', 'JJ-0001', '王经纪')")
                  .arg(k.agentSn)
                  .arg(agencyEnterprise));
    batch.Add(QStringLiteral(
                  "insert into PLRM.CQJY_COMMUNITY (ID, CLASS, UPDATECOUNT, PROJECTPOSITION, COMMUNITYNAME, "
                  "PROPERTYMANAGEMENT, CQJY_KFSCLASS, CQJY_KFSID, ZX_FLAG_COMMUNITY) values (%1, "
                  "'TCQJY_COMMUNITYDAO', 1, %2, '示范花园', '示范物业服务有限公司', 'TCQJY_KFSDAO', %3, 1)")
                  .arg(community)
                  .arg(literal(position))
                  .arg(k.developerSn));
    for (int b = 0; b < 2; ++b) {
        const qint64 building = nextValue(service, QStringLiteral("PLRM.CQJY_SPFSN"), &why);
        if (!building)
            return fail(why);
        k.buildingSn[b] = building;
        const QString number = QStringLiteral("%1栋").arg(b + 1);
        const QString location = position + QStringLiteral("示范花园");
        batch.Add(buildingInsert(QStringLiteral("PLRM.CQJY_SPF"), building, number, k.developerSn, location,
                                 false));
        history.Add(
            buildingInsert(QStringLiteral("CQJY_SPF"), building, number, k.developerSn, location, true));
        batch.Add(link(QStringLiteral("PLRM.CQJY_COMMUNITY_SPF"), community,
                       QStringLiteral("TCQJY_COMMUNITYDAO"), building, QStringLiteral("TCQJY_SPFDAO")));
        for (int floor = 1; floor <= kFloors; ++floor) {
            for (int u = 1; u <= kUnitsPerFloor; ++u) {
                const qint64 unit = nextValue(service, QStringLiteral("PLRM.CQJY_FWFHSN"), &why);
                if (!unit)
                    return fail(why);
                const QString fh = QStringLiteral("%1").arg(u, 2, 10, QLatin1Char('0'));
                const QString unitLocation = location + number + QString::number(floor) + fh;
                batch.Add(unitInsert(QStringLiteral("PLRM.CQJY_FWFHB"), unit, building, k.developerSn, floor,
                                     fh, unitLocation));
                batch.Add(link(QStringLiteral("PLRM.CQJY_SPF_FWFHB"), building,
                               QStringLiteral("TCQJY_SPFDAO"), unit, QStringLiteral("TCQJY_FWFHBDAO")));
                history.Add(unitInsert(QStringLiteral("CQJY_FWFHB"), unit, building, k.developerSn, floor, fh,
                                       unitLocation));
            }
        }
    }
    // The history copies live in a database of their own, loaded through its writer connection;
    // they go first, so that a failure there leaves no half demo in the main database.
    auto failHistory = [&](const QString& reason) {
        service.UserManagerService()->ReleaseReservedNumber(QStringLiteral("系统保留开发商登记号"),
                                                            registration);
        return fail(QStringLiteral("history copies: %1").arg(reason));
    };
    std::unique_ptr<DbEngine> writer = service.engine().openHistoryWriter(&why);
    if (!writer)
        return failHistory(why);
    if (!writer->beginTransaction())
        return failHistory(writer->lastError());
    for (const QString& s : history.GetItems()) {
        if (!writer->execute(s)) {
            why = writer->lastError();
            writer->rollback();
            return failHistory(why);
        }
    }
    if (!writer->commit())
        return failHistory(writer->lastError());

    IUserManagerService* ums = service.UserManagerService();
    if (!ums->ExecBatch(QStringLiteral("NEW"), batch)) {
        ums->ReleaseReservedNumber(QStringLiteral("系统保留开发商登记号"), registration);
        return fail(ums->lastError());
    }

    if (!login.trimmed().isEmpty()) {
        UserAccounts accounts(service);
        if (!accounts.createUser(login, password, k.enterpriseId, QStringLiteral("示范用户"), &k.sysUserSn))
            return fail(accounts.lastError());
    }
    if (keys)
        *keys = k;
    return true;
}

} // namespace DemoData
