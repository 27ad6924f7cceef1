// What Remeter finds beyond the verdict: the agreement figures that see scale and the
// dating check, for one comparison.
#pragma once

#include "core/agreement.h"
#include "core/comparison.h"
#include "core/dating.h"
#include "core/format_code.h"

namespace remeter {

// The coarser of two series' units (unit_of), in millimetres.
double coarser_unit_mm(const Series& a, const Series& b);

// A series' widths as the dating check and the agreement figures take them.
YearSpan year_span(const Series& series);

struct Findings {
    Agreement agreement; // over the common span, year against year
    DatingCheck dating;
};

// unit_mm: the coarser of the two series' units.
Findings examine(const Comparison& c, double unit_mm);
// The same at the coarser unit of the comparison's two series.
Findings examine(const Comparison& c);

} // namespace remeter
