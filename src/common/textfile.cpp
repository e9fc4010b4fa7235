#include "common/textfile.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#include "common/errors.hpp"
#include "common/numeric.hpp"
#include "common/text.hpp"

namespace k5vx {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Bit 7 of each byte of `word` that equals `c`; bytes above the first such byte may be marked
// wrongly, so only the lowest mark counts.
uint64_t BytesEqual(uint64_t word, unsigned char c) {
  const uint64_t y = word ^ (0x0101010101010101ull * c);
  return (y - 0x0101010101010101ull) & ~y & 0x8080808080808080ull;
}

// The first comma or line end in text[pos, size), or size: eight bytes at a time (the lowest byte
// of a word is its first on a little-endian machine; elsewhere byte by byte).
size_t FieldEnd(const std::string& text, size_t pos, size_t size) {
  while (std::endian::native == std::endian::little && pos + 8 <= size) {
    uint64_t word;
    std::memcpy(&word, text.data() + pos, 8);
    const uint64_t marks = BytesEqual(word, ',') | BytesEqual(word, '\r') | BytesEqual(word, '\n');
    if (marks != 0) return pos + static_cast<size_t>(std::countr_zero(marks) / 8);
    pos += 8;
  }
  while (pos < size && text[pos] != ',' && !IsLineEnd(text[pos])) ++pos;
  return pos;
}

}  // namespace

TextReader::TextReader(std::string bytes, std::string label)
    : bytes_(std::move(bytes)), label_(std::move(label)), text_(DecodeCp932(bytes_, label_)) {
  // The whole file is decoded (and so checked) once here; fields and lines are cut from the
  // decoded text. Comma, quote, blank, CR, LF and 0x1A are single bytes in both codings and never
  // occur inside a double-byte character, so the cuts fall where they would in the file's bytes.
  markEnd_ = text_.size();
  if (markEnd_ > 0 && text_[markEnd_ - 1] == '\x1A') --markEnd_;
  dataEnd_ = markEnd_;
  while (dataEnd_ > 0 && (text_[dataEnd_ - 1] == ' ' || IsLineEnd(text_[dataEnd_ - 1]))) --dataEnd_;
}

int64_t TextReader::Position() const {
  // Reading only moves forward: the bytes of the characters read since the last call are counted.
  if (pos_ < countedTo_) {
    countedTo_ = 0;
    countedBytes_ = 0;
  }
  countedBytes_ += Cp932Length(std::string_view(text_).substr(countedTo_, pos_ - countedTo_));
  countedTo_ = pos_;
  return countedBytes_ + 1;
}

bool TextReader::AtEnd() const { return pos_ >= dataEnd_; }

void TextReader::SkipLineEnd() {
  if (pos_ >= text_.size()) return;
  if (text_[pos_] == '\r') {
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  } else if (text_[pos_] == '\n') {
    ++pos_;
  }
}

std::string TextReader::ReadField() {
  if (AtEnd()) return {};
  const size_t size = markEnd_;
  while (pos_ < size && text_[pos_] == ' ') ++pos_;

  if (pos_ < size && text_[pos_] == '"') {
    const size_t start = ++pos_;
    while (pos_ < size && text_[pos_] != '"' && !IsLineEnd(text_[pos_])) ++pos_;
    const std::string_view raw(text_.data() + start, pos_ - start);
    if (pos_ < size && text_[pos_] == '"') {
      ++pos_;
      // Whatever follows the closing quote up to the next comma or line end is dropped.
      while (pos_ < size && text_[pos_] != ',' && !IsLineEnd(text_[pos_])) ++pos_;
    }
    if (pos_ < size && text_[pos_] == ',') ++pos_;
    else SkipLineEnd();
    return std::string(raw);
  }

  const size_t start = pos_;
  pos_ = FieldEnd(text_, pos_, size);
  size_t end = pos_;
  while (end > start && text_[end - 1] == ' ') --end;
  const std::string_view raw(text_.data() + start, end - start);
  if (pos_ < size && text_[pos_] == ',') ++pos_;
  else SkipLineEnd();
  return std::string(raw);
}

std::string TextReader::ReadLine() {
  if (AtEnd()) return {};
  const size_t start = pos_;
  while (pos_ < markEnd_ && !IsLineEnd(text_[pos_])) ++pos_;
  const std::string_view raw(text_.data() + start, pos_ - start);
  SkipLineEnd();
  return std::string(raw);
}

LineWriter& LineWriter::Write(std::string_view text) {
  AppendCp932(bytes_, text, label_);
  return *this;
}

LineWriter& LineWriter::WriteNumber(double value) {
  bytes_ += PrintForm(value);
  return *this;
}

LineWriter& LineWriter::Line(std::string_view text) { return Write(text).EndLine(); }

std::string QuotedField(std::string_view field) {
  if (field.find(',') == std::string_view::npos) return std::string(field);
  return "\"" + std::string(field) + "\"";
}

}  // namespace k5vx
