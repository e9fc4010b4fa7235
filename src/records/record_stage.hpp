// The record conversion stage: turns the intermediate files in ctx.DestDir, one family after the
// other in a fixed order, into the record files of the target product.
#pragma once

#include "common/context.hpp"

namespace k5vx {

// Runs the families in their binding order. Expects the soil-name tables and KonnyuTable loaded,
// the run's ReferenceStore in ctx.reference (X1.txt may extend the geology dictionary), and
// ctx.IniPatdatPath read from Patdat.ini.
void ConvertRecordFiles(ConversionContext& ctx);

}  // namespace k5vx
