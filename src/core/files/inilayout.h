// The byte layout of measurement (.INI) files: three framed records
// (version, header, points), little-endian, field by field.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace core {

// Version written by the program, and the header record sizes in bytes:
// title (14), IPAR, RPAR and the crystal name (4).
constexpr float kIniVersion = 3.1f;
constexpr std::size_t kIniHeaderBytes = 14 + 4 * 64 + 4 * 96 + 4;      // versions 3.0 and 3.1: 658
constexpr std::size_t kIniOldHeaderBytes = 14 + 4 * 32 + 4 * 64 + 4;   // version 2.3: 402

// One measurement as it stands in a file.
struct IniContent {
  float version = kIniVersion;
  std::string title;                       // 14 characters
  std::vector<std::int32_t> ipar;          // 64 slots (32 in version 2.3)
  std::vector<float> rpar;                 // 96 slots (64 in version 2.3)
  std::string xtal;                        // 4 characters
  std::vector<float> energy, signal1, signal2, signal3;  // IPAR(6) points each
};

// The bytes of a version 3.1 file: the title and crystal blank-padded, all
// 64 and 96 slots, and N = IPAR(6) points (an empty points record when
// N <= 0). The arrays must hold N points.
std::vector<unsigned char> encode_ini(const std::string& title, std::span<const float> energy,
                                      std::span<const float> signal1, std::span<const float> signal2,
                                      std::span<const float> signal3, std::span<const std::int32_t> ipar,
                                      std::span<const float> rpar, const std::string& xtal);

// How a file's bytes read as a framed .INI.
enum class IniFraming {
  kCurrent,     // version 3.0, 3.1 or 2.3, every record complete: `content` holds it
  kNotCurrent,  // the first record is not a 4-byte version of those layouts
  kDamaged,     // a known version, but a record is short, missing or mis-framed,
                // the point count is above `max_points`, or the point
                // corrections are not usable (usable_corrections)
};
struct DecodedIni {
  IniFraming framing = IniFraming::kNotCurrent;
  IniContent content;
};

// Reads `file` as a framed .INI of up to `max_points` points. Touches nothing
// outside its result.
DecodedIni decode_ini(std::span<const unsigned char> file, std::size_t max_points);

// Version windows: 2.99 < V < 3.11 has the full header, 2.29 < V < 2.31
// the short one; compared in single precision as stored.
bool is_full_header_version(float version);
bool is_short_header_version(float version);

// Point corrections a header of `n_ipar` integer slots holds: 50, or 19 in
// version 2.3, whose IPAR ends at slot 32.
std::size_t correction_capacity(std::size_t n_ipar);

// True when the correction slots of `ipar` (64 or 32 slots) mean what the
// reduction makes of them: a count of 0 to 50 and, for each correction
// the header holds, a point number within +-4096.
bool usable_corrections(std::span<const std::int32_t> ipar);

// Empties the point-correction list of a full header (IPAR of 64 slots,
// RPAR of 96): a count of 0 and every correction slot 0.
void clear_corrections(std::span<std::int32_t> ipar, std::span<float> rpar);

}  // namespace core
