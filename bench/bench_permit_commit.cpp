// CommitPresell of a new application of 100 buildings of 100 units (10,000 units): the keys drawn
// one by one, the statements composed and the batch stored, on a database file.

#include "PermitBench.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace permitbench;

void BM_CommitPresell(benchmark::State& state) {
    QTemporaryDir dir;
    QString error;
    std::unique_ptr<TdmBasicService> service = openDatabase(dir, &error);
    if (!service) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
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
