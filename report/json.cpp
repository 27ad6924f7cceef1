// The JSON form of a comparison and of a batch.
#include "report/json.h"

#include "report/batch_report.h"
#include "report/report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace remeter {

namespace {

using json = nlohmann::ordered_json;

json number(double value) { return std::isfinite(value) ? json(value) : json(nullptr); }

json input_json(const InputFile& in, const Series& s)
{
    json out = {
        {"name", in.name},
        {"series", in.series_in_file > 1 || !in.series.empty() ? json(in.series) : json(nullptr)},
        {"format", std::string(1, format_letter(in.format))},
        {"first_year", s.first_year},
        {"last_year", s.last_year},
        {"operator", s.operator_name},
        {"date", s.date},
    };
    if (const int missing = s.missing_years(s.first_year, s.last_year); missing > 0)
        out["missing_years"] = missing;
    return out;
}

json statistics_json(double mean, double median, double variance, double skew, double gamma, double kurt, double sense,
                     double r)
{
    return {
        {"mean", number(mean)},
        {"median", number(median)},
        {"variance", number(variance)},
        {"standard_deviation", number(standard_deviation(variance))},
        {"coefficient_of_variation", number(coefficient_of_variation(variance, mean))},
        {"skewness", number(skew)},
        {"pearsons_gamma", number(gamma)},
        {"kurtosis", number(kurt)},
        {"mean_sensitivity", number(sense)},
        {"autocorrelation", number(r)},
    };
}

json agreement_json(const Agreement& a)
{
    return {
        {"years", a.years},
        {"changes", a.changes},
        {"mean_width", number(a.mean_width)},
        {"bias", number(a.bias)},
        {"sd_difference", number(a.sd_difference)},
        {"lower_limit", number(a.lower_limit)},
        {"upper_limit", number(a.upper_limit)},
        {"relative_bias", number(a.relative_bias)},
        {"relative_lower_limit", number(a.relative_lower_limit)},
        {"relative_upper_limit", number(a.relative_upper_limit)},
        {"within_tolerance", number(a.within_tolerance)},
        {"gleichlaeufigkeit", number(a.gleichlaeufigkeit)},
        {"change_correlation", number(a.change_correlation)},
        {"change_t", number(a.change_t)},
    };
}

const char* evidence_word(DatingEvidence e)
{
    switch (e) {
    case DatingEvidence::decided: return "decided";
    case DatingEvidence::too_short: return "too_short";
    case DatingEvidence::flat: return "flat";
    case DatingEvidence::no_match: return "no_match";
    }
    return "";
}

const char* side_word(CalendarSide side)
{
    switch (side) {
    case CalendarSide::before: return "before";
    case CalendarSide::after: return "after";
    case CalendarSide::neither: return "neither";
    }
    return "";
}

json segments_json(const std::vector<AlignmentSegment>& segments)
{
    json out = json::array();
    for (const AlignmentSegment& s : segments)
        out.push_back({{"first", s.first}, {"last", s.last}, {"offset", s.offset}});
    return out;
}

json dating_json(const DatingCheck& d)
{
    json slips = json::array();
    for (const Slip& s : d.slips)
        slips.push_back({
            {"year", s.year},
            {"earliest", s.earliest},
            {"latest", s.latest},
            {"offset_before", s.offset_before},
            {"offset_after", s.offset_after},
            {"kind", s.kind == SlipKind::missing_in_verification ? "missing_in_verification" : "extra_in_verification"},
            {"in_line_with_calendar", side_word(s.in_line)},
        });
    return {
        {"evidence", evidence_word(d.evidence)},
        {"slips", slips},
        {"realigned", d.decided() ? agreement_json(d.realigned) : json(nullptr)},
    };
}

// One comparison as an object; "years" is null, for write() to fill in with the rows
// written straight from the comparison.
json comparison_json(const InputFile& original, const InputFile& verification, const Comparison& c,
                     const Findings& findings)
{
    const Verdict v = c.verdict();
    return {
        {"original", input_json(original, c.original)},
        {"verification", input_json(verification, c.verification)},
        {"span", {{"first", c.span.FIRSTYR}, {"last", c.span.LASTYR}, {"years", c.span.DATAOBS()}}},
        {"statistics",
         {{"original", statistics_json(c.MEAN1, c.MED1, c.VAR1, c.SKEW1, c.GAMMA1, c.KURT1, c.SENSE1, c.R1)},
          {"verification", statistics_json(c.MEAN2, c.MED2, c.VAR2, c.SKEW2, c.GAMMA2, c.KURT2, c.SENSE2, c.R2)}}},
        {"regression",
         {{"slope", number(c.SLOPE)},
          {"intercept", number(c.INT)},
          {"root_mean_square_error", number(c.ROOTMSE)},
          {"coefficient_of_variation", number(regression_coefficient_of_variation(c.ROOTMSE, c.MEAN1))},
          {"r", number(c.R)},
          {"r_squared", number(coefficient_of_determination(c.R))}}},
        {"differences",
         {{"sum", number(c.DIFFSUM)},
          {"sum_of_squares", number(c.DIFFSQ)},
          {"average", number(c.DIFFAV)},
          {"average_squared", number(c.AVDIFSQ)}}},
        {"verdict",
         {{"0.05", v.hardwoods_accept ? "ACCEPT" : "REJECT"}, {"0.01", v.conifers_accept ? "ACCEPT" : "REJECT"}}},
        {"year_columns",
         {"year", "original", "verification", "difference", "predicted", "residual", "standardized_residual",
          "marked"}},
        {"years", nullptr},
        {"agreement", agreement_json(findings.agreement)},
        {"dating", dating_json(findings.dating)},
        {"alignment", segments_json(findings.dating.segments)},
    };
}

// A batch: {"pairs": [one object a pair], "counts": {...}}. A compared pair is its
// comparison's object with "id" and "status"; any other pair has "id", "status" and
// the input it was found in.
json batch_json(const Batch& batch)
{
    json pairs = json::array();
    for (const PairOutcome& p : batch.pairs) {
        json item;
        if (p.kind == PairOutcome::Kind::compared) {
            item = comparison_json(p.original, p.verification, p.comparison, p.findings);
        } else {
            // The files that hold the series (a refused one: the file or files that hold it).
            const bool refused = p.kind == PairOutcome::Kind::refused;
            if (p.kind != PairOutcome::Kind::only_verification && (!refused || !p.original.name.empty()))
                item["original"] = {{"name", p.original.name}, {"series", p.id}};
            if (p.kind != PairOutcome::Kind::only_original && (!refused || !p.verification.name.empty()))
                item["verification"] = {{"name", p.verification.name}, {"series", p.id}};
        }
        item["id"] = p.id;
        item["status"] = pair_status(p);
        if (p.kind == PairOutcome::Kind::refused)
            item["reason"] = p.reason;
        pairs.push_back(std::move(item));
    }
    const BatchCounts& c = batch.counts;
    json out = {
        {"pairs", pairs},
        {"counts",
         {{"compared", c.compared},
          {"accepted_0.05", c.accepted_hardwoods},
          {"accepted_0.01", c.accepted_conifers},
          {"with_slip", c.with_slip},
          {"no_common_year", c.no_common_year},
          {"only_in_one_file", c.only_one_file}}},
    };
    if (c.refused > 0)
        out["counts"]["refused"] = c.refused;
    return out;
}

// A value's text: a text that is not valid UTF-8 (a file name in another encoding) gets
// U+FFFD for its bad bytes rather than stopping the output.
std::string leaf_text(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

void append_number(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Numbers in their shortest form that reads back exactly (std::to_chars); the rest as
// the library writes it. A long series has thousands of rows of numbers.
void write_scalar(std::string& out, const json& v)
{
    char buffer[32];
    if (v.is_number_float()) {
        append_number(out, v.get<double>());
    } else if (v.is_number_integer()) {
        out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v.get<std::int64_t>()).ptr);
    } else if (v.is_boolean()) {
        out += v.get<bool>() ? "true" : "false";
    } else {
        out += leaf_text(v);
    }
}

bool all_scalars(const json& array)
{
    return std::none_of(array.begin(), array.end(), [](const json& e) { return e.is_structured(); });
}

// The "years" rows of comparisons whose objects hold null there, in the order they
// stand in the text: written straight from the comparison, without a JSON value a
// year, since a long series has thousands of them.
struct YearRows {
    std::vector<const Comparison*> comparisons;
    std::size_t next = 0;
};

void write_years(std::string& out, const Comparison& c, int indent)
{
    const std::string inner(static_cast<std::size_t>(indent + 2), ' ');
    out += "[\n";
    char buffer[16];
    for (int year = c.span.FIRSTYR; year <= c.span.LASTYR; ++year) {
        const OutlierRow row = OUTLIER_TEST(c, year);
        out += inner + "[";
        out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, year).ptr);
        for (double value : {c.original[year], c.verification[year], c.original[year] - c.verification[year],
                             row.PREDICTY, row.RESID, row.STUDENT_RESID}) {
            out += ',';
            append_number(out, value);
        }
        out += row.mark == '*' ? ",true]" : ",false]";
        out += year < c.span.LASTYR ? ",\n" : "\n";
    }
    out += std::string(static_cast<std::size_t>(indent), ' ') + "]";
}

// Two blanks an indent, as dump(2) writes, except that an array of plain values stands
// on one line: a year's row reads as a row, and the text stays short.
void write(std::string& out, const json& v, int indent, YearRows* rows = nullptr)
{
    const std::string inner(static_cast<std::size_t>(indent + 2), ' ');
    if (v.is_object() && !v.empty()) {
        out += "{\n";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            out += first ? "" : ",\n";
            first = false;
            out += inner + leaf_text(json(it.key())) + ": ";
            if (rows && it.key() == "years" && it.value().is_null())
                write_years(out, *rows->comparisons.at(rows->next++), indent + 2);
            else
                write(out, it.value(), indent + 2, rows);
        }
        out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "}";
    } else if (v.is_array() && !v.empty() && all_scalars(v)) {
        out += '['; // compact: [1750,1.23,1.2,...]
        for (std::size_t k = 0; k < v.size(); ++k) {
            if (k)
                out += ',';
            write_scalar(out, v[k]);
        }
        out += ']';
    } else if (v.is_array() && !v.empty()) {
        out += "[\n";
        for (std::size_t k = 0; k < v.size(); ++k) {
            out += (k ? ",\n" : "") + inner;
            write(out, v[k], indent + 2, rows);
        }
        out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "]";
    } else {
        out += leaf_text(v);
    }
}

} // namespace

std::string run_json_text(const RunResult& r)
{
    const Findings findings = examine(r);
    YearRows rows{{&r.comparison}};
    std::string out;
    out.reserve(16384 + 128 * static_cast<std::size_t>(r.comparison.span.DATAOBS())); // a row is under 128 characters
    write(out, comparison_json(r.original, r.verification, r.comparison, findings), 0, &rows);
    return out + "\n";
}

std::string batch_json_text(const Batch& batch)
{
    YearRows rows;
    for (const PairOutcome& p : batch.pairs)
        if (p.kind == PairOutcome::Kind::compared)
            rows.comparisons.push_back(&p.comparison);
    std::string out;
    write(out, batch_json(batch), 0, &rows);
    return out + "\n";
}

} // namespace remeter
