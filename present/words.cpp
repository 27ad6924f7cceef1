// Words that more than one front end shows.
#include "present/words.h"

#include <cstdlib>

namespace remeter::present {

const char* verdict_word(bool accept) { return accept ? "ACCEPT" : "REJECT"; }

std::string lag_words(int offset)
{
    if (offset == 0)
        return "in line";
    const int n = std::abs(offset);
    return std::to_string(n) + (n == 1 ? " year " : " years ") + (offset > 0 ? "late" : "early");
}

int format_count() { return static_cast<int>(all_formats().size()); }

FormatCode format_code_at(int position) { return all_formats()[static_cast<std::size_t>(position)].code; }

int format_position(FormatCode code)
{
    for (int k = 0; k < format_count(); ++k)
        if (format_code_at(k) == code)
            return k;
    return -1;
}

const char* format_title(FormatCode code)
{
    const int k = format_position(code);
    return k < 0 ? "" : all_formats()[static_cast<std::size_t>(k)].name;
}

std::string formats_list(bool with_codes)
{
    const std::vector<Format>& formats = all_formats();
    std::string text;
    for (std::size_t k = 0; k < formats.size(); ++k) {
        if (k > 0)
            text += with_codes ? ", " : k + 1 == formats.size() ? " and " : ", ";
        if (with_codes)
            text += std::string(1, format_letter(formats[k].code)) + " ";
        text += formats[k].name;
    }
    return text;
}

std::string refused_series_list(const std::vector<RefusedSeries>& refused)
{
    constexpr std::size_t kNamed = 4;
    std::string words = refused[0].id + " (" + refused[0].reason + ")";
    for (std::size_t k = 1; k < refused.size() && k < kNamed; ++k)
        words += ", " + refused[k].id;
    if (refused.size() > kNamed)
        words += ", …";
    return words;
}

} // namespace remeter::present
