// The whole-file table's columns, and the text table and CSV made from them.
#include "present/batch_columns.h"

#include "present/words.h"
#include "report/batch_report.h"
#include "report/report.h"
#include "report/summary.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace remeter::present {

namespace {

constexpr int kDecimals = 3;

bool compared(const PairOutcome& p) { return p.kind == PairOutcome::Kind::compared; }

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

std::optional<SortKey> number_key(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return SortKey{value, 0.0, {}};
}

std::optional<SortKey> text_key(std::string text) { return SortKey{0.0, 0.0, std::move(text)}; }

CellMark verdict_mark(bool accept) { return accept ? CellMark::none : CellMark::rejected; }

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

const BatchColumn kColumns[] = {
    {"Identifier",
     Align::left,
     0,
     0,
     {"id"},
     [](const PairOutcome& p) { return std::vector<std::string>{p.id}; },
     [](const PairOutcome& p) { return p.id; },
     [](const PairOutcome& p) { return text_key(p.id); },
     nullptr,
     [](const PairOutcome& p) {
         return compared(p) ? p.original.shown() + "\n" + p.verification.shown() : std::string();
     }},
    {"Span",
     Align::left,
     2,
     11,
     {"status", "first_year", "last_year"},
     [](const PairOutcome& p) {
         if (!compared(p))
             return std::vector<std::string>{pair_status(p), "", ""};
         return std::vector<std::string>{pair_status(p), std::to_string(p.comparison.span.FIRSTYR),
                                         std::to_string(p.comparison.span.LASTYR)};
     },
     [](const PairOutcome& p) {
         return std::to_string(p.comparison.span.FIRSTYR) + "-" + std::to_string(p.comparison.span.LASTYR);
     },
     [](const PairOutcome& p) {
         return std::optional<SortKey>(
             SortKey{double(p.comparison.span.FIRSTYR), double(p.comparison.span.LASTYR), {}});
     },
     nullptr,
     nullptr},
    {"Years",
     Align::right,
     0,
     6,
     {"years"},
     [](const PairOutcome& p) { return std::vector<std::string>{std::to_string(p.comparison.span.DATAOBS())}; },
     [](const PairOutcome& p) { return std::to_string(p.comparison.span.DATAOBS()); },
     [](const PairOutcome& p) { return number_key(p.comparison.span.DATAOBS()); },
     nullptr,
     nullptr},
    {"r",
     Align::right,
     0,
     8,
     {"r"},
     [](const PairOutcome& p) { return std::vector<std::string>{csv_number(p.comparison.R)}; },
     [](const PairOutcome& p) { return fixed(p.comparison.R, 0, kDecimals); },
     [](const PairOutcome& p) { return number_key(p.comparison.R); },
     nullptr,
     nullptr},
    {"Slope",
     Align::right,
     0,
     8,
     {"slope"},
     [](const PairOutcome& p) { return std::vector<std::string>{csv_number(p.comparison.SLOPE)}; },
     [](const PairOutcome& p) { return fixed(p.comparison.SLOPE, 0, kDecimals); },
     [](const PairOutcome& p) { return number_key(p.comparison.SLOPE); },
     nullptr,
     nullptr},
    {"AvDifSq",
     Align::right,
     0,
     9,
     {"avdifsq"},
     [](const PairOutcome& p) { return std::vector<std::string>{csv_number(p.comparison.AVDIFSQ)}; },
     [](const PairOutcome& p) { return fixed(p.comparison.AVDIFSQ, 0, kDecimals); },
     [](const PairOutcome& p) { return number_key(p.comparison.AVDIFSQ); },
     nullptr,
     nullptr},
    {"0.05",
     Align::left,
     2,
     8,
     {"verdict_0.05"},
     [](const PairOutcome& p) {
         return std::vector<std::string>{verdict_word(p.comparison.verdict().hardwoods_accept)};
     },
     [](const PairOutcome& p) { return std::string(verdict_word(p.comparison.verdict().hardwoods_accept)); },
     [](const PairOutcome& p) { return text_key(verdict_word(p.comparison.verdict().hardwoods_accept)); },
     [](const PairOutcome& p) { return verdict_mark(p.comparison.verdict().hardwoods_accept); },
     nullptr},
    {"0.01",
     Align::left,
     0,
     8,
     {"verdict_0.01"},
     [](const PairOutcome& p) {
         return std::vector<std::string>{verdict_word(p.comparison.verdict().conifers_accept)};
     },
     [](const PairOutcome& p) { return std::string(verdict_word(p.comparison.verdict().conifers_accept)); },
     [](const PairOutcome& p) { return text_key(verdict_word(p.comparison.verdict().conifers_accept)); },
     [](const PairOutcome& p) { return verdict_mark(p.comparison.verdict().conifers_accept); },
     nullptr},
    {"Bias %",
     Align::right,
     0,
     7,
     {"relative_bias"},
     [](const PairOutcome& p) { return std::vector<std::string>{csv_number(p.findings.agreement.relative_bias)}; },
     [](const PairOutcome& p) { return fixed(p.findings.agreement.relative_bias, 0, 1); },
     [](const PairOutcome& p) { return number_key(p.findings.agreement.relative_bias); },
     nullptr,
     nullptr},
    {"Dating",
     Align::left,
     2,
     0,
     {"dating"},
     [](const PairOutcome& p) { return std::vector<std::string>{dating_finding(p.findings.dating)}; },
     [](const PairOutcome& p) { return dating_finding(p.findings.dating); },
     [](const PairOutcome& p) { return text_key(dating_finding(p.findings.dating)); },
     [](const PairOutcome& p) { return p.has_slip() ? CellMark::slip : CellMark::none; },
     [](const PairOutcome& p) { return compared(p) ? trimmed(dating_text(p.findings.dating)) : std::string(); }},
};

const BatchColumn* column_at(int column)
{
    if (column < 0 || column >= static_cast<int>(std::size(kColumns)))
        return nullptr;
    return &kColumns[column];
}

std::string padded(const std::string& text, Align align, int width)
{
    if (align == Align::right)
        return right_aligned(text, width);
    return text + std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), ' ');
}

} // namespace

bool SortKey::operator<(const SortKey& other) const
{
    return std::tie(number, then, text) < std::tie(other.number, other.then, other.text);
}

std::span<const BatchColumn> batch_columns() { return kColumns; }

RowFlags row_flags(const PairOutcome& p)
{
    if (!compared(p))
        return {};
    const Verdict v = p.comparison.verdict();
    return {true, !v.hardwoods_accept || !v.conifers_accept, p.has_slip()};
}

std::string status_text(const PairOutcome& p)
{
    if (p.kind == PairOutcome::Kind::refused)
        return std::string(pair_status(p)) + ": " + p.reason;
    return pair_status(p);
}

std::string cell_text(const PairOutcome& p, int column)
{
    const BatchColumn* c = column_at(column);
    if (!c)
        return {};
    if (column == 0 || compared(p))
        return c->text(p);
    return column == kStatusColumn ? std::string(pair_status(p)) : std::string();
}

std::string cell_tip(const PairOutcome& p, int column)
{
    const BatchColumn* c = column_at(column);
    if (!c)
        return {};
    if (compared(p))
        return c->tip ? c->tip(p) : std::string();
    return p.kind == PairOutcome::Kind::refused ? p.reason : std::string();
}

CellMark cell_mark(const PairOutcome& p, int column)
{
    const BatchColumn* c = column_at(column);
    return c && c->mark && compared(p) ? c->mark(p) : CellMark::none;
}

std::optional<SortKey> cell_sort_key(const PairOutcome& p, int column)
{
    const BatchColumn* c = column_at(column);
    if (!c || (column != 0 && !compared(p)))
        return std::nullopt;
    return c->sort_key(p);
}

std::string batch_table(const Batch& batch)
{
    std::vector<int> widths;
    for (const BatchColumn& c : kColumns)
        widths.push_back(c.width);
    for (std::size_t k = 0; k < widths.size(); ++k) {
        if (widths[k] != 0 || k + 1 == widths.size())
            continue;
        std::size_t widest = std::string(kColumns[k].heading).size();
        for (const PairOutcome& p : batch.pairs)
            widest = std::max(widest, cell_text(p, static_cast<int>(k)).size());
        widths[k] = static_cast<int>(widest);
    }
    auto line = [&](auto cell, std::size_t columns) {
        std::string out;
        for (std::size_t k = 0; k < columns; ++k) {
            const bool last = k + 1 == std::size(kColumns);
            out += std::string(static_cast<std::size_t>(kColumns[k].gap), ' ');
            const std::string text = cell(k);
            out += last ? text : padded(text, kColumns[k].align, widths[k]);
        }
        return out + "\n";
    };
    std::string out = line([](std::size_t k) { return std::string(kColumns[k].heading); }, std::size(kColumns));
    for (const PairOutcome& p : batch.pairs) {
        if (compared(p)) {
            out += line([&](std::size_t k) { return kColumns[k].text(p); }, std::size(kColumns));
        } else {
            // The status runs on from its column's place, unpadded.
            std::string row = line([&](std::size_t k) { return cell_text(p, static_cast<int>(k)); }, kStatusColumn);
            row.pop_back();
            out +=
                row + std::string(static_cast<std::size_t>(kColumns[kStatusColumn].gap), ' ') + status_text(p) + "\n";
        }
    }
    out += batch_counts(batch.counts) + "\n";
    return out;
}

std::string base_name(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string batch_csv(const Batch& batch, const std::string& original_file, const std::string& verification_file)
{
    const std::string files = "," + csv_field(base_name(original_file)) + "," + csv_field(base_name(verification_file));
    std::string out;
    for (const BatchColumn& c : kColumns)
        for (const char* name : c.csv_names)
            out += (out.empty() ? "" : ",") + std::string(name);
    out += ",original_file,verification_file\r\n";
    for (const PairOutcome& p : batch.pairs) {
        std::string row;
        for (std::size_t k = 0; k < std::size(kColumns); ++k) {
            const BatchColumn& c = kColumns[k];
            const bool shown = compared(p) || k == 0 || static_cast<int>(k) == kStatusColumn;
            const std::vector<std::string> values =
                shown ? c.csv_values(p) : std::vector<std::string>(c.csv_names.size());
            for (const std::string& value : values)
                row += (k == 0 && &value == &values.front() ? "" : ",") + csv_field(value);
        }
        out += row + files + "\r\n";
    }
    return out;
}

} // namespace remeter::present
