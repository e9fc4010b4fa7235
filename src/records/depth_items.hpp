// The depth item table X6.txt: the records of D40.txt and G40.txt, merged by depth, each with the
// items it has, translated through L9.txt / L22.txt into the target item list L100.txt and laid out
// in up to 20 item columns shared by all lines.
#pragma once

#include <vector>

#include "common/context.hpp"

namespace k5vx {

// Writes X6.txt in DestDir. Deletes D40.txt / G40.txt when empty; does nothing more when both are
// empty. When Patdat.ini gives no usable folder (ctx.IniPatdatPath empty), or records need L9.txt
// and L22.txt and the folder lacks one, the inputs stay, no X6.txt is written, and a warning names
// X6.txt and the reason. Missing code lists of PatdatPath (L100.txt, L23.txt) stop the run with a
// FileError naming them.
void ConvertX6(ConversionContext& ctx);

// Sorts `depths` ascending in place and returns the distinct values (exact equality) in ascending
// order.
std::vector<float> SortDistinctDepths(std::vector<float>& depths);

}  // namespace k5vx
