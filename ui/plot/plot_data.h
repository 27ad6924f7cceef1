// What the plot of a finished comparison shows: both series over the common span,
// their differences, the marked years, the band that decides the marks and the verdict.
// Plain C++: the window draws it, the tests check it without a display.
#pragma once

#include "core/run.h"
#include "core/statistics.h"

#include <string>
#include <vector>

namespace remeter::plot {

// A copy, not a view: it stays right after the run's files are closed and the run
// state moves on, until the next completed run replaces it.
struct PlotData {
    // The two measurement files, as the user chose them.
    std::string original_file;
    std::string verification_file;

    // One entry per year of the common span, FIRSTYR to LASTYR ascending; widths in mm.
    std::vector<int> years;
    std::vector<double> original;
    std::vector<double> verification;
    // Original minus verification, in mm, as the report's Difference column.
    std::vector<double> difference;

    // The years the report marks with "*", ascending.
    std::vector<int> marked_years;

    // A year is marked when its absolute difference reaches this (kOutlierFactor
    // times DIFFAV, in mm); the difference plot shows the band from -band to +band.
    double band = 0.0;
    double average_difference = 0.0;         // DIFFAV, mm
    double average_squared_difference = 0.0; // AVDIFSQ, square mm
    Verdict verdict{};

    bool empty() const { return years.empty(); }
    bool is_marked(int year) const;
    // Position of `year` in the vectors, or -1 when the span does not hold it.
    int index_of(int year) const;
};

// The plot of a finished run: its comparison, and the two inputs as the report names them.
PlotData make_plot_data(const RunResult& r);
PlotData make_plot_data(const Comparison& c, const std::string& original_file, const std::string& verification_file);

// "ACCEPT" or "REJECT".
const char* verdict_word(bool accept);

// The heading of the plot: the two file names (without their directories) and the
// verdict, e.g. "Original: a.rw   Verification: b.rwl" and
// "1996-2009   Hardwoods (0.05): ACCEPT   Conifers (0.01): REJECT".
std::string files_heading(const PlotData& d);
std::string verdict_heading(const PlotData& d);

} // namespace remeter::plot
