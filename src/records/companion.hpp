// A companion file of a record file (N3_1.txt beside N3.TXT, G41A.txt and G41B.txt beside
// G41.TXT): one line per record, read alongside the record loop. A companion without data is
// deleted and supplies nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/context.hpp"
#include "common/textfile.hpp"

namespace k5vx {

class Companion {
 public:
  // The companion DestDir + `name` of `recordFile`; `operation` names the step in errors.
  Companion(ConversionContext& ctx, std::string name, std::string recordFile, std::string operation);

  bool HasData() const { return reader_.has_value(); }

  // The `count` fields of the companion's line for record `recordNumber` (1-based), as elements
  // 1..count (element 0 unused). A companion with fewer lines than the record file has records
  // stops the run (DataError naming the companion and the record).
  std::vector<std::string> Read(int count, int recordNumber);

 private:
  std::string path_;
  std::string name_;
  std::string recordFile_;
  std::string operation_;
  std::optional<TextReader> reader_;
};

}  // namespace k5vx
