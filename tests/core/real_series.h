// The series of the real lab files in tests/data/real (co021.rwl, cana181.rwl),
// read with a few lines for the tests of the dating check and the agreement figures.
#pragma once

#include "core/agreement.h"
#include "tests/support/test_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace remeter::test {

struct Series {
    std::string id;
    int first_year = 0;
    double unit_mm = 0.0;
    std::vector<double> widths;
    YearSpan span() const { return {first_year, widths}; }
};

// The series of a decadal file: identifier, decade year, values; each series ends
// with its stop marker.
inline std::vector<Series> read_decadal(const std::filesystem::path& path, double unit_mm, int header_lines, int stop)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<Series> all;
    std::string line;
    bool open = false;
    for (int n = 0; std::getline(in, line); ++n) {
        if (n < header_lines || line.find_first_not_of(" \r") == std::string::npos)
            continue;
        std::istringstream fields(line);
        std::string id;
        int year = 0;
        fields >> id >> year;
        if (!open) {
            all.push_back({id, year, unit_mm, {}});
            open = true;
        }
        int value = 0;
        while (fields >> value) {
            if (value == stop) {
                open = false;
                break;
            }
            all.back().widths.push_back(value * unit_mm);
        }
    }
    return all;
}

// Every series of both files (co021 in hundredths, cana181 in thousandths of a
// millimetre); empty when the files are not there.
inline std::vector<Series> real_series()
{
    if (!std::filesystem::exists(real_data("co021.rwl")) || !std::filesystem::exists(real_data("cana181.rwl")))
        return {};
    std::vector<Series> all = read_decadal(real_data("co021.rwl"), 0.01, 0, 999);
    for (Series& s : read_decadal(real_data("cana181.rwl"), 0.001, 3, -9999))
        all.push_back(std::move(s));
    return all;
}

} // namespace remeter::test
