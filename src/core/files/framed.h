// Binary files made of length-framed records, stored little-endian.
//
// Each record is its byte length L as a 32-bit integer, L bytes of content
// and L again. Numbers inside are 32-bit two's-complement integers and IEEE
// single-precision reals, always little-endian, so a file is the same on
// every machine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace core {

// Builds the content of one record field by field.
class RecordBuilder {
 public:
  void put_int(std::int32_t value);
  void put_real(float value);
  // `text` blank-padded or cut to `width` bytes.
  void put_text(const std::string& text, std::size_t width);
  const std::vector<unsigned char>& bytes() const { return bytes_; }

 private:
  std::vector<unsigned char> bytes_;
};

// Reads fields of one record from its start; reading past its end gives
// std::nullopt and leaves the position where it was.
class RecordReader {
 public:
  explicit RecordReader(std::span<const unsigned char> content) : content_(content) {}
  std::optional<std::int32_t> get_int();
  std::optional<float> get_real();
  std::optional<std::string> get_text(std::size_t width);
  std::size_t position() const { return position_; }
  std::size_t remaining() const { return content_.size() - position_; }

 private:
  std::span<const unsigned char> content_;
  std::size_t position_ = 0;
};

// Little-endian access to raw bytes (also used for unframed byte streams).
std::int32_t get_le_int(const unsigned char* bytes);
float get_le_real(const unsigned char* bytes);

// Appends `content` to `file` as one framed record.
void append_record(std::vector<unsigned char>& file, std::span<const unsigned char> content);

// The content of the framed record that begins at `offset` of `file`,
// moving `offset` past it. std::nullopt when the file ends inside the
// record, the length is negative, or the trailing length differs.
std::optional<std::span<const unsigned char>> next_record(std::span<const unsigned char> file,
                                                          std::size_t& offset);

}  // namespace core
