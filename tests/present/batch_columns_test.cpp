// The whole-file table's columns: what a row of each kind shows and how it stands
// out, how the columns sort, and that the CSV's names and values line up.
#include "present/batch_columns.h"

#include "core/readers.h"
#include "report/batch_report.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace remeter::present {
namespace {

// ACC: the same widths twice; REJ: one width far off; ONLYO, ONLYV: in one file;
// APART: without a common year.
constexpr const char* kOriginal = "ACC     1900   100   110   120   130   140   150   160   170   180   190\n"
                                  "ACC     1910   200   210   220   230   240   250   260   270   280   290\n"
                                  "ACC     1920   999\n"
                                  "REJ     1950   100   110   120   130   140   150   160   170   180   190\n"
                                  "REJ     1960   999\n"
                                  "ONLYO   1800   100   110   999\n"
                                  "APART   1700   100   110   999\n";
constexpr const char* kVerification = "ACC     1900   100   110   120   130   140   150   160   170   180   190\n"
                                      "ACC     1910   200   210   220   230   240   250   260   270   280   290\n"
                                      "ACC     1920   999\n"
                                      "REJ     1950   100   110   120   130   140   450   160   170   180   190\n"
                                      "REJ     1960   999\n"
                                      "APART   1900   100   110   999\n"
                                      "ONLYV   1800   100   110   999\n";

Batch sample()
{
    return compare_files(read_measurements(kOriginal, "o.rwl", FormatCode::decadal, Input::original),
                         read_measurements(kVerification, "v.rwl", FormatCode::decadal, Input::verification));
}

const PairOutcome& pair(const Batch& b, const std::string& id)
{
    const auto it = std::find_if(b.pairs.begin(), b.pairs.end(), [&](const PairOutcome& p) { return p.id == id; });
    EXPECT_NE(it, b.pairs.end()) << id;
    return *it;
}

int column(const char* heading)
{
    const auto columns = batch_columns();
    for (std::size_t k = 0; k < columns.size(); ++k)
        if (std::string(columns[k].heading) == heading)
            return static_cast<int>(k);
    ADD_FAILURE() << heading;
    return -1;
}

TEST(BatchColumns, RowsOfEachKindShowTheirTextsAndStandOutByFlagsNotByText)
{
    const Batch b = sample();
    const struct {
        const char* id;
        bool compared, rejected;
        const char* span; // the Span column's text
        CellMark hardwoods;
    } cases[] = {
        {"ACC", true, false, "1900-1919", CellMark::none},
        {"REJ", true, true, "1950-1959", CellMark::rejected},
        {"ONLYO", false, false, "only in the original file", CellMark::none},
        {"ONLYV", false, false, "only in the verification file", CellMark::none},
        {"APART", false, false, "no common year", CellMark::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const PairOutcome& p = pair(b, c.id);
        const RowFlags flags = row_flags(p);
        EXPECT_EQ(flags.compared, c.compared);
        EXPECT_EQ(flags.rejected, c.rejected);
        EXPECT_FALSE(flags.slip);
        EXPECT_EQ(cell_text(p, 0), c.id);
        EXPECT_EQ(cell_text(p, kStatusColumn), c.span);
        EXPECT_EQ(cell_mark(p, column("0.05")), c.hardwoods);
        if (!c.compared) {
            // Only the identifier and the status: the figures' cells are empty.
            for (int k = kStatusColumn + 1; k < static_cast<int>(batch_columns().size()); ++k) {
                EXPECT_EQ(cell_text(p, k), "") << k;
                EXPECT_EQ(cell_mark(p, k), CellMark::none) << k;
            }
        }
    }
    EXPECT_EQ(cell_text(pair(b, "REJ"), column("0.05")), "REJECT");
    EXPECT_EQ(cell_text(pair(b, "ACC"), column("r")), "1.000");
    EXPECT_EQ(cell_text(pair(b, "ACC"), column("Dating")), dating_finding(pair(b, "ACC").findings.dating));
    EXPECT_EQ(cell_text(pair(b, "ACC"), 99), "");
}

// Rows without a key stay below the others; the span sorts by its first year, then
// its last; the identifier sorts every row.
TEST(BatchColumns, SortKeysLeaveRowsWithoutAFigureOutAndOrderSpansByBothYears)
{
    const Batch b = sample();
    for (const char* id : {"ONLYO", "ONLYV", "APART"}) {
        EXPECT_FALSE(cell_sort_key(pair(b, id), column("AvDifSq")).has_value()) << id;
        EXPECT_TRUE(cell_sort_key(pair(b, id), 0).has_value()) << id;
    }
    const auto acc = cell_sort_key(pair(b, "ACC"), column("AvDifSq"));
    const auto rej = cell_sort_key(pair(b, "REJ"), column("AvDifSq"));
    ASSERT_TRUE(acc && rej);
    EXPECT_TRUE(*acc < *rej);
    EXPECT_FALSE(*rej < *acc);

    PairOutcome shorter = pair(b, "ACC");
    PairOutcome longer = shorter;
    longer.comparison.span.LASTYR += 5;
    const int span = column("Span");
    EXPECT_TRUE(*cell_sort_key(shorter, span) < *cell_sort_key(longer, span));
    longer.comparison.span.FIRSTYR -= 1;
    EXPECT_TRUE(*cell_sort_key(longer, span) < *cell_sort_key(shorter, span));
}

// A column gives as many CSV values as it names, for every kind of row: a new column
// that forgets one would shift every field after it.
TEST(BatchColumns, CsvNamesAndValuesLineUpForEveryRow)
{
    const Batch b = sample();
    std::size_t names = 0;
    for (const BatchColumn& c : batch_columns()) {
        EXPECT_FALSE(c.csv_names.empty()) << c.heading;
        names += c.csv_names.size();
        for (const PairOutcome& p : b.pairs) {
            if (p.kind == PairOutcome::Kind::compared) {
                EXPECT_EQ(c.csv_values(p).size(), c.csv_names.size()) << c.heading << " " << p.id;
            }
        }
    }
    const std::string csv = batch_csv(b, "/data/site.rwl", "C:\\lab\\site, again.rwl");
    names += 2; // the two files, after the columns' fields
    const std::string files = ",site.rwl,\"site, again.rwl\"\r\n"; // base names, the second quoted
    ASSERT_GT(csv.size(), files.size());
    EXPECT_EQ(csv.substr(csv.size() - files.size()), files);
    std::size_t start = 0;
    while (start < csv.size()) {
        const std::size_t end = csv.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = csv.substr(start, end - start);
        const std::size_t quoted = start == 0 ? 0 : 1; // the comma inside the quoted file name
        EXPECT_EQ(static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')), names - 1 + quoted) << line;
        start = end + 2;
    }
}

// The text table's columns line up under their headings, and a row without a
// comparison says why from the Span column on.
TEST(BatchColumns, TextTableLinesUpUnderTheHeadings)
{
    const Batch b = sample();
    const std::string table = batch_table(b);
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = table.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(table.substr(start, end - start));
    ASSERT_EQ(lines.size(), b.pairs.size() + 2);
    const std::size_t span_at = lines[0].find("Span");
    const std::size_t dating_at = lines[0].find("Dating");
    for (std::size_t k = 0; k < b.pairs.size(); ++k) {
        const PairOutcome& p = b.pairs[k];
        const std::string& line = lines[k + 1];
        SCOPED_TRACE(line);
        EXPECT_EQ(line.compare(0, p.id.size(), p.id), 0);
        if (p.kind == PairOutcome::Kind::compared) {
            EXPECT_EQ(line.substr(span_at, 4), std::to_string(p.comparison.span.FIRSTYR));
            EXPECT_EQ(line.substr(dating_at), dating_finding(p.findings.dating));
        } else {
            EXPECT_EQ(line.substr(span_at), pair_status(p));
        }
    }
    EXPECT_EQ(lines.back(), batch_counts(b.counts));
}

} // namespace
} // namespace remeter::present
