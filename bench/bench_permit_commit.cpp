// CommitPresell of a new application of 100 buildings of 100 units (10,000 units): the keys drawn
// one by one, the statements composed and the batch stored, on a database file.

#include "applications/upcPresellApply.h"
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

void BM_CommitPresell(benchmark::State& state) {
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
    for (auto _ : state) {
        state.PauseTiming();
        TpcPresellApply c;
        c.BindDataService(service.get());
        c.KFS = &kfs;
        buildApplication(c);
        state.ResumeTiming();
        if (!c.CommitPresell(*c.PermitRecord(), QStringLiteral("申请"), false)) {
            state.SkipWithError("the commit failed");
            return;
        }
    }
}
BENCHMARK(BM_CommitPresell)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
