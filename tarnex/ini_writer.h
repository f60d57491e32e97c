// Writer of the version 2.3 measurement (.INI) file.
#pragma once
#include <filesystem>
#include <string>

#include "measurement.h"

namespace tarnex {

// The file's bytes: three records, each framed by its length as a 32-bit
// little-endian integer before and after: the version (4 bytes), the title,
// IPAR(1..32), RPAR(1..64) and XTAL (402 bytes), and the points, energy and
// three signals each (16 N bytes, an empty record for N = 0); 430 + 16 N in all.
std::string ini23_image(const Measurement& measurement);

// Creates the .INI `output` through a temporary file that is renamed when
// complete, so a failure leaves no partial file. Never replaces a file:
// returns "Output file already exists." when `output` is there, another
// message when writing fails, and "" on success.
[[nodiscard]] std::string write_ini23(const std::filesystem::path& output,
                                      const Measurement& measurement);

}  // namespace tarnex
