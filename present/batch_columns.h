// The whole-file table's columns, in one list: what each is called, how its cells
// line up, what a pair's cell says, what the CSV writes of it and how it sorts; and
// what makes a row or a cell stand out. The text table, the CSV, the window's table
// and the page's rows all go through this list; a new column is one more entry.
#pragma once

#include "core/batch.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace remeter::present {

enum class Align { left, right };

// What makes a cell stand out: a REJECT verdict, or a slip the dating check found.
enum class CellMark { none, rejected, slip };

// How a column sorts a pair: rows without a key stay below the others whichever way
// the table is sorted; keys compare by `number`, then `then`, then `text`.
struct SortKey {
    double number = 0.0;
    double then = 0.0;
    std::string text;
    bool operator<(const SortKey& other) const;
};

struct BatchColumn {
    const char* heading;
    Align align; // of a compared pair's cell; a row without a comparison is left-aligned
    // In the text table: the spaces before the column, and its width (0: as wide as its
    // widest cell, for the identifier; the last column is not padded).
    int gap;
    int width;
    // The CSV's fields of the column, by name, and their values for a pair (as many).
    std::vector<const char*> csv_names;
    std::vector<std::string> (*csv_values)(const PairOutcome& p);
    // The cell's text for a compared pair (the identifier's for every pair).
    std::string (*text)(const PairOutcome& p);
    std::optional<SortKey> (*sort_key)(const PairOutcome& p);
    CellMark (*mark)(const PairOutcome& p); // nullptr: never stands out
    std::string (*tip)(const PairOutcome& p); // nullptr: no tip
};

// The columns, left to right.
std::span<const BatchColumn> batch_columns();

// A row without a comparison shows why (status_text) in this column, across it and
// every column to its right.
inline constexpr int kStatusColumn = 1;

// What a row is, for its colour.
struct RowFlags {
    bool compared = false;
    bool rejected = false; // compared, and rejected at either level
    bool slip = false; // compared, and the dating check found a missed or an extra ring
};
RowFlags row_flags(const PairOutcome& p);

// Why a pair has no comparison: its status ("only in the original file"), and for a
// refused series the reason ("refused: site.rwl, line 12: ...").
std::string status_text(const PairOutcome& p);

// The text of a pair's cell in a column, as the window shows it: the column's text for
// a compared pair; for a pair without a comparison its identifier, its status in
// kStatusColumn, and nothing elsewhere.
std::string cell_text(const PairOutcome& p, int column);
// The tip of a pair's cell: the column's tip for a compared pair, the reason of a
// refused series in every cell of its row, nothing else.
std::string cell_tip(const PairOutcome& p, int column);
// How a cell stands out (never for a pair without a comparison).
CellMark cell_mark(const PairOutcome& p, int column);
// The order of two pairs by a column (a's key is less than b's); a pair without a key
// is never less.
std::optional<SortKey> cell_sort_key(const PairOutcome& p, int column);

// One line a pair, in the batch's order, under a heading line, then the counts.
// Lines end with LF.
std::string batch_table(const Batch& batch);

// The same rows as CSV (RFC 4180: one header row, CR LF line ends, fields with a
// comma, a quote or a line end quoted). Figures have six decimals; an undefined
// figure is an empty field. Every row ends with the two files the table compares,
// by their base names (the folder left off, as the page only ever knows a file's
// name), so a saved table says what it is about wherever it was made.
std::string batch_csv(const Batch& batch, const std::string& original_file, const std::string& verification_file);

// A file's name without its folder, "/" and "\\" both taken as separators.
std::string base_name(const std::string& path);

} // namespace remeter::present
