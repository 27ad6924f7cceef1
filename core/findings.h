// What Remeter finds beyond the verdict: the agreement figures that see scale and the
// dating check, for one comparison.
#pragma once

#include "core/agreement.h"
#include "core/comparison.h"
#include "core/dating.h"
#include "core/format_code.h"

namespace remeter {

// The unit of a format, in millimetres: 0.01 for TRIMS and DECADAL 0.01 mm, 0.001
// for DECADAL 0.001 mm; and the coarser of two.
double format_unit_mm(FormatCode format);
double coarser_unit_mm(FormatCode a, FormatCode b);

// A series' widths as the dating check and the agreement figures take them.
YearSpan year_span(const Series& series);

struct Findings {
    Agreement agreement; // over the common span, year against year
    DatingCheck dating;
};

// unit_mm: the coarser of the two formats' units.
Findings examine(const Comparison& c, double unit_mm);

} // namespace remeter
