// Writes the CP932 tables of the text layer, taken from the C library's iconv, as C++ source.
//
//   cp932_tablegen OUTPUT
//
// Decoding: every single byte and every lead/trail pair through iconv CP932 -> UTF-8. Encoding:
// every code point through iconv UTF-8 -> CP932, which also fixes the one coding a round trip
// gives a character that has several (ED 40 and FA 5C both read as U+7E8A; it is written FA 5C).
// iconv writes nothing at all for the tag characters U+E0000..U+E007F; neither does the encoder.
// Five single bytes that the C library rejects are mapped by the program itself:
// 0x80 <-> U+0080, 0xA0 <-> U+F8F0, 0xFD..0xFF <-> U+F8F1..U+F8F3.
// Stops with a message when iconv gives something the tables cannot hold.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kInvalid = 0xFFFF;
constexpr uint16_t kLead = 0xFFFE;
constexpr int kTrailFirst = 0x40;
// The tag characters, which iconv drops without a word when it writes CP932.
constexpr uint32_t kDroppedFirst = 0xE0000;
constexpr uint32_t kDroppedLast = 0xE007F;
constexpr int kTrailCount = 0xFC - 0x40 + 1;

struct OwnSingle {
  unsigned char byte;
  uint16_t codePoint;
};
constexpr OwnSingle kOwnSingles[] = {{0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};

bool IsLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
int LeadIndex(int b) { return b <= 0x9F ? b - 0x81 : b - 0xE0 + 0x1F; }

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "cp932_tablegen: %s\n", what.c_str());
  std::exit(1);
}

// The whole of `in` through `cd`; false when iconv refuses any of it.
bool Convert(iconv_t cd, const std::string& in, std::string& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buf[64];
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char* outPtr = buf;
  size_t outLeft = sizeof buf;
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return false;
  if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) return false;
  out.assign(buf, static_cast<size_t>(outPtr - buf));
  return inLeft == 0;
}

std::string Utf8(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// The one BMP code point `utf8` holds; fails on anything else.
uint16_t OneCodePoint(const std::string& utf8, const std::string& what) {
  const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
  uint32_t cp = 0;
  if (utf8.size() == 1 && u[0] < 0x80) cp = u[0];
  else if (utf8.size() == 2 && (u[0] & 0xE0) == 0xC0) cp = ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu);
  else if (utf8.size() == 3 && (u[0] & 0xF0) == 0xE0)
    cp = ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
  else Fail(what + " does not decode to one character of the basic plane");
  if (cp >= 0xFFFE) Fail(what + " decodes to a code point the table uses as a mark");
  return static_cast<uint16_t>(cp);
}

void WriteArray(FILE* f, const char* decl, const std::vector<uint16_t>& values) {
  std::fprintf(f, "%s = {", decl);
  for (size_t i = 0; i < values.size(); ++i) {
    if (i % 16 == 0) std::fprintf(f, "\n   ");
    std::fprintf(f, " 0x%04X,", values[i]);
  }
  std::fprintf(f, "\n};\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) Fail("usage: cp932_tablegen OUTPUT");
  iconv_t dec = iconv_open("UTF-8", "CP932");
  iconv_t enc = iconv_open("CP932", "UTF-8");
  if (dec == reinterpret_cast<iconv_t>(-1) || enc == reinterpret_cast<iconv_t>(-1))
    Fail("iconv has no CP932 converter");

  // ---- decoding ----
  std::vector<uint16_t> single(256, kInvalid);
  std::vector<uint16_t> pairs(static_cast<size_t>(60 * kTrailCount), 0);
  for (int b = 0; b < 256; ++b) {
    if (IsLead(b)) {
      single[static_cast<size_t>(b)] = kLead;
      continue;
    }
    std::string out;
    if (Convert(dec, std::string(1, static_cast<char>(b)), out))
      single[static_cast<size_t>(b)] = OneCodePoint(out, "single byte " + std::to_string(b));
  }
  for (int b = 0; b < 0x80; ++b)
    if (single[static_cast<size_t>(b)] != b) Fail("a byte below 0x80 does not decode to itself");
  for (const OwnSingle& own : kOwnSingles) {
    if (single[own.byte] != kInvalid) Fail("iconv now decodes one of the program's own single bytes");
    single[own.byte] = own.codePoint;
  }
  for (int lead = 0; lead < 256; ++lead) {
    if (!IsLead(lead)) continue;
    for (int trail = 0; trail < 256; ++trail) {
      std::string in{static_cast<char>(lead), static_cast<char>(trail)};
      std::string out;
      const bool ok = Convert(dec, in, out);
      if (trail < kTrailFirst || trail > 0xFC) {
        if (ok) Fail("iconv decodes a pair whose trail byte is outside 0x40..0xFC");
        continue;
      }
      if (!ok) continue;
      const std::string what = "pair " + std::to_string(lead) + "/" + std::to_string(trail);
      const uint16_t cp = OneCodePoint(out, what);
      if (cp == 0) Fail(what + " decodes to U+0000, which the table uses for no character");
      pairs[static_cast<size_t>(LeadIndex(lead) * kTrailCount + trail - kTrailFirst)] = cp;
    }
  }

  // ---- encoding ----
  std::vector<uint16_t> encode(0x10000, 0);
  uint32_t droppedCount = 0;
  for (uint32_t cp = 1; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string out;
    if (!Convert(enc, Utf8(cp), out)) continue;
    const bool dropped = cp >= kDroppedFirst && cp <= kDroppedLast;
    if (dropped != out.empty()) Fail("iconv drops other characters than the tag characters U+E0000..U+E007F");
    if (dropped) {
      ++droppedCount;
      continue;
    }
    if (cp > 0xFFFF) Fail("iconv encodes a character beyond the basic plane");
    const auto* o = reinterpret_cast<const unsigned char*>(out.data());
    if (out.size() == 1) encode[cp] = o[0];
    else if (out.size() == 2 && IsLead(o[0])) encode[cp] = static_cast<uint16_t>(o[0] << 8 | o[1]);
    else Fail("iconv encodes U+" + std::to_string(cp) + " to neither one byte nor a pair");
    if (encode[cp] == 0) Fail("iconv encodes a character to 0x00");
  }
  if (droppedCount != kDroppedLast - kDroppedFirst + 1) Fail("iconv no longer drops the tag characters");
  for (const OwnSingle& own : kOwnSingles) encode[own.codePoint] = own.byte;
  for (int b = 1; b < 0x80; ++b)
    if (encode[static_cast<size_t>(b)] != b) Fail("a character below U+0080 does not encode to itself");
  // Whatever is read can be written back, in as many bytes as it was read from (a reader that
  // parses decoded text counts positions in the file's bytes by these widths).
  for (int b = 0x80; b < 256; ++b) {
    const uint16_t cp = single[static_cast<size_t>(b)];
    if (cp != kInvalid && cp != kLead && (encode[cp] == 0 || encode[cp] > 0xFF))
      Fail("a single byte does not read back as one byte");
  }
  for (uint16_t cp : pairs)
    if (cp != 0 && encode[cp] <= 0xFF) Fail("a pair does not read back as a pair");

  // Pages of 256 code points; pages without a single mapping share page 0, which holds none.
  std::vector<uint16_t> pageIndex(256, 0);
  std::vector<uint16_t> pages(256, 0);
  for (int page = 0; page < 256; ++page) {
    bool any = false;
    for (int i = 0; i < 256 && !any; ++i) any = encode[static_cast<size_t>(page * 256 + i)] != 0;
    if (!any) continue;
    pageIndex[static_cast<size_t>(page)] = static_cast<uint16_t>(pages.size() / 256);
    pages.insert(pages.end(), encode.begin() + page * 256, encode.begin() + page * 256 + 256);
  }
  // U+0000 encodes to 0x00, which the page table cannot tell from "no coding": the encoder handles
  // every character below U+0080 before it looks at the pages.

  FILE* f = std::fopen(argv[1], "w");
  if (!f) Fail(std::string("cannot write ") + argv[1]);
  std::fprintf(f, "// Generated by tools/cp932_tablegen.cpp from the C library's iconv. Do not edit.\n");
  std::fprintf(f, "constexpr int kCp932PageCount = %zu;\n", pages.size() / 256);
  WriteArray(f, "constexpr uint16_t kCp932DecodeSingle[256]", single);
  WriteArray(f, "constexpr uint16_t kCp932DecodePairs[60 * 189]", pairs);
  WriteArray(f, "constexpr uint16_t kCp932EncodePageIndex[256]", pageIndex);
  WriteArray(f, "constexpr uint16_t kCp932EncodePages[kCp932PageCount * 256]", pages);
  if (std::fclose(f) != 0) Fail(std::string("cannot write ") + argv[1]);
  iconv_close(dec);
  iconv_close(enc);
  return 0;
}
