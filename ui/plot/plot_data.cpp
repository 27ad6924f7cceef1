// The plot of a finished comparison, copied out of the run state.
#include "ui/plot/plot_data.h"

#include "core/findings.h"
#include "report/summary.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace remeter::plot {

bool PlotData::is_marked(int year) const { return std::binary_search(marked_years.begin(), marked_years.end(), year); }

int PlotData::index_of(int year) const
{
    if (years.empty() || year < years.front() || year > years.back())
        return -1;
    return year - years.front();
}

std::vector<AlignmentSegment> PlotData::offset_years() const
{
    std::vector<AlignmentSegment> parts;
    if (empty())
        return parts;
    for (const AlignmentSegment& s : dating.segments) {
        const int first = std::max(s.first, years.front());
        const int last = std::min(s.last, years.back());
        if (s.offset != 0 && first <= last)
            parts.push_back({first, last, s.offset});
    }
    return parts;
}

std::optional<int> PlotData::offset_of(int year) const
{
    for (const AlignmentSegment& s : dating.segments)
        if (year >= s.first && year <= s.last)
            return s.offset;
    return std::nullopt;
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
    const Comparison& c = r.comparison;
    PlotData d = make_plot_data(c, r.original.shown(), r.verification.shown());
    const Findings findings = examine(r);
    d.dating = findings.dating;
    d.summary = summary_text(r, findings);
    d.realigned.assign(d.years.size(), std::numeric_limits<double>::quiet_NaN());
    for (std::size_t i = 0; i < d.years.size(); ++i) {
        const std::optional<int> offset = d.offset_of(d.years[i]);
        const int partner = d.years[i] + offset.value_or(0);
        if (offset && partner >= c.verification.first_year && partner <= c.verification.last_year)
            d.realigned[i] = c.verification[partner];
    }
    return d;
}

std::string slip_label(const Slip& slip) { return slip_words(slip) + slip_where(slip); }

std::vector<std::string> dating_progress_lines(const PlotData& d)
{
    const DatingCheck& check = d.dating;
    switch (check.evidence) {
    case DatingEvidence::too_short: return {};
    case DatingEvidence::flat: return {"Dating check: not decided, a series is flat."};
    case DatingEvidence::no_match:
        return {"Dating check: no clear match within " + std::to_string(kMaxOffset) + " years."};
    case DatingEvidence::decided: break;
    }
    if (check.slips.empty()) {
        const int offset = check.segments.empty() ? 0 : check.segments.front().offset;
        if (offset == 0)
            return {"Dating check: the years line up throughout."};
        const int n = std::abs(offset);
        return {"Dating check: the verification lines up " + std::to_string(n) + (n == 1 ? " year " : " years ") +
                (offset > 0 ? "late" : "early") + " throughout."};
    }
    const std::size_t n = check.slips.size();
    std::vector<std::string> lines{"Dating check: " + std::to_string(n) + (n == 1 ? " slip" : " slips") +
                                   ", marked in Show Plot:"};
    for (const Slip& slip : check.slips)
        lines.push_back("  " + slip_years(slip) + ": " + slip_words(slip));
    return lines;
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
