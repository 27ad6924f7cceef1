// Words that more than one front end shows.
#include "present/words.h"

#include <cstdlib>
#include <iterator>

namespace remeter::present {

const char* verdict_word(bool accept) { return accept ? "ACCEPT" : "REJECT"; }

std::string lag_words(int offset)
{
    if (offset == 0)
        return "in line";
    const int n = std::abs(offset);
    return std::to_string(n) + (n == 1 ? " year " : " years ") + (offset > 0 ? "late" : "early");
}

int format_position(char code)
{
    for (std::size_t k = 0; k < std::size(kFormats); ++k)
        if (kFormats[k].code == code)
            return static_cast<int>(k);
    return -1;
}

const char* format_title(char code)
{
    const int k = format_position(code);
    return k < 0 ? "" : kFormats[k].name;
}

std::string formats_list(bool with_codes)
{
    std::string text;
    for (std::size_t k = 0; k < std::size(kFormats); ++k) {
        if (k > 0)
            text += with_codes ? ", " : k + 1 == std::size(kFormats) ? " and " : ", ";
        if (with_codes)
            text += std::string(1, kFormats[k].code) + " ";
        text += kFormats[k].name;
    }
    return text;
}

} // namespace remeter::present
