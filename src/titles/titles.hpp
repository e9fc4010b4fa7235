// The title step: the source titles TITL1.TXT and TITL2.TXT in the destination folder become the
// target titles titl01.txt (23 lines) and titl02.txt (41 lines), with the three legend codes of the
// title translated through the legend lists of the reference-data folder.
#pragma once

#include "common/context.hpp"

namespace k5vx {

// Reads TITL1.TXT and TITL2.TXT from ctx.DestDir (a missing one is left behind there as an empty
// file and reads as empty) and writes titl01.txt and titl02.txt there. May append one record to each
// legend list (noted in ctx.result.legendAdditions). A failure to write an output raises FileError.
void ConvertTitles(ConversionContext& ctx);

}  // namespace k5vx
