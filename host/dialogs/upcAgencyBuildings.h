#pragma once

#include "forms/TpcSystem.h"

#include <QString>
#include <functional>
#include <memory>

class TCQJY_KFS;
class TClientDataSet;

// The logged-in developer's buildings with whether their sale is already commissioned to an
// agency. Creator protocol: create, bind the context, set OnCommission, call ShowBuildingList. The
// list only reads; the commission itself comes from the creator, and the list is read again after
// it ran.
class TpcAgencyBuildings : public TpcSystem {
    Q_OBJECT
public:
    explicit TpcAgencyBuildings(QObject* parent = nullptr);
    ~TpcAgencyBuildings() override;

    TCQJY_KFS* KFS = nullptr;
    // Takes the building's key, number and location; tells whether it stored anything.
    using Action = std::function<bool(const QString& key, const QString& number, const QString& location)>;
    Action OnCommission;

    void BindContext(const HostContext& context) override;

    void ShowBuildingList();

    void RefreshList();
    void DoCommission();

    TClientDataSet* Buildings() const { return rows_.get(); }

private:
    std::unique_ptr<TClientDataSet> rows_;
};
