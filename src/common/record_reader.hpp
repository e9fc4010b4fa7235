// The shared record reader: one record file open at a time (channel 3), records read field by field
// into ctx.Fld, the end of data reported as -999 in ctx.RecPos[slot].
#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.hpp"

namespace k5vx {

// Opens a record file. emptyFlag = 1 when the file is missing or 0 bytes long (a 0-byte file that
// was opened is deleted; a missing file is not created); 0 when it is open and holds data.
// A file that exists but cannot be read raises FileError; invalid CP932 raises DataError.
void OpenRecordFile(ConversionContext& ctx, std::string_view path, int16_t& emptyFlag);

// Reads `count` fields (1..100) into Fld[1..count] and sets RecPos[slot] to the record's 1-based
// position; at end of data sets RecPos[slot] = -999 and reads nothing. A record cut short by the end
// of data gets empty remaining fields. On a closed channel RecPos[slot] = -999. A slot outside
// 0..20 is left unchanged.
void ReadRecord(ConversionContext& ctx, int count, int slot);

// Closes channel 3; nothing happens when it is not open.
void CloseRecordFile(ConversionContext& ctx);

}  // namespace k5vx
