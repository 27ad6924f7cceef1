// Comparisons on several threads at once: a comparison is a value and a run holds its
// own files, so each thread's report must be byte for byte the one a single thread
// writes. The sanitizer build runs this too, where a shared scratch value would show.
#include "core/comparison.h"
#include "core/readers.h"
#include "core/run.h"
#include "report/report.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace remeter {
namespace {

constexpr int kThreads = 6;
constexpr int kRounds = 20;

std::int64_t plenty() { return std::int64_t{1} << 40; }

// Two DECADAL 0.01 mm texts of 300 years that differ here and there.
std::string decadal(int shift)
{
    std::string text = "Site header line\r\n";
    int year = 1700;
    for (int k = 0; k <= 300;) {
        text += "THR01   " + std::to_string(year);
        for (int slot = year % 10; slot < 10 && k <= 300; ++slot, ++k, ++year)
            text += " " + std::to_string(k == 300 ? 999 : 40 + (k * 37 + shift * (k % 7 == 0)) % 260);
        text += "\r\n";
    }
    return text;
}

std::string report_in_memory(const std::string& original, const std::string& verification)
{
    const MeasurementFile a = read_measurements(original, "a.rw", FormatCode::decadal, Input::original);
    const MeasurementFile b = read_measurements(verification, "b.rw", FormatCode::decadal, Input::verification);
    return results_report(compare(a.series[0], b.series[0]), "a.rw", "b.rw");
}

std::string report_of_a_run(const std::string& original, const std::string& verification)
{
    RunFiles f;
    set_start_values(f, ".");
    f.IN1FILE = "a.rw";
    f.RWFILE.open_text(original, f.IN1FILE);
    f.IN2FILE = "b.rw";
    f.VERFILE.open_text(verification, f.IN2FILE);
    test::RecordingFrontend ui;
    std::string report;
    run_comparison(
        f, ui, [&](const RunResult& r, Frontend&) { report = results_report(r); }, plenty);
    return report;
}

TEST(Concurrency, TheSameComparisonOnSeveralThreadsGivesTheSameReport)
{
    const std::string original = decadal(0);
    const std::string verification = decadal(9);
    const std::string expected = report_in_memory(original, verification);
    ASSERT_EQ(report_of_a_run(original, verification), expected);
    // Different figures for a second pair, so a thread that took another's values shows.
    const std::string other = report_in_memory(verification, original);
    ASSERT_NE(other, expected);

    std::vector<std::vector<std::string>> reports(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                const bool swapped = (t + round) % 2 == 1;
                const std::string& a = swapped ? verification : original;
                const std::string& b = swapped ? original : verification;
                reports[t].push_back(t % 2 == 0 ? report_in_memory(a, b) : report_of_a_run(a, b));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(reports[t].size(), static_cast<std::size_t>(kRounds));
        for (int round = 0; round < kRounds; ++round)
            EXPECT_TRUE(reports[t][round] == ((t + round) % 2 == 1 ? other : expected))
                << "thread " << t << ", round " << round;
    }
}

// One comparison value read by several threads at once: reading it changes nothing.
TEST(Concurrency, OneComparisonReadFromSeveralThreads)
{
    const MeasurementFile a = read_measurements(decadal(0), "a.rw", FormatCode::decadal, Input::original);
    const MeasurementFile b = read_measurements(decadal(5), "b.rw", FormatCode::decadal, Input::verification);
    const Comparison shared = compare(a.series[0], b.series[0]);
    const std::string expected = results_report(shared, "a.rw", "b.rw");
    std::vector<std::string> reports(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] { reports[t] = results_report(shared, "a.rw", "b.rw"); });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& report : reports)
        EXPECT_TRUE(report == expected);
}

} // namespace
} // namespace remeter
