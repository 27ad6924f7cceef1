// Benchmarks of the dating check and the agreement figures on two 1500-year series,
// the verification with a missed ring and a false ring and a few per cent of error.
#include "bench/bench_pair.h"
#include "core/agreement.h"
#include "core/dating.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace remeter;

using bench::kFirstYear;
using Pair = bench::Widths;
const Pair& pair() { return bench::widths(); }

void BM_DatingCheck(benchmark::State& state)
{
    const Pair& p = pair();
    for (auto _ : state)
        benchmark::DoNotOptimize(check_dating({kFirstYear, p.original}, {kFirstYear, p.verification}, 0.01));
    // What it found, beside the time: two slips, at 902 and 1502.
    const DatingCheck found = check_dating({kFirstYear, p.original}, {kFirstYear, p.verification}, 0.01);
    state.counters["slips"] = static_cast<double>(found.slips.size());
    state.counters["first_slip"] = found.slips.empty() ? 0.0 : found.slips.front().year;
    state.counters["last_slip"] = found.slips.empty() ? 0.0 : found.slips.back().year;
}
BENCHMARK(BM_DatingCheck)->Unit(benchmark::kMicrosecond);

void BM_AgreementFigures(benchmark::State& state)
{
    const Pair& p = pair();
    for (auto _ : state)
        benchmark::DoNotOptimize(agreement_figures({kFirstYear, p.original}, {kFirstYear, p.verification}, 0.01));
}
BENCHMARK(BM_AgreementFigures)->Unit(benchmark::kMicrosecond);

} // namespace
