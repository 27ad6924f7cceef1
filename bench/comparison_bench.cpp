// Benchmarks of one comparison of two 1500-year DECADAL files: reading, statistics,
// the dating check and the agreement figures, the report and the JSON in memory, and
// the whole run with the output file and the print copy; and of a whole-file batch of
// two files of 40 series of 500 years.
//
//     remeter_bench --write-inputs=DIR   writes the input files to DIR and stops
// (pair-original.rw, pair-verification.rw, site-original.rwl, site-verification.rwl,
// and the 2,000-series files of bench/format_inputs.h), for timing remeter-cli on them
// as whole processes.
#include "bench/format_inputs.h"

#include "core/batch.h"
#include "core/comparison.h"
#include "core/findings.h"
#include "core/readers.h"
#include "core/run.h"
#include "core/statistics.h"
#include "present/batch_columns.h"
#include "report/batch_report.h"
#include "report/json.h"
#include "report/report.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
    void clear_progress() override { }
    void add_progress(const std::string&) override { }
    void show_message(const std::string&) override { }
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
    static const MeasurementFile file =
        read_measurements(original_text(), "original.rw", FormatCode::decadal, Input::original);
    return file.series[0];
}

const Series& verification_series()
{
    static const MeasurementFile file =
        read_measurements(verification_text(), "verification.rw", FormatCode::decadal, Input::verification);
    return file.series[0];
}

void BM_ReadBothFiles(benchmark::State& state)
{
    for (auto _ : state) {
        TextFile original, verification;
        original.open_text(original_text(), "original.rw");
        verification.open_text(verification_text(), "verification.rw");
        const MeasurementFile a = read_measurements(original, FormatCode::decadal, Input::original);
        const MeasurementFile b = read_measurements(verification, FormatCode::decadal, Input::verification);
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
        const auto result =
            run_comparison(*s, ui, [&](const RunResult& r, Frontend& f) { write_file(*s, r, f, s->REMETERPATH); });
        benchmark::DoNotOptimize(result.has_value());
        s->OUTFILE.close();
    }
    fs::current_path(previous);
    fs::remove_all(dir);
}
BENCHMARK(BM_WholeRunWithFiles);

// The dating check and the agreement figures of the two 1500-year series.
void BM_DatingAndAgreement(benchmark::State& state)
{
    const YearSpan a = year_span(original_series());
    const YearSpan b = year_span(verification_series());
    for (auto _ : state) {
        const DatingCheck d = check_dating(a, b, 0.01);
        const Agreement g = agreement_figures(a, b, 0.01);
        benchmark::DoNotOptimize(d.segments.size() + static_cast<std::size_t>(g.years));
    }
}
BENCHMARK(BM_DatingAndAgreement);

// What --json writes for the 1500-year pair: the findings, the object and its text.
void BM_JsonInMemory(benchmark::State& state)
{
    const MeasurementFile a = read_measurements(original_text(), "original.rw", FormatCode::decadal, Input::original);
    const MeasurementFile b =
        read_measurements(verification_text(), "verification.rw", FormatCode::decadal, Input::verification);
    const RunResult r{input_file(a, a.series[0]), input_file(b, b.series[0]), compare(a.series[0], b.series[0])};
    for (auto _ : state)
        benchmark::DoNotOptimize(run_json_text(r));
}
BENCHMARK(BM_JsonInMemory);

// A site file of kSiteSeries series of kSiteYears years, DECADAL 0.001 mm, as a data
// bank writes it; the verification is every width off by up to 2 %.
constexpr int kSiteSeries = 40;
constexpr int kSiteYears = 500;

std::string site_file(bool remeasured)
{
    std::string text = "SITE   1 Bench site                                            QUMA\n"
                       "SITE   2 Nowhere      Oak                230M +4956-09706    _R    1500 1999\n"
                       "SITE   3 Remeter bench\n";
    std::uint32_t state = 12345;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (int s = 0; s < kSiteSeries; ++s) {
        char id[16];
        std::snprintf(id, sizeof id, "S%03dA", s);
        const int first = 1500 + s % 7;
        int year = first;
        for (int k = 0; k <= kSiteYears;) {
            const int last_of_decade = year - year % 10 + 9;
            char head[48];
            std::snprintf(head, sizeof head, "%-8s%4d", id, year);
            text += head;
            for (; year <= last_of_decade && k <= kSiteYears; ++year, ++k) {
                int value = -9999;
                if (k < kSiteYears) {
                    value = 200 + static_cast<int>(next() >> 22); // 200 .. 1223
                    if (remeasured)
                        value += value * (static_cast<int>(k % 5) - 2) / 100;
                }
                char cell[16];
                std::snprintf(cell, sizeof cell, "%6d", value);
                text += cell;
            }
            text += "\n";
        }
    }
    return text;
}

const std::string& site_original_text()
{
    static const std::string text = site_file(false);
    return text;
}

const std::string& site_verification_text()
{
    static const std::string text = site_file(true);
    return text;
}

// What --all costs past start-up: both files read from memory, every pair compared
// and examined, and the table written.
void BM_CompareFiles(benchmark::State& state)
{
    for (auto _ : state) {
        const MeasurementFile a =
            read_measurements(site_original_text(), "site-original.rwl", FormatCode::decadal_thou, Input::original);
        const MeasurementFile b = read_measurements(site_verification_text(), "site-verification.rwl",
                                                    FormatCode::decadal_thou, Input::verification);
        const Batch batch = compare_files(a, b);
        benchmark::DoNotOptimize(present::batch_table(batch));
    }
}
BENCHMARK(BM_CompareFiles);

bool write_inputs(const std::filesystem::path& dir)
{
    const std::pair<const char*, const std::string*> files[] = {
        {"pair-original.rw", &original_text()},
        {"pair-verification.rw", &verification_text()},
        {"site-original.rwl", &site_original_text()},
        {"site-verification.rwl", &site_verification_text()},
    };
    for (const auto& [name, text] : files)
        if (!(std::ofstream(dir / name, std::ios::binary) << *text))
            return false;
    return bench::write_format_inputs(dir);
}

} // namespace

int main(int argc, char** argv)
{
    constexpr const char* kWrite = "--write-inputs=";
    if (argc == 2 && std::strncmp(argv[1], kWrite, std::strlen(kWrite)) == 0)
        return write_inputs(argv[1] + std::strlen(kWrite)) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
