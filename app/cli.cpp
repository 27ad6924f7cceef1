// Argument parsing, the command line's front end and its exit statuses.
#include "app/cli.h"

#include "core/comparison.h"
#include "core/errors.h"
#include "core/paths.h"
#include "remeter_version.h"
#include "report/report.h"

#include <memory>
#include <optional>
#include <ostream>

namespace remeter {

namespace {

constexpr const char* kUsage =
    "Usage: remeter-cli [--original-format T|D|X] [--verification-format T|D|X]\n"
    "                   [-o FILE] [--print-copy] ORIGINAL VERIFICATION\n"
    "\n"
    "Compares the original ring-width measurements of a specimen with its\n"
    "verification measurements and writes the results report.\n"
    "\n"
    "  --original-format CODE       format of ORIGINAL (default D)\n"
    "  --verification-format CODE   format of VERIFICATION (default D)\n"
    "                               T: TRIMS, D: DECADAL 0.01 mm, X: DECADAL 0.001 mm\n"
    "  -o FILE                      append the report to FILE (created when missing)\n"
    "                               instead of writing it to standard output\n"
    "  --print-copy                 also write remeterprint.txt (the copy before it\n"
    "                               becomes remeterprint.bak) in this directory\n"
    "  --help                       show this text\n"
    "  --version                    show the version\n"
    "\n"
    "Exit status: 0 report written, 1 no report (no common year, a refused file),\n"
    "2 usage error or a file that cannot be read or written.\n";

struct Options {
    char original_format = DECADAL;
    char verification_format = DECADAL;
    std::optional<std::string> output;
    bool print_copy = false;
    std::vector<std::string> files;
};

struct UsageError {
    std::string reason;
};

char format_code(const std::string& option, const std::string& value)
{
    if (value.size() == 1) {
        const char c = static_cast<char>(value[0] & ~0x20); // t, d, x are accepted too
        if (is_format_code(c))
            return c;
    }
    throw UsageError{option + " takes T, D or X, not \"" + value + "\""};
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
        if (is("--original-format"))
            o.original_format = format_code("--original-format", value("--original-format"));
        else if (is("--verification-format"))
            o.verification_format = format_code("--verification-format", value("--verification-format"));
        else if (a == "-o" || is("--output"))
            o.output = value(a == "-o" ? "-o" : "--output");
        else if (a == "--print-copy")
            o.print_copy = true;
        else if (a == "--")
            o.files.insert(o.files.end(), args.begin() + static_cast<long>(k) + 1, args.end()), k = args.size();
        else if (a.size() > 1 && a[0] == '-')
            throw UsageError{"unknown option " + a};
        else
            o.files.push_back(a);
    }
    if (o.files.size() != 2)
        throw UsageError{"give the original and the verification file"};
    // Each print copy moves the one before to the backup: an output file that is the
    // print copy itself would lose its earlier reports.
    if (o.output && o.print_copy && same_file(*o.output, PRINTFILE))
        throw UsageError{std::string("-o cannot name the print copy ") + PRINTFILE + " when --print-copy is given"};
    return o;
}

// What the window shows goes to standard error, one line each; the rest is silent.
class ConsoleFrontend : public Frontend {
public:
    explicit ConsoleFrontend(std::ostream& err) : err_(err) {}
    void clear_progress() override {}
    void add_progress(const std::string&) override {}
    void show_message(const std::string& text) override { err_ << "remeter-cli: " << text << '\n'; }
    void set_file_state(int, const std::string&) override {}
    void set_guidance(const std::string&) override {}

private:
    std::ostream& err_;
};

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

    ConsoleFrontend ui(err);
    auto s = std::make_unique<RunState>();
    set_start_values(*s, ".");
    s->RWFORMAT = o.original_format;
    s->VERFORMAT = o.verification_format;
    try {
        s->IN1FILE = o.files[0];
        s->RWFILE.open(o.files[0]);
        s->IN2FILE = o.files[1];
        s->VERFILE.open(o.files[1]);
        if (o.output) {
            s->IN3FILE = *o.output;
            s->OUTFILE.append(*o.output, true);
        }
        const bool written = run_comparison(*s, ui, [&](RunState& state, Frontend&) {
            const std::string report = results_report(state);
            if (o.output) {
                state.OUTFILE.write(report);
                state.OUTFILE.close();
            } else {
                out << report;
                out.flush();
                if (!out)
                    throw IoError("Cannot write the report to standard output.");
            }
            if (o.print_copy)
                create_print_file(state, report);
        });
        return written ? kExitReport : kExitNoReport;
    } catch (const IoError& e) {
        err << "remeter-cli: " << e.what() << '\n';
        return kExitFailure;
    }
}

} // namespace remeter
