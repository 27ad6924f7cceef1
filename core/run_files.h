// The files of a run: the three names the user chose, the two formats and the open files.
#pragma once

#include "core/format_code.h"
#include "core/output_file.h"
#include "core/series.h"
#include "core/text_file.h"

#include <string>

namespace remeter {

// Fixed file names, all in the working directory.
inline constexpr const char* SETFILE = "remeterwin.ini";
inline constexpr const char* SETFILEBAK = "remeterwin.bak";
inline constexpr const char* OUTFILEBAK = "remeteroutput.bak";
inline constexpr const char* PRINTFILE = "remeterprint.txt";
inline constexpr const char* PRINTFILEBAK = "remeterprint.bak";

// A file-name slot that holds exactly this text names no file.
inline constexpr const char* NO_FILE = " ";
inline bool is_blank(const std::string& slot) { return slot == NO_FILE; }

// What a front end (the window or the command line) holds between runs: which files,
// in which formats, which series of each, and the files themselves, open. A run reads
// the two input files from where they stand and appends to the output file.
struct RunFiles {
    // File-name slots: original, verification, output. NO_FILE: none chosen.
    std::string IN1FILE, IN2FILE, IN3FILE;
    FormatCode RWFORMAT = FormatCode::decadal; // original file
    FormatCode VERFORMAT = FormatCode::decadal; // verification file
    // The identifier of the series to compare in each file; "" takes the file's only one.
    std::string RWSERIES, VERSERIES;
    // The path of the working directory at start-up.
    std::string REMETERPATH;

    TextFile RWFILE; // the original measurement file
    TextFile VERFILE; // the verification measurement file
    OutputFile OUTFILE; // the output file
};

// The values a front end sets when it starts: no file chosen and the working
// directory's path. The formats stay as they are (DECADAL 0.01 mm in a new RunFiles).
void set_start_values(RunFiles& f, const std::string& working_directory);

} // namespace remeter
