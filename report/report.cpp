// Layout of the results report, and the writing of the output file and the print copy.
#include "report/report.h"

#include "core/statistics.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string_view>

namespace remeter {

namespace {

const std::string kSeparator1 = "*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*=*";
const std::string kSeparator2 = "-----------------------------------------------------------------------";
constexpr const char* kEol = "\r\n";
// Room for any double in fixed notation with up to 33 decimals.
constexpr std::size_t kFixedBuffer = 400;

// The value in fixed notation with `decimals` digits, written at `first`; returns the end.
#if !defined(__cpp_lib_to_chars)
// A C++ library without floating-point std::to_chars (the browser build's) gets the
// same exact digits from snprintf, whose C library knows only the "C" locale. That is
// slow there (its arithmetic is in a software long double), so the report's own
// fields, up to 3 decimals of a value below 2^52, are worked out in whole numbers: the
// value is m 2^-shift exactly, and m 10^decimals fits 64 bits. Ties go to even, as
// in snprintf.
char* to_fixed_slowly(char* first, char* last, double value, int decimals)
{
    return first + std::snprintf(first, static_cast<std::size_t>(last - first), "%.*f", decimals, value);
}

char* to_fixed(char* first, char* last, double value, int decimals)
{
    if (decimals < 0 || decimals > 3 || !(std::fabs(value) < 0x1p52))
        return to_fixed_slowly(first, last, value, decimals);
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent; // at least 1
    std::uint64_t scale = 1;
    for (int k = 0; k < decimals; ++k)
        scale *= 10;
    std::uint64_t q = 0;
    if (shift < 64) {
        const std::uint64_t n = m * scale;
        q = n >> shift;
        const std::uint64_t rest = n - (q << shift), half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (q & 1) != 0))
            ++q;
    }
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + q % 10);
        q /= 10;
    } while (q != 0 || count <= decimals);
    char* out = first;
    if (std::signbit(value))
        *out++ = '-';
    while (count > 0) {
        if (count == decimals)
            *out++ = '.';
        *out++ = digits[--count];
    }
    return out;
}
#else
char* to_fixed(char* first, char* last, double value, int decimals)
{
    return std::to_chars(first, last, value, std::chars_format::fixed, decimals).ptr;
}
#endif

// True when the value lies exactly halfway between two neighbours of `decimals`
// digits. Such a value is a whole number of 2^-(decimals + 1), which is cheap to test
// exactly and rules out nearly every value. For the rest, a double's distance from a
// half, when it is not on it, is far above 1e-30 for every value a report prints, so
// thirty more digits decide it.
bool exact_half(double value, int decimals)
{
    const double scaled = std::ldexp(value, decimals + 1);
    if (scaled != std::trunc(scaled))
        return false;
    char buffer[kFixedBuffer];
    const std::string_view wide(
        buffer, static_cast<std::size_t>(to_fixed(buffer, buffer + sizeof buffer, value, decimals + 30) - buffer));
    const std::size_t first_dropped = wide.find('.') + 1 + static_cast<std::size_t>(decimals);
    return wide[first_dropped] == '5' && wide.find_first_not_of('0', first_dropped + 1) == std::string_view::npos;
}

void append_right(std::string& out, std::string_view text, int width)
{
    if (static_cast<int>(text.size()) < width)
        out.append(static_cast<std::size_t>(width) - text.size(), ' ');
    out.append(text);
}

void append_fixed(std::string& out, double value, int width, int decimals)
{
    if (!std::isfinite(value))
        return append_right(out, "n/a", width);
    if (value == 0.0)
        value = 0.0; // no "-0.000"
    if (exact_half(value, decimals))
        value = std::nextafter(value, std::copysign(std::numeric_limits<double>::infinity(), value));
    char buffer[kFixedBuffer];
    append_right(out,
                 std::string_view(buffer, static_cast<std::size_t>(
                                              to_fixed(buffer, buffer + sizeof buffer, value, decimals) - buffer)),
                 width);
}

std::string whole(long long value) { return std::to_string(value); }

std::string in(long long value, int width) { return right_aligned(whole(value), width); }

// "label1 : value1   label2 : value2" lines of the two series.
std::string pair_line(const std::string& first, const std::string& a, const std::string& second, const std::string& b)
{
    return first + a + second + b;
}

} // namespace

std::string right_aligned(const std::string& text, int width)
{
    std::string out;
    append_right(out, text, width);
    return out;
}

std::string fixed(double value, int width, int decimals)
{
    std::string out;
    append_fixed(out, value, width, decimals);
    return out;
}

std::string results_report(const Comparison& s, const std::string& original_name, const std::string& verification_name)
{
    std::string out;
    out.reserve(4200 + 80 * static_cast<std::size_t>(s.span.DATAOBS() > 0 ? s.span.DATAOBS() : 0));
    auto line = [&out](const std::string& text) {
        out += text;
        out += kEol;
    };
    const std::string span = whole(s.span.FIRSTYR) + "-" + whole(s.span.LASTYR);

    line("                      MEASUREMENT VERIFICATION RESULTS");
    line("");
    line("     ORIGINAL FILE    : " + original_name);
    line("     VERIFICATION FILE: " + verification_name);
    line("");
    line("                             Base Information");
    line("");
    line("     ORIGINAL FILE:                     VERIFICATION FILE:");
    line(pair_line("     Measured by  : ", right_aligned(s.original.operator_name, 12),
                   "        Measured by  : ", right_aligned(s.verification.operator_name, 12)));
    line(pair_line("     Measured on  : ", right_aligned(s.original.date, 12),
                   "        Measured on  : ", right_aligned(s.verification.date, 12)));
    line(pair_line("     First year   : ", in(s.original.first_year, 12),
                   "        First year   : ", in(s.verification.first_year, 12)));
    line(pair_line("     Last year    : ", in(s.original.last_year, 12),
                   "        Last year    : ", in(s.verification.last_year, 12)));
    line(pair_line(
        "     Total years  : ", in(static_cast<long long>(s.original.last_year) - s.original.first_year + 1, 12),
        "        Total years  : ",
        in(static_cast<long long>(s.verification.last_year) - s.verification.first_year + 1, 12)));
    const int missing1 = s.original.missing_years(s.original.first_year, s.original.last_year);
    const int missing2 = s.verification.missing_years(s.verification.first_year, s.verification.last_year);
    if (missing1 > 0 || missing2 > 0)
        line(pair_line("     Missing years: ", in(missing1, 12), "        Missing years: ", in(missing2, 12)));
    line("");
    line(kSeparator1);
    line("           FIRST ANALYSIS: COMPARATIVE STATISTICS, " + span);
    line(kSeparator1);
    line("");
    auto stat = [&](const char* label1, const char* label2, double a, double b) {
        line(pair_line(label1, fixed(a, 6, 3), label2, fixed(b, 6, 3)));
    };
    stat("     Average width      : ", "        Average Width      : ", s.MEAN1, s.MEAN2);
    stat("     Median             : ", "        Median             : ", s.MED1, s.MED2);
    stat("     Variance           : ", "        Variance           : ", s.VAR1, s.VAR2);
    stat("     Standard deviation : ", "        Standard deviation : ", standard_deviation(s.VAR1),
         standard_deviation(s.VAR2));
    stat("     Coef of variation  : ", "        Coef of variation  : ", coefficient_of_variation(s.VAR1, s.MEAN1),
         coefficient_of_variation(s.VAR2, s.MEAN2));
    stat("     Relative skewness  : ", "        Relative skewness  : ", s.SKEW1, s.SKEW2);
    stat("     Pearson's Gamma    : ", "        Pearson's Gamma    : ", s.GAMMA1, s.GAMMA2);
    stat("     Kurtosis           : ", "        Kurtosis           : ", s.KURT1, s.KURT2);
    stat("     Mean sensitivity   : ", "        Mean sensitivity   : ", s.SENSE1, s.SENSE2);
    stat("     Autocorrelation    : ", "        Autocorrelation    : ", s.R1, s.R2);
    line("");
    line(kSeparator1);
    line("               SECOND ANALYSIS: LINEAR REGRESSION, " + span);
    line(kSeparator1);
    line("");
    line("                  Dependent variable   (Y): Original file");
    line("                  Independent variable (X): Verification file");
    line("                  Slope of regression     : " + fixed(s.SLOPE, 12, 3));
    line("                  Intercept of regression : " + fixed(s.INT, 12, 3));
    line("                  Root mean square error  : " + fixed(s.ROOTMSE, 12, 3));
    line("                  Coefficient of variation: " +
         fixed(regression_coefficient_of_variation(s.ROOTMSE, s.MEAN1), 12, 3));
    line("                  Correlation coefficient : " + fixed(s.R, 12, 3));
    line("                  Coef of determination   : " + fixed(coefficient_of_determination(s.R), 12, 3));
    line("");
    line(kSeparator1);
    line("                 THIRD ANALYSIS: VERIFICATION, " + span);
    line(kSeparator1);
    line("");
    line("                Sum of differences        : " + fixed(s.DIFFSUM, 12, 3));
    line("                Sum of squared differences: " + fixed(s.DIFFSQ, 12, 3));
    line("                Average difference        : " + fixed(s.DIFFAV, 12, 3));
    line("                Average squared difference: " + fixed(s.AVDIFSQ, 12, 3));
    line("");
    line("                HARDWOODS                       CONIFERS");
    line(verdict_line(s.verdict()));
    line("");
    line(kSeparator1);
    line("                    FOURTH ANALYSIS: OUTLIER DETECTION");
    line(kSeparator1);
    line("");
    line("                 * indicates year that should be inspected");
    line("");
    line("Year   Original  Verification  Difference  Predicted  Residual  Standard");
    line("         Value       Value                   Value              Residual");
    line(kSeparator2);
    for (int year = s.span.FIRSTYR; year <= s.span.LASTYR; ++year) {
        if (!s.both_present(year)) {
            // A year without a width in one series: "missing" ends where its value would.
            out += ' ';
            append_right(out, whole(year), 4);
            out += s.original.missing(year) ? "  missing" : "    " + fixed(s.original[year], 5, 2);
            out += s.verification.missing(year) ? "    missing" : "      " + fixed(s.verification[year], 5, 2);
            out += kEol;
            continue;
        }
        const OutlierRow row = OUTLIER_TEST(s, year);
        out += row.mark;
        append_right(out, whole(year), 4);
        out += "    ";
        append_fixed(out, s.original[year], 5, 2);
        out += "      ";
        append_fixed(out, s.verification[year], 5, 2);
        out += "       ";
        append_fixed(out, s.original[year] - s.verification[year], 6, 2);
        out += "      ";
        append_fixed(out, row.PREDICTY, 5, 2);
        out += "      ";
        append_fixed(out, row.RESID, 5, 2);
        out += "     ";
        append_fixed(out, row.STUDENT_RESID, 5, 2);
        out += kEol;
    }
    line(kSeparator2);
    line("                     =< End of verification file >=");
    return out;
}

std::string results_report(const RunResult& r)
{
    return results_report(r.comparison, r.original.shown(), r.verification.shown());
}

const char* verdict_line(Verdict v)
{
    if (!v.hardwoods_accept)
        return "      Confidence level: 0.05 REJECT   Confidence level: 0.01 REJECT";
    if (!v.conifers_accept)
        return "      Confidence level: 0.05 ACCEPT   Confidence level: 0.01 REJECT";
    return "      Confidence level: 0.05 ACCEPT   Confidence level: 0.01 ACCEPT";
}

void create_print_file(const std::string& folder, const std::string& report)
{
    const std::filesystem::path copy = std::filesystem::path(folder) / PRINTFILE;
    const std::filesystem::path backup = std::filesystem::path(folder) / PRINTFILEBAK;
    std::error_code ec;
    if (std::filesystem::is_regular_file(copy, ec)) {
        std::filesystem::remove(backup, ec); // one generation; failures are not reported
        std::filesystem::rename(copy, backup, ec);
    }
    OutputFile print;
    print.create(copy.string());
    print.write(report);
    print.close();
}

void write_file(RunFiles& f, const RunResult& r, Frontend& ui, const std::string& print_folder)
{
    ui.add_progress("Creating output file. . . .");
    const std::string report = results_report(r);
    f.OUTFILE.append(f.OUTFILE.name()); // fails when the file was removed since it was chosen
    f.OUTFILE.write(report);
    create_print_file(print_folder, report);
}

} // namespace remeter
