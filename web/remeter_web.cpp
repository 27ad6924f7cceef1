// The page's way into the core: one comparison of two files held in memory, with its
// report, messages and plot, or a comparison of the two files whole, with its table;
// and the reconciliation of the pair: its plan, the words of its rows and the live
// line, the plan's JSON and the reconciled series' file.
//
// Everything the page needs from C++ goes through the functions at the end of this
// file; web/remeter-api.js is their only caller. Each returns a JSON text that
// stays valid until the next call. Texts in it are bytes: a byte of 0x80 or more is
// written as \u0080 to \u00ff, so a message keeps every byte of the names it quotes.
// The report and the plot's series are not copied into it: it says where in memory
// they lie, and the page copies them from there (the report's bytes unchanged); so
// are the whole-file table and its CSV.
#include "core/batch.h"
#include "core/errors.h"
#include "core/findings.h"
#include "core/formats/common.h"
#include "core/formats/registry.h"
#include "core/reconcile.h"
#include "core/reconciled_file.h"
#include "core/run.h"
#include "core/sha256.h"
#include "core/whole_files.h"
#include "present/batch_columns.h"
#include "present/plan_rows.h"
#include "present/plot_model.h"
#include "present/words.h"
#include "report/batch_report.h"
#include "report/plan_json.h"
#include "report/report.h"
#include "report/summary.h"

#include "remeter_version.h"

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

Message message_of(const FileMessage& m) { return {m.file ? role_name(*m.file) : "", m.text}; }

// The page's front end: it keeps the messages and notes for the page to show beside
// the file they concern, or under the button when they concern both. The progress
// lines themselves the page does not show.
class PageFrontend : public Frontend {
public:
    std::vector<Message> messages;
    std::vector<Message> notes;

    void clear_progress() override { }
    void add_progress(const std::string&) override { }
    void show_message(const std::string& text) override { messages.push_back({"", text}); }
    void note(const std::string& text) override { notes.push_back({"", text}); }
    void refused(Input file, const std::string& text) override { messages.push_back({role_name(file), text}); }
    void file_note(Input file, const std::string& text) override { notes.push_back({role_name(file), text}); }
};

// Tells the page how far a whole-file comparison is (the module runs in a worker of its
// own, which passes it on); stopping is the page's: it ends the worker.
EM_JS(void, page_progress, (int done, int total), {
    if (Module.onProgress)
        Module.onProgress(done, total);
});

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

// The plot's four series over the common span (original, verification, difference,
// realigned verification), by year, for the page to read straight from memory; kept
// until the next run.
std::vector<double> plot_values;

void append_bands(std::string& out, const std::vector<present::YearBand>& bands)
{
    append_list(out, bands, [](std::string& o, const present::YearBand& b) {
        o += '[';
        append_number(o, b.from);
        o += ',';
        append_number(o, b.to);
        o += ']';
    });
}

// The plot model as the window draws it: where its series lie, the marked years, the
// band, the verdict, the headings and the dating overlay.
std::string plot_json(const present::PlotModel& m)
{
    const std::size_t n = m.years.size();
    plot_values.clear();
    plot_values.reserve(4 * n);
    for (const std::vector<double>* series : {&m.original, &m.verification, &m.difference, &m.realigned})
        plot_values.insert(plot_values.end(), series->begin(), series->end());
    plot_values.resize(4 * n, std::nan(""));
    std::string out =
        "{\"firstYear\":" + std::to_string(m.years.front()) + ",\"lastYear\":" + std::to_string(m.years.back());
    out += ",\"values\":" + std::to_string(reinterpret_cast<std::uintptr_t>(plot_values.data()));
    out += ",\"marked\":";
    append_list(out, m.marked_years, [](std::string& o, int year) { o += std::to_string(year); });
    out += ",\"band\":";
    append_number(out, m.band);
    out += ",\"averageSquaredDifference\":";
    append_number(out, m.average_squared_difference);
    out += ",\"hardwoods\":";
    append_string(out, present::verdict_word(m.verdict.hardwoods_accept));
    out += ",\"conifers\":";
    append_string(out, present::verdict_word(m.verdict.conifers_accept));
    out += ",\"filesHeading\":";
    append_string(out, present::files_heading(m));
    out += ",\"verdictHeading\":";
    append_string(out, present::verdict_heading(m));
    out += ",\"realigns\":";
    out += m.realigns() ? "true" : "false";
    out += ",\"offsetBands\":";
    append_bands(out, m.offset_bands());
    out += ",\"slipBands\":";
    append_bands(out, m.slip_bands());
    out += ",\"slips\":";
    append_list(out, m.slip_marks(), [](std::string& o, const present::SlipMark& s) {
        o += "{\"year\":" + std::to_string(s.year) + ",\"label\":";
        append_string(o, s.label);
        o += '}';
    });
    out += '}';
    return out;
}

// The page names a format by its letter's character code, as remeter_format_code_at
// gives it, or 'A'. A code no format has stays unknown to the registry, whose
// read_file_as refuses it as a format the program does not know.
FormatCode page_format(int letter) { return static_cast<FormatCode>(static_cast<char>(letter)); }

// The last report, for the page to read straight from memory; kept until the next run.
std::string report;

std::string run(std::string original, const std::string& original_name, FormatCode original_format,
                const std::string& original_series, std::string verification, const std::string& verification_name,
                FormatCode verification_format, const std::string& verification_series)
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
                            const present::PlotModel model = present::make_plot_model(r);
                            plot = model.empty() ? "null" : plot_json(model);
                            dating = dating_text(model.dating);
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
    out += ok && !plot.empty() ? plot : "null";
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
// pairs compared one after the other (the module has one thread), saying how far it
// is, the table as text and as CSV. A refused file gives a message for that file and no table; the header
// lines a file starts with give a note.
std::string whole_files(std::string original, const std::string& original_name, FormatCode original_format,
                        std::string verification, const std::string& verification_name, FormatCode verification_format)
{
    table.clear();
    table_csv.clear();
    WholeFileRun run = compare_whole_files(
        {original_name, original_format, std::move(original)},
        {verification_name, verification_format, std::move(verification)}, [](MeasurementFile o, MeasurementFile v) {
            return compare_files(std::move(o), std::move(v), [](std::size_t done, std::size_t total) {
                page_progress(static_cast<int>(done), static_cast<int>(total));
                return true;
            });
        });
    std::vector<Message> messages;
    if (run.refusal)
        messages.push_back(message_of(run.refusal->message));
    std::vector<Message> notes;
    for (const FileMessage& note : run.notes)
        notes.push_back(message_of(note));
    const std::optional<Batch>& batch = run.batch;
    if (batch) {
        table = present::batch_table(*batch);
        table_csv = present::batch_csv(*batch, original_name, verification_name);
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
        const present::RowFlags flags = present::row_flags(p);
        o += "{\"compared\":";
        o += flags.compared ? "true" : "false";
        o += ",\"rejected\":";
        o += flags.rejected ? "true" : "false";
        o += ",\"slip\":";
        o += flags.slip ? "true" : "false";
        o += '}';
    });
    out += '}';
    return out;
}

// The pair being reconciled: both series as read, their files and SHA-256, and the
// plan with the decisions so far; kept from the page's "Reconcile…" until the next.
struct Reconciliation {
    InputFile original_file;
    InputFile verification_file;
    Series original;
    Series verification;
    std::string original_sha256;
    std::string verification_sha256;
    Plan plan;

    HashedSeries hashed(Input input) const
    {
        return input == Input::original ? HashedSeries{original, original_file.name, original_sha256}
                                        : HashedSeries{verification, verification_file.name, verification_sha256};
    }
};
std::optional<Reconciliation> reconciliation;
// The plan's text and the reconciled series' file, for the page to read from memory.
std::string plan_text;
std::string series_text;

// One input, as remeter-cli --propose reads it: the SHA-256 of its bytes, then the series.
void load(std::string bytes, const std::string& name, FormatCode format, const std::string& id, Input input,
          InputFile& file, Series& series, std::string& sha256)
{
    sha256 = sha256_hex(bytes);
    const MeasurementFile m = read_file_as(bytes, name, format, input);
    series = choose_series(m, id, input);
    file = input_file(m, series);
}

// The plan's rows as the window's table shows them, the live line and the plan's text.
std::string reconcile_state(const std::string& message)
{
    const Reconciliation& r = *reconciliation;
    plan_text = plan_json_text(r.plan);
    std::string out = message.empty() ? "{\"ok\":true,\"message\":" : "{\"ok\":false,\"message\":";
    append_string(out, message);
    out += ",\"rows\":";
    append_list(out, r.plan.edits, [](std::string& o, const Edit& e) {
        const present::PlanRow row = present::plan_row(e);
        o += "{\"year\":";
        append_string(o, row.year);
        for (const auto& [key, text] : {std::pair{"original", &row.original},
                                        {"verification", &row.verification},
                                        {"differenceMm", &row.difference_mm},
                                        {"differencePercent", &row.difference_percent},
                                        {"why", &row.why},
                                        {"decision", &row.decision},
                                        {"note", &row.note}}) {
            o += ",\"";
            o += key;
            o += "\":";
            append_string(o, *text);
        }
        o += ",\"undecided\":";
        o += e.decision.choice == Choice::undecided ? "true" : "false";
        o += ",\"slip\":";
        o += e.why & kListedForSlip ? "true" : "false";
        o += ",\"decidedBy\":";
        append_string(o, e.decision.choice == Choice::undecided ? std::string()
                                                                : "Decided by " + e.operator_name + " on " + e.date);
        o += '}';
    });
    out += ",\"undecided\":" + std::to_string(present::undecided(r.plan));
    out += ",\"live\":";
    append_string(out, present::live_line(r.plan, r.hashed(Input::original), r.hashed(Input::verification),
                                          coarser_unit_mm(r.original, r.verification)));
    out += ",\"plan\":" + std::to_string(reinterpret_cast<std::uintptr_t>(plan_text.data()));
    out += ",\"planSize\":" + std::to_string(plan_text.size());
    out += '}';
    return out;
}

std::string reconcile_open(std::string original, const std::string& original_name, FormatCode original_format,
                           const std::string& original_series, std::string verification,
                           const std::string& verification_name, FormatCode verification_format,
                           const std::string& verification_series)
{
    reconciliation.reset();
    std::string out;
    try {
        Reconciliation r;
        load(std::move(original), original_name, original_format, original_series, Input::original, r.original_file,
             r.original, r.original_sha256);
        load(std::move(verification), verification_name, verification_format, verification_series, Input::verification,
             r.verification_file, r.verification, r.verification_sha256);
        if (!common_span(r.original, r.verification))
            throw Refusal("No overlap between " + r.original_file.shown() + " and " + r.verification_file.shown() +
                          ".");
        const RunResult run{r.original_file, r.verification_file, compare(r.original, r.verification)};
        r.plan = propose(run, examine(run));
        r.plan.original.sha256 = r.original_sha256;
        r.plan.verification.sha256 = r.verification_sha256;
        reconciliation = std::move(r);
    } catch (const Refusal& e) {
        out = "{\"ok\":false,\"message\":";
        append_string(out, std::string("Cannot reconcile the files: ") + e.what());
        out += '}';
        return out;
    }
    out = reconcile_state("");
    // The formats the series can be written in, and the one offered first: the
    // original's when the program writes it and it holds the series, else the first that does.
    out.pop_back();
    std::vector<const Format*> writers;
    for (const Format& f : all_formats())
        if (f.write)
            writers.push_back(&f);
    out += ",\"writers\":";
    append_list(out, writers, [](std::string& o, const Format* f) {
        const std::string_view extensions = f->extensions;
        o += "{\"code\":" + std::to_string(int{format_letter(f->code)}) + ",\"title\":";
        append_string(o, present::format_title(f->code));
        o += ",\"extension\":";
        append_string(o, extensions.substr(0, extensions.find(' ')));
        o += '}';
    });
    const FormatCode offered = offered_series_format(reconciliation->original, reconciliation->original_file.name,
                                                     reconciliation->original_file.format);
    out += ",\"format\":" + std::to_string(int{format_letter(offered)});
    out += '}';
    return out;
}

// The answer when the module holds no pair (a worker started again after the page's
// Cancel holds none): the page gives it the pair again.
constexpr const char* kNothingToReconcile =
    "{\"ok\":false,\"lost\":true,\"message\":\"Nothing to reconcile: run the comparison first.\"}";

// A plan from the page: its own with new decisions, or one opened from a file, which
// must be of these very files and series and fit them (as the window opens one).
std::string reconcile_set(std::string_view text, const std::string& name, bool opened)
{
    if (!reconciliation)
        return kNothingToReconcile;
    Reconciliation& r = *reconciliation;
    try {
        Plan plan = read_plan(text, name);
        check_plan_file(plan, Input::original, r.original_file.name, r.original_sha256);
        check_plan_file(plan, Input::verification, r.verification_file.name, r.verification_sha256);
        if (opened)
            apply(plan, r.hashed(Input::original), r.hashed(Input::verification), true);
        r.plan = std::move(plan);
    } catch (const Refusal& e) {
        return reconcile_state(opened ? std::string("The plan was not opened: ") + e.what() +
                                            "  The decisions shown are kept."
                                      : std::string(e.what()));
    }
    return reconcile_state("");
}

// The reconciled series as a file in `format`, as the window saves it and remeter-cli
// --reconcile --write writes it, naming the plan `plan_name` (as the page downloads it)
// and the SHA-256 of the plan's bytes where the format has room.
std::string reconcile_series(FormatCode format, const std::string& plan_name)
{
    series_text.clear();
    if (!reconciliation)
        return kNothingToReconcile;
    std::string out = "{\"ok\":false,\"message\":";
    const Reconciliation& r = *reconciliation;
    const int open = present::undecided(r.plan);
    if (open > 0) {
        append_string(out, std::to_string(open) + " of the plan's edits " + (open == 1 ? "is" : "are") +
                               " undecided.  Decide " + (open == 1 ? "it" : "them") +
                               ", or press P to take the proposals, before downloading the series.");
        return out + '}';
    }
    Series s;
    try {
        s = apply(r.plan, r.hashed(Input::original), r.hashed(Input::verification));
        s.id = reconciled_identifier(s, r.original_file.name);
        series_text =
            reconciled_file(s, format, "Remeter " REMETER_VERSION, plan_name, sha256_hex(plan_json_text(r.plan))).text;
    } catch (const Refusal& e) {
        append_string(out, std::string("The series was not written: ") + e.what());
        return out + '}';
    }
    out = "{\"ok\":true,\"message\":\"\",\"series\":" +
          std::to_string(reinterpret_cast<std::uintptr_t>(series_text.data()));
    out += ",\"seriesSize\":" + std::to_string(series_text.size());
    out += ",\"id\":";
    append_string(out, s.id);
    out += ",\"firstYear\":" + std::to_string(s.first_year) + ",\"lastYear\":" + std::to_string(s.last_year) + '}';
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
//    {"firstYear", "lastYear", "values" (where the original, verification,
//     difference and realigned verification series lie in memory: 4 (lastYear -
//     firstYear + 1) doubles, mm, NaN where a series has no value), "marked" (years),
//     "band" (mm), "averageSquaredDifference", "hardwoods", "conifers",
//     "filesHeading", "verdictHeading", "realigns" (the realigned series differs from
//     the verification), "offsetBands" and "slipBands" ([from, to] years to shade),
//     "slips" ([{"year", "label"}])} or null, "dating": the dating check in plain
//     words}.
EMSCRIPTEN_KEEPALIVE const char* remeter_run(const char* original, std::size_t original_size, const char* original_name,
                                             int original_format, const char* original_series, const char* verification,
                                             std::size_t verification_size, const char* verification_name,
                                             int verification_format, const char* verification_series)
{
    result = run(std::string(original, original_size), original_name, page_format(original_format), original_series,
                 std::string(verification, verification_size), verification_name, page_format(verification_format),
                 verification_series);
    return result.c_str();
}

// Both files whole: every series of the original against the series of the same
// identifier in the verification (remeter-cli --all). Each file is its bytes, its name
// as chosen and its format code. Returns
//   {"ok": the table was written, "table", "tableSize", "csv", "csvSize": where the
//    table's bytes (as remeter-cli --all prints it) and its CSV (as --all --csv)
//    lie in memory and how many, "messages" and "notes": [{"file": "original" |
//    "verification" | "", "text"}], "rows": per row of the table, in its order,
//    {"compared", "rejected" (compared and rejected at either level), "slip" (the
//    dating check found a missed or an extra ring)}}.
EMSCRIPTEN_KEEPALIVE const char* remeter_compare_files(const char* original, std::size_t original_size,
                                                       const char* original_name, int original_format,
                                                       const char* verification, std::size_t verification_size,
                                                       const char* verification_name, int verification_format)
{
    result =
        whole_files(std::string(original, original_size), original_name, page_format(original_format),
                    std::string(verification, verification_size), verification_name, page_format(verification_format));
    return result.c_str();
}

// The series the original (verification != 0: the verification) file `name` holds in
// the given format: {"series": [{"id", "label"}], "refused", "refusal"}, the label being
// "ID (first-last, N rings)" and the identifiers in UTF-8 (a DECADAL name in
// Windows-1252 as its letters, which a run takes back as its bytes). An empty list when
// the file cannot be read in that format, and the reader's refusal, which names the
// file, the place and the reason; "refused" says which series it refused while reading
// it, as the window's series list says it: "1 series could not be read: AB03 (…)" ("" when
// none).
EMSCRIPTEN_KEEPALIVE const char* remeter_list_series(const char* text, std::size_t size, int format, const char* name,
                                                     int verification)
{
    MeasurementFile file;
    std::string refusal;
    try {
        file = read_file_as(std::string_view(text, size), name, page_format(format),
                            verification ? Input::verification : Input::original);
    } catch (const Refusal& r) {
        refusal = r.what();
    }
    result = "{\"refusal\":";
    append_string(result, refusal);
    result += ",\"series\":";
    append_list(result, file.series, [](std::string& o, const Series& s) {
        const std::string id = formats::utf8_text(s.id);
        o += "{\"id\":";
        append_string(o, id);
        o += ",\"label\":";
        append_string(o, id + " (" + std::to_string(s.first_year) + "-" + std::to_string(s.last_year) + ", " +
                             std::to_string(s.years()) + " rings)");
        o += '}';
    });
    result += ",\"refused\":";
    append_string(result, file.refused.empty() ? std::string()
                                               : std::to_string(file.refused.size()) + " series could not be read: " +
                                                     present::refused_series_list(file.refused));
    result += '}';
    return result.c_str();
}

// The page's format lists: the registry's formats in its order (the three older ones
// first), their codes and names.
EMSCRIPTEN_KEEPALIVE int remeter_format_count() { return present::format_count(); }

EMSCRIPTEN_KEEPALIVE int remeter_format_code_at(int position)
{
    return position >= 0 && position < present::format_count() ? format_letter(present::format_code_at(position)) : 0;
}

EMSCRIPTEN_KEEPALIVE const char* remeter_format_title(int code) { return present::format_title(page_format(code)); }

// The code of the format a list showing `shown` is set to for a file's content, as the
// window sets its lists, or 0 when the list stays.
EMSCRIPTEN_KEEPALIVE int remeter_guess_format(const char* text, std::size_t size, int shown)
{
    const std::optional<FormatCode> code = list_format(std::string_view(text, size), page_format(shown));
    return code ? format_letter(*code) : 0;
}

// Reconciling the pair: reads both files as remeter_run does and proposes the plan.
// Returns {"ok", "message" (why not), "rows": the plan's edits as the window's table
// shows them [{"year", "original", "verification", "differenceMm",
// "differencePercent", "why", "decision", "note", "undecided", "slip", "decidedBy"}],
// "undecided" (how many), "live" (the live line), "plan", "planSize" (where the plan's
// JSON lies in memory, as remeter-cli --propose writes it), "writers" (the formats
// the series can be written in: [{"code", "title", "extension"}]), "format" (the code
// of the one to offer first)}.
EMSCRIPTEN_KEEPALIVE const char* remeter_reconcile_open(const char* original, std::size_t original_size,
                                                        const char* original_name, int original_format,
                                                        const char* original_series, const char* verification,
                                                        std::size_t verification_size, const char* verification_name,
                                                        int verification_format, const char* verification_series)
{
    result = reconcile_open(std::string(original, original_size), original_name, page_format(original_format),
                            original_series, std::string(verification, verification_size), verification_name,
                            page_format(verification_format), verification_series);
    return result.c_str();
}

// The plan's JSON (UTF-8) with the decisions the page made, or one opened from the file
// `name` (opened != 0). Returns what remeter_reconcile_open does but "writers" and
// "format"; when the plan is refused, "ok" false, the message, and the plan kept; when
// the module holds no pair, {"ok": false, "lost": true, "message"}.
EMSCRIPTEN_KEEPALIVE const char* remeter_reconcile_set(const char* plan, std::size_t size, const char* name, int opened)
{
    result = reconcile_set(std::string_view(plan, size), name, opened != 0);
    return result.c_str();
}

// The reconciled series in the format of `format` (a code of "writers"). Returns {"ok",
// "message" (why not: undecided edits, a plan that cannot be applied, a series the
// format cannot hold), "series", "seriesSize" (where the file's bytes lie in memory),
// "id", "firstYear", "lastYear"}, or "lost" as remeter_reconcile_set.
EMSCRIPTEN_KEEPALIVE const char* remeter_reconcile_series(int format, const char* plan_name)
{
    result = reconcile_series(page_format(format), plan_name);
    return result.c_str();
}

} // extern "C"
