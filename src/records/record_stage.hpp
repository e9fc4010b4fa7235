// The record conversion stage: turns the intermediate files in ctx.DestDir, one family after the
// other in a fixed order, into the record files of the target product.
#pragma once

#include <string>
#include <vector>

#include "common/context.hpp"

namespace k5vx {

// Runs the families in their binding order. Expects the soil-name tables and KonnyuTable loaded,
// the run's ReferenceStore in ctx.reference (X1.txt may extend the geology dictionary), and
// ctx.IniPatdatPath read from Patdat.ini.
void ConvertRecordFiles(ConversionContext& ctx);

// Every name the conversion reads or writes in the destination folder: the source-dataset files as
// the steps read them, the intermediate files and the outputs, of the families below and of the
// steps before them. A destination that holds an earlier conversion is cleared of these names
// (those the source does not hold) before the copy.
const std::vector<std::string>& ConversionFileNames();

}  // namespace k5vx
