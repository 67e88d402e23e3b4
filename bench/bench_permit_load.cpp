// A stored application of 100 buildings of 100 units (10,000 units) read back into its records
// (GetDetailPresellWithSn) and shown in the unit grids' models, on a database file.

#include "PermitBench.h"
#include "controls/TInstantExposer.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace permitbench;

void BM_LoadPresell(benchmark::State& state) {
    QTemporaryDir dir;
    QString error;
    std::unique_ptr<TdmBasicService> service = openDatabase(dir, &error);
    if (!service) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    TCQJY_KFS kfs;
    kfs.Set(QStringLiteral("CQJY_KFSSN"), 1);
    // Only this key leaves the block below. The object that stored the application is gone before
    // the loop starts, so no round can use records it still holds.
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
    // Nothing is paused here: building the service object and the grid, and destroying them with
    // the records at the end of the round, count as load time.
    for (auto _ : state) {
        TpcPresellApply c;
        c.BindDataService(service.get());
        c.KFS = &kfs;
        // The caller owns the returned permit. Declared after c, it is destroyed before c.
        std::unique_ptr<TCQJY_YSXKZ> permit(c.GetDetailPresellWithSn(key));
        if (!permit || permit->GetCQJY_SPFList().Count() != kBuildings) {
            state.SkipWithError("the application was not read back");
            return;
        }
        TInstantExposer grid;
        grid.SetProperties({QStringLiteral("ZT"), QStringLiteral("FH_WHOLE"), QStringLiteral("JZMJ_FWFHB")});
        // One model takes the buildings' unit lists in turn, so the round pays for a SetSubjects
        // call per building; the row count is read once, after the last.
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
