// The delimited-field reader, whole-line reading, the end-of-data rule and the line writer.
#include "common/textfile.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/errors.hpp"
#include "common/text.hpp"

namespace k5vx {
namespace {

// Reads fields until the reader reports the end of data. It stops after 101 fields so that a
// reader that never advances ends the test instead of hanging it.
std::vector<std::string> AllFields(const std::string& bytes) {
  TextReader reader(bytes, "test.txt");
  std::vector<std::string> fields;
  while (!reader.AtEnd()) {
    fields.push_back(reader.ReadField());
    if (fields.size() > 100) break;  // a reader that never moves on
  }
  return fields;
}

// A record runs over line ends, so a comma at the end of a line leaves an empty field and the next
// line continues the record. Only a lone end mark or blank lines after the last data end the data.
// An end mark inside an unclosed quote also ends the field.
TEST(TextReader, ReadsDelimitedFields) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> fields;
  } cases[] = {
      {"plain record", "1,abc\r\n", {"1", "abc"}},
      {"no final line end", "1,abc", {"1", "abc"}},
      {"blanks around unquoted fields dropped", "  a b  ,  c\r\n", {"a b", "c"}},
      {"tab and full-width space kept", "\ta\t,\x81\x40x\x81\x40\r\n", {"\ta\t", "\u3000x\u3000"}},
      {"quoted field keeps blanks and commas", "\"a, b\",\"  x  \"\r\n", {"a, b", "  x  "}},
      {"blanks before the opening quote", "   \"q\",z\r\n", {"q", "z"}},
      {"text after the closing quote dropped", "\"ab\"cd,e\r\n", {"ab", "e"}},
      {"closing quote at the line end", "\"ab\" \r\nc\r\n", {"ab", "c"}},
      {"line end ends an open quote", "\"abc\r\nd\r\n", {"abc", "d"}},
      {"empty quoted field", "\"\",x\r\n", {"", "x"}},
      {"empty fields between commas", "a,,b,\r\nc", {"a", "", "b", "", "c"}},
      {"record continues on the next line", "1,\r\n2\r\n", {"1", "", "2"}},
      {"a blank line gives one empty field", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"a line of blanks gives one empty field", "a\r\n   \r\nb\r\n", {"a", "", "b"}},
      {"trailing blank lines are not data", "a,b\r\n\r\n  \r\n\r\n", {"a", "b"}},
      {"final end mark", "a,b\r\n\x1A", {"a", "b"}},
      {"final end mark after blank lines", "a,b\r\n\r\n \x1A", {"a", "b"}},
      {"final end mark right after the last field", "a,b\x1A", {"a", "b"}},
      {"final end mark after blanks", "a,b  \x1A", {"a", "b"}},
      {"final end mark inside an open quote", "a,\"b\x1A", {"a", "b"}},
      {"LF line ends", "1,a\n2,b\n", {"1", "a", "2", "b"}},
      {"CR line ends", "1,a\r2,b\r", {"1", "a", "2", "b"}},
      {"mixed line ends and a blank CR line", "1\r\n2\n\r3\r", {"1", "2", "", "3"}},
      {"double-byte text", "\x8D\xBB,\"\x83\x56\x83\x8B\x83\x67, \x94\x53\x93\x79\"\r\n",
       {"砂", "シルト, 粘土"}},
      {"trail bytes 0x5C and 0x40 are not separators", "\x95\x5C,\x83\x5C\x81\x40\r\n", {"表", "ソ\u3000"}},
      {"special single bytes", "\x80,\xA0\xFF\r\n", {"\u0080", "\uF8F0\uF8F3"}},
      {"empty file", "", {}},
      {"only blank lines and an end mark", "\r\n\r\n\x1A", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AllFields(c.bytes), c.fields);
  }
}

// Fields are cut eight bytes at a time: a comma or line end at every place in such a block, after
// ASCII or double-byte text, ends its field there.
TEST(TextReader, SeparatorAtEveryPlaceOfABlock) {
  // With k from 0 to 20, the comma, the CR and the LF each take every place in an eight-byte
  // block. Each line is 21 or more bytes, and the comma follows ASCII while the CR follows
  // double-byte text. For k = 3 the fields are "aaa", "漢字bbb", eighteen c's and "bbbz".
  for (int k = 0; k <= 20; ++k) {
    SCOPED_TRACE(k);
    const std::string a(static_cast<size_t>(k), 'a'), b(static_cast<size_t>(k), 'b'),
        c(static_cast<size_t>(21 - k), 'c');
    EXPECT_EQ(AllFields(a + ",\x8A\xBF\x8E\x9A" + b + "\r" + c + "\n" + b + "z\x1A"),
              (std::vector<std::string>{a, "漢字" + b, c, b + "z"}));
  }
}

// Only a single end mark as the last byte is the end of data. With two marks, the bytes after "a"
// are still data.
TEST(TextReader, TwoEndMarksAreData) {
  TextReader reader("a\r\n\x1A\x1A", "t.txt");
  EXPECT_EQ(reader.ReadField(), "a");
  EXPECT_FALSE(reader.AtEnd());
}

// The second record is a short last record. Its missing fields come back empty, and reading on
// after the end still gives "".
TEST(TextReader, ShortLastRecordGetsEmptyFields) {
  TextReader reader("1,2,3\r\n4\r\n\r\n", "D10B.TXT");
  std::vector<std::vector<std::string>> records;
  while (!reader.AtEnd()) {
    std::vector<std::string> record;
    for (int i = 0; i < 3; ++i) record.push_back(reader.ReadField());
    records.push_back(record);
  }
  const std::vector<std::vector<std::string>> expected = {{"1", "2", "3"}, {"4", "", ""}};
  EXPECT_EQ(records, expected);
  EXPECT_EQ(reader.ReadField(), "");
}

// Reading "1" and "abc" with its CRLF consumes seven bytes, so the next byte is 8. After all 13
// bytes the position is 14, one past the length.
TEST(TextReader, PositionIsTheOneBasedNextByte) {
  TextReader reader("1,abc\r\n22,x\r\n", "t.txt");
  EXPECT_EQ(reader.Position(), 1);
  EXPECT_EQ(reader.Length(), 13);
  reader.ReadField();
  reader.ReadField();
  EXPECT_EQ(reader.Position(), 8);
  reader.ReadField();
  reader.ReadField();
  EXPECT_EQ(reader.Position(), 14);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_TRUE(reader.Exhausted());
}

TEST(TextReader, PositionCountsTheFilesBytesNotTheDecodedOnes) {
  // Double-byte (one with trail byte 0x5C), half-width katakana and a special single byte: the
  // decoded text is longer than the file, the position is in the file's bytes.
  TextReader reader("\x8A\xBF,\xB1\xA0\r\n\x95\x5C,x", "t.txt");
  // The three bytes of 8A BF and the comma are consumed, so the next file byte is 4 even though
  // the decoded 漢 is three UTF-8 bytes.
  EXPECT_EQ(reader.ReadField(), "漢");
  EXPECT_EQ(reader.Position(), 4);
  EXPECT_EQ(reader.ReadField(), "ｱ\uF8F0");
  EXPECT_EQ(reader.Position(), 8);
  EXPECT_EQ(reader.ReadLine(), "表,x");
  EXPECT_EQ(reader.Position(), 12);
  EXPECT_EQ(reader.Length(), 11);
  EXPECT_TRUE(reader.Exhausted());
}

TEST(TextReader, ReadLineKeepsTheWholeLine) {
  // LF followed by CR is two line ends here, so "c" is followed by an empty line. A blank line and
  // an end mark at the end are not data and are never returned as lines.
  TextReader reader(" a, \"b\" \r\nc\n\r\x8A\xBF\t\r\n\r\n \x1A", "t.txt");
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  const std::vector<std::string> expected = {" a, \"b\" ", "c", "", "漢\t"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(reader.ReadLine(), "");
  EXPECT_FALSE(reader.Exhausted());  // the trailing blank line and end mark are still unread bytes

  TextReader marked("a\r\nlast\x1A", "t.txt");
  EXPECT_EQ(marked.ReadLine(), "a");
  // An end mark right after the last line's text is not part of that line.
  EXPECT_EQ(marked.ReadLine(), "last");
  EXPECT_TRUE(marked.AtEnd());
}

TEST(TextReader, InvalidCp932StopsAtOnceNamingTheFile) {
  try {
    // The check happens while the reader is constructed, so no field is ever read. The offset 7
    // counts from 0 over "1,a\r\n2,".
    TextReader reader("1,a\r\n2,\x85\x40\r\n", "C:\\ganban\\B-1\\G10.TXT");
    FAIL() << "no error";
  } catch (const DataError& e) {
    EXPECT_EQ(e.file(), "C:\\ganban\\B-1\\G10.TXT");
    EXPECT_NE(e.reason().find("2 行目"), std::string::npos) << e.reason();
    EXPECT_NE(e.reason().find("バイト位置 7"), std::string::npos) << e.reason();
    EXPECT_NE(e.reason().find("85 40"), std::string::npos) << e.reason();
  }
}

TEST(LineWriter, WritesCp932WithCrLfAndPrintForms) {
  LineWriter writer("X1.txt");
  EXPECT_TRUE(writer.empty());
  // Numbers take a print form: a blank before a non-negative value and a blank after every value.
  // A zero whole part is dropped, so 0.5 becomes " .5 ".
  writer.Write("漢字").Write(",").WriteNumber(5).WriteNumber(-2.5).WriteNumber(0.5).EndLine();
  // Line writes its text and ends the line. WriteRaw appends bytes as they are, without encoding,
  // so 95 5C is written as given.
  writer.Line("ｱ\uF8F0").WriteRaw("\x95\x5C").EndLine();
  EXPECT_EQ(writer.bytes(), "\x8A\xBF\x8E\x9A, 5 -2.5  .5 \r\n\xB1\xA0\r\n\x95\x5C\r\n");
}

TEST(LineWriter, CharacterWithoutCp932FormNamesTheFile) {
  LineWriter writer("C:\\out\\X1.txt");
  // Encoding happens at once in Write, so the error is thrown there and names the writer's file.
  try {
    writer.Write("a한");
    FAIL() << "no error";
  } catch (const DataError& e) {
    EXPECT_EQ(e.file(), "C:\\out\\X1.txt");
  }
}

}  // namespace
}  // namespace k5vx
