// libFuzzer target: the TRiDaS reader on any bytes.
#include "fuzz/fuzz_inputs.h"

#include "core/series.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    remeter::fuzz::read_one(remeter::TRIDAS, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
