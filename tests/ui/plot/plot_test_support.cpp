// Helpers of the plot tests.
#include "tests/ui/plot/plot_test_support.h"

#include "core/run.h"
#include "report/report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace remeter::plot::test {

std::string fixture_path(const std::string& name)
{
    if (name.starts_with("examples/"))
        return remeter::test::source_file(name).string();
    return (fs::path(REMETER_REPORT_FIXTURES) / name).string();
}

FinishedRun::FinishedRun(const std::string& original, FormatCode original_format, const std::string& verification,
                         FormatCode verification_format, const std::string& directory)
{
    const auto copy_in = [&](const std::string& name) {
        const fs::path target = fs::path(directory) / fs::path(name).filename();
        if (!fs::exists(target))
            fs::copy_file(fixture_path(name), target);
        return target.string();
    };
    s->IN1FILE = copy_in(original);
    s->RWFILE.open(s->IN1FILE);
    s->IN2FILE = copy_in(verification);
    s->VERFILE.open(s->IN2FILE);
    s->IN3FILE = (fs::path(directory) / "result.ver").string();
    s->OUTFILE.create(s->IN3FILE);
    s->RWFORMAT = original_format;
    s->VERFORMAT = verification_format;
    const std::string output = s->IN3FILE;
    result = run_comparison(
        *s, ui, [&](const RunResult& r, Frontend& front) { write_file(*s, r, front, directory); },
        [] { return std::int64_t{1} << 40; });
    written = result.has_value();
    s->OUTFILE.close();
    report = remeter::test::read_bytes(output);
}

RunResult FinishedRun::named(const std::string& original, const std::string& verification) const
{
    RunResult r = *result;
    r.original.name = original;
    r.verification.name = verification;
    return r;
}

namespace {

// The rows of the outlier table: between the second and the third line of hyphens
// after the table's heading.
std::vector<std::string> table_rows(const std::string& report)
{
    std::vector<std::string> rows;
    std::istringstream in(report);
    int rules = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with("-------")) {
            ++rules;
            continue;
        }
        if (rules == 1)
            rows.push_back(line);
    }
    EXPECT_EQ(rules, 2) << "the report has no outlier table";
    return rows;
}

} // namespace

std::vector<int> report_marked_years(const std::string& report)
{
    std::vector<int> years;
    for (const std::string& row : table_rows(report))
        if (row.starts_with('*'))
            years.push_back(std::stoi(row.substr(1, 5)));
    return years;
}

std::vector<int> report_years(const std::string& report)
{
    std::vector<int> years;
    for (const std::string& row : table_rows(report))
        years.push_back(std::stoi(row.substr(1, 5)));
    return years;
}

std::string report_verdict_line(const std::string& report)
{
    const auto at = report.find("      Confidence level:");
    if (at == std::string::npos)
        return {};
    return report.substr(at, report.find("\r\n", at) - at);
}

} // namespace remeter::plot::test
