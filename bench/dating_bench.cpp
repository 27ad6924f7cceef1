// Benchmarks of the dating check and the agreement figures on two 1500-year series,
// the verification with a missed ring and a false ring and a few per cent of error.
#include "core/agreement.h"
#include "core/dating.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace remeter;

constexpr int kFirstYear = 501;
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

struct Pair {
    std::vector<double> original;
    std::vector<double> verification;
};

const Pair& pair()
{
    static const Pair p = [] {
        Numbers rnd;
        Pair made;
        double level = 0.0;
        for (int i = 0; i < kYears; ++i) {
            level = 0.5 * level + 0.4 * rnd.normal();
            made.original.push_back(std::round(100.0 * std::exp(level)) / 100.0);
        }
        for (double w : made.original)
            made.verification.push_back(std::round(100.0 * w * (1.0 + 0.03 * rnd.normal())) / 100.0);
        made.verification[400] += made.verification[401]; // rings 901 and 902 as one
        made.verification.erase(made.verification.begin() + 401);
        const double whole = made.verification[1000]; // ring 1502 as two
        made.verification[1000] = std::round(50.0 * whole) / 100.0;
        made.verification.insert(made.verification.begin() + 1001, whole - made.verification[1000]);
        return made;
    }();
    return p;
}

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
