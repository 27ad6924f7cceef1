// Benchmarks of a reconciliation: the proposal and applying it (every proposal taken)
// for two 1500-year series, the verification with a missed ring, a false ring and a
// few per cent of error; and the whole way from the two series to the reconciled one.
#include "bench/bench_pair.h"
#include "core/reconcile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace remeter;

using bench::kFirstYear;

Series series_of(std::vector<double> widths)
{
    Series s;
    s.id = "BENCH";
    s.first_year = kFirstYear;
    s.last_year = kFirstYear + static_cast<int>(widths.size()) - 1;
    s.widths = std::move(widths);
    return s;
}

struct Pair {
    Series original;
    Series verification;
    Comparison comparison;
    Findings findings;
};

const Pair& pair()
{
    static const Pair p = [] {
        const bench::Widths& w = bench::widths();
        Pair made{series_of(w.original), series_of(w.verification), {}, {}};
        made.comparison = compare(made.original, made.verification);
        made.findings = examine(made.comparison, 0.01);
        return made;
    }();
    return p;
}

void BM_ProposeAndApply(benchmark::State& state)
{
    const Pair& p = pair();
    std::size_t edits = 0;
    for (auto _ : state) {
        const Plan plan = propose(p.comparison, p.findings, 0.01);
        edits = plan.edits.size();
        benchmark::DoNotOptimize(apply(plan, {p.original, "o", ""}, {p.verification, "v", ""}, true));
    }
    state.counters["edits"] = static_cast<double>(edits);
    state.counters["slips"] = static_cast<double>(p.findings.dating.slips.size());
}
BENCHMARK(BM_ProposeAndApply)->Unit(benchmark::kMicrosecond);

// With the comparison and the dating check that a proposal needs.
void BM_CompareProposeAndApply(benchmark::State& state)
{
    const Pair& p = pair();
    for (auto _ : state) {
        const Comparison c = compare(p.original, p.verification);
        const Plan plan = propose(c, examine(c, 0.01), 0.01);
        benchmark::DoNotOptimize(apply(plan, {p.original, "o", ""}, {p.verification, "v", ""}, true));
    }
}
BENCHMARK(BM_CompareProposeAndApply)->Unit(benchmark::kMicrosecond);

} // namespace
