// The classification files: X11.txt (three-digit hierarchical codes of N11.TXT spelled out through
// l10.txt), X3.txt (two six-character codes of N3.TXT spelled out through L4.txt, with the remarks
// of N3_1.txt) and R13.txt (the six-character code of N13.TXT, through L4.txt).
#pragma once

#include <string>
#include <string_view>

#include "common/context.hpp"
#include "records/code_list.hpp"

namespace k5vx {

// The names of the three levels of a hierarchical code v (123 -> 100, 120, 123; 120 -> 100, 120;
// 45 -> 40, 45; 0 -> nothing), written back to back; a level without an entry gives nothing.
// Duplicate codes in the list: the last line wins.
std::string LookupLevelNames(const CodeList& l10, double v);

// A code field made exactly 6 characters: blanks appended, then cut.
std::string PadCode6(std::string_view field);

// The names of the three two-character parts of a six-character code (parts "01", "02", "  " look
// up 1 and 2), written back to back; a part whose code is 0 or has no entry gives nothing.
// Duplicate codes in the list: the last line wins.
std::string LookupPartNames(const CodeList& l4, std::string_view code6);

// N11.TXT -> X11.txt: line, depth, code "005", level names, field 4.
void ConvertX11(ConversionContext& ctx);

// N3.TXT (+ N3_1.txt) -> X3.txt: line, depth, code A, names A, code B, names B, remark. An empty
// N3_1.txt is deleted and every remark is empty; an N3_1.txt with fewer lines than N3.TXT has
// records raises DataError naming it and the record.
void ConvertX3(ConversionContext& ctx);

// N13.TXT -> R13.txt: line, depth, code, names. Field 4 is reset to empty for every record.
void ConvertR13(ConversionContext& ctx);

}  // namespace k5vx
