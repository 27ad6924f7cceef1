// The formats of core/formats/, one function each; registry.cpp lists them.
#pragma once

#include "core/formats/format.h"

#include <memory>
#include <string_view>

namespace remeter::formats {

Format trims_format(); // trims.cpp
Format decadal_format(); // decadal.cpp
Format decadal_thou_format(); // decadal.cpp
Format heidelberg_format(); // heidelberg.cpp
Format tridas_format(); // tridas.cpp
Format compact_format(); // compact.cpp
Format catras_format(); // catras.cpp
Format besancon_format(); // besancon.cpp
Format sheffield_format(); // sheffield.cpp
Format csv_format(); // csv.cpp

// The readers of the formats told apart by guess_format() (core/readers.h), which it and
// read_measurements() call.

// One look at every line of a DECADAL text: its header lines, its layout and how each
// of its series ends. Telling a text's format takes this look and reading the text
// needs it, so the look made to tell the format is kept for the reading. It holds views
// into the text, which must outlive it.
struct DecadalPlan;
class DecadalLook {
public:
    explicit DecadalLook(std::string_view text);
    ~DecadalLook();
    DecadalLook(const DecadalLook&) = delete;
    DecadalLook& operator=(const DecadalLook&) = delete;

    // How the series end: +1 all with 999, -1 all with -9999, 0 otherwise.
    int ends() const;
    // Whether this is a look at `text`: the same bytes in the same place.
    bool of(std::string_view text) const { return text.data() == text_.data() && text.size() == text_.size(); }

private:
    friend MeasurementFile read_decadal_text(const DecadalLook& look, const std::string& name, FormatCode format,
                                             Input input);
    std::string_view text_;
    std::unique_ptr<DecadalPlan> plan_;
};

// The DECADAL text `look` was taken of, in `format`.
MeasurementFile read_decadal_text(const DecadalLook& look, const std::string& name, FormatCode format, Input input);
MeasurementFile read_trims_text(std::string_view text, const std::string& name, Input input);
// One width to a line after an operator line and a date line, ending with 999.
bool looks_like_trims(std::string_view text);

} // namespace remeter::formats
