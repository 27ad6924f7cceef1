// What a whole-file row says in words, the counts line, and the names of the pairs'
// report files.
#include "report/batch_report.h"

#include "core/formats/common.h"
#include "core/sha256.h"
#include "report/summary.h"

#include <set>

namespace remeter {

std::string dating_finding(const DatingCheck& d)
{
    if (!d.decided())
        return "not decided";
    if (d.slips.empty()) {
        const int offset = d.segments.empty() ? 0 : d.segments.front().offset;
        return offset == 0 ? "in line" : "off by " + std::to_string(offset) + " throughout";
    }
    std::string text;
    for (const Slip& s : d.slips) {
        if (!text.empty())
            text += "; ";
        text += slip_words(s) + (" near " + std::to_string(s.year));
    }
    return text;
}

const char* pair_status(const PairOutcome& p)
{
    switch (p.kind) {
    case PairOutcome::Kind::compared: return "compared";
    case PairOutcome::Kind::no_common_year: return "no common year";
    case PairOutcome::Kind::only_original: return "only in the original file";
    case PairOutcome::Kind::only_verification: return "only in the verification file";
    case PairOutcome::Kind::refused: return "refused";
    }
    return "";
}

std::string batch_counts(const BatchCounts& c)
{
    return "Compared: " + std::to_string(c.compared) + "   Accepted at 0.05: " + std::to_string(c.accepted_hardwoods) +
           "   Accepted at 0.01: " + std::to_string(c.accepted_conifers) +
           "   With a slip: " + std::to_string(c.with_slip) + "   No common year: " + std::to_string(c.no_common_year) +
           "   Only in one file: " + std::to_string(c.only_one_file) +
           (c.refused > 0 ? "   Refused: " + std::to_string(c.refused) : std::string());
}

std::string report_file_name(const std::string& id)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string name;
    for (unsigned char ch : id) {
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
            ch == '_') {
            name += static_cast<char>(ch);
        } else {
            name += '%';
            name += kHex[ch >> 4];
            name += kHex[ch & 15];
        }
    }
    // A name stays well within what file systems allow (255 bytes): a long one is cut,
    // never inside a %XX, and keeps its identifier apart by a fingerprint of it after a
    // "~" (which the escaping never writes).
    constexpr std::size_t kLongest = 180;
    if (name.size() > kLongest) {
        std::size_t cut = kLongest;
        while (cut > 0 && (name[cut - 1] == '%' || (cut > 1 && name[cut - 2] == '%')))
            --cut;
        name = name.substr(0, cut) + "~" + sha256_hex(id).substr(0, 16);
    }
    return (name.empty() ? "%" : name) + ".txt";
}

std::vector<std::string> report_file_names(const std::vector<std::string>& ids)
{
    std::vector<std::string> names;
    std::set<std::string> taken; // in lower case: a disk may not tell "AB.txt" from "ab.txt"
    for (const std::string& id : ids) {
        const std::string name = report_file_name(id);
        const std::string stem = name.substr(0, name.size() - 4);
        std::string chosen = name;
        for (int k = 2; !taken.insert(formats::lower_case(chosen)).second; ++k)
            chosen = stem + "~" + std::to_string(k) + ".txt";
        names.push_back(chosen);
    }
    return names;
}

} // namespace remeter
