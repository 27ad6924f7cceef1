// Benchmarks of one comparison of two 1500-year DECADAL files: reading, statistics,
// the report in memory, and the whole run with the output file and the print copy.
#include "core/comparison.h"
#include "core/readers.h"
#include "core/span.h"
#include "core/statistics.h"
#include "report/report.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace remeter;

constexpr int kFirstYear = 501;
constexpr int kYears = 1500;

class SilentFrontend : public Frontend {
public:
    void clear_progress() override {}
    void add_progress(const std::string&) override {}
    void show_message(const std::string&) override {}
    void set_file_state(int, const std::string&) override {}
    void set_guidance(const std::string&) override {}
};

// A DECADAL 0.01 mm file of kYears widths; `shift` makes the remeasurement differ.
std::string decadal_file(int shift)
{
    std::string text;
    int year = kFirstYear;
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

std::unique_ptr<RunState> read_state()
{
    auto s = std::make_unique<RunState>();
    set_start_values(*s, ".");
    SilentFrontend ui;
    s->RWFILE.open_text(original_text(), "original.rw");
    s->VERFILE.open_text(verification_text(), "verification.rw");
    read_files(*s, ui, [] { return std::int64_t{1} << 40; });
    remeter_file(*s, ui);
    return s;
}

void BM_ReadBothFiles(benchmark::State& state)
{
    auto s = std::make_unique<RunState>();
    set_start_values(*s, ".");
    SilentFrontend ui;
    for (auto _ : state) {
        s->RWFILE.open_text(original_text(), "original.rw");
        s->VERFILE.open_text(verification_text(), "verification.rw");
        get_decade1(*s, ui);
        get_decade2(*s, ui);
        benchmark::DoNotOptimize(s->LAST2);
    }
}
BENCHMARK(BM_ReadBothFiles);

void BM_Statistics(benchmark::State& state)
{
    auto s = read_state();
    for (auto _ : state) {
        CRUNCH(*s);
        benchmark::DoNotOptimize(s->R);
    }
}
BENCHMARK(BM_Statistics);

void BM_ReportInMemory(benchmark::State& state)
{
    auto s = read_state();
    for (auto _ : state)
        benchmark::DoNotOptimize(results_report(*s));
}
BENCHMARK(BM_ReportInMemory);

// From the files on disk to the closed output file and the print copy.
void BM_WholeRunWithFiles(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / "remeter-bench";
    fs::create_directories(dir);
    fs::current_path(dir);
    std::ofstream("original.rw", std::ios::binary) << original_text();
    std::ofstream("verification.rw", std::ios::binary) << verification_text();
    auto s = std::make_unique<RunState>();
    set_start_values(*s, dir.string());
    SilentFrontend ui;
    for (auto _ : state) {
        s->IN1FILE = "original.rw";
        s->RWFILE.open("original.rw");
        s->IN2FILE = "verification.rw";
        s->VERFILE.open("verification.rw");
        s->IN3FILE = "result.ver";
        s->OUTFILE.create("result.ver");
        benchmark::DoNotOptimize(run_comparison(*s, ui, write_file));
    }
    fs::current_path(previous);
    fs::remove_all(dir);
}
BENCHMARK(BM_WholeRunWithFiles);

} // namespace

BENCHMARK_MAIN();
