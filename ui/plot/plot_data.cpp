// The plot of a finished comparison, copied out of the run state.
#include "ui/plot/plot_data.h"

#include <algorithm>
#include <filesystem>

namespace remeter::plot {

bool PlotData::is_marked(int year) const
{
    return std::binary_search(marked_years.begin(), marked_years.end(), year);
}

int PlotData::index_of(int year) const
{
    if (years.empty() || year < years.front() || year > years.back())
        return -1;
    return year - years.front();
}

PlotData make_plot_data(const Comparison& c, const std::string& original_file, const std::string& verification_file)
{
    PlotData d;
    d.original_file = original_file;
    d.verification_file = verification_file;
    d.average_difference = c.DIFFAV;
    d.average_squared_difference = c.AVDIFSQ;
    d.band = kOutlierFactor * c.DIFFAV;
    d.verdict = c.verdict();

    if (c.FIRSTYR > c.LASTYR)
        return d;
    const auto n = static_cast<std::size_t>(c.LASTYR - c.FIRSTYR + 1);
    d.years.reserve(n);
    d.original.reserve(n);
    d.verification.reserve(n);
    d.difference.reserve(n);
    for (int year = c.FIRSTYR; year <= c.LASTYR; ++year) {
        d.years.push_back(year);
        d.original.push_back(c.original[year]);
        d.verification.push_back(c.verification[year]);
        d.difference.push_back(c.original[year] - c.verification[year]);
        if (OUTLIER_TEST(c, year).mark == '*')
            d.marked_years.push_back(year);
    }
    return d;
}

PlotData make_plot_data(const RunResult& r)
{
    return make_plot_data(r.comparison, r.original.shown(), r.verification.shown());
}

const char* verdict_word(bool accept) { return accept ? "ACCEPT" : "REJECT"; }

namespace {

std::string file_part(const std::string& name)
{
    const std::string part = std::filesystem::path(name).filename().string();
    return part.empty() ? name : part;
}

} // namespace

std::string files_heading(const PlotData& d)
{
    std::string heading = "Original: ";
    heading += file_part(d.original_file);
    heading += "   Verification: ";
    heading += file_part(d.verification_file);
    return heading;
}

std::string verdict_heading(const PlotData& d)
{
    std::string heading;
    if (!d.empty()) {
        heading += std::to_string(d.years.front());
        heading += '-';
        heading += std::to_string(d.years.back());
        heading += "   ";
    }
    heading += "Hardwoods (0.05): ";
    heading += verdict_word(d.verdict.hardwoods_accept);
    heading += "   Conifers (0.01): ";
    heading += verdict_word(d.verdict.conifers_accept);
    return heading;
}

} // namespace remeter::plot
