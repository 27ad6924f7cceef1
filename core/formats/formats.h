// The formats of core/formats/, one function each; registry.cpp lists them.
#pragma once

#include "core/formats/format.h"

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

} // namespace remeter::formats
