#include "common/textfile.hpp"

#include "common/errors.hpp"
#include "common/numeric.hpp"
#include "common/text.hpp"

namespace k5vx {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

TextReader::TextReader(std::string bytes, std::string label) : bytes_(std::move(bytes)), label_(std::move(label)) {
  // Parsing works on the raw bytes (comma, quote, blank, CR and LF never occur inside a
  // double-byte character), so the whole file is checked once here and each field decoded later.
  DecodeCp932(bytes_, label_);
  dataEnd_ = bytes_.size();
  if (dataEnd_ > 0 && bytes_[dataEnd_ - 1] == '\x1A') --dataEnd_;
  while (dataEnd_ > 0 && (bytes_[dataEnd_ - 1] == ' ' || IsLineEnd(bytes_[dataEnd_ - 1]))) --dataEnd_;
}

bool TextReader::AtEnd() const { return pos_ >= dataEnd_; }

void TextReader::SkipLineEnd() {
  if (pos_ >= bytes_.size()) return;
  if (bytes_[pos_] == '\r') {
    ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
  } else if (bytes_[pos_] == '\n') {
    ++pos_;
  }
}

std::string TextReader::Decode(std::string_view raw) const { return DecodeCp932(raw, label_); }

std::string TextReader::ReadField() {
  if (AtEnd()) return {};
  const size_t size = bytes_.size();
  while (pos_ < size && bytes_[pos_] == ' ') ++pos_;

  if (pos_ < size && bytes_[pos_] == '"') {
    const size_t start = ++pos_;
    while (pos_ < size && bytes_[pos_] != '"' && !IsLineEnd(bytes_[pos_])) ++pos_;
    const std::string_view raw(bytes_.data() + start, pos_ - start);
    if (pos_ < size && bytes_[pos_] == '"') {
      ++pos_;
      // Whatever follows the closing quote up to the next comma or line end is dropped.
      while (pos_ < size && bytes_[pos_] != ',' && !IsLineEnd(bytes_[pos_])) ++pos_;
    }
    if (pos_ < size && bytes_[pos_] == ',') ++pos_;
    else SkipLineEnd();
    return Decode(raw);
  }

  const size_t start = pos_;
  while (pos_ < size && bytes_[pos_] != ',' && !IsLineEnd(bytes_[pos_])) ++pos_;
  size_t end = pos_;
  while (end > start && bytes_[end - 1] == ' ') --end;
  const std::string_view raw(bytes_.data() + start, end - start);
  if (pos_ < size && bytes_[pos_] == ',') ++pos_;
  else SkipLineEnd();
  return Decode(raw);
}

std::string TextReader::ReadLine() {
  if (AtEnd()) return {};
  const size_t start = pos_;
  while (pos_ < bytes_.size() && !IsLineEnd(bytes_[pos_])) ++pos_;
  const std::string_view raw(bytes_.data() + start, pos_ - start);
  SkipLineEnd();
  return Decode(raw);
}

LineWriter& LineWriter::Write(std::string_view text) {
  bytes_ += EncodeCp932(text, label_);
  return *this;
}

LineWriter& LineWriter::WriteNumber(double value) {
  bytes_ += PrintForm(value);
  return *this;
}

LineWriter& LineWriter::WriteRaw(std::string_view cp932Bytes) {
  bytes_.append(cp932Bytes);
  return *this;
}

LineWriter& LineWriter::EndLine() {
  bytes_ += "\r\n";
  return *this;
}

LineWriter& LineWriter::Line(std::string_view text) { return Write(text).EndLine(); }

std::string QuotedField(std::string_view field) {
  if (field.find(',') == std::string_view::npos) return std::string(field);
  return "\"" + std::string(field) + "\"";
}

}  // namespace k5vx
