// Reading and writing the CP932 text files of a dataset. A TextReader decodes one input file to
// UTF-8 once, when it is made (which also checks it), and reads fields and lines from the decoded
// text. A LineWriter collects output lines as CP932 bytes with CR LF line ends, encoding each text
// once as it is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace k5vx {

class TextReader {
 public:
  TextReader() = default;
  // Checks the bytes (DataError naming `label`, line, byte offset and bad bytes on invalid CP932).
  TextReader(std::string bytes, std::string label);

  // End of data: the rest holds only blanks, line ends (CR LF, LF, CR) and at most one final 0x1A.
  bool AtEnd() const;

  // The delimited-field reader. Unquoted fields lose blanks on both sides; a quoted field keeps its
  // blanks, loses its quotes, may hold commas and ends at its closing quote (anything after it up to
  // the next comma or line end is dropped); a line end ends a field even inside quotes and otherwise
  // counts like a comma; a blank line gives one empty field. At end of data it gives "".
  std::string ReadField();

  // One whole line without its line end ("" at end of data). Line ends are CR LF, LF or CR.
  std::string ReadLine();
  // True when no byte at all is left (unlike AtEnd, blank lines still count here).
  bool Exhausted() const { return pos_ >= text_.size(); }

  // 1-based position of the next byte to read, and the file's length in bytes.
  int64_t Position() const;
  int64_t Length() const { return static_cast<int64_t>(bytes_.size()); }

  const std::string& label() const { return label_; }
  const std::string& bytes() const { return bytes_; }

 private:
  void SkipLineEnd();

  std::string bytes_;  // as read from the file
  std::string label_;
  std::string text_;  // the bytes decoded; the positions below are offsets in it
  size_t pos_ = 0;
  mutable size_t countedTo_ = 0;     // Position(): the file's bytes before text_[countedTo_]
  mutable int64_t countedBytes_ = 0;
  size_t markEnd_ = 0;  // the text without its final 0x1A: no field or line reaches past it
  size_t dataEnd_ = 0;  // where the trailing blanks, line ends and final 0x1A begin
};

// A field of a record this system writes for itself or its reference data: quoted when it holds a
// comma, which would otherwise split it in two when the record is read back.
std::string QuotedField(std::string_view field);

// Collects the lines of one output file. Items are written back to back; EndLine writes CR LF.
class LineWriter {
 public:
  explicit LineWriter(std::string label = {}) : label_(std::move(label)) {}

  LineWriter& Write(std::string_view text);  // encodes to CP932 (DataError naming the file if it cannot)
  LineWriter& WriteNumber(double value);     // the numeric print form (" 5 ")
  LineWriter& WriteRaw(std::string_view cp932Bytes) {
    bytes_.append(cp932Bytes);
    return *this;
  }
  LineWriter& EndLine() {
    bytes_.append("\r\n", 2);
    return *this;
  }
  // Write(text) followed by EndLine().
  LineWriter& Line(std::string_view text);

  const std::string& bytes() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }

 private:
  std::string label_;
  std::string bytes_;
};

}  // namespace k5vx
