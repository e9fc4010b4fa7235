// The source-dataset stage: the steps of the run that work on the copied source files in the
// destination folder (ctx.DestDir, ending in "\") before the titles and records are converted.
#pragma once

#include <string>
#include <vector>

#include "common/context.hpp"
#include "common/platform.hpp"

namespace k5vx {

// What the source folder holds, hidden names left out, sorted by name.
struct SourceListing {
  std::vector<std::string> files;    // regular files (a link to one counts as the file): copied
  std::vector<std::string> skipped;  // named pipes, devices, sockets, dangling links: not copied
};

// Lists the source folder. Names are raw bytes and stay so. Two file names that differ only in
// letter case refuse the run (RefusalError naming both): they would be one file in the destination.
SourceListing ListSourceDataset(const Platform& platform, const std::string& sourcePath);
// The files of ListSourceDataset.
std::vector<std::string> ListSourceFiles(const Platform& platform, const std::string& sourcePath);

// Refuses the run (RefusalError naming the file) when a source file cannot be copied safely into
// `destPath`: the destination holds a folder under its name (in any spelling).
// Nothing is written.
void CheckCopyTargets(const Platform& platform, const std::vector<std::string>& names,
                      const std::string& destPath);

// Removes from ctx.DestDir every file named in ConversionFileNames (records/record_stage.hpp, in
// any spelling) that the
// source does not hold (`sourceNames`, matched without regard to case), so that a folder that
// holds an earlier conversion ends up as a fresh one would; warns listing what it removed and
// returns those names. Files the conversion neither reads nor writes are never touched.
std::vector<std::string> RemoveStaleFiles(ConversionContext& ctx, const std::vector<std::string>& sourceNames);

// The folder of the soil-name tables: components 1 to 4 of the source path, each followed by "\";
// a source path of fewer components stands for itself.
std::string SoilTablesFolder(const std::string& sourcePath);

// Copies every regular file of the source folder into ctx.DestDir under the same name, replacing
// files, after CheckCopyTargets and RemoveStaleFiles. Entries that are not regular files are
// skipped with a warning naming each.
void CopySourceFiles(ConversionContext& ctx, const std::string& sourcePath);

// A field of a file that a later stage reads again, written so that it reads back as written:
// quoted when it holds a comma. A double quote that no quoting can carry (any quote in a field that
// needs quotes, or a quote at the start of an unquoted field) becomes a blank of the same width,
// with a warning naming the file, the record and the field.
std::string ReadableField(ConversionContext& ctx, std::string_view text, const std::string& file, int record,
                          int field);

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

// A copy of a source file that took an intermediate name: `copy` ("N11.TXT") in the destination
// holds the source file `original` ("G90.TXT").
struct RenamedCopy {
  std::string copy;
  std::string original;
};

// The nine source files that take the intermediate names (D11.TXT -> N2.TXT, ...); returns those
// that were renamed.
std::vector<RenamedCopy> RenameTable(ConversionContext& ctx);

// Errors and warnings about a renamed copy name the source file as the user knows it, followed by
// the copy: "C:\ganban\B-1\G90.TXT (変換先の写し D:\OUT\N11.TXT)". `text` (a file name, or a
// warning that starts with one and ":") is returned changed when it names a copy of `renamed` in
// ctx.DestDir, else unchanged.
std::string NameAsTheUserKnowsIt(const ConversionContext& ctx, const std::string& sourcePath,
                                 const std::vector<RenamedCopy>& renamed, const std::string& text);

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
