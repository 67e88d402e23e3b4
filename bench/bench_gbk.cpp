// Throughput of the GBK codec over a text shaped like options.ini.

#include "util/Gbk.h"

#include <benchmark/benchmark.h>

static QString sample() {
    QString s;
    // The section is repeated 200 times with only the key number changing, KEY_0 to KEY_199.
    for (int i = 0; i < 200; ++i)
        s += QString::fromUtf8("[房屋用途]\r\n住宅=住宅\r\n商业=商业\r\nKEY_%1=value\r\n").arg(i);
    return s;
}

static void BM_GbkEncode(benchmark::State& state) {
    const QString text = sample();
    QByteArray out;
    for (auto _ : state) {
        Gbk::encode(text, out);
        benchmark::DoNotOptimize(out);
    }
    // Both benchmarks count GBK bytes, not UTF-16 characters, so their rates can be compared.
    state.SetBytesProcessed(state.iterations() * out.size());
}
BENCHMARK(BM_GbkEncode);

static void BM_GbkDecode(benchmark::State& state) {
    QByteArray bytes;
    // Encoded once before the loop, so the time holds decoding alone.
    Gbk::encode(sample(), bytes);
    QString out;
    for (auto _ : state) {
        Gbk::decode(bytes, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_GbkDecode);

BENCHMARK_MAIN();
