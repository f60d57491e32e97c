// Reader of the unframed binary measurement file that tarnex converts.
#pragma once
#include <filesystem>
#include <string>

#include "measurement.h"

namespace tarnex {

// Reads the raw file: the version, the 402 header bytes and then
// max(IPAR(6), 0) points, little-endian, each field as stored; bytes after
// the last point are ignored. Returns "" on success, else the message for
// the user (missing, unreadable or short file, more than 4096 points), and
// then `measurement` holds nothing usable.
[[nodiscard]] std::string read_raw_measurement(const std::filesystem::path& input,
                                               Measurement& measurement);

}  // namespace tarnex
