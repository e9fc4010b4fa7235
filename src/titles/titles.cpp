#include "titles/titles.hpp"

#include <array>
#include <string>
#include <vector>

#include "common/numeric.hpp"
#include "common/output.hpp"
#include "common/text.hpp"
#include "common/textfile.hpp"
#include "titles/legend.hpp"

namespace k5vx {

namespace {

// The title table: rows 0 to 121, columns 0 to 6. Source lines go into cells, output lines are taken
// from cells; cells this step never fills give the empty lines of the target layout.
class TitleTable {
 public:
  std::string& operator()(int row, int column) { return cells_.at(row).at(column); }

 private:
  std::array<std::array<std::string, 7>, 122> cells_{};
};

enum class Treatment {
  Copied,       // the line as read
  Appended,     // behind the cell's text: a title the source splits over two lines, joined
  RightAligned  // the line without blanks, right-aligned in `width` characters
};

struct LineMapping {
  int line;  // 1-based line of the title file
  int row;
  int column;
  Treatment treatment;
  int width = 0;
};

using enum Treatment;

// TITL1.TXT: lines 8, 27 and 28 are not used. Lines 9 to 14 are two dates (year, month, day);
// line 21 goes to row 22 and line 22 to row 21.
constexpr LineMapping kTitle1Map[] = {
    {1, 0, 0, Copied},        {2, 0, 0, Appended},      {3, 1, 0, Copied},
    {4, 2, 0, Copied},        {5, 12, 0, Copied},       {6, 3, 0, Copied},
    {7, 3, 0, Appended},      {9, 4, 0, RightAligned, 4}, {10, 4, 1, RightAligned, 2},
    {11, 4, 2, RightAligned, 2}, {12, 4, 3, RightAligned, 4}, {13, 4, 4, RightAligned, 2},
    {14, 4, 5, RightAligned, 2}, {15, 13, 0, Copied},  {16, 13, 1, Copied},
    {17, 14, 0, Copied},      {18, 14, 1, Copied},      {19, 9, 0, Copied},
    {20, 10, 0, Copied},      {21, 22, 0, Copied},      {22, 21, 0, Copied},
    {23, 15, 0, Copied},      {24, 16, 0, Copied},      {25, 17, 0, Copied},
    {26, 18, 0, Copied},
};
constexpr int kTitle1Lines = 28;

// TITL2.TXT: lines 5 to 10 are two positions (degrees, minutes, seconds).
constexpr LineMapping kTitle2Map[] = {
    {1, 5, 0, Copied},           {2, 5, 0, Appended},         {3, 6, 0, Copied},
    {4, 7, 0, Copied},           {5, 19, 0, RightAligned, 3}, {6, 19, 1, RightAligned, 2},
    {7, 19, 2, RightAligned, 5}, {8, 20, 0, RightAligned, 3}, {9, 20, 1, RightAligned, 2},
    {10, 20, 2, RightAligned, 5}, {11, 23, 0, Copied},        {12, 24, 0, Copied},
    {13, 25, 0, Copied},         {14, 26, 0, Copied},         {15, 8, 0, Copied},
};
constexpr int kTitle2Lines = 15;

// The cells of titl01.txt, line by line. Row 11 is never filled: line 23 is always empty.
constexpr std::array<std::array<int, 2>, 23> kTitl01Cells = {{
    {0, 0}, {2, 0}, {1, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {3, 0}, {19, 0}, {19, 1},
    {19, 2}, {20, 0}, {20, 1}, {20, 2}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0},
}};

// The first `count` lines of a title file, trailing blanks removed; lines the file lacks are empty.
// Probing the size leaves a missing title file behind as an empty file. Only the first lines are
// used, so reading stops there whatever the length of the file.
std::vector<std::string> ReadTitleFile(ConversionContext& ctx, const std::string& path, int count) {
  std::vector<std::string> lines(count);
  if (ctx.platform.ProbeLength(path) == 0) return lines;
  std::string bytes = ctx.platform.ReadFile(path);
  // An end-of-file mark closes the text; it is no part of the last line.
  if (!bytes.empty() && bytes.back() == '\x1A') bytes.pop_back();
  TextReader r(std::move(bytes), path);
  for (int n = 0; n < count && !r.AtEnd(); ++n) lines[n] = TrimTrailing(r.ReadLine());
  return lines;
}

void MapLines(TitleTable& table, const std::vector<std::string>& lines, const LineMapping* begin,
              const LineMapping* end) {
  for (const LineMapping* m = begin; m != end; ++m) {
    const std::string& line = lines.at(m->line - 1);
    std::string& cell = table(m->row, m->column);
    switch (m->treatment) {
      case Copied: cell = line; break;
      case Appended: cell = TrimTrailing(cell) + TrimLeading(line); break;
      case RightAligned: cell = RightAlign(TrimBlanks(line), m->width); break;
    }
  }
}

void WriteLines(ConversionContext& ctx, const std::string& path, const std::vector<std::string>& lines) {
  LineWriter w(path);
  for (const std::string& line : lines) w.Line(line);
  CommitOutput(ctx, path, w);
}

}  // namespace

void ConvertTitles(ConversionContext& ctx) {
  TitleTable table;

  std::vector<std::string> title1 = ReadTitleFile(ctx, ctx.DestDir + "TITL1.TXT", kTitle1Lines);
  MapLines(table, title1, std::begin(kTitle1Map), std::end(kTitle1Map));
  std::vector<std::string> title2 = ReadTitleFile(ctx, ctx.DestDir + "TITL2.TXT", kTitle2Lines);
  MapLines(table, title2, std::begin(kTitle2Map), std::end(kTitle2Map));

  // Every lookup runs before any registration.
  LookupLegendName(ctx, LegendList::L1, table(13, 0));
  LookupLegendName(ctx, LegendList::L2, table(18, 0));
  LookupLegendName(ctx, LegendList::L3, table(14, 0));

  std::vector<std::string> out1;
  for (const auto& [row, column] : kTitl01Cells) out1.push_back(table(row, column));
  WriteLines(ctx, ctx.DestDir + "titl01.txt", out1);

  // titl02.txt, lines 1 to 41 (index 0 unused). Each legend code is registered from the name just
  // placed on the line below it.
  std::vector<std::string> out2(42);
  out2[1] = table(12, 0);
  for (int i = 0; i < 6; ++i) out2[2 + i] = table(29, i);
  out2[8] = table(28, 0);
  for (int i = 0; i < 3; ++i) out2[9 + i] = table(110, i);
  for (int i = 0; i < 3; ++i) out2[12 + i] = table(111, i);
  out2[15] = table(21, 0);
  out2[16] = table(22, 0);
  out2[18] = table(13, 0);
  out2[17] = RegisterLegend(ctx, LegendList::L1, out2[18]);
  out2[19] = table(13, 1);
  out2[20] = table(23, 0);
  out2[22] = table(14, 0);
  out2[21] = RegisterLegend(ctx, LegendList::L3, out2[22]);
  out2[23] = table(14, 1);
  out2[24] = table(30, 0);
  for (int i = 0; i < 3; ++i) out2[25 + i] = table(24 + i, 0);
  for (int i = 0; i < 3; ++i) out2[28 + i] = table(15 + i, 0);
  out2[32] = table(18, 0);
  out2[31] = RegisterLegend(ctx, LegendList::L2, out2[32]);
  out2[33] = table(27, 0);
  for (int i = 0; i < 6; ++i) out2[34 + i] = table(74 + i, 0);
  // Line 40: the grid square code of the position in rows 110 and 111 behind the prefix of row 119.
  if (TrimBlanks(table(119, 0)).empty()) table(119, 0) = "   ";
  table(118, 0) = table(119, 0) + MeshCode(NumValF(table(110, 0)), NumValF(table(110, 1)),
                                           NumValF(table(110, 2)), NumValF(table(111, 0)),
                                           NumValF(table(111, 1)), NumValF(table(111, 2)));
  out2[40] = table(118, 0);
  out2[41] = table(120, 0);
  out2.erase(out2.begin());
  WriteLines(ctx, ctx.DestDir + "titl02.txt", out2);
}

}  // namespace k5vx
