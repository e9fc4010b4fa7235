// Steps 1 and 2 of the record stage: the layer name files X1.txt (soil or rock name of every layer
// with its geology-dictionary code) and X4.txt (the name of every interval's SourceNameTable entry
// with its KonnyuTable code).
#pragma once

#include "common/context.hpp"

namespace k5vx {

// D10B.TXT (20-field layer records) -> X1.txt: prefix, dictionary code, ",", layer name. X1.txt is
// always written, empty when D10B.TXT holds no record. A layer whose name is blank gets an empty
// code column. May extend the geology dictionary (through the run's ReferenceStore, ctx.reference).
void ConvertX1(ConversionContext& ctx);

// N4.TXT (4 fields) -> X4.txt: prefix, seven blanks, ",", KonnyuTable code, ",", name. An empty name
// gets "0000" without a lookup. No X4.txt when N4.TXT is empty or missing.
void ConvertX4(ConversionContext& ctx);

}  // namespace k5vx
