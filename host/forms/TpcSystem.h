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

private:
    QString logModule_;
    QString logKey_;
};
