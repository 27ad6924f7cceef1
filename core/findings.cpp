// The agreement figures and the dating check of one comparison.
#include "core/findings.h"

#include <algorithm>
#include <utility>

namespace remeter {

double format_unit_mm(FormatCode format) { return format == FormatCode::decadal_thou ? 0.001 : 0.01; }

double coarser_unit_mm(FormatCode a, FormatCode b) { return std::max(format_unit_mm(a), format_unit_mm(b)); }

YearSpan year_span(const Series& series) { return {series.first_year, series.widths}; }

Findings examine(const Comparison& c, double unit_mm)
{
    const YearSpan original = year_span(c.original);
    const YearSpan verification = year_span(c.verification);
    DatingCheck dating = check_dating(original, verification, unit_mm);
    // Where the two line up throughout, the realigned figures are those of the common span.
    const AlignmentSegment common{std::max(original.first_year, verification.first_year),
                                  std::min(original.last_year(), verification.last_year()), 0};
    if (common.first <= common.last && dating.segments.size() == 1 && dating.segments.front() == common)
        return {dating.realigned, std::move(dating)};
    return {agreement_figures(original, verification, unit_mm), std::move(dating)};
}

} // namespace remeter
