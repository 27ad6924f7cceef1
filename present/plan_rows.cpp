// The words of a plan's rows and of the live line.
#include "present/plan_rows.h"

#include "core/comparison.h"
#include "core/errors.h"
#include "core/findings.h"
#include "present/words.h"

#include <cmath>
#include <cstdio>

namespace remeter::present {

namespace {

constexpr const char* kNone = "\u2013";

std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string mm(double width) { return std::isfinite(width) ? fixed(width, 3) : kNone; }

const char* choice_word(Choice c)
{
    switch (c) {
    case Choice::keep_original: return "original";
    case Choice::take_verification: return "verification";
    case Choice::mean: return "mean";
    case Choice::typed: return "typed";
    case Choice::insert_ring: return "insert";
    case Choice::delete_ring: return "delete";
    case Choice::undecided: break;
    }
    return "undecided";
}

} // namespace

std::string decision_text(const Decision& d)
{
    std::string text = choice_word(d.choice);
    if (d.choice == Choice::typed || d.choice == Choice::insert_ring) {
        char width[64];
        std::snprintf(width, sizeof width, "%.6g", d.width);
        text += ' ';
        text += width;
        text += " mm";
    }
    return text;
}

std::string listed_text(const Edit& e)
{
    std::string text;
    auto add = [&](const char* part) {
        if (!text.empty())
            text += ", ";
        text += part;
    };
    if (e.why & kListedForSlip)
        add(e.slip == SlipKind::missing_in_verification ? "slip (missing in verification)"
                                                        : "slip (extra in verification)");
    if (e.why & kListedForMark)
        add("marked *");
    if (e.why & kListedForTolerance)
        add("outside tolerance");
    if (e.why & kListedForMissing)
        add("missing in original");
    return text;
}

PlanRow plan_row(const Edit& e)
{
    const double difference = e.original - e.verification;
    const double mean = (e.original + e.verification) / 2;
    PlanRow row;
    row.year = std::to_string(e.year);
    if (e.verification_year != e.year)
        row.year += " (" + std::to_string(e.verification_year) + ")";
    row.original = mm(e.original);
    row.verification = mm(e.verification);
    row.difference_mm = mm(difference);
    row.difference_percent = std::isfinite(difference) && mean > 0 ? fixed(100 * difference / mean, 1) : kNone;
    row.why = listed_text(e);
    row.decision = e.decision.choice == Choice::undecided ? "undecided (proposed: " + decision_text(e.proposed) + ")"
                                                          : decision_text(e.decision);
    row.note = e.note;
    return row;
}

int undecided(const Plan& plan)
{
    int n = 0;
    for (const Edit& e : plan.edits)
        n += e.decision.choice == Choice::undecided ? 1 : 0;
    return n;
}

std::string agreement_against(const Series& a, const Series& b, double unit_mm)
{
    if (!common_span(a, b))
        return "no common year";
    const Comparison c = compare(a, b);
    const Findings f = examine(c, unit_mm);
    const Verdict v = c.verdict();
    std::string text =
        std::string("hardwoods ") + verdict_word(v.hardwoods_accept) + ", conifers " + verdict_word(v.conifers_accept);
    if (std::isfinite(f.agreement.within_tolerance))
        text += ", " + fixed(f.agreement.within_tolerance, 1) + " % within tolerance";
    if (f.dating.decided()) {
        const auto slips = f.dating.slips.size();
        text +=
            slips == 0 ? std::string(", no slip") : ", " + std::to_string(slips) + " slip" + (slips == 1 ? "" : "s");
    }
    return text;
}

std::string live_line(const Plan& plan, const HashedSeries& original, const HashedSeries& verification, double unit_mm)
{
    try {
        const Series s = apply(plan, original, verification, true);
        const int open = undecided(plan);
        std::string text = "Reconciled " + std::to_string(s.first_year) + "\u2013" + std::to_string(s.last_year);
        if (open > 0)
            text += ", with the proposals for " + std::to_string(open) + " undecided edit" + (open == 1 ? "" : "s");
        text += ".  Against the original: " + agreement_against(original.series, s, unit_mm) +
                ".  Against the verification: " + agreement_against(s, verification.series, unit_mm) + ".";
        return text;
    } catch (const Refusal& r) {
        return std::string("The decisions cannot be applied: ") + r.what();
    }
}

} // namespace remeter::present
