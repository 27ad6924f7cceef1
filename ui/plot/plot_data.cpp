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

PlotData make_plot_data(RunState& s, const std::string& original_file, const std::string& verification_file)
{
    PlotData d;
    d.original_file = original_file;
    d.verification_file = verification_file;
    d.average_difference = s.DIFFAV;
    d.average_squared_difference = s.AVDIFSQ;
    d.band = kOutlierFactor * s.DIFFAV;
    d.verdict = ACCEPT_TEST(s.AVDIFSQ);

    if (s.FIRSTYR > s.LASTYR)
        return d;
    const auto n = static_cast<std::size_t>(s.LASTYR - s.FIRSTYR + 1);
    d.years.reserve(n);
    d.original.reserve(n);
    d.verification.reserve(n);
    d.difference.reserve(n);
    for (int year = s.FIRSTYR; year <= s.LASTYR; ++year) {
        d.years.push_back(year);
        d.original.push_back(s.DATA1[year]);
        d.verification.push_back(s.DATA2[year]);
        d.difference.push_back(s.DATA1[year] - s.DATA2[year]);
        if (OUTLIER_TEST(s, year) == '*')
            d.marked_years.push_back(year);
    }
    return d;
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
