// Writing a finished output file: the collected lines go to disk in one atomic step (a failure
// never leaves a file that looks finished) and the file is recorded in the run's result.
#pragma once

#include <string_view>

#include "common/context.hpp"
#include "common/textfile.hpp"

namespace k5vx {

void CommitOutput(ConversionContext& ctx, std::string_view path, const LineWriter& lines);

}  // namespace k5vx
