/*
 * Writes and reads binary files built from records that carry their byte length both before and
 * after their content, with integers and reals stored as four little-endian bytes. RecordBuilder
 * collects one record's content field by field, and append_record frames it onto a file buffer.
 * next_record walks a file from an offset and returns each record's content as a span into the
 * file. RecordReader then takes fields from that span with a cursor that moves only when a read
 * succeeds. Reals travel as their exact bit pattern through the same 32-bit helpers as integers.
 */
#include "core/files/framed.h"

#include <bit>

namespace core {
namespace {

// Low byte first: 0x01020304 is pushed as 04 03 02 01.
void put_le_u32(std::vector<unsigned char>& out, std::uint32_t bits) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(bits >> shift));
}

// The caller must supply four readable bytes; no bound is checked here.
std::uint32_t get_le_u32(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

}  // namespace

// The cast keeps the two's-complement bits, so -1 is written as FF FF FF FF.
void RecordBuilder::put_int(std::int32_t value) { put_le_u32(bytes_, static_cast<std::uint32_t>(value)); }

// bit_cast carries the IEEE bits unchanged, so the value reads back bit for bit.
void RecordBuilder::put_real(float value) { put_le_u32(bytes_, std::bit_cast<std::uint32_t>(value)); }

// Exactly `width` bytes are always written: with width 3, "abcd" gives "abc" and "a" gives "a" and
// two blanks.
void RecordBuilder::put_text(const std::string& text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i)
    bytes_.push_back(i < text.size() ? static_cast<unsigned char>(text[i]) : ' ');
}

// The bound is checked before any byte is taken, so a short record leaves position_ untouched.
std::optional<std::int32_t> RecordReader::get_int() {
  if (remaining() < 4) return std::nullopt;
  const std::int32_t value = get_le_int(content_.data() + position_);
  position_ += 4;
  return value;
}

std::optional<float> RecordReader::get_real() {
  if (remaining() < 4) return std::nullopt;
  const float value = get_le_real(content_.data() + position_);
  position_ += 4;
  return value;
}

std::optional<std::string> RecordReader::get_text(std::size_t width) {
  if (remaining() < width) return std::nullopt;
  // The bytes are kept as stored, blank padding included; nothing is trimmed.
  std::string text(reinterpret_cast<const char*>(content_.data() + position_), width);
  position_ += width;
  return text;
}

std::int32_t get_le_int(const unsigned char* bytes) { return static_cast<std::int32_t>(get_le_u32(bytes)); }

float get_le_real(const unsigned char* bytes) { return std::bit_cast<float>(get_le_u32(bytes)); }

void append_record(std::vector<unsigned char>& file, std::span<const unsigned char> content) {
  const auto length = static_cast<std::uint32_t>(content.size());
  put_le_u32(file, length);
  file.insert(file.end(), content.begin(), content.end());
  put_le_u32(file, length);
}

std::optional<std::span<const unsigned char>> next_record(std::span<const unsigned char> file,
                                                          std::size_t& offset) {
  // The first test keeps `file.size() - offset` from wrapping when the offset already lies past
  // the end.
  if (file.size() < offset || file.size() - offset < 4) return std::nullopt;
  const std::int32_t length = get_le_int(file.data() + offset);
  if (length < 0) return std::nullopt;
  const std::size_t body = offset + 4;
  // The test compares against the bytes left after the leading length, so no sum can overflow. The
  // extra 4 is the trailing length.
  if (file.size() - body < static_cast<std::size_t>(length) + 4) return std::nullopt;
  if (get_le_int(file.data() + body + length) != length) return std::nullopt;
  // The offset moves only after both lengths agree, so a failed read leaves it at the record's
  // start.
  offset = body + static_cast<std::size_t>(length) + 4;
  return file.subspan(body, static_cast<std::size_t>(length));
}

}  // namespace core
