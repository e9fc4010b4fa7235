#include "common/text.hpp"


#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/errors.hpp"

namespace k5vx {

namespace {

constexpr const char* kCodecOperation = "文字コードの変換";

// ---- tables ----------------------------------------------------------------------------------

// kCp932DecodeSingle[256]: the code point of a single byte; kLeadMark for the first byte of a pair,
// kInvalidMark for a byte that is no character. kCp932DecodePairs[60 * 189]: the code point of a
// lead byte (0x81..0x9F, 0xE0..0xFC, in that order) and a trail byte (0x40..0xFC); 0 for none.
// kCp932EncodePageIndex[256] / kCp932EncodePages: code point -> one byte (< 0x100) or lead << 8 |
// trail; 0 for none (the characters below U+0080 are themselves and never looked up).
#include "cp932_tables.inc"

constexpr uint16_t kInvalidMark = 0xFFFF;
constexpr uint16_t kLeadMark = 0xFFFE;
constexpr unsigned kTrailFirst = 0x40;
constexpr unsigned kTrailLast = 0xFC;
constexpr unsigned kTrailCount = kTrailLast - kTrailFirst + 1;
// The tag characters: the C library's converter writes nothing for them, and neither do we.
constexpr uint32_t kDroppedFirst = 0xE0000;
constexpr uint32_t kDroppedLast = 0xE007F;

constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

constexpr unsigned LeadIndex(unsigned char b) { return b <= 0x9F ? b - 0x81u : b - 0xE0u + 0x1Fu; }

// One bit for each lead << 8 | trail, set when the pair is a character: a pair is checked with one
// load from 8 KB instead of a range test and a load from the 22 KB decoding table.
struct PairBits {
  uint64_t words[1024];
};

constexpr PairBits MakePairBits() {
  PairBits bits{};
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = kTrailFirst; trail <= kTrailLast; ++trail) {
      if (kCp932DecodePairs[LeadIndex(static_cast<unsigned char>(lead)) * kTrailCount + (trail - kTrailFirst)] == 0) continue;
      const unsigned index = lead << 8 | trail;
      bits.words[index >> 6] |= uint64_t{1} << (index & 63);
    }
  }
  return bits;
}

constexpr PairBits kPairBits = MakePairBits();

bool IsCharacterPair(unsigned char lead, unsigned char trail) {
  const unsigned index = static_cast<unsigned>(lead) << 8 | trail;
  return (kPairBits.words[index >> 6] >> (index & 63)) & 1;
}

// The CP932 coding of a code point of the basic plane at or above U+0080; 0 when it has none.
uint16_t EncodeTable(uint32_t cp) {
  return kCp932EncodePages[static_cast<size_t>(kCp932EncodePageIndex[cp >> 8]) * 256 + (cp & 0xFF)];
}

bool AllAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

std::string HexBytes(std::string_view bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    std::snprintf(buf, sizeof buf, "%02X", c);
    out += buf;
  }
  return out;
}

}  // namespace

int64_t LineOf(std::string_view bytes, size_t offset) {
  int64_t line = 1;
  for (size_t i = 0; i < offset && i < bytes.size(); ++i) {
    if (bytes[i] == '\n') ++line;
    else if (bytes[i] == '\r' && !(i + 1 < bytes.size() && bytes[i + 1] == '\n')) ++line;
  }
  return line;
}

namespace {

[[noreturn]] void ThrowDecodeError(std::string_view bytes, size_t offset, std::string_view fileLabel) {
  size_t count = 1;
  if (IsLeadByte(static_cast<unsigned char>(bytes[offset])) && offset + 1 < bytes.size()) count = 2;
  throw DataError(kCodecOperation, std::string(fileLabel),
                  "CP932 の文字として読めないバイトがあります（" + std::to_string(LineOf(bytes, offset)) +
                      " 行目、バイト位置 " + std::to_string(offset) + "（先頭 = 0）、バイト " +
                      HexBytes(bytes.substr(offset, count)) + "）。");
}

// Length of the UTF-8 sequence starting with `b` (1 for stray bytes).
size_t Utf8Length(unsigned char b) {
  if (b < 0xC0) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  return 4;
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Code point of the UTF-8 sequence at `pos`, or -1 when it is not well formed.
long CodePointAt(std::string_view s, size_t pos) {
  const unsigned char b = static_cast<unsigned char>(s[pos]);
  const size_t n = Utf8Length(b);
  if (n == 1) return b < 0x80 ? b : -1;
  if (pos + n > s.size()) return -1;
  long cp = b & (0xFF >> (n + 1));
  for (size_t k = 1; k < n; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[pos + k]);
    if (!IsContinuation(c)) return -1;
    cp = (cp << 6) | (c & 0x3F);
  }
  return cp;
}

[[noreturn]] void ThrowEncodeError(std::string_view utf8, size_t offset, std::string_view fileLabel) {
  const long cp = CodePointAt(utf8, offset);
  std::string reason;
  if (cp < 0) {
    reason = "UTF-8 として正しくないバイト列があります（バイト " +
             HexBytes(utf8.substr(offset, 1)) + "）。";
  } else {
    char buf[32];
    std::snprintf(buf, sizeof buf, "U+%04lX", static_cast<unsigned long>(cp));
    reason = std::string("CP932 で書けない文字 ") + buf + "「" +
             std::string(utf8.substr(offset, Utf8Length(static_cast<unsigned char>(utf8[offset])))) +
             "」があります。";
  }
  throw DataError(kCodecOperation, std::string(fileLabel), reason);
}

// Width in bytes of the CP932 character starting at `pos` of a well-formed byte string.
size_t Cp932CharWidth(std::string_view bytes, size_t pos) {
  return IsLeadByte(static_cast<unsigned char>(bytes[pos])) && pos + 1 < bytes.size() ? 2 : 1;
}

// The CP932 bytes of [from, to) of `bytes`; a character cut by either edge leaves one blank for
// each of its bytes that falls inside the range.
std::string CutBytes(std::string_view bytes, int64_t from, int64_t to) {
  const int64_t size = static_cast<int64_t>(bytes.size());
  if (from < 0) from = 0;
  if (to > size) to = size;
  if (from >= to) return {};
  std::string out;
  out.reserve(static_cast<size_t>(to - from));
  int64_t i = 0;
  while (i < to) {
    const int64_t width = static_cast<int64_t>(Cp932CharWidth(bytes, static_cast<size_t>(i)));
    const int64_t lo = std::max(i, from);
    const int64_t hi = std::min(i + width, to);
    if (hi > lo) {
      if (hi - lo == width) out.append(bytes.substr(static_cast<size_t>(i), static_cast<size_t>(width)));
      else out.append(static_cast<size_t>(hi - lo), ' ');
    }
    i += width;
  }
  return out;
}

// Splits `text` into its characters (each a UTF-8 sequence).
std::vector<std::string_view> Chars(std::string_view text) {
  std::vector<std::string_view> chars;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = i + 1;
    while (j < text.size() && IsContinuation(static_cast<unsigned char>(text[j]))) ++j;
    chars.push_back(text.substr(i, j - i));
    i = j;
  }
  return chars;
}

}  // namespace

// ---- CP932 codec -------------------------------------------------------------------------------

namespace {

// The well-formed UTF-8 sequence at `pos`: its code point and length; false for a stray or
// truncated byte, an overlong form, a surrogate or a value beyond U+10FFFF.
bool NextCodePoint(std::string_view s, size_t pos, uint32_t& cp, size_t& length) {
  const auto* u = reinterpret_cast<const unsigned char*>(s.data()) + pos;
  const size_t left = s.size() - pos;
  const unsigned char b = u[0];
  if (b < 0x80) {
    cp = b;
    length = 1;
    return true;
  }
  uint32_t min;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    cp = b & 0x1Fu;
    min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    cp = b & 0x0Fu;
    min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    cp = b & 0x07u;
    min = 0x10000;
  } else {
    return false;
  }
  if (left < length) return false;
  for (size_t k = 1; k < length; ++k) {
    if (!IsContinuation(u[k])) return false;
    cp = (cp << 6) | (u[k] & 0x3Fu);
  }
  return cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

// The end of the run of bytes below 0x80 that starts at `pos` (eight bytes at a time).
size_t AsciiRunEnd(std::string_view s, size_t pos) {
  const size_t n = s.size();
  while (pos + 8 <= n) {
    uint64_t word;
    std::memcpy(&word, s.data() + pos, 8);
    const uint64_t high = word & 0x8080808080808080ull;
    if (high) {
      // The first byte of the word is its lowest on a little-endian machine.
      if constexpr (std::endian::native == std::endian::little) return pos + static_cast<size_t>(std::countr_zero(high) / 8);
      break;
    }
    pos += 8;
  }
  while (pos < n && static_cast<unsigned char>(s[pos]) < 0x80) ++pos;
  return pos;
}

// Walks the UTF-8 text: runs of characters below U+0080 (the same bytes in CP932) go to `ascii`,
// every other character's CP932 coding (one byte < 0x100, or lead << 8 | trail) to `emit`;
// dropped characters give nothing. DataError at the first character that is not well-formed
// UTF-8 or has no CP932 form.
template <typename Ascii, typename Emit>
void WalkEncoding(std::string_view utf8, std::string_view fileLabel, Ascii&& ascii, Emit&& emit) {
  const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
  size_t i = 0;
  const size_t n = utf8.size();
  while (i < n) {
    if (u[i] < 0x80) {
      const size_t runEnd = AsciiRunEnd(utf8, i);
      ascii(utf8.substr(i, runEnd - i));
      i = runEnd;
      continue;
    }
    uint32_t cp;
    size_t length;
    if ((u[i] & 0xF0) == 0xE0 && i + 3 <= n && IsContinuation(u[i + 1]) && IsContinuation(u[i + 2])) {
      // Three bytes, the form of nearly every Japanese character: decoded here, checked as
      // NextCodePoint checks it (no overlong form, no surrogate).
      cp = (u[i] & 0x0Fu) << 12 | (u[i + 1] & 0x3Fu) << 6 | (u[i + 2] & 0x3Fu);
      length = 3;
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) ThrowEncodeError(utf8, i, fileLabel);
    } else if (!NextCodePoint(utf8, i, cp, length)) {
      ThrowEncodeError(utf8, i, fileLabel);
    }
    if (cp >= kDroppedFirst && cp <= kDroppedLast) {
      i += length;
      continue;
    }
    const uint16_t coding = cp <= 0xFFFF ? EncodeTable(cp) : 0;
    if (coding == 0) ThrowEncodeError(utf8, i, fileLabel);
    emit(coding);
    i += length;
  }
}

}  // namespace

std::string DecodeCp932(std::string_view bytes, std::string_view fileLabel) {
  if (AsciiRunEnd(bytes, 0) == bytes.size()) return std::string(bytes);
  // Every byte gives at most three bytes of UTF-8 (a pair at most three for its two).
  std::string out(bytes.size() * 3, '\0');
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  char* o = out.data();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = in[i];
    if (b < 0x80) {
      const size_t runEnd = AsciiRunEnd(bytes, i);
      std::memcpy(o, in + i, runEnd - i);
      o += runEnd - i;
      i = runEnd;
      continue;
    }
    uint32_t cp = kCp932DecodeSingle[b];
    size_t width = 1;
    if (cp == kLeadMark) {
      if (i + 1 >= n) ThrowDecodeError(bytes, i, fileLabel);
      const unsigned char trail = in[i + 1];
      cp = trail >= kTrailFirst && trail <= kTrailLast ? kCp932DecodePairs[LeadIndex(b) * kTrailCount + (trail - kTrailFirst)] : 0;
      if (cp == 0) ThrowDecodeError(bytes, i, fileLabel);
      width = 2;
    } else if (cp == kInvalidMark) {
      ThrowDecodeError(bytes, i, fileLabel);
    }
    if (cp < 0x80) {
      *o++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
      *o++ = static_cast<char>(0xC0 | (cp >> 6));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *o++ = static_cast<char>(0xE0 | (cp >> 12));
      *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    i += width;
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

void AppendCp932(std::string& out, std::string_view utf8, std::string_view fileLabel) {
  if (AsciiRunEnd(utf8, 0) == utf8.size()) {  // most items: the same bytes
    out.append(utf8);
    return;
  }
  // A character never takes more bytes in CP932 than in UTF-8.
  const size_t before = out.size();
  out.resize(before + utf8.size());
  char* o = out.data() + before;
  try {
    WalkEncoding(
        utf8, fileLabel,
        [&o](std::string_view run) {
          std::memcpy(o, run.data(), run.size());
          o += run.size();
        },
        [&o](uint16_t coding) {
          if (coding > 0xFF) *o++ = static_cast<char>(coding >> 8);
          *o++ = static_cast<char>(coding & 0xFF);
        });
  } catch (...) {
    out.resize(before);
    throw;
  }
  out.resize(static_cast<size_t>(o - out.data()));
}

std::string EncodeCp932(std::string_view utf8, std::string_view fileLabel) {
  std::string out;
  out.reserve(utf8.size());
  AppendCp932(out, utf8, fileLabel);
  return out;
}

bool IsValidCp932(std::string_view bytes) {
  // What DecodeCp932 accepts, without making the text: runs of ASCII eight bytes at a time, the
  // other single bytes through the decoding table, pairs through the bits made from it.
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = in[i];
    if (b < 0x80) {
      i = AsciiRunEnd(bytes, i);
      continue;
    }
    const uint16_t single = kCp932DecodeSingle[b];
    if (single == kLeadMark) {
      if (i + 1 >= n || !IsCharacterPair(b, in[i + 1])) return false;
      i += 2;
    } else if (single == kInvalidMark) {
      return false;
    } else {
      ++i;
    }
  }
  return true;
}

// ---- byte-counted helpers ----------------------------------------------------------------------

std::string LeftBytes(std::string_view text, int n) {
  if (n <= 0) return {};
  if (AllAscii(text)) return std::string(text.substr(0, static_cast<size_t>(n)));
  const std::string bytes = EncodeCp932(text);
  if (static_cast<size_t>(n) >= bytes.size()) return std::string(text);
  return DecodeCp932(CutBytes(bytes, 0, n));
}

std::string RightBytes(std::string_view text, int n) {
  if (n <= 0) return {};
  if (AllAscii(text)) {
    if (static_cast<size_t>(n) >= text.size()) return std::string(text);
    return std::string(text.substr(text.size() - static_cast<size_t>(n)));
  }
  const std::string bytes = EncodeCp932(text);
  if (static_cast<size_t>(n) >= bytes.size()) return std::string(text);
  const int64_t size = static_cast<int64_t>(bytes.size());
  return DecodeCp932(CutBytes(bytes, size - n, size));
}

std::string MidBytes(std::string_view text, int start, int length) {
  if (start < 1) start = 1;
  if (AllAscii(text)) {
    const size_t from = static_cast<size_t>(start - 1);
    if (from >= text.size() || length == 0) return {};
    return std::string(text.substr(from, length < 0 ? std::string_view::npos : static_cast<size_t>(length)));
  }
  const std::string bytes = EncodeCp932(text);
  const int64_t from = start - 1;
  const int64_t to = length < 0 ? static_cast<int64_t>(bytes.size()) : from + length;
  return DecodeCp932(CutBytes(bytes, from, to));
}

int ByteLength(std::string_view text) { return static_cast<int>(Cp932Length(text)); }

int64_t Cp932Length(std::string_view utf8) {
  int64_t length = 0;
  WalkEncoding(
      utf8, {}, [&length](std::string_view run) { length += static_cast<int64_t>(run.size()); },
      [&length](uint16_t coding) { length += coding > 0xFF ? 2 : 1; });
  return length;
}

bool IsSingleByteChar(std::string_view text) {
  if (text.empty()) return false;
  const long cp = CodePointAt(text, 0);
  // ASCII, half-width katakana and the five single bytes the program maps itself (U+0080,
  // U+F8F0..U+F8F3).
  return (cp >= 0 && cp <= 0x80) || (cp >= 0xFF61 && cp <= 0xFF9F) || (cp >= 0xF8F0 && cp <= 0xF8F3);
}

// ---- character-counted helpers -----------------------------------------------------------------

int CharLength(std::string_view text) {
  int n = 0;
  for (unsigned char c : text)
    if (!IsContinuation(c)) ++n;
  return n;
}

namespace {

// Byte offset of character `k` (0-based) counted from the start; text.size() when there are fewer.
size_t CharOffset(std::string_view text, size_t k) {
  size_t i = 0;
  for (; i < text.size(); ++i) {
    if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
    if (k == 0) return i;
    --k;
  }
  return text.size();
}

}  // namespace

std::string LeftChars(std::string_view text, int n) {
  if (n <= 0) return {};
  return std::string(text.substr(0, CharOffset(text, static_cast<size_t>(n))));
}

std::string RightChars(std::string_view text, int n) {
  if (n <= 0) return {};
  // Walk back over n character starts.
  size_t i = text.size();
  size_t count = 0;
  while (i > 0 && count < static_cast<size_t>(n)) {
    --i;
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) ++count;
  }
  if (count < static_cast<size_t>(n)) return std::string(text);
  return std::string(text.substr(i));
}

std::string MidChars(std::string_view text, int start, int length) {
  if (start < 1) start = 1;
  if (length == 0) return {};
  const size_t from = CharOffset(text, static_cast<size_t>(start - 1));
  if (from >= text.size()) return {};
  const std::string_view rest = text.substr(from);
  if (length < 0) return std::string(rest);
  return std::string(rest.substr(0, CharOffset(rest, static_cast<size_t>(length))));
}

std::string RightAlign(std::string_view text, int w) {
  if (w <= 0) return {};
  if (AllAscii(text)) {  // one byte, one character
    const size_t width = static_cast<size_t>(w);
    if (text.size() >= width) return std::string(text.substr(text.size() - width));
    std::string padded(width - text.size(), ' ');
    padded.append(text);
    return padded;
  }
  std::string padded(static_cast<size_t>(w), ' ');
  padded.append(text);
  return RightChars(padded, w);
}

int CountChars(std::string_view text, std::string_view set) {
  const auto textChars = Chars(text);
  int total = 0;
  for (std::string_view wanted : Chars(set))
    for (std::string_view c : textChars)
      if (c == wanted) ++total;
  return total;
}

std::vector<std::string> SplitText(std::string_view text, std::string_view separators) {
  const auto seps = Chars(separators);
  std::vector<std::string> pieces;
  std::string current;
  for (std::string_view c : Chars(text)) {
    bool isSep = false;
    for (std::string_view s : seps)
      if (c == s) {
        isSep = true;
        break;
      }
    if (isSep) {
      pieces.push_back(std::move(current));
      current.clear();
    } else {
      current.append(c);
    }
  }
  pieces.push_back(std::move(current));
  return pieces;
}

void PadDecimal(std::string& text, int intDigits, int fracDigits) {
  bool allBlank = true;
  for (char c : text)
    if (c != ' ') {
      allBlank = false;
      break;
    }
  if (allBlank) return;
  if (intDigits < 0) intDigits = 0;
  if (fracDigits < 0) fracDigits = 0;

  std::string intPart;
  std::string fracPart;
  bool inFraction = false;
  size_t fracChars = 0;
  // The fraction needs no more characters than it keeps (and never fewer than two are looked at,
  // as the rest would be cut away anyway).
  const size_t fracWanted = std::max<size_t>(2, static_cast<size_t>(fracDigits));
  for (std::string_view c : Chars(text)) {
    if (c == " ") continue;
    if (c == ".") {
      inFraction = true;
      continue;
    }
    if (!inFraction) {
      intPart.append(c);
    } else {
      fracPart.append(c);
      if (++fracChars >= fracWanted) break;
    }
  }
  const std::string fraction = LeftChars(fracPart + std::string(static_cast<size_t>(fracDigits), '0'), fracDigits);
  const std::string integer = RightChars(std::string(static_cast<size_t>(intDigits), '0') + intPart, intDigits);
  text = fracDigits == 0 ? integer : integer + "." + fraction;
}

std::string MeshCode(float latD, float latM, float latS, float lonD, float lonM, float lonS) {
  // Worked in seconds, which hold the single-precision inputs exactly: a row of the first level is
  // 2400 seconds of latitude (40 minutes), of the second 300, of the third 30; a column 3600, 450
  // and 45 seconds of longitude. A position on the edge of a square then falls in the square that
  // edge begins; sums of fractions of degrees land just short of the edge about as often as not.
  const double lat = static_cast<double>(latD) * 3600.0 + static_cast<double>(latM) * 60.0 + static_cast<double>(latS);
  const double lon = static_cast<double>(lonD) * 3600.0 + static_cast<double>(lonM) * 60.0 + static_cast<double>(lonS);
  if (lat == 0.0 || lon == 0.0 || !std::isfinite(lat) || !std::isfinite(lon)) return std::string(8, ' ');
  // The whole number of `unit`s in `value` (truncated toward zero) and what is left over. Whole
  // parts stay far inside the range of long long for positions on the earth; wider inputs are
  // clamped so a wild value cannot overflow.
  struct Cut {
    long long whole;
    double rest;
  };
  auto divide = [](double value, double unit) {
    const double a = std::fabs(value);
    double q = std::floor(a / unit);
    if (q * unit > a) q -= 1;
    else if ((q + 1) * unit <= a) q += 1;
    q = std::min(q, 1e15);
    const double r = a - q * unit;
    const long long whole = static_cast<long long>(q);
    return value < 0 ? Cut{-whole, -r} : Cut{whole, r};
  };
  const Cut p1 = divide(lat, 2400);
  const Cut p2 = divide(p1.rest, 300);
  const Cut p3 = divide(p2.rest, 30);
  const Cut degrees = divide(lon, 3600);
  const Cut q2 = divide(degrees.rest, 450);
  const Cut q3 = divide(q2.rest, 45);
  return std::to_string(p1.whole) + std::to_string(degrees.whole % 100) + std::to_string(p2.whole) +
         std::to_string(q2.whole) + std::to_string(p3.whole) + std::to_string(q3.whole);
}

// ---- trimming ----------------------------------------------------------------------------------

std::string TrimLeading(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimTrailing(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace k5vx
