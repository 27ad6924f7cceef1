// Reconciling two measurements of one specimen ring by ring. A plan lists the years
// where the two disagree, each with what the program proposes and what the operator
// decided; applying it gives the reconciled series. Method and the plan's file: see
// docs/reconcile.md.
#pragma once

#include "core/comparison.h"
#include "core/findings.h"
#include "core/run.h"

#include <string>
#include <vector>

namespace remeter {

// What becomes of the original's ring of an edit's year.
enum class Choice {
    undecided,
    keep_original, // the original's width stays
    take_verification, // the verification's width of the matched ring
    mean, // the mean of the two
    typed, // a width typed in (a remeasurement)
    insert_ring, // a ring the original lacks, of the width given, comes before it
    delete_ring, // the ring is removed (a false ring)
};

struct Decision {
    Choice choice = Choice::undecided;
    double width = kNotAvailable; // mm: the typed width or the inserted ring's; else NaN

    bool operator==(const Decision& other) const;
};

// Why an edit is listed: any of these, or-ed together.
enum ListedFor : unsigned {
    kListedForSlip = 1, // the dating check found a slip at this ring
    kListedForMark = 2, // the difference is marked "*", as in the report's table
    kListedForTolerance = 4, // the two differ by more than 3 % and more than one unit
    kListedForMissing = 8, // the original's width is missing, the verification's is not
};

struct Edit {
    int year = 0; // the original's year
    double original = kNotAvailable; // the original's width of year, mm
    int verification_year = 0; // the verification's ring matched with it
    double verification = kNotAvailable; // its width, mm; NaN when it holds none
    unsigned why = 0; // ListedFor flags
    SlipKind slip = SlipKind::missing_in_verification; // when why holds kListedForSlip
    Decision proposed;
    Decision decision; // undecided until the operator decides
    std::string operator_name; // who decided
    std::string date; // when, as the front end writes it (ISO 8601)
    std::string note;

    bool operator==(const Edit& other) const;
};

// One input of a plan: the file, its format, the series taken and the SHA-256 of the
// file's bytes.
struct PlanInput {
    std::string file;
    FormatCode format = FormatCode::decadal;
    std::string series;
    std::string sha256;

    bool operator==(const PlanInput& other) const = default;
};

struct Plan {
    PlanInput original;
    PlanInput verification;
    std::vector<Edit> edits; // by year; at a year, an insert before the other edit
    // The plan's file name, for messages only (not part of the plan's data).
    std::string name;

    bool operator==(const Plan& other) const; // the data, not the name
};

// The proposal for two series: an edit for every matched pair of rings that differs
// by more than the tolerance (kToleranceFraction or one unit) or is marked "*", and
// one for the ring of every slip the dating check found. Pairs are matched along the
// check's alignment (year against year when it found nothing or was not decided).
// unit_mm: the coarser of the two series' units. The inputs' files are left
// empty; the overload for a run fills them in, all but the SHA-256.
Plan propose(const Comparison& c, const Findings& findings, double unit_mm);
Plan propose(const RunResult& r, const Findings& findings);

// A series as read, with its file's name (for messages) and the SHA-256 of the file's
// bytes.
struct HashedSeries {
    const Series& series;
    std::string file;
    std::string sha256;
};

// The reconciled series: the original's rings in order, each edit applied; an insert
// or a delete moves every later ring one year later or earlier. Pure: the same plan
// and inputs give the same series.
//
// Throws Refusal, naming the plan's file and the edit at fault (its number, counted
// from 1, and its year), when a file's SHA-256 is not the plan's, a series is not the
// one the plan names, an edit is still undecided (unless accept_proposed: then its
// proposed decision counts), a year lies outside the series, a width is negative or
// not a number, two edits decide one ring or insert at one year, or the result would
// hold no ring or a year past kLastYear.
Series apply(const Plan& plan, const HashedSeries& original, const HashedSeries& verification,
             bool accept_proposed = false);

// The identifier of the reconciled series: the original's, or, when its file gives
// none (TRIMS), the first 8 characters of the file's name (without its extension)
// that are neither blanks nor dots; "RECONCIL" when none are.
std::string reconciled_identifier(const Series& original, const std::string& file);

// Whether a file is the one the plan names for `input`: throws Refusal, as apply does,
// when the SHA-256 of its bytes differs. For front ends that check a file before they
// read it.
void check_plan_file(const Plan& plan, Input input, const std::string& file, const std::string& sha256);

// Checks what can be checked without the series (years a series can hold, widths,
// order); the plan reader calls it. Throws Refusal as apply does.
void check_plan(const Plan& plan);

// "the plan" or "the plan "NAME"", for messages.
std::string plan_title(const Plan& plan);

// Why `choice` cannot be made for the edit `e` as the plan records it (a width it needs
// is missing), or "" when it can: for front ends, before a decision is taken.
std::string decision_refusal(const Edit& e, Choice choice);

} // namespace remeter
