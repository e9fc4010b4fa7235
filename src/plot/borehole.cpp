/*
 * Reads one destination folder into a Borehole: titles from titl01.txt and titl02.txt, layers from
 * X1.txt and penetration tests from X5.txt. ReadLines loads each file up to a line cap and drops
 * blank lines at the end. SplitFields cuts a record into columns, and ParseDepth turns the depth
 * and count texts into numbers. Records that cannot be drawn are skipped, and records that look
 * odd are kept; both add a warning that Where prefixes with the file and 1-based line. X1.txt
 * records must be read in file order, because each layer's top is the bottom of the previous kept
 * layer.
 */
#include "plot/borehole.hpp"

#include <charconv>
#include <cmath>

#include "common/text.hpp"
#include "common/textfile.hpp"

namespace k5vx::plot {

namespace {

// The operation named in every NothingToDraw this file throws.
constexpr const char* kOperation = "柱状図の作成";

// The lines of a text file of the folder; nothing when it is missing or empty.
std::vector<std::string> ReadLines(const Platform& platform, const std::string& path, size_t maxLines) {
  std::vector<std::string> lines;
  // A length of zero or less gives an empty list without opening the file, so a missing title file
  // simply leaves its titles "".
  if (platform.LengthIfExists(path) <= 0) return lines;
  TextReader reader(platform.ReadFile(path), path);
  while (!reader.Exhausted() && lines.size() < maxLines) lines.push_back(reader.ReadLine());
  // Blank lines at the end (and a final end-of-file mark) carry no record.
  while (!lines.empty() && TrimBlanks(lines.back()).find_first_not_of("\x1a") == std::string::npos)
    lines.pop_back();
  return lines;
}

// Line numbers are 1-based and the result is trimmed. Line(titl02, 29) on a file with 20 kept
// lines gives "".
std::string Line(const std::vector<std::string>& lines, size_t number) {
  return number >= 1 && number <= lines.size() ? TrimBlanks(lines[number - 1]) : std::string();
}

// Splits at the first `count - 1` commas: the last piece keeps any further commas.
std::vector<std::string> SplitFields(const std::string& line, size_t count) {
  // SplitFields("1,2.5,A,砂,礫", 4) gives "1", "2.5", "A" and "砂,礫". A line with fewer commas gives
  // fewer pieces, so callers check the size.
  std::vector<std::string> fields;
  size_t start = 0;
  // This stops once count - 1 pieces are cut, so the rest of the line, commas included, becomes
  // the last piece.
  while (fields.size() + 1 < count) {
    const size_t comma = line.find(',', start);
    if (comma == std::string::npos) break;
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

// Where("X1.txt", 3) gives "X1.txt 3 行目: ", the prefix of each warning.
std::string Where(const char* file, int line) { return std::string(file) + " " + std::to_string(line) + " 行目: "; }

}  // namespace

std::optional<double> ParseDepth(std::string_view text) {
  // std::from_chars accepts no leading or trailing blanks, so they are trimmed first.
  const std::string trimmed = TrimBlanks(text);
  if (trimmed.empty()) return std::nullopt;
  const char* first = trimmed.data();
  const char* last = first + trimmed.size();
  // Only one plus sign is skipped. "+-1" then fails, because the minus is read as a sign and
  // nothing follows it.
  if (*first == '+') ++first;  // from_chars takes no plus sign
  double value = 0;
  // The fixed format takes no exponent, so "1e3" stops at 'e' and the end check rejects it.
  // Infinities and NaN are parsed but rejected by the isfinite check.
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

Borehole ReadBorehole(const Platform& platform, std::string_view folder) {
  const std::string dir(folder);
  // The folder check comes before any file is read.
  if (!platform.IsDirectory(dir)) throw NothingToDraw(kOperation, dir, "フォルダがありません。");

  Borehole b;
  const std::vector<std::string> titl01 = ReadLines(platform, Platform::Join(dir, "titl01.txt"), 23);
  const std::vector<std::string> titl02 = ReadLines(platform, Platform::Join(dir, "titl02.txt"), 41);
  b.titles.project = Line(titl01, 1);
  b.titles.site = Line(titl01, 2);
  b.titles.borehole = Line(titl02, 1);
  b.titles.elevation = Line(titl02, 29);
  b.titles.totalDepth = Line(titl02, 30);
  // totalDepth stays empty when the text is not a number or not above zero. The raw text is still
  // shown in the header.
  if (auto total = ParseDepth(b.titles.totalDepth); total && *total > 0) b.totalDepth = total;

  // Layers: each record's depth is the layer's lower boundary; the layer starts where the one
  // above it ended.
  const std::string x1 = Platform::Join(dir, "X1.txt");
  const std::vector<std::string> x1Lines = ReadLines(platform, x1, 100000);
  // The first kept layer starts at 0, the surface.
  double above = 0;
  for (size_t i = 0; i < x1Lines.size(); ++i) {
    // lineNo follows the file index, so skipped blank lines still count toward the reported line
    // numbers.
    const int lineNo = static_cast<int>(i) + 1;
    if (TrimBlanks(x1Lines[i]).empty()) continue;
    // Four pieces keep a name that contains commas whole in f[3]. f[0] is not used.
    const std::vector<std::string> f = SplitFields(x1Lines[i], 4);
    if (f.size() < 4) {
      b.warnings.push_back(Where("X1.txt", lineNo) + "列が足りません。この行は描きません。");
      continue;
    }
    Layer layer;
    layer.line = lineNo;
    layer.depthText = TrimBlanks(f[1]);
    layer.code = TrimBlanks(f[2]);
    layer.name = TrimBlanks(f[3]);
    const std::optional<double> depth = ParseDepth(layer.depthText);
    if (!depth) {
      b.warnings.push_back(Where("X1.txt", lineNo) + "深度「" + layer.depthText + "」は数値ではありません。この層は描きません。");
      continue;
    }
    // above moves only for kept layers, so a skipped record does not shift a boundary. Depths 2,
    // "x" and 5 give layers 0–2 and 2–5.
    layer.top = above;
    layer.bottom = *depth;
    // Negative or upward depths are kept and only warned about. The drawing orders each layer's
    // top and bottom itself.
    if (layer.bottom < 0)
      b.warnings.push_back(Where("X1.txt", lineNo) + "深度 " + layer.depthText + " m が負です。");
    if (layer.bottom < layer.top)
      b.warnings.push_back(Where("X1.txt", lineNo) + "深度 " + layer.depthText + " m が上の層の下端より浅くなっています。");
    else if (layer.bottom == layer.top)
      b.warnings.push_back(Where("X1.txt", lineNo) + "深度 " + layer.depthText + " m: 層厚が 0 です。");
    if (layer.name.empty()) b.warnings.push_back(Where("X1.txt", lineNo) + "地層名が空です。");
    // above follows the record even when it went upward, so the next layer starts from this
    // shallower depth.
    above = layer.bottom;
    b.layers.push_back(std::move(layer));
  }
  // This also covers a missing or empty X1.txt, which reads as no lines.
  if (b.layers.empty()) throw NothingToDraw(kOperation, x1, "地層がありません。");

  // Penetration tests: depth, blows, converted count, penetration.
  const std::string x5 = Platform::Join(dir, "X5.txt");
  const std::vector<std::string> x5Lines = ReadLines(platform, x5, 100000);
  // The flag is set when the file has any lines, even if no record survives. The N axis is then
  // still drawn.
  b.hasPenetrationFile = !x5Lines.empty();
  for (size_t i = 0; i < x5Lines.size(); ++i) {
    const int lineNo = static_cast<int>(i) + 1;
    if (TrimBlanks(x5Lines[i]).empty()) continue;
    // Only the first five pieces are used. The eleven-piece split just stops the last used column
    // from swallowing later ones.
    const std::vector<std::string> f = SplitFields(x5Lines[i], 11);
    if (f.size() < 5) {
      b.warnings.push_back(Where("X5.txt", lineNo) + "列が足りません。この行は描きません。");
      continue;
    }
    NValue n;
    n.line = lineNo;
    n.depthText = TrimBlanks(f[1]);
    n.blowsText = TrimBlanks(f[2]);
    n.countText = TrimBlanks(f[3]);
    n.penetrationText = TrimBlanks(f[4]);
    const std::optional<double> depth = ParseDepth(n.depthText);
    // The N-value follows the same number rules as a depth.
    const std::optional<double> count = ParseDepth(n.countText);
    if (!depth) {
      b.warnings.push_back(Where("X5.txt", lineNo) + "深度「" + n.depthText + "」は数値ではありません。この値は描きません。");
      continue;
    }
    if (!count) {
      b.warnings.push_back(Where("X5.txt", lineNo) + "N値「" + n.countText + "」は数値ではありません。この値は描きません。");
      continue;
    }
    n.depth = *depth;
    n.count = *count;
    if (n.depth < 0) b.warnings.push_back(Where("X5.txt", lineNo) + "深度 " + n.depthText + " m が負です。");
    // The comparison is with the last kept test. A shallower test is kept, and the N-value line
    // then runs back upward.
    if (!b.nValues.empty() && n.depth < b.nValues.back().depth)
      b.warnings.push_back(Where("X5.txt", lineNo) + "深度 " + n.depthText + " m が前の試験より浅くなっています。");
    if (n.count < 0) b.warnings.push_back(Where("X5.txt", lineNo) + "N値 " + n.countText + " が負です。");
    b.nValues.push_back(std::move(n));
  }
  return b;
}

}  // namespace k5vx::plot
