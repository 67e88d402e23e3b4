/*
 * Keeps the log context of a commit and builds the audit INSERT as text; running the statement is
 * left to the caller.
 */
#include "TpcSystem.h"

#include "util/SqlText.h"

TpcSystem::TpcSystem(QObject* parent) : TVqPageControl(parent) {}

TpcSystem::~TpcSystem() = default;

void TpcSystem::SetLogBasicIfo(const QString& moduleName, const QString& objectKey) {
    logModule_ = moduleName;
    logKey_ = objectKey;
}

// The single multi-argument arg() call fills %1 to %6 together, so a sentence containing "%2"
// stays as typed. Chained arg() calls would put the log type into it.
QString TpcSystem::GetLogSQL(const QString& sentence, const QString& logType, const QString& entitySN,
                             const QString& entityType) const {
    using SqlText::quote;
    // One pass: the sentence holds names as typed, '%' included.
    return QStringLiteral("INSERT INTO PLRM.UM_Log(Logs,LogDateTime,LogType,SignDate,SysUserClass,SysUserId,"
                          "EntitySN,EntityType,OperStatus,ENTERPRISEID,Class,Id,UpdateCount) "
                          "VALUES(%1,sysdate,%2,null,'TSysUserDAO',%3,%4,%5,'0',%6,'TLogDAO',"
                          "PLRM.UM_LOGSN.nextval,'1')")
        .arg(quote(sentence), quote(logType), quote(SysUser()->SerialNumber), quote(entitySN),
             quote(entityType), quote(SysUser()->EnterpriseSerialNumber()));
}
