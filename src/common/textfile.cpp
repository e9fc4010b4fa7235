#include "common/textfile.hpp"

#include "common/errors.hpp"
#include "common/numeric.hpp"
#include "common/text.hpp"

namespace k5vx {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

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
  while (pos_ < size && text_[pos_] != ',' && !IsLineEnd(text_[pos_])) ++pos_;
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
