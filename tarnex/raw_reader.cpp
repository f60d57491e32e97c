// Reader of the unframed binary measurement file that tarnex converts.
#include "raw_reader.h"

#include <bit>
#include <fstream>
#include <system_error>
#include <vector>

namespace tarnex {

namespace {

constexpr std::size_t kVersionBytes = 4;

// 32-bit little-endian word at `bytes`, whatever the byte order of the host.
std::uint32_t little_endian_word(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
         std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
}

// Single-precision number stored little-endian; the bits are kept as they
// are (a NaN keeps its payload).
float little_endian_float(const unsigned char* bytes) {
  return std::bit_cast<float>(little_endian_word(bytes));
}

// Message for an input that ends before the header or the points it announces.
std::string short_file_message(std::size_t bytes_held, std::size_t bytes_needed) {
  return "Input file is too short: it holds " + std::to_string(bytes_held) +
         " bytes, " + std::to_string(bytes_needed) + " are needed.";
}

// Reads up to `count` bytes; returns how many there were.
std::size_t read_bytes(std::ifstream& file, unsigned char* destination, std::size_t count) {
  file.read(reinterpret_cast<char*>(destination), static_cast<std::streamsize>(count));
  return static_cast<std::size_t>(file.gcount());
}

}  // namespace

std::string read_raw_measurement(const std::filesystem::path& input,
                                 Measurement& measurement) {
  std::error_code error;
  if (!std::filesystem::exists(input, error)) return "Input file not found.";
  if (std::filesystem::is_directory(input, error)) return "Input file cannot be read.";
  std::ifstream file(input, std::ios::binary);
  if (!file) return "Input file cannot be read.";

  std::array<unsigned char, kVersionBytes + kHeaderBytes> head{};
  const std::size_t head_held = read_bytes(file, head.data(), head.size());
  if (head_held < head.size()) return short_file_message(head_held, head.size());

  const unsigned char* field = head.data();
  measurement.version = little_endian_float(field);
  field += kVersionBytes;
  std::copy_n(field, kTitleLength, measurement.title.begin());
  field += kTitleLength;
  for (std::int32_t& slot : measurement.IPAR) {
    slot = static_cast<std::int32_t>(little_endian_word(field));
    field += 4;
  }
  for (float& slot : measurement.RPAR) {
    slot = little_endian_float(field);
    field += 4;
  }
  std::copy_n(field, kCrystalLength, measurement.XTAL.begin());

  // The count is checked before anything is allocated, so a damaged
  // header cannot ask for gigabytes.
  const std::size_t n_points = point_count(measurement);
  if (n_points > kMaxPoints)
    return "Input file has " + std::to_string(n_points) +
           " points; at most " + std::to_string(kMaxPoints) + " can be converted.";

  std::vector<unsigned char> points(n_points * kPointBytes);
  const std::size_t points_held = read_bytes(file, points.data(), points.size());
  if (points_held < points.size())
    return short_file_message(head.size() + points_held, head.size() + points.size());

  measurement.energy.resize(n_points);
  measurement.signal1.resize(n_points);
  measurement.signal2.resize(n_points);
  measurement.signal3.resize(n_points);
  for (std::size_t point = 0; point < n_points; ++point) {
    const unsigned char* values = points.data() + point * kPointBytes;
    measurement.energy[point] = little_endian_float(values);
    measurement.signal1[point] = little_endian_float(values + 4);
    measurement.signal2[point] = little_endian_float(values + 8);
    measurement.signal3[point] = little_endian_float(values + 12);
  }
  return "";
}

}  // namespace tarnex
