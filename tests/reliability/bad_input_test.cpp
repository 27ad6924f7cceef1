// Bad input of every kind through remeter-cli: each gives a report or a clear message,
// never a crash or a hang, and the reading costs the same memory whatever the file's size.
#include "tests/reliability/reliability_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

namespace remeter::test {
namespace {

namespace fs = std::filesystem;

std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string random_bytes(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Every outcome that is allowed at all: a whole report and no message (status 0), or
// no report and at least one message (status 1), each message one "remeter-cli: " line.
void expect_sound(const CliRun& run)
{
    ASSERT_TRUE(run.status == 0 || run.status == 1) << run.err;
    if (run.status == 0) {
        EXPECT_TRUE(all_lines_end_crlf(run.out));
        EXPECT_GE(line_count(run.out), 66u);
    } else {
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(run.err.empty());
    }
    for (std::size_t at = 0; at < run.err.size(); at = run.err.find('\n', at) + 1)
        EXPECT_EQ(run.err.compare(at, 13, "remeter-cli: "), 0) << run.err;
}

CliRun compare_with_example(const std::string& original_bytes, const std::string& format)
{
    write_bytes("original", original_bytes);
    return run_remeter_cli(
        {"--original-format", format, "--verification-format", "X", "original", example_verification().string()});
}

// Inputs of no known format, in each of the three formats: whatever they give, it is sound.
TEST(BadInput, ArbitraryBytesGiveAReportOrAMessageInEveryFormat)
{
    ScratchDirectory dir;
    const std::string example = read_bytes(example_original());
    const struct {
        const char* name;
        std::string bytes;
    } inputs[] = {
        {"empty", ""},
        {"random binary", random_bytes(64 * 1024, 7)},
        {"only NUL bytes", std::string(5000, '\0')},
        {"only line ends", std::string(5000, '\n')},
        {"only Ctrl-Z", std::string(10, '\x1a')},
        {"example with bytes above 127", replace_all(example, "QA17A", "\xff\xfe\x80\x81\x9f")},
        {"example cut in the middle", example.substr(0, example.size() / 2)},
        {"huge numbers", "AB1     2000 1e308 1e309 -1e308 99999999999999999999 999\r\n"},
        {"years past the last", "AB1     9995 1 2 3 4 5 999\r\n"},
        {"years before the first", "AB1    -9999 1 2 3 999\r\nAB1   -10000 1 2 999\r\n"},
    };
    for (const auto& input : inputs) {
        for (const char* format : {"D", "X", "T"}) {
            SCOPED_TRACE(std::string(input.name) + " as " + format);
            expect_sound(compare_with_example(input.bytes, format));
        }
    }
}

// Changes that keep the measurements: the same report as the example itself.
TEST(BadInput, HarmlessVariantsOfAFileGiveTheSameReport)
{
    ScratchDirectory dir;
    const std::string example = read_bytes(example_original());
    const CliRun expected = compare_with_example(example, "D");
    ASSERT_EQ(expected.status, 0);
    const struct {
        const char* name;
        std::string bytes;
    } variants[] = {
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + example},
        {"CR-only line ends", replace_all(example, "\r\n", "\r")},
        {"LF-only line ends", replace_all(example, "\r\n", "\n")},
        {"NUL bytes for blanks", replace_all(example, " ", std::string(1, '\0'))},
        {"Windows-1252 accented identifiers", replace_all(example, "QA17A",
                                                          "\xc9"
                                                          "ch\xe9n")},
        {"no final line end", example.substr(0, example.size() - 2)},
        {"garbage after Ctrl-Z", example + "\x1a" + random_bytes(4096, 3)},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        const CliRun run = compare_with_example(v.bytes, "D");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out == expected.out) << "the report differs from the example's";
    }
}

// A TRIMS operator name and date are written to the report byte for byte, whatever
// their encoding: the report shows what the file holds.
TEST(BadInput, AccentedTrimsHeadTextsReachTheReportUnchanged)
{
    ScratchDirectory dir;
    const std::string example = read_bytes(example_trims());
    const std::string name_1252 = "Jos\xe9 Pe\xf1"
                                  "a"; // Windows-1252
    const std::string date_utf8 = "\xc3\x9c"
                                  "ber 2026"; // UTF-8
    const std::size_t second_line = example.find("\r\n") + 2;
    const std::size_t third_line = example.find("\r\n", second_line) + 2;
    const std::string trims = name_1252 + "\r\n" + date_utf8 + "\r\n" + example.substr(third_line);
    const CliRun run = compare_with_example(trims, "T");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(name_1252), std::string::npos);
    EXPECT_NE(run.out.find(date_utf8), std::string::npos);
}

// One line without end, of blanks, digits or letters: no line of widths in it, so it
// ends with a message and no report.
TEST(BadInput, OneEndlessLineEndsWithAMessage)
{
    ScratchDirectory dir;
    for (const char fill : {'x', '7', ' '}) {
        for (const char* format : {"D", "X", "T"}) {
            SCOPED_TRACE(std::string("fill '") + fill + "' as " + format);
            const CliRun run = compare_with_example(std::string(8 * 1024 * 1024, fill), format);
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("The original file \"original\" holds no series"), std::string::npos) << run.err;
        }
    }
}

// A line of /proc/self/status, in KiB: "VmRSS" now, "VmHWM" the peak.
long status_kib(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Sets the peak back to what is resident now, so that the peak measures only what follows.
bool reset_peak_memory()
{
    std::ofstream clear_refs("/proc/self/clear_refs");
    clear_refs << "5";
    clear_refs.flush();
    return static_cast<bool>(clear_refs);
}

// Writes the example followed by `megabytes` MiB of blank lines, all of which the reader goes through.
void write_padded_example(const std::string& example, int megabytes)
{
    std::FILE* f = std::fopen("original", "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(example.data(), 1, example.size(), f);
    const std::string chunk =
        replace_all(std::string(1024 * 1024, ' '), std::string(64, ' '), std::string(62, ' ') + "\r\n");
    for (int k = 0; k < megabytes; ++k)
        ASSERT_EQ(std::fwrite(chunk.data(), 1, chunk.size(), f), chunk.size());
    ASSERT_EQ(std::fclose(f), 0);
}

// A file below the readers' limit is read to its end: 32 MiB of blank lines after the
// example change nothing in the report.
TEST(BadInput, ALargeFileOfBlankLinesGivesTheExamplesReport)
{
    ScratchDirectory dir;
    const std::string example = read_bytes(example_original());
    const CliRun expected = compare_with_example(example, "D");
    ASSERT_EQ(expected.status, 0);
    write_padded_example(example, 32);
    const CliRun run = run_remeter_cli({"--verification-format", "X", "original", example_verification().string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out == expected.out) << "the report differs from the example's";
}

// A 1 GiB file (the example, then NUL bytes: blanks to a reader, and no disk space in
// a sparse file) is far more than any measurement file: it is refused with the reason
// once the readers' limit is passed, holding at most the limit and its copy in memory.
TEST(BadInput, AGigabyteFileIsRefusedInBoundedMemory)
{
    ScratchDirectory dir;
    write_bytes("original", read_bytes(example_original()));
    fs::resize_file("original", std::uintmax_t{1} << 30);

    const bool peak_measured = reset_peak_memory();
    const long before = status_kib("VmRSS");
    const CliRun run = run_remeter_cli({"--verification-format", "X", "original", example_verification().string()});
    const long growth = status_kib("VmHWM") - before;
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "remeter-cli: Cannot read file \"original\": it is larger than 64 MiB, far more than a "
                       "measurement file holds.\n");
    EXPECT_EQ(run.out, "");
    if (peak_measured && before > 0) {
        EXPECT_LT(growth, 3 * 64 * 1024) << "the reading must stop at the limit (KiB)";
    }
}

// Names with blanks and letters beyond ASCII work as inputs and outputs, and messages
// name them exactly.
TEST(BadInput, FileNamesWithBlanksAndNonAsciiLetters)
{
    ScratchDirectory dir;
    const std::string original = "Eiche \xc3\x96land \xe2\x80\x93 Probe 1.rw";
    const std::string verification = "v\xc3\xa9rification  2.rwl";
    const std::string output = "R\xc3\xa9sultats f\xc3\xbcr \xc3\x85s.ver";
    fs::copy_file(example_original(), fs::u8path(original));
    fs::copy_file(example_verification(), fs::u8path(verification));

    const CliRun run = run_remeter_cli({"--verification-format", "X", original, verification, "-o", output});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(line_count(read_bytes(output)), 65u + 308u);

    const std::string missing = "fehlt \xc3\xa4\xc3\xb6\xc3\xbc.rw";
    const CliRun failed = run_remeter_cli({missing, verification});
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.err, "remeter-cli: Cannot open file \"" + missing + "\": No such file or directory.\n");
}

} // namespace
} // namespace remeter::test
