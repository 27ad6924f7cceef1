// The one fixed-width font of every view that shows a report or a table as text.
#pragma once

#include <QFont>

namespace remeter::ui {

// A font whose characters all have the same advance, so that a report's columns line
// up: the desktop's fixed font when the font database calls it fixed pitch and it
// measures so, else DejaVu Sans Mono (which the program's packages bring), else any
// installed family that passes both checks. A desktop's "monospace" can be a family
// that is neither (a fallback font, or one with some wide glyphs), which is why the
// choice is measured rather than taken from the desktop.
QFont fixed_width_font();

// Whether the font database calls the font's family fixed pitch and the characters a
// report uses ('i', 'M', digits, space, point and minus) all have one advance.
bool is_fixed_width(const QFont& font);

} // namespace remeter::ui
