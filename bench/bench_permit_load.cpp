// A stored application of 100 buildings of 100 units (10,000 units) read back into its records
// (GetDetailPresellWithSn) and shown in the unit grids' models, on a database file.

#include "applications/upcPresellApply.h"
#include "controls/TInstantExposer.h"
#include "data/ProgramDatabase.h"
#include "data/RecordCatalogBridge.h"
#include "data/TdmBasicService.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kBuildings = 100;
constexpr int kUnitsPerBuilding = 100;

void buildApplication(TpcPresellApply& c) {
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

void BM_LoadPresell(benchmark::State& state) {
    QTemporaryDir dir;
    SqliteEngine::Options options;
    options.path = dir.filePath(QStringLiteral("bench.db"));
    QString error;
    std::unique_ptr<TdmBasicService> service =
        ProgramDatabase::open(options, SchemaSource::builtIn(), &error);
    if (!service) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    installRecordCatalog(*service);
    TCQJY_KFS kfs;
    kfs.Set(QStringLiteral("CQJY_KFSSN"), 1);
    QString key;
    {
        TpcPresellApply c;
        c.BindDataService(service.get());
        c.KFS = &kfs;
        buildApplication(c);
        if (!c.CommitPresell(*c.PermitRecord(), QStringLiteral("申请"), false)) {
            state.SkipWithError("the application could not be stored");
            return;
        }
        key = c.PermitRecord()->AsString(QStringLiteral("CQJY_YSXKZSN"));
    }
    for (auto _ : state) {
        TpcPresellApply c;
        c.BindDataService(service.get());
        c.KFS = &kfs;
        std::unique_ptr<TCQJY_YSXKZ> permit(c.GetDetailPresellWithSn(key));
        if (!permit || permit->GetCQJY_SPFList().Count() != kBuildings) {
            state.SkipWithError("the application was not read back");
            return;
        }
        TInstantExposer grid;
        grid.SetProperties({QStringLiteral("ZT"), QStringLiteral("FH_WHOLE"), QStringLiteral("JZMJ_FWFHB")});
        for (TCQJY_SPF* building : permit->GetCQJY_SPFList().All())
            grid.SetSubjects(building->GetCQJY_FWFHBList().All());
        benchmark::DoNotOptimize(grid.rowCount());
    }
}
BENCHMARK(BM_LoadPresell)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
