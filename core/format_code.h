// Which format a measurement file is in, as the program passes it around. Each code
// stands for the letter the command line, the settings file, the report and the plan
// file use ('T', 'D', 'X', ...): letters are read into codes and written from them
// where they come in and go out (format_code_of_letter() in core/formats/registry.h),
// and core/formats/registry.h lists the formats themselves.
#pragma once

namespace remeter {

enum class FormatCode : char {
    trims = 'T',
    decadal = 'D', // DECADAL 0.01 mm
    decadal_thou = 'X', // DECADAL 0.001 mm
    heidelberg = 'H',
    tridas = 'R',
    compact = 'C', // Tucson compact
    catras = 'K',
    besancon = 'B',
    sheffield = 'S',
    csv = 'V',
    automatic = 'A', // a choice, not a file's format: told from the file's content
};

// The letter of a code, as users and stored files write it.
constexpr char format_letter(FormatCode code) { return static_cast<char>(code); }

} // namespace remeter
