// The CP932 codec and the text helpers.
#include "common/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/errors.hpp"

namespace k5vx {
namespace {

// Each case is one known correspondence, and it is checked in both directions. The UTF-8 form must
// be exactly what decoding the CP932 bytes gives, and the CP932 form must be exactly what encoding
// the UTF-8 gives.
struct CodecCase {
  const char* name;
  std::string utf8;
  std::string cp932;
};

// The single bytes 0x80, 0xA0 and 0xFD to 0xFF have no ordinary character, so they decode to
// U+0080 and U+F8F0 to U+F8F3 and encode back to the same byte. A file that holds them therefore
// survives a round trip unchanged.
TEST(Cp932Codec, RoundTripsEveryKindOfCharacter) {
  const CodecCase cases[] = {
      {"ascii with backslash and tilde", "C:\\ganban\\~a 1,\"x\"\r\n", "C:\\ganban\\~a 1,\"x\"\r\n"},
      {"half-width katakana", "ｱｲｳﾞ｡", "\xB1\xB2\xB3\xDE\xA1"},
      {"double-byte", "漢字", "\x8A\xBF\x8E\x9A"},
      {"double-byte whose trail byte is 0x5C", "表ソ", "\x95\x5C\x83\x5C"},
      {"full-width space is double-byte", "\u3000", "\x81\x40"},
      {"NEC special character", "①", "\x87\x40"},
      {"user-defined area", "\uE000\uE757", "\xF0\x40\xF9\xFC"},
      {"0x80", "\u0080", "\x80"},
      {"0xA0", "\uF8F0", "\xA0"},
      {"0xFD", "\uF8F1", "\xFD"},
      {"0xFE", "\uF8F2", "\xFE"},
      {"0xFF", "\uF8F3", "\xFF"},
      {"specials between other characters", "a\u0080漢\uF8F3ｱ\uF8F0", "a\x80\x8A\xBF\xFF\xB1\xA0"},
      {"0x80 as a trail byte is not the single byte", "÷", "\x81\x80"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeCp932(c.cp932), c.utf8);
    EXPECT_EQ(EncodeCp932(c.utf8), c.cp932);
    // Every valid CP932 string here must also pass the separate validity check, so the check
    // cannot be stricter than the decoder on these inputs.
    EXPECT_TRUE(IsValidCp932(c.cp932));
  }
}

// Each group is five CP932 bytes (a two-byte character, two single bytes and a comma) and ten
// UTF-8 bytes. 5000 groups give 25000 and 50000 bytes, long enough that conversion cannot finish
// in one small chunk.
TEST(Cp932Codec, LongTextCrossesIconvBufferRefills) {
  std::string utf8;
  std::string cp932;
  for (int i = 0; i < 5000; ++i) {
    utf8 += "砂ｼ\uF8F1,";
    cp932 += "\x8D\xBB\xBC\xFD,";
  }
  EXPECT_EQ(DecodeCp932(cp932), utf8);
  EXPECT_EQ(EncodeCp932(utf8), cp932);
}

// One invalid input, with the line, offset and hex text its error message must contain.
struct BadBytesCase {
  const char* name;
  std::string bytes;
  std::string line;    // "<n> 行目"
  std::string offset;  // "バイト位置 <n>"
  std::string hex;     // "バイト <hex>"
};

TEST(Cp932Codec, InvalidBytesNameFileLineOffsetAndBytes) {
  const BadBytesCase cases[] = {
      {"unassigned double-byte code", "ab\x85\x40", "1 行目", "バイト位置 2", "バイト 85 40"},
      {"lead byte cut off at the end", "a\r\nb\x81", "2 行目", "バイト位置 4", "バイト 81）"},
      {"lead byte before a line end", "x\n\x81\r\n", "2 行目", "バイト位置 2", "バイト 81 0D"},
      {"after CR-only line ends", "1\r2\r3\x85\x40", "3 行目", "バイト位置 5", "バイト 85 40"},
      {"after a special byte", "\xFF\x80\xEB\x40", "1 行目", "バイト位置 2", "バイト EB 40"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(IsValidCp932(c.bytes));
    try {
      DecodeCp932(c.bytes, "C:\\data\\D10A.TXT");
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), "C:\\data\\D10A.TXT");
      EXPECT_NE(e.reason().find(c.line), std::string::npos) << e.reason();
      EXPECT_NE(e.reason().find(c.offset), std::string::npos) << e.reason();
      EXPECT_NE(e.reason().find(c.hex), std::string::npos) << e.reason();
      // The message shown to the user must carry both the file name and the offending bytes, not
      // only the exception fields.
      const std::string shown = DescribeError(e);
      EXPECT_NE(shown.find("C:\\data\\D10A.TXT"), std::string::npos);
      EXPECT_NE(shown.find(c.hex), std::string::npos);
    }
  }
}

// The validity check reads ASCII a word at a time and pairs through a table of its own: it must
// accept exactly what the decoder accepts, for every pair of bytes, behind ASCII runs of every
// length around a word, and with a lead byte cut off at the end.
TEST(Cp932Codec, TheValidityCheckAcceptsExactlyWhatDecodes) {
  // Any DataError from the decoder counts as "does not decode". Anything else thrown escapes and
  // fails the test.
  const auto decodes = [](const std::string& bytes) {
    try {
      DecodeCp932(bytes);
      return true;
    } catch (const DataError&) {
      return false;
    }
  };
  // Run lengths of 0, 1, 7, 8, 9 and 16 put the tested bytes at the start of an eight-byte word,
  // just inside one, on a boundary and just past it. For each run, every single byte (a possible
  // cut-off lead) and every byte pair is compared.
  for (size_t run : {0, 1, 7, 8, 9, 16}) {
    const std::string ascii(run, 'a');
    for (int first = 0; first < 256; ++first) {
      const std::string cut = ascii + static_cast<char>(first);
      ASSERT_EQ(IsValidCp932(cut), decodes(cut)) << run << " " << first;
      for (int second = 0; second < 256; ++second) {
        const std::string pair = cut + static_cast<char>(second);
        ASSERT_EQ(IsValidCp932(pair), decodes(pair)) << run << " " << first << " " << second;
      }
    }
  }
  // A pair whose trail byte is ASCII, then a word of ASCII; a lead byte right behind a word.
  for (const std::string& bytes : {std::string("\x81\x40" "abcdefgh\x81"), std::string("abcdefgh\x81\x7F"),
                                   std::string("abcdefgh\x81\x80" "xyz"), std::string("\x82\xA0\x82\xA2" "abcdefgh\xEB\x40")})
    EXPECT_EQ(IsValidCp932(bytes), decodes(bytes)) << bytes;
}

// Each string holds a character CP932 cannot represent. The error must name the file given to the
// encoder and the character as "U+" with upper-case hex.
TEST(Cp932Codec, CharacterWithoutCp932FormIsAnError) {
  const struct {
    std::string utf8;
    std::string codePoint;
  } cases[] = {{"ab한", "U+D55C"}, {"漢😀", "U+1F600"}, {"\u20AC", "U+20AC"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePoint);
    try {
      EncodeCp932(c.utf8, "X1.txt");
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), "X1.txt");
      EXPECT_NE(e.reason().find(c.codePoint), std::string::npos) << e.reason();
    }
  }
  EXPECT_THROW(EncodeCp932("a\xFF"), DataError);  // not UTF-8 at all
  // Three-byte forms that are no characters: overlong, a surrogate, cut off, a broken continuation.
  for (const char* bad : {"\xE0\x80\x80", "\xE0\x9F\xBF", "\xED\xA0\x80", "x\xE3\x81", "\xE3\x41\x81", "\xE3\x81\xC1"})
    EXPECT_THROW(EncodeCp932(bad), DataError) << bad;
}

// ---- byte cuts -------------------------------------------------------------------------------

TEST(ByteHelpers, CutsKeepTheWidthAndTurnOrphanedHalvesIntoBlanks) {
  // Each cut works on CP932 byte widths, not UTF-8 bytes. When a cut falls inside a two-byte
  // character, that half becomes one blank, so the result keeps the requested width. For example,
  // LeftBytes("a漢字", 4) takes a, 漢 and the lead half of 字, giving "a漢 ".
  const struct {
    const char* name;
    std::string got;
    std::string expected;
  } cases[] = {
      {"left, shorter text kept whole", LeftBytes("ab", 6), "ab"},
      {"right, leading blanks", RightBytes("   7", 3), "  7"},
      {"left, whole characters", LeftBytes("a漢字", 3), "a漢"},
      {"left, through a character", LeftBytes("a漢字", 4), "a漢 "},
      {"left, through the first character", LeftBytes("漢字", 1), " "},
      {"left, half-width katakana are one byte", LeftBytes("ｱｲ漢", 3), "ｱｲ "},
      {"left, zero", LeftBytes("漢", 0), ""},
      {"right, through a character", RightBytes("漢字", 3), " 字"},
      {"right, whole characters", RightBytes("a漢字", 4), "漢字"},
      {"right, longer than the text", RightBytes("漢", 5), "漢"},
      {"mid, whole character", MidBytes("a漢b", 2, 2), "漢"},
      {"mid, both edges through characters", MidBytes("漢字b", 2, 2), "  "},
      {"mid, start through a character", MidBytes("漢字", 2, 3), " 字"},
      {"mid, end through a character", MidBytes("a漢字", 1, 4), "a漢 "},
      {"mid, to the end", MidBytes("ab漢", 2, 100), "b漢"},
      {"mid, start beyond the end", MidBytes("ab", 5, 2), ""},
      {"mid, ascii", MidBytes("abcdef", 3, 2), "cd"},
      {"left, special single bytes", LeftBytes("\u0080\uF8F0漢", 3), "\u0080\uF8F0 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.expected);
    // Whatever a cut returns must still encode to valid CP932, so no half character can ever be
    // left behind.
    EXPECT_TRUE(IsValidCp932(EncodeCp932(c.got)));
  }
}

TEST(ByteHelpers, ByteLengthCountsCp932Bytes) {
  EXPECT_EQ(ByteLength("漢字か"), 6);
  EXPECT_EQ(ByteLength("abc"), 3);
  EXPECT_EQ(ByteLength("ｱｲ"), 2);
  // The width is 1 + 1 + 1 + 2 = 5: the specials U+0080 and U+F8F3 are single bytes and ① takes
  // two.
  EXPECT_EQ(ByteLength("a\u0080\uF8F3①"), 5);
  EXPECT_EQ(ByteLength(""), 0);
  // A fixed-width field built the usual way has exactly its width.
  for (int width : {1, 2, 5, 9}) {
    EXPECT_EQ(ByteLength(LeftBytes("砂質シルト" + std::string(10, ' '), width)), width);
    EXPECT_EQ(ByteLength(RightBytes(std::string(10, ' ') + "砂質シルト", width)), width);
  }
}

// ---- character helpers ------------------------------------------------------------------------

TEST(CharHelpers, CountCodePoints) {
  // These helpers count code points, so a half-width katakana and a kanji each count as one, while
  // a start past the end gives "".
  EXPECT_EQ(CharLength("a漢ｱ"), 3);
  EXPECT_EQ(LeftChars("a漢字", 2), "a漢");
  EXPECT_EQ(LeftChars("a漢", 5), "a漢");
  EXPECT_EQ(RightChars("a漢字", 2), "漢字");
  EXPECT_EQ(MidChars("a漢字b", 2, 2), "漢字");
  EXPECT_EQ(MidChars("a漢字b", 3), "字b");
  EXPECT_EQ(MidChars("ab", 3), "");
}

TEST(CharHelpers, RightAlign) {
  EXPECT_EQ(RightAlign("12", 3), " 12");
  // Text longer than the width keeps its rightmost characters. " 2.5" is four characters, so a
  // width of 3 drops the leading blank.
  EXPECT_EQ(RightAlign("1234", 3), "234");
  EXPECT_EQ(RightAlign("", 2), "  ");
  EXPECT_EQ(RightAlign("漢字", 3), " 漢字");
  EXPECT_EQ(RightAlign(" 2.5", 3), "2.5");
}

TEST(CharHelpers, CountChars) {
  EXPECT_EQ(CountChars("D:\\A\\B\\", "\\"), 3);
  EXPECT_EQ(CountChars("a,b;c,d", ",;"), 3);
  // The second character of each string has trail byte 0x5C, the same byte as a backslash.
  // Counting must work on whole characters, not on raw CP932 bytes.
  EXPECT_EQ(CountChars("表表ソ", "表"), 2);  // a 0x5C trail byte is not a backslash
  EXPECT_EQ(CountChars("表ソ", "\\"), 0);
  EXPECT_EQ(CountChars("", "\\"), 0);
}

// Each separator ends a piece, so a trailing separator gives a final empty piece, and empty text
// gives one empty piece.
TEST(CharHelpers, SplitText) {
  const struct {
    std::string text;
    std::string separators;
    std::vector<std::string> pieces;
  } cases[] = {
      {"C:\\A\\B\\", "\\", {"C:", "A", "B", ""}},
      {"C:", "\\", {"C:"}},
      {"", "\\", {""}},
      {"\\\\x", "\\", {"", "", "x"}},
      {"a,b;c", ",;", {"a", "b", "c"}},
      {"表\\ソ", "\\", {"表", "ソ"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitText(c.text, c.separators), c.pieces);
  }
}

// The whole part keeps its last intDigits digits and the fraction is cut, not rounded. So
// "12345.6" with 4 and 2 gives "2345.60" and "7.125" gives "0007.12". Blank or empty text is left
// as it is.
TEST(PadDecimal, RewritesToFixedDigitsWithoutRounding) {
  const struct {
    std::string text;
    int intDigits;
    int fracDigits;
    std::string expected;
  } cases[] = {
      {"12.5", 4, 2, "0012.50"},
      {" 3", 4, 2, "0003.00"},
      {"7.125", 4, 2, "0007.12"},
      {"12345.6", 4, 2, "2345.60"},
      {"5.9", 4, 0, "0005"},
      {".5", 4, 2, "0000.50"},
      {"1.25", 2, 1, "01.2"},
      {"1.2345", 2, 4, "01.2345"},
      {"   ", 4, 2, "   "},
      {"", 4, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    std::string text = c.text;
    PadDecimal(text, c.intDigits, c.fracDigits);
    EXPECT_EQ(text, c.expected);
  }
}

// This is the standard third-level grid square. For 36°7'30" N, 138°45' E: 36 × 1.5 gives 54 and
// 138 − 100 gives 38. 7.5' over 5' gives 1 and 45' over 7.5' gives 6. The 2.5' left is 150" over
// 30", giving 5, and no longitude is left, giving 0. That makes "54381650".
TEST(MeshCode, ThirdLevelGridSquare) {
  EXPECT_EQ(MeshCode(36, 7.5f, 0, 138, 45, 0), "54381650");
  EXPECT_EQ(MeshCode(36, 0, 0, 138, 30, 0), "54380400");
  EXPECT_EQ(MeshCode(35, 45, 0, 139, 52, 30), "53395700");
  // A zero latitude or longitude gives eight blanks instead of a code.
  EXPECT_EQ(MeshCode(0, 0, 0, 138, 45, 0), "        ");
  EXPECT_EQ(MeshCode(36, 7.5f, 0, 0, 0, 0), "        ");
}

// A position on the edge of a square belongs to the square it begins: a lower edge in latitude is
// every 30 seconds, a left edge in longitude every 45 seconds. Summing fractions of degrees lands
// just short of such an edge about as often as not and gives the neighbouring square.
TEST(MeshCode, PositionsOnSquareEdges) {
  // For example, 36°0'30" N, 138°0'45" E sits on the lower and left edges of the second 30" and
  // 45" squares. It must give digits 1 and 1, not 0 and 0, so the code is "54380011".
  const struct {
    float latD, latM, latS, lonD, lonM, lonS;
    const char* code;
  } cases[] = {
      {36, 0, 30, 138, 0, 45, "54380011"},
      {30, 0, 0, 128, 27, 45, "45280307"},
      {35, 39, 30, 139, 44, 15, "53393599"},
      {36, 40, 0, 139, 22.5f, 0, "55390300"},
      {35, 20, 0, 139, 1, 30, "53390002"},
      {34, 59, 59.9f, 135, 44, 59.9f, "52353599"},  // just inside, not on an edge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(MeshCode(c.latD, c.latM, c.latS, c.lonD, c.lonM, c.lonS), c.code);
  }
}

// ---- trimming and case -----------------------------------------------------------------------

TEST(Trim, OnlyU0020IsABlank) {
  // Only U+0020 is trimmed. The tabs and full-width spaces at each end stay.
  const std::string text = "  \ta\u3000b\t\u3000  ";
  EXPECT_EQ(TrimBlanks(text), "\ta\u3000b\t\u3000");
  EXPECT_EQ(TrimLeading(text), "\ta\u3000b\t\u3000  ");
  EXPECT_EQ(TrimTrailing(text), "  \ta\u3000b\t\u3000");
  EXPECT_EQ(TrimBlanks("    "), "");
  EXPECT_EQ(TrimLeading(""), "");
}

// Only a to z are folded. Full-width letters such as ａ are neither changed nor matched to Ａ.
TEST(Case, AsciiOnlyFolding) {
  EXPECT_EQ(AsciiUpper("kishitu.txt砂ａ"), "KISHITU.TXT砂ａ");
  EXPECT_TRUE(EqualsIgnoreCase("Patdat", "PATDAT"));
  EXPECT_FALSE(EqualsIgnoreCase("PATDAT", "PATDA"));
  EXPECT_FALSE(EqualsIgnoreCase("ａ", "Ａ"));
}

}  // namespace
}  // namespace k5vx
