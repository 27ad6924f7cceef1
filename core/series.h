// A measured series: ring widths in millimetres by calendar year, with what came with it.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace remeter {

// The years a series can hold.
inline constexpr int kFirstYear = -9999;
inline constexpr int kLastYear = 9999;
constexpr bool year_in_range(long long year) { return year >= kFirstYear && year <= kLastYear; }

// A year whose width the file marks as missing (-999 or NaN in a DECADAL file) holds
// this quiet NaN: no width is known for it, and nothing computed takes it.
inline constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
inline bool is_missing(double width) { return std::isnan(width); }

// One series as a measurement file gives it. Only the measured years are held:
// first_year to last_year, the year before the end marker.
struct Series {
    std::string id; // identifier of a DECADAL series; "" for TRIMS
    std::string operator_name; // who measured (TRIMS: first 10 characters of line 1; DECADAL: "N/A")
    std::string date; // when (TRIMS: first 10 characters of line 2; DECADAL: "N/A")
    int first_year = 0;
    int last_year = -1;
    std::vector<double> widths; // widths[k] is the width of first_year + k, in mm
    int first_line = 0; // the file's line that holds the first width
    // The step the file writes widths in, in mm (0.01 for 1/100 mm); 0 when the format
    // does not say (see unit_of).
    double unit_mm = 0.0;
    // A remark that goes with the series where its format has room for one (Heidelberg's
    // Comment key, TRiDaS' comments), read and written there; empty elsewhere.
    std::string comment;

    // Precondition: first_year <= year <= last_year.
    double operator[](int year) const { return widths[static_cast<std::size_t>(year - first_year)]; }
    int years() const { return last_year - first_year + 1; }
    // Whether the width of `year` is missing. Precondition as for operator[].
    bool missing(int year) const { return is_missing((*this)[year]); }
    // How many years of first..last (within the series) have no width.
    int missing_years(int first, int last) const
    {
        int count = 0;
        for (int year = first; year <= last; ++year)
            count += missing(year);
        return count;
    }
};

// The unit a series' widths are judged in: the step its file wrote them in, or
// 1/100 mm where the file does not say.
inline double unit_of(const Series& s) { return s.unit_mm > 0.0 ? s.unit_mm : 0.01; }

} // namespace remeter
