// Depth-keyed text files: records of (number, depth, text), where a record with a blank depth
// continues the text of the record before it, become one numbered line per depth.
#pragma once

#include <string_view>

#include "common/context.hpp"

namespace k5vx {

// Reads DestDir + baseName + ".TXT" and writes DestDir + baseName + ".TMP":
//   RightAlign(entry number, 3) "," FormatFixed2(7, depth) "," '"' text '"'
// A missing or empty input writes nothing (an older output stays as it was). The first record
// always starts entry 1; a blank or non-numeric depth there counts as 0. An input of blank lines
// only gives an empty output.
void RewriteDepthTexts(ConversionContext& ctx, std::string_view baseName);

}  // namespace k5vx
