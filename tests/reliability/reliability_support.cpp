// Helpers of the fault and bad-input tests.
#include "tests/reliability/reliability_support.h"

#include "app/cli.h"
#include "core/errors.h"
#include "core/run.h"
#include "report/report.h"

#include <csignal>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace remeter::test {

// Runs the command line and the window-style run inside the test process, checks report text, and
// makes writes fail at a chosen size. Tests either pass arguments and read back the status and
// both texts, or open the files first, disturb them, and then run the comparison on the same
// RunFiles. The size limit is set in a forked child, so it never touches the test process.
CliRun run_remeter_cli(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.status = run_cli(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::filesystem::path example_original() { return source_file("examples/oak-original.rw"); }
std::filesystem::path example_verification() { return source_file("examples/oak-verification.rwl"); }
std::filesystem::path example_trims() { return source_file("examples/oak-trims.txt"); }

// Opens both inputs and creates the output before any run, so a test can remove or replace them in
// between.
std::unique_ptr<RunFiles> chosen_files(const std::filesystem::path& original, const std::filesystem::path& verification,
                                       const std::string& output)
{
    auto s = started_files();
    s->RWFORMAT = FormatCode::decadal;
    s->VERFORMAT = FormatCode::decadal_thou;
    s->IN1FILE = original.string();
    s->RWFILE.open(s->IN1FILE);
    s->IN2FILE = verification.string();
    s->VERFILE.open(s->IN2FILE);
    s->IN3FILE = output;
    s->OUTFILE.create(output);
    return s;
}

// An empty result means no IoError was thrown; other exceptions pass through to the test.
std::string run_with_write_file(RunFiles& f, RecordingFrontend& ui)
{
    try {
        run_comparison(f, ui, [&f](const RunResult& r, Frontend& front) { write_file(f, r, front, f.REMETERPATH); });
    } catch (const IoError& e) {
        return e.what();
    }
    return "";
}

// Empty text passes; "a\n", "a\rb" and "a\r\nb" all fail, the last for its missing final line end.
bool all_lines_end_crlf(const std::string& text)
{
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\n' && (k == 0 || text[k - 1] != '\r'))
            return false;
        if (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n'))
            return false;
    }
    return text.empty() || text.back() == '\n';
}

std::size_t line_count(const std::string& text)
{
    std::size_t n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

ChildResult run_with_file_size_limit(std::uint64_t max_file_bytes, const std::function<int(std::string& text)>& body)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        // By default this signal kills the process at the limit; ignored, the write fails with
        // EFBIG instead.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{max_file_bytes, max_file_bytes};
        // Stays 100 if the limit cannot be set, so body never runs without it.
        int status = 100;
        std::string text;
        if (setrlimit(RLIMIT_FSIZE, &limit) == 0)
            status = body(text);
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = write(pipe_ends[1], text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        close(pipe_ends[1]);
        _exit(status); // no atexit handlers, no test framework teardown in the child
    }
    // While the parent holds this end open, the read loop below would never see the end of the
    // text.
    close(pipe_ends[1]);
    ChildResult result;
    char buffer[4096];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        result.text.append(buffer, static_cast<std::size_t>(n));
    close(pipe_ends[0]);
    int wait_status = 0;
    if (child > 0 && waitpid(child, &wait_status, 0) == child && WIFEXITED(wait_status)) {
        result.exited = true;
        result.status = WEXITSTATUS(wait_status);
    }
    return result;
}

} // namespace remeter::test
