// The legend lists L1.txt, L2.txt and L3.txt of the reference-data folder: each pairs small numeric
// codes with names. The title step turns a legend code of the source title into its name, and later
// maps the name back to the code of the list, registering names the list lacks under the next code.
#pragma once

#include <string>
#include <string_view>

#include "common/context.hpp"

namespace k5vx {

enum class LegendList { L1, L2, L3 };

// How one list is used by the title step.
struct LegendRules {
  const char* fileName;     // "L1.txt", ...
  int nameWidth;            // bytes of the left-aligned name field on a match; 0: the name as read
  bool keepCodeOnNoMatch;   // no record matches: the cell keeps its code (else it becomes `noMatch`)
  const char* noMatch;      // the cell when no record matches
  const char* missing;      // the cell when the list is missing or empty
  const char* blankCode;    // RegisterLegend's result when the list gives no code
};

const LegendRules& RulesOf(LegendList list);

// The list's path: the reference-data folder followed by the file name ("" without that folder).
std::string LegendPath(const ConversionContext& ctx, LegendList list);

// The lists are read one record per line (code, name; blank lines skipped) through the run's
// reference store, once per run.
//
// Replaces the code held in `cell` by the list's name for it: the first record whose code has the
// same numeric value wins ("03" and " 3 " match 3). L1 and L3
// names become left-aligned fields of 8 and 4 bytes; L2 names are taken as read. A missing or empty
// list (an empty list file is deleted) and a code without a record give the
// list's values for those cases.
void LookupLegendName(ConversionContext& ctx, LegendList list, std::string& cell);

// The code text of the list for `name` (compared with blanks removed on both sides). When the list
// lacks the name, the name is not blank and the largest code is below 99, a record with the next
// code is appended (in front of a final end mark 0x1A; all or nothing) and noted in
// ctx.result.legendAdditions. A name that cannot be registered (a full list, a name that would not
// read back as written) gives a warning naming the list and the name. Gives the list's blank code
// text when there is no code. A missing list reads as empty.
std::string RegisterLegend(ConversionContext& ctx, LegendList list, std::string_view name);

}  // namespace k5vx
