// The page's way into the core: one comparison of two files held in memory, with its report, messages and plot.
//
// Everything the page needs from C++ goes through the three functions at the end of
// this file; web/remeter-api.js is their only caller. Each returns a JSON text that
// stays valid until the next call. Texts in it are bytes: a byte of 0x80 or more is
// written as \u0080 to \u00ff, so a message keeps every byte of the names it quotes.
// The report and the plot's series are not copied into it: it says where in memory
// they lie, and the page copies them from there (the report's bytes unchanged).
#include "core/comparison.h"
#include "core/statistics.h"
#include "report/report.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace remeter;

struct Message {
    const char* file; // "original", "verification", or "" for both
    std::string text;
};

// The page's front end: it keeps the messages for the page to show beside their files.
class PageFrontend : public Frontend {
public:
    std::vector<Message> messages;
    std::vector<std::string> progress;

    void clear_progress() override { progress.clear(); }
    void add_progress(const std::string& line) override { progress.push_back(line); }
    void show_message(const std::string& text) override { messages.push_back({file_of(text), text}); }
    void set_file_state(int, const std::string&) override {}
    void set_guidance(const std::string&) override {}

private:
    // The readers name their file's role first ("The original file ..."); the other
    // refusals concern both files.
    static const char* file_of(const std::string& text)
    {
        for (const char* role : {"original", "verification"})
            if (text.rfind(std::string("The ") + role + " file", 0) == 0)
                return role;
        return "";
    }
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

template <class T, class Append>
void append_list(std::string& out, const std::vector<T>& values, Append append)
{
    out += '[';
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k)
            out += ',';
        append(out, values[k]);
    }
    out += ']';
}

// Both series over the common span and their differences, by year, for the page to
// read straight from memory; kept until the next run.
std::vector<double> plot_values;

// The plot as the window shows it: the three series (where plot_values starts, in
// bytes), the marked years, the band and the verdict. Calls OUTLIER_TEST year by year
// as the report does.
std::string plot_json(RunState& s)
{
    const auto n = static_cast<std::size_t>(s.LASTYR - s.FIRSTYR + 1);
    plot_values.assign(3 * n, 0.0);
    std::vector<int> marked;
    for (int year = s.FIRSTYR; year <= s.LASTYR; ++year) {
        const auto k = static_cast<std::size_t>(year - s.FIRSTYR);
        plot_values[k] = s.DATA1[year];
        plot_values[n + k] = s.DATA2[year];
        plot_values[2 * n + k] = s.DATA1[year] - s.DATA2[year];
        if (OUTLIER_TEST(s, year) == '*')
            marked.push_back(year);
    }
    const Verdict verdict = ACCEPT_TEST(s.AVDIFSQ);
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
                std::string verification, const std::string& verification_name, char verification_format)
{
    PageFrontend ui;
    auto s = std::make_unique<RunState>();
    set_start_values(*s, ".");
    s->RWFORMAT = original_format;
    s->VERFORMAT = verification_format;
    s->IN1FILE = original_name;
    s->RWFILE.open_text(std::move(original), original_name);
    s->IN2FILE = verification_name;
    s->VERFILE.open_text(std::move(verification), verification_name);

    report.clear();
    std::string plot;
    const bool ok = run_comparison(*s, ui, [&](RunState& state, Frontend&) {
        report = results_report(state);
        plot = plot_json(state);
    }, room_in_the_browser);

    std::string out = ok ? "{\"ok\":true" : "{\"ok\":false";
    out += ",\"report\":" + std::to_string(reinterpret_cast<std::uintptr_t>(report.data()));
    out += ",\"reportSize\":" + std::to_string(report.size());
    out += ",\"messages\":";
    append_list(out, ui.messages, [](std::string& o, const Message& m) {
        o += "{\"file\":\"";
        o += m.file;
        o += "\",\"text\":";
        append_string(o, m.text);
        o += '}';
    });
    out += ",\"progress\":";
    append_list(out, ui.progress, [](std::string& o, const std::string& line) { append_string(o, line); });
    out += ",\"plot\":";
    out += ok ? plot : "null";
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
//    "original" | "verification" | "", "text"}], "progress": [lines], "plot":
//    {"firstYear", "lastYear", "values" (where the original, verification and
//     difference series lie in memory: 3 (lastYear - firstYear + 1) doubles, mm),
//     "marked" (years), "band" (mm), "averageSquaredDifference", "hardwoods",
//     "conifers"} or null}.
EMSCRIPTEN_KEEPALIVE const char* remeter_run(const char* original, std::size_t original_size, const char* original_name,
                                             int original_format, const char* original_series,
                                             const char* verification, std::size_t verification_size,
                                             const char* verification_name, int verification_format,
                                             const char* verification_series)
{
    // Every file holds one series for now: the choice of series is not read yet.
    (void)original_series;
    (void)verification_series;
    result = run(std::string(original, original_size), original_name, static_cast<char>(original_format),
                 std::string(verification, verification_size), verification_name,
                 static_cast<char>(verification_format));
    return result.c_str();
}

// The identifiers of the series a file holds: {"series": [identifiers]}. An empty
// list means the file is read as one series.
EMSCRIPTEN_KEEPALIVE const char* remeter_list_series(const char* text, std::size_t size, int format)
{
    (void)text;
    (void)size;
    (void)format;
    result = "{\"series\":[]}";
    return result.c_str();
}

// The format code a file's content makes plain ('T', 'D' or 'X'), or 0 when it does not.
EMSCRIPTEN_KEEPALIVE int remeter_guess_format(const char* text, std::size_t size)
{
    (void)text;
    (void)size;
    return 0;
}

} // extern "C"
