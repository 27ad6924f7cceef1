// The plain-words summary of a comparison.
#include "report/summary.h"

#include "report/report.h"

#include <cmath>
#include <cstdlib>

namespace remeter {

namespace {

// A figure with `decimals` digits and no padding; "n/a" when undefined.
std::string num(double value, int decimals) { return fixed(value, 0, decimals); }

std::string signed_num(double value, int decimals)
{
    return (std::isfinite(value) && value > 0 ? "+" : "") + num(value, decimals);
}

std::string years_word(int n) { return std::to_string(n) + (std::abs(n) == 1 ? " year" : " years"); }

const char* count_word(int n)
{
    static const char* kWords[] = {"no", "one", "two", "three", "four", "five"};
    return n >= 0 && n <= 5 ? kWords[n] : "several";
}

// "one year late", "two years early", "in line".
std::string lag_text(int offset)
{
    if (offset == 0)
        return "in line with the original";
    const int n = std::abs(offset);
    return std::string(count_word(n)) + (n == 1 ? " year " : " years ") + (offset > 0 ? "late" : "early");
}

std::string agreement_text(const Agreement& a)
{
    return "bias " + signed_num(a.bias, 3) + " mm (" + signed_num(a.relative_bias, 1) + " %), 95 % limits " +
           num(a.lower_limit, 3) + " to " + num(a.upper_limit, 3) + " mm (" + num(a.relative_lower_limit, 1) + " to " +
           num(a.relative_upper_limit, 1) + " %); " + num(a.within_tolerance, 1) +
           " % of the years within 3 % or one unit; the year-to-year changes agree in " + num(a.gleichlaeufigkeit, 1) +
           " % of the years (GLK), r " + num(a.change_correlation, 3) + " (t " + num(a.change_t, 1) + ")";
}

std::string slip_text(const Slip& s)
{
    if (s.kind == SlipKind::missing_in_verification)
        return "a ring looks missed in the verification (or a false ring measured in the original)" + slip_where(s);
    return "a false ring looks measured in the verification (or a ring missed in the original)" + slip_where(s);
}

} // namespace

std::string slip_years(const Slip& s)
{
    if (s.earliest == s.latest)
        return std::to_string(s.earliest);
    return std::to_string(s.earliest) + "-" + std::to_string(s.latest);
}

std::string slip_where(const Slip& s)
{
    std::string where = " near " + std::to_string(s.year);
    if (s.earliest != s.latest)
        where += " (" + slip_years(s) + ")";
    return where;
}

const char* slip_words(const Slip& s)
{
    return s.kind == SlipKind::missing_in_verification ? "ring missing in verification" : "extra ring in verification";
}

std::string dating_text(const DatingCheck& d)
{
    switch (d.evidence) {
    case DatingEvidence::too_short:
        return "Dating check: not decided; the two series share too few years (at least " +
               std::to_string(kMinDatingYears) + " year-to-year changes are needed).\n";
    case DatingEvidence::flat: return "Dating check: not decided; a series has no year-to-year variation to match.\n";
    case DatingEvidence::no_match:
        return "Dating check: not decided; the two series do not match clearly at any alignment within " +
               std::to_string(kMaxOffset) + " years.\n";
    case DatingEvidence::decided: break;
    }
    if (d.slips.empty()) {
        const AlignmentSegment& s = d.segments.front();
        if (s.offset == 0)
            return "Dating check: the two series line up year by year from " + std::to_string(s.first) + " to " +
                   std::to_string(s.last) + ".\n";
        return "Dating check: from " + std::to_string(s.first) + " to " + std::to_string(s.last) +
               " the verification lines up " + lag_text(s.offset) + ": its dating is off throughout.\n";
    }
    std::string text = "Dating check:";
    for (std::size_t k = 0; k < d.slips.size(); ++k) {
        const Slip& s = d.slips[k];
        const AlignmentSegment& before = d.segments[k];
        const AlignmentSegment& after = d.segments[k + 1];
        std::string sentence;
        if (s.in_line == CalendarSide::after)
            sentence =
                "From " + std::to_string(before.last) + " back the verification lines up " + lag_text(before.offset);
        else if (s.in_line == CalendarSide::before)
            sentence =
                "From " + std::to_string(after.first) + " on the verification lines up " + lag_text(after.offset);
        else
            sentence = "From " + std::to_string(before.first) + " to " + std::to_string(before.last) +
                       " the verification lines up " + lag_text(before.offset) + ", from " +
                       std::to_string(after.first) + " on " + lag_text(after.offset);
        text += " " + sentence + ": " + slip_text(s) + ".";
    }
    text += "\nRealigned, the two agree: " + agreement_text(d.realigned) + ".\n";
    return text;
}

std::string summary_text(const RunResult& r, const Findings& f)
{
    const Comparison& c = r.comparison;
    const Verdict v = c.verdict();
    auto input = [](const char* role, const InputFile& in, const Series& s) {
        return std::string(role) + in.shown() + ", " + std::to_string(s.first_year) + "-" +
               std::to_string(s.last_year) + " (" + years_word(s.years()) + ")\n";
    };
    std::string text = input("Original:     ", r.original, c.original);
    text += input("Verification: ", r.verification, c.verification);
    text += "Common span " + std::to_string(c.span.FIRSTYR) + "-" + std::to_string(c.span.LASTYR) + " (" +
            years_word(c.span.DATAOBS()) + ").\n";
    text += std::string("Verdict: hardwoods (0.05) ") + (v.hardwoods_accept ? "ACCEPT" : "REJECT") +
            ", conifers (0.01) " + (v.conifers_accept ? "ACCEPT" : "REJECT") + "; average squared difference " +
            num(c.AVDIFSQ, 4) + " sq mm, r " + num(c.R, 3) + ", slope " + num(c.SLOPE, 3) + ".\n";
    text += "Agreement: " + agreement_text(f.agreement) + ".\n";
    text += dating_text(f.dating);
    return text;
}

} // namespace remeter
