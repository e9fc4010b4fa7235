// The CP932 tables against the C library's iconv: every single byte and every lead/trail pair
// decoded, every character of the basic plane (and a spread of the others) encoded, with the five
// single bytes the program maps itself and the one coding a round trip gives duplicated characters.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <optional>
#include <string>

#include "common/errors.hpp"
#include "common/text.hpp"

namespace k5vx {
namespace {

// The program's own single bytes, which iconv rejects.
const struct {
  unsigned char byte;
  const char* utf8;
} kOwnSingles[] = {{0x80, "\u0080"}, {0xA0, "\uF8F0"}, {0xFD, "\uF8F1"}, {0xFE, "\uF8F2"}, {0xFF, "\uF8F3"}};

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The whole of `in` converted; nothing when iconv refuses any of it.
  std::optional<std::string> operator()(const std::string& in) const {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buf[64];
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char* outPtr = buf;
    size_t outLeft = sizeof buf;
    if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
    if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) return std::nullopt;
    return std::string(buf, static_cast<size_t>(outPtr - buf));
  }

 private:
  iconv_t cd_;
};

std::optional<std::string> Decoded(const std::string& bytes) {
  try {
    return DecodeCp932(bytes);
  } catch (const DataError&) {
    return std::nullopt;
  }
}

std::optional<std::string> Encoded(const std::string& utf8) {
  try {
    return EncodeCp932(utf8);
  } catch (const DataError&) {
    return std::nullopt;
  }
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

std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

TEST(Cp932AgainstIconv, EverySingleByteAndEveryPairDecodesAsIconvDoes) {
  const Iconv decode("UTF-8", "CP932");
  ASSERT_TRUE(decode.ok());
  int mismatches = 0;
  for (int b = 0; b < 256; ++b) {
    const std::string in(1, static_cast<char>(b));
    std::optional<std::string> want = decode(in);
    for (const auto& own : kOwnSingles)
      if (own.byte == b) {
        EXPECT_FALSE(want) << "iconv now reads " << Hex(in);
        want = own.utf8;
      }
    if (Decoded(in) != want && ++mismatches < 20) ADD_FAILURE() << "single byte " << Hex(in);
  }
  for (int lead = 0x80; lead < 256; ++lead) {
    const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    if (!isLead) continue;
    for (int trail = 0; trail < 256; ++trail) {
      const std::string in{static_cast<char>(lead), static_cast<char>(trail)};
      if (Decoded(in) != decode(in) && ++mismatches < 20) ADD_FAILURE() << "pair " << Hex(in);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(Cp932AgainstIconv, EveryCharacterEncodesAsIconvDoes) {
  const Iconv encode("CP932", "UTF-8");
  ASSERT_TRUE(encode.ok());
  int mismatches = 0;
  auto check = [&](uint32_t cp) {
    const std::string in = Utf8(cp);
    std::optional<std::string> want = encode(in);
    for (const auto& own : kOwnSingles)
      if (in == own.utf8) want = std::string(1, static_cast<char>(own.byte));
    if (Encoded(in) != want && ++mismatches < 20) ADD_FAILURE() << "U+" << std::hex << cp;
  };
  // The basic plane whole, the tag characters (which iconv drops) whole, and a spread of the rest.
  for (uint32_t cp = 0; cp <= 0xFFFF; ++cp)
    if (cp < 0xD800 || cp > 0xDFFF) check(cp);
  for (uint32_t cp = 0xDFF00; cp <= 0xE0200; ++cp) check(cp);
  for (uint32_t cp = 0x10000; cp <= 0x10FFFF; cp += 0xFF) check(cp);
  check(0x10FFFF);
  EXPECT_EQ(mismatches, 0);

  // Text that is not UTF-8 is refused by both.
  const std::string malformed[] = {"\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                   "\xF8\x88\x80\x80\x80", "\xE3\x81", "\xE3\x81" "a", "\xFE"};
  for (const std::string& in : malformed) {
    EXPECT_FALSE(encode(in)) << Hex(in);
    EXPECT_FALSE(Encoded(in)) << Hex(in);
  }
}

TEST(Cp932AgainstIconv, RoundTripsPickTheCodingIconvWrites) {
  const struct {
    std::string read;
    std::string written;
  } cases[] = {
      {"\xED\x40", "\xFA\x5C"},  // NEC-selected IBM extension -> IBM extension
      {"\x87\x90", "\x81\xE0"},  // NEC special character -> JIS row 2
      {"\xEE\xEF", "\xFA\x40"},  // small roman numeral one
      {"\xFA\x54", "\x81\xCA"},  // not sign
      {"\x81\x40", "\x81\x40"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(EncodeCp932(DecodeCp932(c.read))), Hex(c.written)) << Hex(c.read);
  // A text mixing every kind decodes and encodes back in one pass each.
  EXPECT_EQ(EncodeCp932("a\u0080漢\U000E0041ｱ\uF8F0"), "a\x80\x8A\xBF\xB1\xA0");
  EXPECT_EQ(Cp932Length("a\u0080漢ｱ\uF8F0"), 6);
}

}  // namespace
}  // namespace k5vx
