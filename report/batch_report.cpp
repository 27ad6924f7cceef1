// Layout of the whole-file table, its CSV, and the names of the pairs' report files.
#include "report/batch_report.h"

#include "report/report.h"
#include "report/summary.h"

#include <algorithm>
#include <cmath>

namespace remeter {

namespace {

constexpr int kDecimals = 3;

std::string span_text(const Comparison& c) { return std::to_string(c.FIRSTYR) + "-" + std::to_string(c.LASTYR); }

std::string csv_field(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char ch : text) {
        if (ch == '"')
            quoted += '"';
        quoted += ch;
    }
    return quoted + "\"";
}

std::string csv_number(double value) { return std::isfinite(value) ? fixed(value, 0, 6) : std::string(); }

const char* word(bool accept) { return accept ? "ACCEPT" : "REJECT"; }

} // namespace

std::string dating_finding(const DatingCheck& d)
{
    if (!d.decided())
        return "not decided";
    if (d.slips.empty()) {
        const int offset = d.segments.empty() ? 0 : d.segments.front().offset;
        return offset == 0 ? "in line" : "off by " + std::to_string(offset) + " throughout";
    }
    std::string text;
    for (const Slip& s : d.slips) {
        if (!text.empty())
            text += "; ";
        text += slip_words(s) + (" near " + std::to_string(s.year));
    }
    return text;
}

const char* pair_status(const PairOutcome& p)
{
    switch (p.kind) {
    case PairOutcome::Kind::compared: return "compared";
    case PairOutcome::Kind::no_common_year: return "no common year";
    case PairOutcome::Kind::only_original: return "only in the original file";
    case PairOutcome::Kind::only_verification: return "only in the verification file";
    case PairOutcome::Kind::refused: return "refused";
    }
    return "";
}

std::string batch_counts(const BatchCounts& c)
{
    return "Compared: " + std::to_string(c.compared) + "   Accepted at 0.05: " + std::to_string(c.accepted_hardwoods) +
           "   Accepted at 0.01: " + std::to_string(c.accepted_conifers) +
           "   With a slip: " + std::to_string(c.with_slip) + "   No common year: " + std::to_string(c.no_common_year) +
           "   Only in one file: " + std::to_string(c.only_one_file) +
           (c.refused > 0 ? "   Refused: " + std::to_string(c.refused) : std::string());
}

std::string batch_table(const Batch& batch)
{
    std::size_t id_width = std::string("Identifier").size();
    for (const PairOutcome& p : batch.pairs)
        id_width = std::max(id_width, p.id.size());
    const int w = static_cast<int>(id_width);
    auto left = [](const std::string& text, int width) {
        return text + std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), ' ');
    };
    std::string out = left("Identifier", w) + "  " + left("Span", 11) + right_aligned("Years", 6) +
                      right_aligned("r", 8) + right_aligned("Slope", 8) + right_aligned("AvDifSq", 9) + "  " +
                      left("0.05", 8) + left("0.01", 8) + right_aligned("Bias %", 7) + "  Dating\n";
    for (const PairOutcome& p : batch.pairs) {
        std::string line = left(p.id, w) + "  ";
        if (p.kind == PairOutcome::Kind::compared) {
            const Comparison& c = p.comparison;
            const Verdict v = c.verdict();
            line += left(span_text(c), 11) + right_aligned(std::to_string(c.DATAOBS), 6) + fixed(c.R, 8, kDecimals) +
                    fixed(c.SLOPE, 8, kDecimals) + fixed(c.AVDIFSQ, 9, kDecimals) + "  " +
                    left(word(v.hardwoods_accept), 8) + left(word(v.conifers_accept), 8) +
                    fixed(p.findings.agreement.relative_bias, 7, 1) + "  " + dating_finding(p.findings.dating);
        } else if (p.kind == PairOutcome::Kind::refused) {
            line += std::string(pair_status(p)) + ": " + p.reason;
        } else {
            line += pair_status(p);
        }
        out += line + "\n";
    }
    out += batch_counts(batch.counts) + "\n";
    return out;
}

std::string batch_csv(const Batch& batch)
{
    std::string out =
        "id,status,first_year,last_year,years,r,slope,avdifsq,verdict_0.05,verdict_0.01,relative_bias,dating\r\n";
    for (const PairOutcome& p : batch.pairs) {
        out += csv_field(p.id) + "," + csv_field(pair_status(p));
        if (p.kind == PairOutcome::Kind::compared) {
            const Comparison& c = p.comparison;
            const Verdict v = c.verdict();
            out += "," + std::to_string(c.FIRSTYR) + "," + std::to_string(c.LASTYR) + "," + std::to_string(c.DATAOBS) +
                   "," + csv_number(c.R) + "," + csv_number(c.SLOPE) + "," + csv_number(c.AVDIFSQ) + "," +
                   word(v.hardwoods_accept) + "," + word(v.conifers_accept) + "," +
                   csv_number(p.findings.agreement.relative_bias) + "," + csv_field(dating_finding(p.findings.dating));
        } else {
            out += ",,,,,,,,,,";
        }
        out += "\r\n";
    }
    return out;
}

std::string report_file_name(const std::string& id)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string name;
    for (unsigned char ch : id) {
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
            ch == '_') {
            name += static_cast<char>(ch);
        } else {
            name += '%';
            name += kHex[ch >> 4];
            name += kHex[ch & 15];
        }
    }
    return (name.empty() ? "%" : name) + ".txt";
}

} // namespace remeter
