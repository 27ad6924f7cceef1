// What the plot of a finished comparison shows: both series over the common span,
// their differences, the marked years, the band that decides the marks, the verdict,
// and what the dating check found (segments, slips, the realigned verification, the
// shaded years and the slips' labels, and the run's summary). Plain C++: the window
// draws it, the page draws it from its JSON, the tests check it without a display.
#pragma once

#include "core/dating.h"
#include "core/run.h"
#include "core/statistics.h"

#include <optional>
#include <string>
#include <vector>

namespace remeter::present {

// A copy, not a view: it stays right after the run's files are closed and the run
// state moves on, until the next completed run replaces it.
// Years a shading covers, from half a year before its first year to half a year
// after its last, as the plot's year axis counts them.
struct YearBand {
    double from = 0.0;
    double to = 0.0;
    bool operator==(const YearBand&) const = default;
};

// A slip's name beside its mark at `year`.
struct SlipMark {
    int year = 0;
    std::string label;
    bool operator==(const SlipMark&) const = default;
};

struct PlotModel {
    // The two measurement files, as the user chose them.
    std::string original_file;
    std::string verification_file;

    // One entry per year of the common span, FIRSTYR to LASTYR ascending; widths in mm,
    // NaN for a year a series lacks (and its difference).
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
    double average_difference = 0.0; // DIFFAV, mm
    double average_squared_difference = 0.0; // AVDIFSQ, square mm
    Verdict verdict{};

    // The dating check of the two series, its segments and slips in the original's
    // calendar as found (not cut to the span). Not decided, and empty, for a plot
    // made from a comparison alone.
    DatingCheck dating;
    // For each year y of the span: the verification's width of year y + k when y lies
    // in a segment of offset k and the verification holds that year; NaN elsewhere
    // (the years where a slipped ring stands, and every year when nothing is decided).
    std::vector<double> realigned;
    // The run's summary in plain words: verdicts, agreement figures, dating check.
    std::string summary;

    bool empty() const { return years.empty(); }
    bool is_marked(int year) const;
    // Position of `year` in the vectors, or -1 when the span does not hold it.
    int index_of(int year) const;

    // The parts of the span where the verification lines up at an offset other than 0,
    // cut to the span, ascending.
    std::vector<AlignmentSegment> offset_years() const;
    // The offset the dating check found for `year`; nothing outside every segment.
    std::optional<int> offset_of(int year) const;
    // True when the realigned verification differs from the verification somewhere.
    bool realigns() const { return !offset_years().empty(); }

    // The years shown on the year axis: half a year beyond the span at each end;
    // {0, 1} for an empty plot.
    YearBand year_range() const;
    // The dating overlay: the shading over the years at an offset other than 0, the
    // shading over the years each slip may lie in (cut to the year range), and a mark
    // with its label for each slip whose year the span holds.
    std::vector<YearBand> offset_bands() const;
    std::vector<YearBand> slip_bands() const;
    std::vector<SlipMark> slip_marks() const;
};

// The plot of a finished run: its comparison, the two inputs as the report names them,
// and the dating check and summary (the findings are computed here, once a run).
PlotModel make_plot_model(const RunResult& r);
// The plot of a comparison alone, without the dating check and the summary.
PlotModel make_plot_model(const Comparison& c, const std::string& original_file, const std::string& verification_file);

// What a slip is called beside its mark, e.g. "ring missing in verification near 1700
// (1698-1703)" or "extra ring in verification near 1812 (1812-1813)".
std::string slip_label(const Slip& slip);

// The lines the progress panel shows of the dating check after a run, short enough for
// the panel: what was found, then for each slip the years it may lie in and which way,
// e.g. "  1698-1703: ring missing in verification". None when the series are too short
// for the check (the plot's summary says so), as every short run would say it.
std::vector<std::string> dating_progress_lines(const PlotModel& d);

// The heading of the plot: the two file names (without their directories) and the
// verdict, e.g. "Original: a.rw   Verification: b.rwl" and
// "1996-2009   Hardwoods (0.05): ACCEPT   Conifers (0.01): REJECT".
std::string files_heading(const PlotModel& d);
std::string verdict_heading(const PlotModel& d);

} // namespace remeter::present
