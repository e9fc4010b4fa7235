// The test record file X7.txt: every test record of N7.txt with its interval, and per test kind
// (at most 10 kinds, from L8.txt in the Patdat.ini folder, ordered by code) a pair of code, name
// and value columns.
#pragma once

#include <string>

#include "common/context.hpp"

namespace k5vx {

// Writes X7.txt in DestDir. An empty N7.txt is deleted and nothing is written. When Patdat.ini
// gives no usable folder (ctx.IniPatdatPath empty), or records need L8.txt and the folder lacks it,
// nothing is written either and a warning names X7.txt and the reason.
void ConvertX7(ConversionContext& ctx);

// Column 8 of X7.txt: (bottom - top) * 100 computed in single precision and truncated toward zero,
// as decimal digits (minus sign when negative); three blanks when the bottom depth is 0.
std::string IntervalLengthColumn(float top, float bottom);

}  // namespace k5vx
