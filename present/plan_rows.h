// A reconciliation plan as the front ends show it: the words of each edit's row, and
// the live line that says what the decisions so far make of the series. The window and
// the page both show these; neither writes them again.
#pragma once

#include "core/reconcile.h"

#include <string>

namespace remeter::present {

// How a decision reads in the table and the plan's messages: "original",
// "verification", "mean", "typed 1.23 mm", "insert 0.5 mm", "delete", "undecided".
std::string decision_text(const Decision& d);
// Why an edit is listed, e.g. "slip (missing in verification), marked *".
std::string listed_text(const Edit& e);

// An edit's row: the year ("1600", or "1600 (1601)" when the verification's ring is of
// another year), the widths and their difference in mm ("1.234"; "–" when missing), the
// difference in percent of the mean ("-3.5"), why it is listed, the decision (while
// undecided: "undecided (proposed: mean)") and the note.
struct PlanRow {
    std::string year;
    std::string original;
    std::string verification;
    std::string difference_mm;
    std::string difference_percent;
    std::string why;
    std::string decision;
    std::string note;
};
PlanRow plan_row(const Edit& e);

// The edits still undecided.
int undecided(const Plan& plan);

// "hardwoods ACCEPT, conifers REJECT, 98.5 % within tolerance, no slip": `b` against `a`,
// or "no common year".
std::string agreement_against(const Series& a, const Series& b, double unit_mm);

// What the decisions so far make of the series, the proposals standing in for the
// undecided edits: "Reconciled 1250–1963, with the proposals for 2 undecided edits.
// Against the original: ….  Against the verification: …." (agreement_against), or
// "The decisions cannot be applied: " and why. unit_mm: the coarser of the inputs' units.
std::string live_line(const Plan& plan, const HashedSeries& original, const HashedSeries& verification, double unit_mm);

} // namespace remeter::present
