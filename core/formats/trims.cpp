// TRIMS: the reader of core/readers.cpp, entered in the registry.
#include "core/formats/formats.h"

namespace remeter::formats {

namespace {

Sniff sniff_trims(std::string_view, char guess) { return guess == TRIMS ? Sniff::sure : Sniff::no; }

MeasurementFile read_trims(std::string_view text, const std::string& name, Input input)
{
    return read_measurements(text, name, TRIMS, input);
}

} // namespace

Format trims_format() { return {TRIMS, "trims", "TRIMS", ".txt", false, sniff_trims, read_trims, nullptr}; }

} // namespace remeter::formats
