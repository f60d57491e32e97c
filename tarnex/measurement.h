// One measurement as tarnex carries it from the raw binary file to the .INI.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarnex {

constexpr std::size_t kTitleLength = 14;    // title (raw-data name), characters
constexpr std::size_t kIntegerSlots = 32;   // IPAR of a version 2.3 header
constexpr std::size_t kRealSlots = 64;      // RPAR of a version 2.3 header
constexpr std::size_t kCrystalLength = 4;   // monochromator crystal, e.g. "Si  "
constexpr std::size_t kMaxPoints = 4096;    // points the analysis program can hold

// Header bytes: title, IPAR, RPAR and XTAL back to back (402), after the
// 4-byte version in the raw file.
constexpr std::size_t kHeaderBytes =
    kTitleLength + 4 * kIntegerSlots + 4 * kRealSlots + kCrystalLength;
constexpr std::size_t kPointBytes = 16;     // energy and three signals, single

namespace ipar {
constexpr std::size_t kPointCount = 5;      // IPAR(6): number of points N
}  // namespace ipar

// Version, header and points of a measurement; every field is kept bit for
// bit as it was read, so the .INI carries exactly what the raw file held.
struct Measurement {
  float version = 0.0f;
  std::array<char, kTitleLength> title{};
  std::array<std::int32_t, kIntegerSlots> IPAR{};
  std::array<float, kRealSlots> RPAR{};
  std::array<char, kCrystalLength> XTAL{};
  std::vector<float> energy;                // eV
  std::vector<float> signal1, signal2, signal3;
};

// Number of points the header announces: IPAR(6), or 0 when it is negative.
inline std::size_t point_count(const Measurement& measurement) {
  return static_cast<std::size_t>(std::max(measurement.IPAR[ipar::kPointCount], 0));
}

}  // namespace tarnex
