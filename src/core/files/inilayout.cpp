/*
 * Encodes and decodes measurement files as three framed records: a 4-byte version, a header
 * (title, integer and real parameter slots, crystal name) and a points record of four reals per
 * point. encode_ini always writes the full version 3.1 header. decode_ini also accepts the short
 * 2.3 layout and picks its slot counts from the version. The point corrections kept in IPAR and
 * RPAR are checked by usable_corrections before any point is read, and clear_corrections resets
 * them. decode_ini's framing field tells whether the version was unknown, the file broke off after
 * a known version, or all three records were read.
 */
#include "core/files/inilayout.h"

#include <algorithm>
#include <cassert>

#include "core/blocks/eqini.h"
#include "core/files/framed.h"

namespace core {

// Windows rather than equality, because 3.1f is stored slightly below 3.1; it still lies in (2.99,
// 3.11).
bool is_full_header_version(float version) { return version > 2.99f && version < 3.11f; }

bool is_short_header_version(float version) { return version > 2.29f && version < 2.31f; }

// The capacity is the slots after the count slot up to the end of IPAR, capped at kMaxCorrections.
// n_ipar must exceed kCorrectionCount.
std::size_t correction_capacity(std::size_t n_ipar) {
  return std::min(ipar::kMaxCorrections, n_ipar - ipar::kCorrectionCount - 1);
}

bool usable_corrections(std::span<const std::int32_t> ipar) {
  const std::int32_t count = ipar[ipar::kCorrectionCount];
  if (count < 0 || count > static_cast<std::int32_t>(ipar::kMaxCorrections)) return false;
  // The count is held to the full maximum even in a short header, but only the slots the header
  // holds are checked: in 2.3 a count of 30 passes and just its 19 slots are tested.
  const std::size_t stored = std::min(static_cast<std::size_t>(count), correction_capacity(ipar.size()));
  // Point numbers may be negative, so the range is symmetric.
  const auto max_point = static_cast<std::int32_t>(kMaxPoints);
  for (std::size_t j = 1; j <= stored; ++j) {
    const std::int32_t point = ipar[ipar::kCorrectionCount + j];
    if (point < -max_point || point > max_point) return false;
  }
  return true;
}

void clear_corrections(std::span<std::int32_t> ipar, std::span<float> rpar) {
  assert(ipar.size() >= ipar::kCorrectionCount + 1 + ipar::kMaxCorrections &&
         rpar.size() >= rpar::kFirstCorrection + ipar::kMaxCorrections);
  ipar[ipar::kCorrectionCount] = 0;
  std::fill_n(ipar.begin() + ipar::kCorrectionCount + 1, ipar::kMaxCorrections, 0);
  std::fill_n(rpar.begin() + rpar::kFirstCorrection, ipar::kMaxCorrections, 0.0f);
}

std::vector<unsigned char> encode_ini(const std::string& title, std::span<const float> energy,
                                      std::span<const float> signal1, std::span<const float> signal2,
                                      std::span<const float> signal3, std::span<const std::int32_t> ipar,
                                      std::span<const float> rpar, const std::string& xtal) {
  assert(ipar.size() >= 64 && rpar.size() >= 96);
  // Slot 5 holds the point count; zero or a negative count gives an empty points record.
  const std::int32_t n_points = ipar[5] > 0 ? ipar[5] : 0;
  const auto n = static_cast<std::size_t>(n_points);
  assert(energy.size() >= n && signal1.size() >= n && signal2.size() >= n && signal3.size() >= n);

  std::vector<unsigned char> file;
  RecordBuilder version;
  version.put_real(kIniVersion);
  append_record(file, version.bytes());

  RecordBuilder header;
  // Title, 64 integers, 96 reals, crystal: the same order decode_ini reads, giving kIniHeaderBytes
  // (658).
  header.put_text(title, 14);
  for (std::size_t slot = 0; slot < 64; ++slot) header.put_int(ipar[slot]);
  for (std::size_t slot = 0; slot < 96; ++slot) header.put_real(rpar[slot]);
  header.put_text(xtal, 4);
  append_record(file, header.bytes());

  RecordBuilder points;
  // Points are interleaved, 16 bytes each: energy, then the three signals.
  for (std::size_t i = 0; i < n; ++i) {
    points.put_real(energy[i]);
    points.put_real(signal1[i]);
    points.put_real(signal2[i]);
    points.put_real(signal3[i]);
  }
  append_record(file, points.bytes());
  return file;
}

DecodedIni decode_ini(std::span<const unsigned char> file, std::size_t max_points) {
  DecodedIni result;
  std::size_t offset = 0;
  const auto version_record = next_record(file, offset);
  // Returning here leaves framing at its default, kNotCurrent.
  if (!version_record || version_record->size() != 4) return result;  // not framed as an .INI
  const float version = get_le_real(version_record->data());
  const bool full = is_full_header_version(version);
  if (!full && !is_short_header_version(version)) return result;

  // From here on, every early return reports kDamaged, with content filled only as far as reading
  // got.
  result.framing = IniFraming::kDamaged;
  IniContent& content = result.content;
  content.version = version;
  const std::size_t n_ipar = full ? 64 : 32, n_rpar = full ? 96 : 64;

  const auto header_record = next_record(file, offset);
  if (!header_record) return result;
  RecordReader header(*header_record);
  // Checking the size up front lets every dereference below succeed. Longer records are accepted
  // and their extra bytes ignored.
  if (header.remaining() < (full ? kIniHeaderBytes : kIniOldHeaderBytes)) return result;
  content.title = *header.get_text(14);
  for (std::size_t slot = 0; slot < n_ipar; ++slot) content.ipar.push_back(*header.get_int());
  for (std::size_t slot = 0; slot < n_rpar; ++slot) content.rpar.push_back(*header.get_real());
  content.xtal = *header.get_text(4);
  if (!usable_corrections(content.ipar)) return result;

  // A count of zero or less means no points, as the writer stores it.
  const std::int32_t n_points = content.ipar[5] > 0 ? content.ipar[5] : 0;
  // The count is bounded before the points are read, so a corrupt count cannot drive a huge read.
  if (static_cast<std::size_t>(n_points) > max_points) return result;
  const auto points_record = next_record(file, offset);
  if (!points_record) return result;
  RecordReader points(*points_record);
  // Each point needs 16 bytes: 281 points need 4496. Extra bytes are ignored.
  if (points.remaining() < 16 * static_cast<std::size_t>(n_points)) return result;
  for (std::int32_t i = 0; i < n_points; ++i) {
    content.energy.push_back(*points.get_real());
    content.signal1.push_back(*points.get_real());
    content.signal2.push_back(*points.get_real());
    content.signal3.push_back(*points.get_real());
  }
  // Reached only after all three records read completely.
  result.framing = IniFraming::kCurrent;
  return result;
}

}  // namespace core
