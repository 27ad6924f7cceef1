// Measurement files written by the tests.
#include "tests/report/cli_support.h"

#include "app/cli.h"
#include "core/formats/registry.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace remeter::test {

CliResult cli(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = run_cli(args, out, err);
    return {status, out.str(), err.str()};
}

std::vector<std::string> lines_of(const std::string& text, const std::string& end)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Text after the last `end` is never collected: `start` stays in front of it, which the check
    // below reports. Empty text gives no lines and passes.
    for (std::size_t stop; (stop = text.find(end, start)) != std::string::npos; start = stop + end.size())
        lines.push_back(text.substr(start, stop - start));
    EXPECT_EQ(start, text.size()) << "the text must end with a line end";
    return lines;
}

MeasurementFile read_file(const std::filesystem::path& path, FormatCode format, Input input)
{
    return read_file_as(read_bytes(path), path.filename().string(), format, input);
}

Series remeasured(const Series& s, int seed)
{
    Series r = s;
    for (int year = s.first_year; year <= s.last_year; ++year) {
        // The remainder is negative for a negative sum, so 5 is added before the second one: year
        // -1003 with seed 1 gives -7018, then -3, 2 and a step of 0.
        const int step = ((year * 7 + seed * 3) % 5 + 5) % 5 - 2; // -2 .. 2
        r.widths[static_cast<std::size_t>(year - s.first_year)] *= 1.0 + 0.01 * step;
    }
    return r;
}

Series missed_ring(const Series& s, int year)
{
    Series r = s;
    // `year` must lie within the series, as erasing at the end is undefined.
    r.widths.erase(r.widths.begin() + (year - s.first_year));
    // `last_year` keeps its copied value, so the span shrinks by one year along with the widths.
    r.first_year = s.first_year + 1;
    return r;
}

} // namespace remeter::test
