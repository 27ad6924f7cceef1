// Benchmarks of a reconciliation: the proposal and applying it (every proposal taken)
// for two 1500-year series, the verification with a missed ring, a false ring and a
// few per cent of error; and the whole way from the two series to the reconciled one.
#include "core/reconcile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace remeter;

constexpr int kStart = 501;
constexpr int kYears = 1500;

// A fixed linear congruential generator: the same series on every machine.
class Numbers {
public:
    double uniform()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) * 0x1.0p-53;
    }
    double normal() { return std::sqrt(-2.0 * std::log(1.0 - uniform())) * std::cos(6.283185307179586 * uniform()); }

private:
    std::uint64_t state_ = 1500;
};

Series series_of(std::vector<double> widths)
{
    Series s;
    s.id = "BENCH";
    s.first_year = kStart;
    s.last_year = kStart + static_cast<int>(widths.size()) - 1;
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
        Numbers rnd;
        std::vector<double> original, verification;
        double level = 0.0;
        for (int i = 0; i < kYears; ++i) {
            level = 0.5 * level + 0.4 * rnd.normal();
            original.push_back(std::round(100.0 * std::exp(level)) / 100.0);
        }
        for (double w : original)
            verification.push_back(std::round(100.0 * w * (1.0 + 0.03 * rnd.normal())) / 100.0);
        verification[400] += verification[401]; // rings 901 and 902 as one
        verification.erase(verification.begin() + 401);
        const double whole = verification[1000]; // ring 1502 as two
        verification[1000] = std::round(50.0 * whole) / 100.0;
        verification.insert(verification.begin() + 1001, whole - verification[1000]);
        Pair made{series_of(original), series_of(verification), {}, {}};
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
