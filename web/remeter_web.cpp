// The page's way into the core: one comparison of two files held in memory, with its
// report, messages and plot, or a comparison of the two files whole, with its table.
//
// Everything the page needs from C++ goes through the four functions at the end of
// this file; web/remeter-api.js is their only caller. Each returns a JSON text that
// stays valid until the next call. Texts in it are bytes: a byte of 0x80 or more is
// written as \u0080 to \u00ff, so a message keeps every byte of the names it quotes.
// The report and the plot's series are not copied into it: it says where in memory
// they lie, and the page copies them from there (the report's bytes unchanged); so
// are the whole-file table and its CSV.
#include "core/batch.h"
#include "core/errors.h"
#include "core/findings.h"
#include "core/run.h"
#include "report/batch_report.h"
#include "report/report.h"
#include "report/summary.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace remeter;

struct Message {
    const char* file; // "original", "verification", or "" for both
    std::string text;
};

// The page's front end: it keeps the messages and notes for the page to show beside
// their files. A message comes from the file being read when it is shown: the
// original until its reader's progress line, then the verification until its own;
// later ones concern both. The progress lines themselves the page does not show.
class PageFrontend : public Frontend {
public:
    std::vector<Message> messages;
    std::vector<Message> notes;

    void clear_progress() override {}
    void add_progress(const std::string& line) override
    {
        if (line == "End reading original file. . . .")
            reading_ = "verification";
        else if (line == "End reading verification file. . . .")
            reading_ = "";
    }
    void show_message(const std::string& text) override { messages.push_back({reading_, text}); }
    void note(const std::string& text) override { notes.push_back({reading_, text}); }

private:
    const char* reading_ = "original";
};

// The page writes no file, so there is always room for one.
std::int64_t room_in_the_browser() { return std::int64_t{1} << 40; }

void append_string(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

void append_number(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    out += text;
}

template <class T, class Append> void append_list(std::string& out, const std::vector<T>& values, Append append)
{
    out += '[';
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k)
            out += ',';
        append(out, values[k]);
    }
    out += ']';
}

void append_messages(std::string& out, const std::vector<Message>& messages)
{
    append_list(out, messages, [](std::string& o, const Message& m) {
        o += "{\"file\":\"";
        o += m.file;
        o += "\",\"text\":";
        append_string(o, m.text);
        o += '}';
    });
}

// Both series over the common span and their differences, by year, for the page to
// read straight from memory; kept until the next run.
std::vector<double> plot_values;

// The plot as the window shows it: the three series (where plot_values starts, in
// bytes), the marked years, the band and the verdict. Calls OUTLIER_TEST year by year
// as the report does.
std::string plot_json(const Comparison& s)
{
    const auto n = static_cast<std::size_t>(s.LASTYR - s.FIRSTYR + 1);
    plot_values.assign(3 * n, 0.0);
    std::vector<int> marked;
    for (int year = s.FIRSTYR; year <= s.LASTYR; ++year) {
        const auto k = static_cast<std::size_t>(year - s.FIRSTYR);
        plot_values[k] = s.original[year];
        plot_values[n + k] = s.verification[year];
        plot_values[2 * n + k] = s.original[year] - s.verification[year];
        if (OUTLIER_TEST(s, year).mark == '*')
            marked.push_back(year);
    }
    const Verdict verdict = s.verdict();
    std::string out = "{\"firstYear\":" + std::to_string(s.FIRSTYR) + ",\"lastYear\":" + std::to_string(s.LASTYR);
    out += ",\"values\":" + std::to_string(reinterpret_cast<std::uintptr_t>(plot_values.data()));
    out += ",\"marked\":";
    append_list(out, marked, [](std::string& o, int year) { o += std::to_string(year); });
    out += ",\"band\":";
    append_number(out, kOutlierFactor * s.DIFFAV);
    out += ",\"averageSquaredDifference\":";
    append_number(out, s.AVDIFSQ);
    out += ",\"hardwoods\":";
    out += verdict.hardwoods_accept ? "\"ACCEPT\"" : "\"REJECT\"";
    out += ",\"conifers\":";
    out += verdict.conifers_accept ? "\"ACCEPT\"" : "\"REJECT\"";
    out += '}';
    return out;
}

// The last report, for the page to read straight from memory; kept until the next run.
std::string report;

std::string run(std::string original, const std::string& original_name, char original_format,
                const std::string& original_series, std::string verification, const std::string& verification_name,
                char verification_format, const std::string& verification_series)
{
    PageFrontend ui;
    RunFiles f;
    set_start_values(f, ".");
    f.RWFORMAT = original_format;
    f.VERFORMAT = verification_format;
    f.RWSERIES = original_series;
    f.VERSERIES = verification_series;
    f.IN1FILE = original_name;
    f.RWFILE.open_text(std::move(original), original_name);
    f.IN2FILE = verification_name;
    f.VERFILE.open_text(std::move(verification), verification_name);

    report.clear();
    std::string plot;
    std::string dating;
    const bool ok = run_comparison(
                        f, ui,
                        [&](const RunResult& r, Frontend&) {
                            report = results_report(r);
                            plot = plot_json(r.comparison);
                            dating = dating_text(examine(r).dating);
                        },
                        room_in_the_browser)
                        .has_value();

    std::string out = ok ? "{\"ok\":true" : "{\"ok\":false";
    out += ",\"report\":" + std::to_string(reinterpret_cast<std::uintptr_t>(report.data()));
    out += ",\"reportSize\":" + std::to_string(report.size());
    out += ",\"messages\":";
    append_messages(out, ui.messages);
    out += ",\"notes\":";
    append_messages(out, ui.notes);
    out += ",\"plot\":";
    out += ok ? plot : "null";
    out += ",\"dating\":";
    append_string(out, dating);
    out += '}';
    return out;
}

// The last whole-file table and its CSV, for the page to read straight from memory;
// kept until the next comparison of whole files.
std::string table;
std::string table_csv;

// Every series of the original against the series of the same identifier in the
// verification, as remeter-cli --all does it: each file read whole in its format, the
// pairs compared one after the other (the page has one thread), the table as text and
// as CSV. A refused file gives a message for that file and no table; the header
// lines a file starts with give a note.
std::string compare_whole_files(std::string original, const std::string& original_name, char original_format,
                                std::string verification, const std::string& verification_name,
                                char verification_format)
{
    std::vector<Message> messages;
    std::vector<Message> notes;
    table.clear();
    table_csv.clear();
    std::optional<Batch> batch;
    auto read = [&](std::string text, const std::string& name, char format, Input input) {
        TextFile file;
        file.open_text(std::move(text), name);
        MeasurementFile m = read_measurements(file, format, input);
        for (const std::string& note : reading_notes(m, input))
            notes.push_back({role_name(input), note});
        return m;
    };
    const char* reading = "original";
    try {
        MeasurementFile o = read(std::move(original), original_name, original_format, Input::original);
        reading = "verification";
        MeasurementFile v = read(std::move(verification), verification_name, verification_format, Input::verification);
        reading = "";
        batch = compare_files(std::move(o), std::move(v), [](std::size_t, std::size_t) { return true; });
    } catch (const Refusal& r) {
        messages.push_back({reading, r.what()});
    } catch (const IoError& e) {
        messages.push_back({reading, e.what()});
    }
    if (batch) {
        table = batch_table(*batch);
        table_csv = batch_csv(*batch);
    }

    std::string out = batch ? "{\"ok\":true" : "{\"ok\":false";
    out += ",\"table\":" + std::to_string(reinterpret_cast<std::uintptr_t>(table.data()));
    out += ",\"tableSize\":" + std::to_string(table.size());
    out += ",\"csv\":" + std::to_string(reinterpret_cast<std::uintptr_t>(table_csv.data()));
    out += ",\"csvSize\":" + std::to_string(table_csv.size());
    out += ",\"messages\":";
    append_messages(out, messages);
    out += ",\"notes\":";
    append_messages(out, notes);
    out += ",\"rows\":";
    const std::vector<PairOutcome> none;
    append_list(out, batch ? batch->pairs : none, [](std::string& o, const PairOutcome& p) {
        o += "{\"compared\":";
        o += p.kind == PairOutcome::Kind::compared ? "true" : "false";
        if (p.kind == PairOutcome::Kind::compared) {
            const Verdict v = p.comparison.verdict();
            o += ",\"hardwoods\":";
            o += v.hardwoods_accept ? "\"ACCEPT\"" : "\"REJECT\"";
            o += ",\"conifers\":";
            o += v.conifers_accept ? "\"ACCEPT\"" : "\"REJECT\"";
            o += ",\"slip\":";
            o += p.has_slip() ? "true" : "false";
        }
        o += '}';
    });
    out += '}';
    return out;
}

std::string result; // the last answer, kept for the page to read

} // namespace

extern "C" {

// One comparison. Each file is its bytes (`size` of them) and its name as chosen, its
// format code ('T', 'D' or 'X') and the identifier of the series to compare ("" for
// the file's only series). Returns
//   {"ok": report written, "report", "reportSize": where the report's bytes lie in
//    memory and how many, "messages": [{"file":
//    "original" | "verification" | "", "text"}], "notes": (the same), "plot":
//    {"firstYear", "lastYear", "values" (where the original, verification and
//     difference series lie in memory: 3 (lastYear - firstYear + 1) doubles, mm),
//     "marked" (years), "band" (mm), "averageSquaredDifference", "hardwoods",
//     "conifers"} or null, "dating": the dating check in plain words}.
EMSCRIPTEN_KEEPALIVE const char* remeter_run(const char* original, std::size_t original_size, const char* original_name,
                                             int original_format, const char* original_series, const char* verification,
                                             std::size_t verification_size, const char* verification_name,
                                             int verification_format, const char* verification_series)
{
    result = run(std::string(original, original_size), original_name, static_cast<char>(original_format),
                 original_series, std::string(verification, verification_size), verification_name,
                 static_cast<char>(verification_format), verification_series);
    return result.c_str();
}

// Both files whole: every series of the original against the series of the same
// identifier in the verification (remeter-cli --all). Each file is its bytes, its name
// as chosen and its format code. Returns
//   {"ok": the table was written, "table", "tableSize", "csv", "csvSize": where the
//    table's bytes (as remeter-cli --all prints it) and its CSV (as --all --csv)
//    lie in memory and how many, "messages" and "notes": [{"file": "original" |
//    "verification" | "", "text"}], "rows": per row of the table, in its order,
//    {"compared", and when compared "hardwoods", "conifers" ("ACCEPT" | "REJECT") and
//    "slip" (the dating check found a missed or an extra ring)}}.
EMSCRIPTEN_KEEPALIVE const char* remeter_compare_files(const char* original, std::size_t original_size,
                                                       const char* original_name, int original_format,
                                                       const char* verification, std::size_t verification_size,
                                                       const char* verification_name, int verification_format)
{
    result = compare_whole_files(std::string(original, original_size), original_name,
                                 static_cast<char>(original_format), std::string(verification, verification_size),
                                 verification_name, static_cast<char>(verification_format));
    return result.c_str();
}

// The series a file holds in the given format: {"series": [{"id", "label"}]}, the
// label being "ID (first-last, N rings)". An empty list when the file cannot be read
// in that format: the run says why.
EMSCRIPTEN_KEEPALIVE const char* remeter_list_series(const char* text, std::size_t size, int format)
{
    std::vector<Series> series;
    try {
        series = read_measurements(std::string_view(text, size), "", static_cast<char>(format), Input::original).series;
    } catch (const Refusal&) {
    }
    result = "{\"series\":";
    append_list(result, series, [](std::string& o, const Series& s) {
        o += "{\"id\":";
        append_string(o, s.id);
        o += ",\"label\":";
        append_string(o, s.id + " (" + std::to_string(s.first_year) + "-" + std::to_string(s.last_year) + ", " +
                             std::to_string(s.years()) + " rings)");
        o += '}';
    });
    result += '}';
    return result.c_str();
}

// The format code a file's content makes plain ('T', 'D' or 'X'), or 0 when it does not.
EMSCRIPTEN_KEEPALIVE int remeter_guess_format(const char* text, std::size_t size)
{
    return guess_format(std::string_view(text, size));
}

} // extern "C"
