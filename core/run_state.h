// The run state: the one store of everything a comparison reads, computes and reports.
#pragma once

#include "core/output_file.h"
#include "core/text_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace remeter {

// The years a series can hold.
inline constexpr int kFirstYear = -9999;
inline constexpr int kLastYear = 9999;

// A series: ring widths in millimetres by calendar year, kFirstYear to kLastYear.
// Nothing marks a year as absent; an entry keeps what a reader last stored in it,
// or 0.0 if none ever did.
class DATALIST {
public:
    DATALIST();

    static constexpr bool holds(long long year) { return year >= kFirstYear && year <= kLastYear; }

    // Precondition: holds(year).
    double& operator[](int year) { return values_.get()[year - kFirstYear]; }
    double operator[](int year) const { return values_.get()[year - kFirstYear]; }

private:
    struct Free {
        void operator()(double* p) const;
    };
    // Zeroed by the system (calloc): only the pages of years ever written are touched,
    // which keeps a short run from paying for 20 000 years of memory.
    std::unique_ptr<double[], Free> values_;
};

// Fixed file names, all in the working directory.
inline constexpr const char* SETFILE = "remeterwin.ini";
inline constexpr const char* SETFILEBAK = "remeterwin.bak";
inline constexpr const char* OUTFILEBAK = "remeteroutput.bak";
inline constexpr const char* PRINTFILE = "remeterprint.txt";
inline constexpr const char* PRINTFILEBAK = "remeterprint.bak";

// A file-name slot that holds exactly this text names no file.
inline constexpr const char* NO_FILE = " ";
inline bool is_blank(const std::string& slot) { return slot == NO_FILE; }

// Format codes of the two input files.
inline constexpr char TRIMS = 'T';
inline constexpr char DECADAL = 'D';        // DECADAL 0.01 mm
inline constexpr char DECADAL_THOU = 'X';   // DECADAL 0.001 mm
inline bool is_format_code(char c) { return c == TRIMS || c == DECADAL || c == DECADAL_THOU; }

// Everything a comparison needs, under the names the whole program uses. The
// program holds exactly one; tests make their own. Nothing is cleared between runs:
// every stage overwrites what it computes and leaves the rest as it was.
struct RunState {
    // Series: original, verification, and the work array of one series over the
    // common span (positions 1 to DATAOBS; position 0 is unused).
    DATALIST DATA1;
    DATALIST DATA2;
    std::vector<double> DATA3;

    // Years.
    std::int32_t YEAR1 = 0, LAST1 = 0; // original series: first year, last year
    std::int32_t YEAR2 = 0, LAST2 = 0; // verification series
    std::int32_t FIRSTYR = 0, LASTYR = 0, DATAOBS = 0; // common span

    // Texts that come with each file, and the format codes.
    std::string OPNAME1, OPNAME2; // who measured (at most 10 characters)
    std::string DATE1, DATE2;     // when (at most 10 characters)
    char RWFORMAT = 0;            // original file: 'T', 'D' or 'X'
    char VERFORMAT = 0;           // verification file

    // File-name slots: original, verification, output. NO_FILE: none chosen.
    std::string IN1FILE, IN2FILE, IN3FILE;
    // The path of the working directory at start-up.
    std::string REMETERPATH;

    // The five text files.
    TextFile INIT;       // the settings file, while it is read
    TextFile RWFILE;     // the original measurement file
    TextFile VERFILE;    // the verification measurement file
    OutputFile OUTFILE;  // the output file
    OutputFile PRINTME;  // the print copy, while it is written

    // Flags.
    bool DATA_OK = false;    // the run may go on
    bool FIRST_TIME = false; // a decadal reader has not taken its first year yet

    // Statistics of each series over the common span.
    double MEAN1 = 0, MEAN2 = 0;
    double MED1 = 0, MED2 = 0;
    double VAR1 = 0, VAR2 = 0;
    double SKEW1 = 0, SKEW2 = 0;
    double GAMMA1 = 0, GAMMA2 = 0;
    double KURT1 = 0, KURT2 = 0;
    double SENSE1 = 0, SENSE2 = 0;
    double R1 = 0, R2 = 0;

    // Regression of original (Y) on verification (X).
    double SLOPE = 0, INT = 0, R = 0, ROOTMSE = 0;

    // Difference sums.
    double DIFF = 0, DIFFSUM = 0, DIFFSQ = 0, DIFFAV = 0, AVDIFSQ = 0;

    // The year being written in the outlier table.
    double PREDICTY = 0, RESID = 0, STUDENT_RESID = 0;

    // Working values of the readers, the statistics and the sums.
    double SUM = 0;
    double SUMALLX = 0, SUMALLY = 0, SUMALLXY = 0, SUMXSQ = 0, SUMYSQ = 0, TOP = 0;
    double SKEWSUM = 0, KURTSUM = 0, MOMENT3 = 0, MOMENT4 = 0;
    double TEMP = 0;
    std::int32_t GAP = 0, J = 0, X = 0, I = 0, MAX = 0;
    double VALUE = 0;
    std::string JUNK5;
    std::int32_t NEEDED_SPACE = 0;
    std::int32_t DR = 0;
};

// The values a front end sets when it starts: the run may go on, no file is chosen,
// both formats DECADAL 0.01 mm, and the working directory's path.
void set_start_values(RunState& s, const std::string& working_directory);

} // namespace remeter
