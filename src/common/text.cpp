#include "common/text.hpp"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "common/errors.hpp"

namespace k5vx {

namespace {

constexpr const char* kCodecOperation = "文字コードの変換";

// ---- iconv handles -----------------------------------------------------------------------------

// One conversion descriptor per direction and thread, opened on first use and reset before every
// conversion, so the codec costs no open/close on the hot paths.
class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  iconv_t Get() const {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw ConversionError(kCodecOperation, "", "この環境では CP932 の文字コード変換を使えません。");
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return cd_;
  }

 private:
  iconv_t cd_;
};

iconv_t DecoderHandle() {
  thread_local IconvHandle handle("UTF-8", "CP932");
  return handle.Get();
}

iconv_t EncoderHandle() {
  thread_local IconvHandle handle("CP932", "UTF-8");
  return handle.Get();
}

// Runs `in` through the descriptor, appending to `out`. Returns the offset within `in` of the
// first byte that could not be converted, or npos when everything was converted.
size_t RunIconv(iconv_t cd, std::string_view in, std::string& out) {
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  while (inLeft > 0) {
    const size_t oldSize = out.size();
    const size_t room = inLeft * 3 + 16;
    out.resize(oldSize + room);
    char* outPtr = out.data() + oldSize;
    size_t outLeft = room;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.resize(oldSize + (room - outLeft));
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) return in.size() - inLeft;
  }
  return std::string_view::npos;
}

bool AllAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The five single bytes glibc rejects, and the characters Windows gives them.
struct SpecialByte {
  unsigned char byte;
  const char* utf8;
};
constexpr SpecialByte kSpecialBytes[] = {
    {0x80, "\xC2\x80"},          // U+0080
    {0xA0, "\xEF\xA3\xB0"},      // U+F8F0
    {0xFD, "\xEF\xA3\xB1"},      // U+F8F1
    {0xFE, "\xEF\xA3\xB2"},      // U+F8F2
    {0xFF, "\xEF\xA3\xB3"},      // U+F8F3
};

const char* SpecialUtf8(unsigned char b) {
  for (const auto& s : kSpecialBytes)
    if (s.byte == b) return s.utf8;
  return nullptr;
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

// Single byte of CP932 for the UTF-8 sequence at `pos` when it is one of the five special
// characters (U+0080, U+F8F0..U+F8F3); 0 otherwise.
unsigned char SpecialByteAt(std::string_view s, size_t pos) {
  const unsigned char b = static_cast<unsigned char>(s[pos]);
  if (b == 0xC2 && pos + 1 < s.size() && static_cast<unsigned char>(s[pos + 1]) == 0x80) return 0x80;
  if (b == 0xEF && pos + 2 < s.size() && static_cast<unsigned char>(s[pos + 1]) == 0xA3) {
    switch (static_cast<unsigned char>(s[pos + 2])) {
      case 0xB0: return 0xA0;
      case 0xB1: return 0xFD;
      case 0xB2: return 0xFE;
      case 0xB3: return 0xFF;
      default: break;
    }
  }
  return 0;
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

// Byte offsets of the code points of `text`: starts[k] is where character k (0-based) begins;
// a final entry holds text.size().
std::vector<size_t> CharStarts(std::string_view text) {
  std::vector<size_t> starts;
  starts.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size(); ++i)
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) starts.push_back(i);
  starts.push_back(text.size());
  return starts;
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

std::string DecodeCp932(std::string_view bytes, std::string_view fileLabel) {
  if (AllAscii(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  iconv_t cd = DecoderHandle();
  auto flush = [&](size_t from, size_t to) {
    if (from >= to) return;
    const size_t bad = RunIconv(cd, bytes.substr(from, to - from), out);
    if (bad != std::string_view::npos) ThrowDecodeError(bytes, from + bad, fileLabel);
  };
  size_t chunkStart = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (IsLeadByte(b)) {
      i += 2;  // a bad trail byte is reported by iconv at the lead byte
      continue;
    }
    if (const char* special = SpecialUtf8(b)) {
      flush(chunkStart, i);
      out += special;
      chunkStart = ++i;
      continue;
    }
    ++i;
  }
  flush(chunkStart, bytes.size());
  return out;
}

std::string EncodeCp932(std::string_view utf8, std::string_view fileLabel) {
  if (AllAscii(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  iconv_t cd = EncoderHandle();
  auto flush = [&](size_t from, size_t to) {
    if (from >= to) return;
    const size_t bad = RunIconv(cd, utf8.substr(from, to - from), out);
    if (bad != std::string_view::npos) ThrowEncodeError(utf8, from + bad, fileLabel);
  };
  size_t chunkStart = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b == 0xC2 || b == 0xEF) {
      if (const unsigned char single = SpecialByteAt(utf8, i)) {
        flush(chunkStart, i);
        out += static_cast<char>(single);
        i += (b == 0xC2) ? 2 : 3;
        chunkStart = i;
        continue;
      }
    }
    ++i;
  }
  flush(chunkStart, utf8.size());
  return out;
}

bool IsValidCp932(std::string_view bytes) {
  try {
    DecodeCp932(bytes);
    return true;
  } catch (const DataError&) {
    return false;
  }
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

int ByteLength(std::string_view text) {
  if (AllAscii(text)) return static_cast<int>(text.size());
  return static_cast<int>(EncodeCp932(text).size());
}

bool IsSingleByteChar(std::string_view text) {
  if (text.empty()) return false;
  const long cp = CodePointAt(text, 0);
  return (cp >= 0 && cp < 0x80) || (cp >= 0xFF61 && cp <= 0xFF9F) || SpecialByteAt(text, 0) != 0;
}

// ---- character-counted helpers -----------------------------------------------------------------

int CharLength(std::string_view text) {
  int n = 0;
  for (unsigned char c : text)
    if (!IsContinuation(c)) ++n;
  return n;
}

std::string LeftChars(std::string_view text, int n) {
  if (n <= 0) return {};
  const auto starts = CharStarts(text);
  const size_t count = starts.size() - 1;
  if (static_cast<size_t>(n) >= count) return std::string(text);
  return std::string(text.substr(0, starts[static_cast<size_t>(n)]));
}

std::string RightChars(std::string_view text, int n) {
  if (n <= 0) return {};
  const auto starts = CharStarts(text);
  const size_t count = starts.size() - 1;
  if (static_cast<size_t>(n) >= count) return std::string(text);
  return std::string(text.substr(starts[count - static_cast<size_t>(n)]));
}

std::string MidChars(std::string_view text, int start, int length) {
  if (start < 1) start = 1;
  if (length == 0) return {};
  const auto starts = CharStarts(text);
  const size_t count = starts.size() - 1;
  const size_t from = static_cast<size_t>(start - 1);
  if (from >= count) return {};
  size_t to = count;
  if (length > 0 && from + static_cast<size_t>(length) < count) to = from + static_cast<size_t>(length);
  return std::string(text.substr(starts[from], starts[to] - starts[from]));
}

std::string RightAlign(std::string_view text, int w) {
  if (w <= 0) return {};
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
