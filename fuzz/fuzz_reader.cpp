// libFuzzer target: one reader on any bytes, the reader of the format code the build
// gives in REMETER_FUZZ_FORMAT (a format's letter; see fuzz/CMakeLists.txt).
#include "fuzz/fuzz_inputs.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#ifndef REMETER_FUZZ_FORMAT
#error "REMETER_FUZZ_FORMAT names the format to read"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    remeter::fuzz::read_one(static_cast<remeter::FormatCode>(REMETER_FUZZ_FORMAT),
                            std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
