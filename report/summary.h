// The short text a technician reads in ten seconds: verdicts, agreement figures and
// the dating check in plain words.
#pragma once

#include "core/findings.h"
#include "core/run.h"

#include <string>

namespace remeter {

// The dating check in sentences, e.g. "From 1698 back the verification lines up one
// year late: a ring looks missed in the verification (or a false ring measured in the
// original) near 1700 (1698-1703).\nRealigned, the two agree: ...". A slip placed to
// one year has no range: "near 1700.". Lines end with LF.
std::string dating_text(const DatingCheck& d);

// The years a slip may lie in: "1698-1703", or "1700" when it is placed to one year.
std::string slip_years(const Slip& s);
// Where a slip lies: " near 1700 (1698-1703)", or " near 1700" when placed to one year.
std::string slip_where(const Slip& s);
// A slip in the few words of a table row or a plot label: "ring missing in
// verification" or "extra ring in verification".
const char* slip_words(const Slip& s);

// The whole summary of a run. Lines end with LF.
std::string summary_text(const RunResult& r, const Findings& findings);

} // namespace remeter
