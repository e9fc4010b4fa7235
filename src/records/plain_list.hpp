// The lists of the reference data and the Patdat.ini folder (the code lists of records/code_list.hpp,
// L9.txt, L22.txt, L8.txt, L100.txt, L23.txt): read to their end with the delimited-field reader, a
// fixed number of fields per entry.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.hpp"

namespace k5vx {

// The entries of one list in file order; element i - 1 of an entry is its field i.
using PlainList = std::vector<std::vector<std::string>>;

// Reads `folder` + `name` with `fieldsPerEntry` fields per entry; a list of the reference-data
// folder through the run's store (ctx.reference), read and parsed once per run or batch. A missing
// list stops the run with
// a FileError for `operation` naming it (and `folderName`, when given, as the folder it lacks in).
PlainList ReadPlainList(ConversionContext& ctx, const std::string& folder, std::string_view name,
                        int fieldsPerEntry, std::string_view operation, std::string_view folderName = {});

// Whether a step that writes `output` from the lists `lists` of the Patdat.ini folder can do its
// work: the folder is set (ctx.IniPatdatPath) and holds every list. When not, the step writes
// nothing and this warns, naming the file not written and why (ctx.IniPatdatProblem, or the list
// the folder lacks). Called only by a step that has data to convert.
bool IniListsReady(ConversionContext& ctx, std::string_view output,
                   std::initializer_list<std::string_view> lists);

// Keeps the first `capacity` entries of list `name`; the entries beyond are dropped with a warning.
void KeepFirstEntries(ConversionContext& ctx, PlainList& list, size_t capacity, std::string_view name);

}  // namespace k5vx
