// The dating check: how an original and its verification line up year by year,
// found from the two series alone, with the slips (a missed or a false ring) where
// the alignment changes. Method, thresholds and measured figures: docs/dating.md.
#pragma once

#include "core/agreement.h"

#include <vector>

namespace remeter {

// Offsets tried: the verification's ring of year y + k against the original's of
// year y, for |k| up to this.
inline constexpr int kMaxOffset = 3;

// Which way the alignment changes at a slip, going forward in time.
enum class SlipKind {
    // The offset falls: the verification holds fewer rings across the slip than the
    // original (a ring missed in the verification, or a false ring in the original).
    missing_in_verification,
    // The offset rises: the verification holds more rings (a false ring in the
    // verification, or a ring missed in the original).
    extra_in_verification,
};

// Which side of a slip lines up with the calendar, that is has offset 0.
enum class CalendarSide { before, after, neither };

struct Slip {
    // The original year of the slipped ring: where the verification holds fewer
    // rings, the last of the original rings it measured as one; where it holds more,
    // the original ring it measured as two. The ring may lie anywhere from earliest
    // to latest (original years, earliest <= year <= latest).
    int year = 0;
    int earliest = 0;
    int latest = 0;
    int offset_before = 0;
    int offset_after = 0;
    SlipKind kind = SlipKind::missing_in_verification;
    CalendarSide in_line = CalendarSide::neither;
    double margin = 0.0; // evidence: score the slip gains over the best single offset
};

// Why the check says nothing.
enum class DatingEvidence {
    decided, // segments and slips below are the finding
    too_short, // fewer than kMinDatingYears comparable years
    flat, // a series without year-to-year variation to match
    no_match, // the series do not match clearly at any alignment
};

// The least number of year-to-year changes the two series must share for a finding.
inline constexpr int kMinDatingYears = 30;

struct DatingCheck {
    DatingEvidence evidence = DatingEvidence::too_short;
    bool decided() const { return evidence == DatingEvidence::decided; }

    // In original years, ascending, not overlapping, each trimmed to the years both
    // series hold. The original rings that slipped (year - |change| to year for
    // fewer rings in the verification, year alone for more) lie in no segment.
    // Empty unless decided; one segment of offset 0 when the two line up throughout.
    std::vector<AlignmentSegment> segments;
    std::vector<Slip> slips;
    // The agreement figures over the segments (the series realigned at the slips);
    // all NaN unless decided.
    Agreement realigned;
};

// Finds the alignment of two series of ring widths (millimetres). unit_mm: the unit
// of the coarser of the two formats. Deterministic; costs O(years x offsets^2) time
// and O(years x offsets) memory (about 0.2 ms for two 1500-year series).
DatingCheck check_dating(YearSpan original, YearSpan verification, double unit_mm);

} // namespace remeter
