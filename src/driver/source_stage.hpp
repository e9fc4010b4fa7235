// The source-dataset stage: the steps of the run that work on the copied source files in the
// destination folder (ctx.DestDir, ending in "\") before the titles and records are converted.
#pragma once

#include <string>
#include <vector>

#include "common/context.hpp"
#include "common/platform.hpp"

namespace k5vx {

// The regular files of the source folder, sorted by name, hidden names left out. Two names that
// differ only in letter case stop the run (DataError naming both): they would be one file in the
// destination.
std::vector<std::string> ListSourceFiles(const Platform& platform, const std::string& sourcePath);

// The folder of the soil-name tables: components 1 to 4 of the source path, each followed by "\";
// a source path of fewer components stands for itself.
std::string SoilTablesFolder(const std::string& sourcePath);

// Copies every file of the source folder into ctx.DestDir under the same name, replacing files.
void CopySourceFiles(ConversionContext& ctx, const std::string& sourcePath);

// The three destination components that the count file carries (components 3, 4, 5 of the
// destination path; "" where the path has none).
struct CountFileComponents {
  std::string third, fourth, fifth;
};
CountFileComponents DestinationComponents(const std::string& destPath);

struct CountFileValues {
  std::string fifth, sixth;
};
// Values 5 and 6 of ctx.DestDir's CNT.TXT (the probe leaves an empty file when it is missing); a
// fifth value above 20 becomes "2".
CountFileValues ReadCountFile(ConversionContext& ctx);
// Replaces CNT.TXT with its ten lines.
void WriteCountFile(ConversionContext& ctx, const CountFileComponents& components,
                    const CountFileValues& values);

// The nine source files that take the intermediate names (D11.TXT -> N2.TXT, ...).
void RenameTable(ConversionContext& ctx);

// The test records of N7.TXT with fixed widths and the target's test codes.
void RewriteN7(ConversionContext& ctx);
// The new third field of an N7.TXT line for its two-byte test code `o3`.
std::string TranslateTestCode(const std::string& o3);

// G31.TXT to G35.TXT in the three-field form get a running number and fixed widths.
void RenumberG3Files(ConversionContext& ctx);

// The records of N4.TXT with fixed widths.
void RewriteN4(ConversionContext& ctx);

// Rebuilds D10B.TXT in `folder` from D10A.TXT (upper layers) and G10.TXT (rock layers).
void MergeLayerFiles(ConversionContext& ctx, const std::string& folder);

}  // namespace k5vx
