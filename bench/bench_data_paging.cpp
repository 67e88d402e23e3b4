// One page (20 rows) of a paged search over a 100,000-row table through GETPAGEROWIDS, first
// page and last page, as the search forms ask for it. Target: well under 50 ms a page. The ordered
// search orders by a NUMBER key: the translator learns its type from the database and leaves out
// the GBK text order, so the key's index still gives the first page at once (with the text order
// every row would be sorted first).

#include "data/ProgramDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;
constexpr int kPageSize = 20;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TdmBasicService> service;
    QString error;

    Fixture() {
        SqliteEngine::Options options;
        options.path = dir.filePath(QStringLiteral("paging.db"));
        service = ProgramDatabase::open(options, SchemaSource::builtIn(), &error);
        if (!service)
            return;
        // The rows are made by SQLite itself: the set-up is not what is measured.
        service->engine().executeNative(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO CQJY_COMMUNITY (ID, CLASS, UPDATECOUNT, COMMUNITYNAME, PROJECTPOSITION, "
                "CQJY_KFSID, "
                "ZX_FLAG_COMMUNITY) SELECT -i, 'TCQJY_COMMUNITYDAO', 1, '小区' || i, '示范路' || i || '号', "
                "CASE WHEN i % 10 = 0 THEN 5 ELSE 6 END, 1 FROM n")
                .arg(kRows));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void page(benchmark::State& state, const QString& query, bool lastPage) {
    Fixture& f = fixture();
    if (!f.service) {
        state.SkipWithError(f.error.toStdString().c_str());
        return;
    }
    QString doubled = query;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (!f.service->GetData(QStringLiteral("select count(*) n from (%1)").arg(query))) {
        state.SkipWithError(f.service->lastError().toStdString().c_str());
        return;
    }
    const qint64 rows = f.service->QueryDataSet()->FieldByName(QStringLiteral("n")).AsInteger();
    const qint64 pages = (rows + kPageSize - 1) / kPageSize;
    const QString sql = QStringLiteral("select plrm.GETPAGEROWIDS('%1',%2,%3,'ID') Con from dual")
                            .arg(doubled)
                            .arg(kPageSize)
                            .arg(lastPage ? pages : 1);
    for (auto _ : state) {
        if (!f.service->GetData(sql)) {
            state.SkipWithError(f.service->lastError().toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(f.service->QueryDataSet()->FieldByName(QStringLiteral("con")).AsString());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

const QString kAll =
    QStringLiteral("select ID, COMMUNITYNAME, PROJECTPOSITION from PLRM.CQJY_COMMUNITY where "
                   "COMMUNITYNAME like '%小区%'");
const QString kOrdered =
    QStringLiteral("select * from PLRM.RW4_CQJY_ALLCOMMUNITYDATA where COMMUNITYNAME like '%' "
                   "order by ID desc");

void BM_PageFirst(benchmark::State& s) {
    page(s, kAll, false);
}
void BM_PageLast(benchmark::State& s) {
    page(s, kAll, true);
}
void BM_OrderedViewPageFirst(benchmark::State& s) {
    page(s, kOrdered, false);
}
void BM_OrderedViewPageLast(benchmark::State& s) {
    page(s, kOrdered, true);
}
BENCHMARK(BM_PageFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderedViewPageFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderedViewPageLast)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
