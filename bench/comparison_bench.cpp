// Benchmarks of one comparison of two 1500-year DECADAL files: reading, statistics,
// the report in memory, and the whole run with the output file and the print copy.
#include "core/comparison.h"
#include "core/readers.h"
#include "core/run.h"
#include "core/statistics.h"
#include "report/report.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace remeter;

constexpr int kBenchFirstYear = 501;
constexpr int kYears = 1500;

class SilentFrontend : public Frontend {
public:
    void clear_progress() override {}
    void add_progress(const std::string&) override {}
    void show_message(const std::string&) override {}
};

// A DECADAL 0.01 mm file of kYears widths; `shift` makes the remeasurement differ.
std::string decadal_file(int shift)
{
    std::string text;
    int year = kBenchFirstYear;
    int k = 0;
    while (k <= kYears) {
        const int count = 10 - ((year % 10) + 10) % 10;
        text += "BENCH01 " + std::to_string(year);
        for (int j = 0; j < count && k <= kYears; ++j, ++k) {
            const int width = k == kYears ? 999 : 50 + (k * 37 + shift * (k % 11 == 0)) % 250;
            text += "  " + std::to_string(width);
        }
        text += "\r\n";
        year += count;
    }
    return text;
}

const std::string& original_text()
{
    static const std::string text = decadal_file(0);
    return text;
}

const std::string& verification_text()
{
    static const std::string text = decadal_file(7);
    return text;
}

// The two series as a reader gives them.
const Series& original_series()
{
    static const MeasurementFile file = read_measurements(original_text(), "original.rw", DECADAL, Input::original);
    return file.series[0];
}

const Series& verification_series()
{
    static const MeasurementFile file =
        read_measurements(verification_text(), "verification.rw", DECADAL, Input::verification);
    return file.series[0];
}

void BM_ReadBothFiles(benchmark::State& state)
{
    for (auto _ : state) {
        TextFile original, verification;
        original.open_text(original_text(), "original.rw");
        verification.open_text(verification_text(), "verification.rw");
        const MeasurementFile a = read_measurements(original, DECADAL, Input::original);
        const MeasurementFile b = read_measurements(verification, DECADAL, Input::verification);
        benchmark::DoNotOptimize(a.series[0].last_year + b.series[0].last_year);
    }
}
BENCHMARK(BM_ReadBothFiles);

// The span, both series' statistics, the regression and the difference sums.
void BM_Statistics(benchmark::State& state)
{
    const Series& a = original_series();
    const Series& b = verification_series();
    for (auto _ : state) {
        const Comparison c = compare(a, b);
        benchmark::DoNotOptimize(c.R);
    }
}
BENCHMARK(BM_Statistics);

void BM_ReportInMemory(benchmark::State& state)
{
    const Comparison c = compare(original_series(), verification_series());
    for (auto _ : state)
        benchmark::DoNotOptimize(results_report(c, "original.rw", "verification.rw"));
}
BENCHMARK(BM_ReportInMemory);

// From the files on disk to the output file and the print copy.
void BM_WholeRunWithFiles(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / "remeter-bench";
    fs::create_directories(dir);
    fs::current_path(dir);
    std::ofstream("original.rw", std::ios::binary) << original_text();
    std::ofstream("verification.rw", std::ios::binary) << verification_text();
    auto s = std::make_unique<RunFiles>();
    set_start_values(*s, dir.string());
    SilentFrontend ui;
    for (auto _ : state) {
        s->IN1FILE = "original.rw";
        s->RWFILE.open("original.rw");
        s->IN2FILE = "verification.rw";
        s->VERFILE.open("verification.rw");
        s->IN3FILE = "result.ver";
        s->OUTFILE.create("result.ver");
        const auto result = run_comparison(*s, ui, [&](const RunResult& r, Frontend& f) { write_file(*s, r, f, s->REMETERPATH); });
        benchmark::DoNotOptimize(result.has_value());
        s->OUTFILE.close();
    }
    fs::current_path(previous);
    fs::remove_all(dir);
}
BENCHMARK(BM_WholeRunWithFiles);

} // namespace

BENCHMARK_MAIN();
