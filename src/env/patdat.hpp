// Finding the reference-data folder PATDAT and reading the settings file Patdat.ini.
#pragma once

#include <string>

#include "common/platform.hpp"
#include "common/ui.hpp"

namespace k5vx {

// The reference-data folder, ending in a separator, or "" when none is found. `explicitFolder`
// (from --patdat or K5VX_PATDAT; "" for none) is taken before any search and must hold a non-empty
// kishitu.txt (else ConversionError). Then beside the program, then the drive walk.
std::string FindPatdatFolder(Platform& platform, UserInterface& ui, const std::string& explicitFolder);

// The folder named on line 2 of Patdat.ini in the system folder, ending in a separator, or "".
std::string ReadPatdatIni(Platform& platform);

}  // namespace k5vx
