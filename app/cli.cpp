// Argument parsing, the command line's front end and its exit statuses.
#include "app/cli.h"

#include "core/batch.h"
#include "core/convert.h"
#include "core/errors.h"
#include "core/file_bytes.h"
#include "core/formats/registry.h"
#include "core/paths.h"
#include "core/reconcile.h"
#include "core/reconciled_file.h"
#include "core/run.h"
#include "core/sha256.h"
#include "core/whole_files.h"
#include "present/batch_columns.h"
#include "remeter_version.h"
#include "report/batch_report.h"
#include "report/json.h"
#include "report/plan_json.h"
#include "report/report.h"
#include "report/summary.h"

#include <filesystem>

#include <optional>
#include <ostream>

namespace remeter {

namespace {

constexpr const char* kUsage =
    "Usage: remeter-cli [--original-format FORMAT] [--verification-format FORMAT]\n"
    "                   [--original-series ID] [--verification-series ID]\n"
    "                   [-o FILE] [--print-copy] [--json | --summary]\n"
    "                   ORIGINAL VERIFICATION\n"
    "       remeter-cli --all [--original-format FORMAT] [--verification-format FORMAT]\n"
    "                   [--csv | --json] [--reports DIR] [--strict 0.05|0.01]\n"
    "                   ORIGINAL VERIFICATION\n"
    "       remeter-cli --propose [--original-format FORMAT] [--verification-format FORMAT]\n"
    "                   [--original-series ID] [--verification-series ID]\n"
    "                   ORIGINAL VERIFICATION\n"
    "       remeter-cli --reconcile PLAN [--accept-proposed] --write FORMAT OUT\n"
    "                   [ORIGINAL VERIFICATION]\n"
    "       remeter-cli --convert FORMAT [--original-format FORMAT] IN OUT\n"
    "\n"
    "Compares the original ring-width measurements of a specimen with its\n"
    "verification measurements and writes the results report. With --all, compares\n"
    "every series of ORIGINAL with the series of the same identifier in\n"
    "VERIFICATION and writes one table, a row per identifier. With --propose, writes\n"
    "a plan to reconcile the two series ring by ring; with --reconcile, applies such a\n"
    "plan and writes the reconciled series (see docs/reconcile.md). With\n"
    "--convert, writes every series of IN to OUT in FORMAT.\n"
    "\n"
    "  --original-format FORMAT     format of ORIGINAL (default auto: told from the\n"
    "                               file's content)\n"
    "  --verification-format FORMAT format of VERIFICATION (default auto)\n"
    "                               FORMAT is a name or a letter, either case:\n"
    "                               A auto, T trims, D decadal (0.01 mm),\n"
    "                               X decadal-thou (0.001 mm), H heidelberg,\n"
    "                               R tridas, C compact, K catras, B besancon,\n"
    "                               S sheffield, V csv\n"
    "  --original-series ID         the series of ORIGINAL to compare, by its\n"
    "                               identifier (needed when the file holds several)\n"
    "  --verification-series ID     the series of VERIFICATION to compare\n"
    "  -o FILE                      append the report to FILE (created when missing)\n"
    "                               instead of writing it to standard output\n"
    "  --print-copy                 also write remeterprint.txt (the copy before it\n"
    "                               becomes remeterprint.bak) in this directory\n"
    "  --json                       write the results as one JSON object (with --all:\n"
    "                               the pairs and the counts) instead of the report\n"
    "  --summary                    write a short summary in plain words instead of\n"
    "                               the report: verdicts, agreement, dating check\n"
    "  --all                        compare whole files, series by identifier\n"
    "  --csv                        with --all: the table as CSV\n"
    "  --reports DIR                with --all: also write each pair's report to\n"
    "                               DIR/ID.txt (DIR must exist)\n"
    "  --strict LEVEL               with --all: exit 1 when any pair is rejected at\n"
    "                               LEVEL (0.05 hardwoods, 0.01 conifers)\n"
    "  --propose                    write a reconciliation plan of the two series as\n"
    "                               JSON: every year to decide, with a proposal\n"
    "  --reconcile PLAN             apply the decisions of the plan PLAN to the files\n"
    "                               it names (or to ORIGINAL and VERIFICATION, which\n"
    "                               must be the same files), then print the summary\n"
    "                               of the result against each input\n"
    "  --accept-proposed            with --reconcile: take the proposal of every\n"
    "                               edit still undecided\n"
    "  --write FORMAT OUT           with --reconcile: write the reconciled series to\n"
    "                               OUT, whole or not at all, in FORMAT (D, X, H, R\n"
    "                               or V); never over an input\n"
    "  --convert FORMAT             write IN's series to OUT in FORMAT (D, X, H, R\n"
    "                               or V); OUT is written whole or not at all, never\n"
    "                               IN itself, and only when it reads back to the\n"
    "                               same series\n"
    "  --help                       show this text\n"
    "  --version                    show the version\n"
    "\n"
    "Exit status: 0 report written, 1 no report (no common year, a refused file),\n"
    "2 usage error or a file that cannot be read or written. With --all: 0 every\n"
    "pair compared, 1 some pair not (no common year, a refused file) or, with\n"
    "--strict, rejected, 2 usage error or a file that cannot be read or written.\n"
    "With --propose and --reconcile: 0 plan or series written, 1 a refused file or\n"
    "plan, 2 usage error or a file that cannot be read or written.\n";

struct Options {
    FormatCode original_format = FormatCode::automatic;
    FormatCode verification_format = FormatCode::automatic;
    std::optional<FormatCode> convert; // the format to write
    std::string original_series;
    std::string verification_series;
    std::optional<std::string> output;
    bool print_copy = false;
    bool all = false;
    bool csv = false;
    bool json = false;
    bool summary = false;
    std::optional<std::string> reports;
    std::optional<double> strict;
    bool propose = false;
    std::optional<std::string> reconcile; // the plan
    bool accept_proposed = false;
    std::optional<FormatCode> write_format;
    std::optional<std::string> write_out;
    bool input_options = false; // a format or series option was given
    std::vector<std::string> files;
};

struct UsageError {
    std::string reason;
};

// A format by its letter or its name, either case: "D", "d", "decadal", "Heidelberg".
FormatCode format_code(const std::string& option, const std::string& value)
{
    if (const std::optional<FormatCode> code = format_code_of(value))
        return *code;
    throw UsageError{option + " takes a format's letter or name (" + format_choices() + "), not \"" + value + "\""};
}

Options parse(const std::vector<std::string>& args)
{
    Options o;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        auto value = [&](const std::string& name) -> std::string {
            if (a.size() > name.size() && a.compare(0, name.size() + 1, name + "=") == 0)
                return a.substr(name.size() + 1);
            if (k + 1 == args.size())
                throw UsageError{name + " needs a value"};
            return args[++k];
        };
        auto is = [&](const std::string& name) { return a == name || a.rfind(name + "=", 0) == 0; };
        if (is("--original-format") || is("--verification-format") || is("--original-series") ||
            is("--verification-series"))
            o.input_options = true;
        if (is("--convert")) {
            const FormatCode code = format_code("--convert", value("--convert"));
            const Format* f = find_format(code);
            if (!f || !f->write)
                throw UsageError{"--convert writes " + writer_choices() + ", not \"" + format_label(code) + "\""};
            o.convert = code;
        } else if (is("--original-format"))
            o.original_format = format_code("--original-format", value("--original-format"));
        else if (is("--verification-format"))
            o.verification_format = format_code("--verification-format", value("--verification-format"));
        else if (is("--original-series"))
            o.original_series = value("--original-series");
        else if (is("--verification-series"))
            o.verification_series = value("--verification-series");
        else if (a == "--propose")
            o.propose = true;
        else if (is("--reconcile"))
            o.reconcile = value("--reconcile");
        else if (a == "--accept-proposed")
            o.accept_proposed = true;
        else if (a == "--write") {
            if (k + 2 >= args.size())
                throw UsageError{"--write needs a format and a file"};
            const std::string format = args[++k];
            const FormatCode code = format_code("--write", format);
            const Format* f = find_format(code);
            if (!f || !f->write)
                throw UsageError{"--write writes " + writer_choices() + ", not \"" + format + "\""};
            o.write_format = code;
            o.write_out = args[++k];
        } else if (a == "-o" || is("--output"))
            o.output = value(a == "-o" ? "-o" : "--output");
        else if (a == "--print-copy")
            o.print_copy = true;
        else if (a == "--all")
            o.all = true;
        else if (a == "--csv")
            o.csv = true;
        else if (a == "--json")
            o.json = true;
        else if (a == "--summary")
            o.summary = true;
        else if (is("--reports"))
            o.reports = value("--reports");
        else if (is("--strict")) {
            const std::string level = value("--strict");
            if (level != "0.05" && level != "0.01")
                throw UsageError{"--strict takes 0.05 or 0.01, not \"" + level + "\""};
            o.strict = level == "0.05" ? kHardwoodLevel : kConiferLevel;
        } else if (a == "--")
            o.files.insert(o.files.end(), args.begin() + static_cast<long>(k) + 1, args.end()), k = args.size();
        else if (a.size() > 1 && a[0] == '-')
            throw UsageError{"unknown option " + a};
        else
            o.files.push_back(a);
    }
    if (o.propose && o.reconcile)
        throw UsageError{"choose one of --propose and --reconcile"};
    const bool other_modes = o.all || o.json || o.summary || o.csv || o.output || o.print_copy || o.reports || o.strict;
    if ((o.propose || o.reconcile) && other_modes)
        throw UsageError{std::string(o.propose ? "--propose" : "--reconcile") +
                         " takes no --all, --json, --summary, --csv, -o, --print-copy, --reports or --strict"};
    if (!o.reconcile && (o.accept_proposed || o.write_format))
        throw UsageError{"--accept-proposed and --write go with --reconcile"};
    if (o.reconcile) {
        if (!o.write_format)
            throw UsageError{"--reconcile needs --write FORMAT OUT"};
        if (o.input_options)
            throw UsageError{"--reconcile takes the formats and series from the plan"};
        if (!o.files.empty() && o.files.size() != 2)
            throw UsageError{"give both the original and the verification file after the plan, or neither"};
        return o;
    }
    if (o.convert) {
        if (o.files.size() != 2)
            throw UsageError{"--convert takes the file to read and the file to write"};
        if (o.all || o.output || o.print_copy || o.json || o.summary || o.csv || o.reports || o.strict ||
            !o.original_series.empty() || !o.verification_series.empty() ||
            o.verification_format != FormatCode::automatic)
            throw UsageError{"--convert takes only --original-format besides its two files"};
        if (same_file(o.files[0], o.files[1]))
            throw UsageError{"--convert will not write over the file it reads"};
        return o;
    }
    if (o.files.size() != 2)
        throw UsageError{"give the original and the verification file"};
    if (o.json + o.summary + o.csv > 1)
        throw UsageError{"choose one of --json, --summary and --csv"};
    if (o.all && o.summary)
        throw UsageError{"--summary goes with a single comparison, not --all"};
    if (!o.all && (o.csv || o.reports || o.strict))
        throw UsageError{"--csv, --reports and --strict go with --all"};
    if (o.all && (o.output || o.print_copy || !o.original_series.empty() || !o.verification_series.empty()))
        throw UsageError{"--all compares every series: it takes no -o, --print-copy or series choice"};
    // Each print copy moves the one before to the backup: an output file that is the
    // print copy itself would lose its earlier reports.
    if (o.output && o.print_copy && same_file(*o.output, PRINTFILE))
        throw UsageError{std::string("-o cannot name the print copy ") + PRINTFILE + " when --print-copy is given"};
    // The report is appended to the output file, and the print copy before moves to its
    // backup: neither may be a file the comparison reads.
    for (const std::string& input : o.files) {
        if (o.output && same_file(*o.output, input))
            throw UsageError{"-o cannot name " + input + ", a file the comparison reads"};
        if (o.print_copy && same_file(PRINTFILE, input))
            throw UsageError{std::string("--print-copy would move ") + input + ", a file the comparison reads, to " +
                             PRINTFILEBAK};
    }
    return o;
}

// What the window shows goes to standard error, one line each; the rest is silent.
class ConsoleFrontend : public Frontend {
public:
    explicit ConsoleFrontend(std::ostream& err) : err_(err) { }
    void clear_progress() override { }
    void add_progress(const std::string&) override { }
    void note(const std::string& text) override { err_ << "remeter-cli: note: " << text << '\n'; }
    void show_message(const std::string& text) override { err_ << "remeter-cli: " << text << '\n'; }

private:
    std::ostream& err_;
};

// A reports folder that is no folder is found before anything is read or written.
void check_reports_folder(const std::string& folder)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw IoError("Cannot write the reports: \"" + folder + "\" is not a folder.");
}

// Writes each compared pair's report to DIR/ID.txt.
// Writes every compared pair's report; one that cannot be written does not keep the
// others from being written, and the first failure is told at the end.
void write_reports(const Batch& batch, const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<const PairOutcome*> compared;
    std::vector<std::string> ids;
    for (const PairOutcome& p : batch.pairs)
        if (p.kind == PairOutcome::Kind::compared) {
            compared.push_back(&p);
            ids.push_back(p.id);
        }
    const std::vector<std::string> names = report_file_names(ids);
    std::optional<std::string> first_failure;
    std::size_t failures = 0;
    for (std::size_t k = 0; k < compared.size(); ++k) {
        const PairOutcome& p = *compared[k];
        try {
            OutputFile file;
            file.create((fs::path(folder) / names[k]).string());
            file.write(results_report(p.comparison, p.original.shown(), p.verification.shown()));
            file.close();
        } catch (const IoError& e) {
            if (!first_failure)
                first_failure = e.what();
            ++failures;
        }
    }
    if (first_failure)
        throw IoError(*first_failure +
                      (failures > 1 ? " (and " + std::to_string(failures - 1) + " more reports could not be written)"
                                    : std::string()));
}

int run_all(const Options& o, std::ostream& out, std::ostream& err)
{
    ConsoleFrontend ui(err);
    try {
        if (o.reports)
            check_reports_folder(*o.reports);
        WholeFileRun run =
            compare_whole_files({o.files[0], o.original_format, {}}, {o.files[1], o.verification_format, {}});
        for (const FileMessage& note : run.notes)
            ui.note(note.text);
        if (run.refusal) {
            if (run.refusal->kind != WholeFileRefusal::Kind::refused)
                throw IoError(run.refusal->message.text);
            ui.show_message(run.refusal->message.text);
            return kExitNoReport;
        }
        const Batch& batch = *run.batch;
        out << (o.csv    ? present::batch_csv(batch, o.files[0], o.files[1])
                : o.json ? batch_json_text(batch)
                         : present::batch_table(batch));
        out.flush();
        if (!out)
            throw IoError("Cannot write the table to standard output.");
        if (o.reports)
            write_reports(batch, *o.reports);
        if (batch.counts.no_common_year > 0 || batch.counts.refused > 0)
            return kExitNoReport;
        if (o.strict) {
            // Strict passes files whose pairs were all compared and accepted: at least one.
            const BatchCounts& n = batch.counts;
            if (n.compared == 0 ||
                (*o.strict == kHardwoodLevel ? n.accepted_hardwoods : n.accepted_conifers) < n.compared)
                return kExitNoReport;
        }
        return kExitReport;
    } catch (const IoError& e) {
        err << "remeter-cli: " << e.what() << '\n';
        return kExitFailure;
    }
}

// One input of a plan, read once: its bytes give both the SHA-256 and the series.
struct LoadedInput {
    InputFile file;
    Series series;
    std::string sha256;
};

// With a plan, the file must be the one it names before it is read.
LoadedInput load_input(const std::string& name, FormatCode format, const std::string& series, Input input, Frontend& ui,
                       const Plan* plan = nullptr)
{
    std::string bytes = read_file_bytes(name, kMaxMeasurementFile);
    LoadedInput loaded;
    loaded.sha256 = sha256_hex(bytes);
    if (plan)
        check_plan_file(*plan, input, name, loaded.sha256);
    TextFile text;
    text.open_text(std::move(bytes), name);
    MeasurementFile m;
    try {
        m = read_file_as(text, format, input);
    } catch (const Refusal& r) {
        // The format is the plan's, not the user's to choose here.
        if (!plan)
            throw;
        throw Refusal("The plan \"" + plan->name + "\" names the " + role_name(input) + " file's format as " +
                      format_label(format) + ", which does not read it: " + r.what());
    }
    for (const std::string& note : reading_notes(m, input))
        ui.note(note);
    for (const std::string& note : refusal_notes(m, input))
        ui.note(note);
    try {
        loaded.series = choose_series(m, series, input);
    } catch (const Refusal& r) {
        // The series too is the plan's.
        if (!plan)
            throw;
        throw Refusal("The plan \"" + plan->name + "\" names the " + role_name(input) + " series " +
                      (series.empty() ? std::string("by no identifier") : "\"" + series + "\"") + ": " + r.what());
    }
    loaded.file = input_file(m, loaded.series);
    return loaded;
}

// Runs a step of --propose or --reconcile: a refusal is said and gives no report; a
// file that cannot be read or written fails.
template <class Step> int refusing(ConsoleFrontend& ui, std::ostream& err, Step step)
{
    try {
        return step();
    } catch (const Refusal& r) {
        ui.show_message(r.what());
        return kExitNoReport;
    } catch (const IoError& e) {
        err << "remeter-cli: " << e.what() << '\n';
        return kExitFailure;
    }
}

// Writes `text` to standard output; throws IoError naming `what` when it cannot.
void write_whole(std::ostream& out, const std::string& text, const std::string& what)
{
    out << text;
    out.flush();
    if (!out)
        throw IoError("Cannot write " + what + " to standard output.");
}

int run_propose(const Options& o, std::ostream& out, std::ostream& err)
{
    ConsoleFrontend ui(err);
    return refusing(ui, err, [&] {
        LoadedInput original = load_input(o.files[0], o.original_format, o.original_series, Input::original, ui);
        LoadedInput verification =
            load_input(o.files[1], o.verification_format, o.verification_series, Input::verification, ui);
        if (!common_span(original.series, verification.series)) {
            ui.show_message("No overlap between the two files.");
            return kExitNoReport;
        }
        const RunResult r{original.file, verification.file,
                          compare(std::move(original.series), std::move(verification.series))};
        Plan plan = propose(r, examine(r));
        plan.original.sha256 = original.sha256;
        plan.verification.sha256 = verification.sha256;
        write_whole(out, plan_json_text(plan), "the plan");
        return kExitReport;
    });
}

// The summary of `b` against `a`, or why there is none.
std::string summary_against(const InputFile& a_file, const Series& a, const InputFile& b_file, const Series& b)
{
    if (!common_span(a, b))
        return "No overlap between " + a_file.shown() + " and " + b_file.shown() + ".\n";
    const RunResult r{a_file, b_file, compare(a, b)};
    return summary_text(r, examine(r));
}

int run_reconcile(const Options& o, std::ostream& out, std::ostream& err)
{
    ConsoleFrontend ui(err);
    const std::string& plan_name = *o.reconcile;
    const std::string& target = *o.write_out;
    return refusing(ui, err, [&] {
        const std::string plan_bytes = read_file_bytes(plan_name, kMaxPlanFile);
        const Plan plan = read_plan(plan_bytes, plan_name);
        const std::string original_name = o.files.empty() ? plan.original.file : o.files[0];
        const std::string verification_name = o.files.empty() ? plan.verification.file : o.files[1];
        for (const std::string& input : {plan_name, original_name, verification_name})
            if (same_file(target, input)) {
                err << "remeter-cli: --write would write over the input \"" << input
                    << "\"; choose another file. Try remeter-cli --help.\n";
                return kExitFailure;
            }
        const LoadedInput original =
            load_input(original_name, plan.original.format, plan.original.series, Input::original, ui, &plan);
        const LoadedInput verification = load_input(verification_name, plan.verification.format,
                                                    plan.verification.series, Input::verification, ui, &plan);
        Series reconciled = apply(plan, {original.series, original_name, original.sha256},
                                  {verification.series, verification_name, verification.sha256}, o.accept_proposed);
        reconciled.id = reconciled_identifier(reconciled, original_name);

        // The series' file points to its record, the plan. The summary is of the series
        // as its file holds it (widths rounded to the unit), read back before anything
        // is written.
        ReconciledFile file =
            reconciled_file(std::move(reconciled), *o.write_format, "remeter-cli " REMETER_VERSION,
                            std::filesystem::path(plan_name).filename().string(), sha256_hex(plan_bytes));
        reconciled = std::move(file.series);
        replace_file(target, file.text);

        const InputFile written{target, *o.write_format, reconciled.id, 1};
        const std::string summary =
            "Reconciled series " + reconciled.id + ", " + std::to_string(reconciled.first_year) + "-" +
            std::to_string(reconciled.last_year) + ", written to " + target + " (" + format_label(*o.write_format) +
            ").\n\nAgainst the original:\n" + summary_against(original.file, original.series, written, reconciled) +
            "\nAgainst the verification:\n" +
            summary_against(written, reconciled, verification.file, verification.series);
        write_whole(out, summary, "the summary");
        return kExitReport;
    });
}

// Reads IN whole and writes its series to OUT in the format asked for, whole or not at
// all.
int run_convert(const Options& o, std::ostream& err)
{
    ConsoleFrontend ui(err);
    return refusing(ui, err, [&] {
        TextFile in;
        in.open(o.files[0]);
        MeasurementFile m = read_file_as(in, o.original_format, Input::original);
        for (const std::string& note : reading_notes(m, Input::original))
            ui.note(note);
        const Conversion c = convert_file(std::move(m), *o.convert, o.files[1]);
        for (const std::string& note : c.notes)
            ui.note(note);
        replace_file(o.files[1], c.text);
        return kExitReport;
    });
}

} // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    for (const std::string& a : args) {
        if (a == "--")
            break;
        if (a == "--help") {
            out << kUsage;
            return kExitReport;
        }
        if (a == "--version") {
            out << "remeter-cli " REMETER_VERSION "\n";
            return kExitReport;
        }
    }
    Options o;
    try {
        o = parse(args);
    } catch (const UsageError& e) {
        err << "remeter-cli: " << e.reason << ". Try remeter-cli --help.\n";
        return kExitFailure;
    }

    if (o.convert)
        return run_convert(o, err);
    if (o.all)
        return run_all(o, out, err);
    if (o.propose)
        return run_propose(o, out, err);
    if (o.reconcile)
        return run_reconcile(o, out, err);

    ConsoleFrontend ui(err);
    RunFiles f;
    set_start_values(f, ".");
    f.RWFORMAT = o.original_format;
    f.VERFORMAT = o.verification_format;
    f.RWSERIES = o.original_series;
    f.VERSERIES = o.verification_series;
    try {
        f.IN1FILE = o.files[0];
        f.RWFILE.open(o.files[0]);
        f.IN2FILE = o.files[1];
        f.VERFILE.open(o.files[1]);
        if (o.output) {
            f.IN3FILE = *o.output;
            f.OUTFILE.append(*o.output, true);
        }
        const auto written = run_comparison(f, ui, [&](const RunResult& result, Frontend&) {
            const std::string report = o.json      ? run_json_text(result)
                                       : o.summary ? summary_text(result, examine(result))
                                                   : results_report(result);
            if (o.output) {
                f.OUTFILE.write(report);
                f.OUTFILE.close();
            } else {
                out << report;
                out.flush();
                if (!out)
                    throw IoError("Cannot write the report to standard output.");
            }
            if (o.print_copy)
                create_print_file("", report);
        });
        return written ? kExitReport : kExitNoReport;
    } catch (const IoError& e) {
        err << "remeter-cli: " << e.what() << '\n';
        return kExitFailure;
    }
}

} // namespace remeter
