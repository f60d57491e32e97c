// Writer of the version 2.3 measurement (.INI) file.
#include "ini_writer.h"

#include <bit>
#include <cassert>
#include <cstdio>
#include <system_error>

namespace tarnex {

namespace {

constexpr const char* kCannotWrite = "Output file cannot be written.";
constexpr int kTemporaryNameTries = 100;

// Appends a 32-bit word little-endian, whatever the byte order of the host.
void append_word(std::string& bytes, std::uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<char>((word >> shift) & 0xFF));
}

// Appends a single-precision number bit for bit (a NaN keeps its payload).
void append_float(std::string& bytes, float value) {
  append_word(bytes, std::bit_cast<std::uint32_t>(value));
}

// Frames the record that runs from `start` to the end of `bytes` with its
// length before and after, as unformatted sequential files do.
void frame_record(std::string& bytes, std::size_t start) {
  const auto length = static_cast<std::uint32_t>(bytes.size() - start);
  std::string marker;
  append_word(marker, length);
  bytes.insert(start, marker);
  bytes += marker;
}

// Opens a new file beside `output` that did not exist before (an existing
// file of the same name is never touched); empty path when none can be made.
std::filesystem::path create_temporary(const std::filesystem::path& output, std::FILE*& file) {
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    std::filesystem::path candidate = output;
    candidate += ".part" + std::to_string(attempt);
    file = std::fopen(candidate.c_str(), "wbx");
    if (file != nullptr) return candidate;
  }
  return {};
}

}  // namespace

std::string ini23_image(const Measurement& measurement) {
  const std::size_t n_points = point_count(measurement);
  assert(measurement.energy.size() >= n_points && measurement.signal1.size() >= n_points &&
         measurement.signal2.size() >= n_points && measurement.signal3.size() >= n_points);
  std::string bytes;
  bytes.reserve(430 + kPointBytes * n_points);

  append_float(bytes, measurement.version);
  frame_record(bytes, 0);

  std::size_t start = bytes.size();
  bytes.append(measurement.title.data(), measurement.title.size());
  for (std::int32_t slot : measurement.IPAR) append_word(bytes, static_cast<std::uint32_t>(slot));
  for (float slot : measurement.RPAR) append_float(bytes, slot);
  bytes.append(measurement.XTAL.data(), measurement.XTAL.size());
  frame_record(bytes, start);

  start = bytes.size();
  for (std::size_t point = 0; point < n_points; ++point) {
    append_float(bytes, measurement.energy[point]);
    append_float(bytes, measurement.signal1[point]);
    append_float(bytes, measurement.signal2[point]);
    append_float(bytes, measurement.signal3[point]);
  }
  frame_record(bytes, start);
  return bytes;
}

std::string write_ini23(const std::filesystem::path& output, const Measurement& measurement) {
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(output, error)))
    return "Output file already exists.";

  const std::string bytes = ini23_image(measurement);
  std::FILE* file = nullptr;
  const std::filesystem::path temporary = create_temporary(output, file);
  if (temporary.empty()) return kCannotWrite;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::filesystem::remove(temporary, error);
    return kCannotWrite;
  }
  std::filesystem::rename(temporary, output, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return kCannotWrite;
  }
  return "";
}

}  // namespace tarnex
