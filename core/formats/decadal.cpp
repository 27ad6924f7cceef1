// DECADAL 0.01 mm and 0.001 mm: the readers of core/readers.cpp, entered in the registry.
#include "core/formats/formats.h"

#include "core/decadal_writer.h"

namespace remeter::formats {

namespace {

Sniff sniff_decadal(std::string_view, char guess) { return guess == DECADAL ? Sniff::sure : Sniff::no; }
Sniff sniff_decadal_thou(std::string_view, char guess) { return guess == DECADAL_THOU ? Sniff::sure : Sniff::no; }

MeasurementFile read_decadal(std::string_view text, const std::string& name, Input input)
{
    return read_measurements(text, name, DECADAL, input);
}
MeasurementFile read_decadal_thou(std::string_view text, const std::string& name, Input input)
{
    return read_measurements(text, name, DECADAL_THOU, input);
}

std::string write_decadal_hundredths(const std::vector<Series>& series) { return write_decadal(series, DECADAL); }
std::string write_decadal_thousandths(const std::vector<Series>& series) { return write_decadal(series, DECADAL_THOU); }

} // namespace

Format decadal_format()
{
    return {DECADAL, "decadal",     "DECADAL 0.01 mm", ".rwl .rw .raw",
            false,   sniff_decadal, read_decadal,      write_decadal_hundredths};
}

Format decadal_thou_format()
{
    return {DECADAL_THOU, "decadal-thou",     "DECADAL 0.001 mm", ".rwl .rw .raw",
            false,        sniff_decadal_thou, read_decadal_thou,  write_decadal_thousandths};
}

} // namespace remeter::formats
