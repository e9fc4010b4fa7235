/*
 * Writes the lines through Platform::WriteFile, and records the path only when that write did not
 * throw.
 */
#include "common/output.hpp"

#include <string>

namespace k5vx {

void CommitOutput(ConversionContext& ctx, std::string_view path, const LineWriter& lines) {
  ctx.platform.WriteFile(path, lines.bytes());
  ctx.NoteWritten(std::string(path));
}

}  // namespace k5vx
