// The geology dictionary of the reference-data folder: the active dictionary KISHITU.TXT, its
// supplement XKISHITU.TXT (ordered by code; codes below 4000 come first), the admixture list
// KONNYU.TXT, and the marker PATADD.txt beside the program.
//
// The dictionary is shared by every converter that uses the folder: a run reads it through its
// ReferenceStore (ctx.reference, env/reference_store.hpp), which holds the folder's lock, reads each
// file once and keeps an index of both files. Without a store, each call reads the files afresh
// (the caller then holds the lock itself).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/context.hpp"
#include "common/platform.hpp"

namespace k5vx {

inline constexpr size_t kKonnyuCapacity = 200;
// Codes given to new names lie in 1000..3999.
inline constexpr int kFirstNewCode = 1000;
inline constexpr int kCodeRangeEnd = 4000;

// The path of KONNYU.TXT in the reference-data folder `patdat` (ending in a separator).
std::string KonnyuTablePath(const std::string& patdat);
// True when KONNYU.TXT is present: a run is refused before anything is asked or written when not.
bool KonnyuTableExists(const Platform& platform, const std::string& patdat);

// Refills ctx.KonnyuTable from KONNYU.TXT in `patdat` (through ctx.reference when it holds that
// folder, so the file is read once for all runs of a batch): one record of six fields per line (code,
// name, and four fields that are not used). Blank lines are skipped. A record whose code is not a
// whole number in -32768..32767 is skipped with a warning; records beyond the capacity of 200 are
// ignored with a warning. A missing file raises ConversionError naming it.
void LoadKonnyuTable(ConversionContext& ctx, const std::string& patdat);

// The code of the first KonnyuTable entry whose name equals `name` exactly, as the rightmost four
// characters of "0000" followed by its digits; "0000" when none matches.
std::string FindKonnyuCode(const ConversionContext& ctx, std::string_view name);

// The dictionary code of a soil name (trimmed of blanks): the code of the first KISHITU.TXT record
// with that name; else the record of XKISHITU.TXT with that name, appended to KISHITU.TXT; else a
// new record under a new code, inserted into XKISHITU.TXT before its first code of 4000 or more and
// appended to KISHITU.TXT. The new code is one more than the largest code below 4000 in front of the
// insertion point (at least 1000); when KISHITU.TXT or XKISHITU.TXT already holds that code, the
// smallest free code above it. Both files get their records when the store commits (at the end of
// the run; appends in front of a final end mark 0x1A). `field6` fills field 6 of a new record. Every
// name added is recorded in ctx.result.dictionaryAdditions; the first of a run creates PATADD.txt
// beside the program when missing.
// Returns "" for a blank name (nothing is read or written). A full range below 4000 raises
// ConversionError naming XKISHITU.TXT.
std::string ResolveGeologyCode(ConversionContext& ctx, std::string_view name, int16_t field6);

// When PATADD.txt could not be made, the one warning that says so, with the number of names the
// run added to the dictionary; called once at the end of the run.
void WarnMarkerNotMade(ConversionContext& ctx);

}  // namespace k5vx
