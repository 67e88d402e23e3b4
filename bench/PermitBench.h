#pragma once

// What the permit benchmarks share: a database file with the schema, and a new application of 100
// buildings of 100 units (10,000 units).

#include "applications/upcPresellApply.h"
#include "data/ProgramDatabase.h"
#include "data/RecordCatalogBridge.h"
#include "data/TdmBasicService.h"

#include <QTemporaryDir>
#include <memory>

namespace permitbench {

constexpr int kBuildings = 100;
constexpr int kUnitsPerBuilding = 100;

// The data service over a fresh database file in `dir`; null with the reason in `error`.
inline std::unique_ptr<TdmBasicService> openDatabase(const QTemporaryDir& dir, QString* error) {
    SqliteEngine::Options options;
    options.path = dir.filePath(QStringLiteral("bench.db"));
    std::unique_ptr<TdmBasicService> service = ProgramDatabase::open(options, SchemaSource::builtIn(), error);
    if (service)
        installRecordCatalog(*service);
    return service;
}

inline void buildApplication(TpcPresellApply& c) {
    TCQJY_YSXKZ& permit = *c.PermitRecord();
    permit.SetRecordState(TBasicDTO::stNew);
    permit.GetCQJY_COMMUNITY().Set(QStringLiteral("ID"), -1);
    permit.Set(QStringLiteral("XMMC"), QStringLiteral("示范项目"));
    permit.GetCQJY_SPFList().Clear();
    for (int b = 1; b <= kBuildings; ++b) {
        TCQJY_SPF* building = permit.GetCQJY_SPFList().Add();
        building->SetRecordState(TBasicDTO::stNew);
        building->Set(QStringLiteral("SPFDH"), QString::number(b));
        for (int u = 1; u <= kUnitsPerBuilding; ++u) {
            TCQJY_FWFHB* unit = building->GetCQJY_FWFHBList().Add();
            unit->SetRecordState(TBasicDTO::stNew);
            unit->Set(QStringLiteral("FH"), QString::number(u));
            unit->Set(QStringLiteral("JZMJ_FWFHB"), 85.5);
        }
    }
}

} // namespace permitbench
