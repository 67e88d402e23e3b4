#pragma once

#include "TVqPageControl.h"

// The page-controller base class. A controller is created, its context fields are filled, one
// entry method runs and it is freed.
class TpcSystem : public TVqPageControl {
    Q_OBJECT
public:
    explicit TpcSystem(QObject* parent = nullptr);
    ~TpcSystem() override;

    // Before a commit: the module name ("小区管理模块") and the key of the object, kept for the
    // local log of the commit.
    void SetLogBasicIfo(const QString& moduleName, const QString& objectKey);
    const QString& LogModuleName() const { return logModule_; }
    const QString& LogObjectKey() const { return logKey_; }

    // The audit row of a committed action, for its batch or transaction: an INSERT into
    // PLRM.UM_Log of `sentence` with the log type ("开发商远程日志", "测绘成果日志"), the key and
    // type ("PRESELL", "CONTRACT", ...) of the object, and SysUser() as the acting user and
    // enterprise; the row's Id is drawn from PLRM.UM_LOGSN by the statement itself.
    QString GetLogSQL(const QString& sentence, const QString& logType, const QString& entitySN,
                      const QString& entityType) const;

private:
    QString logModule_;
    QString logKey_;
};
