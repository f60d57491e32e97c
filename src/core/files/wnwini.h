// Writing a measurement (.INI) file in the current layout, version 3.1.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/blocks/fixtext.h"

namespace core {

// Writes the measurement `ini_name` into the work directory: `title`, the
// header IPAR (64) and RPAR (96), the crystal `xtal` and N = IPAR(6) points
// of energy (eV) and signals 1..3 (none when N <= 0). An existing file
// (also one whose name differs only in letter case) is replaced whole; a
// failed write leaves it intact and ends the command with a message.
void WNWINI(const std::string& ini_name, const std::string& title, std::span<const float> energy,
            std::span<const float> signal1, std::span<const float> signal2,
            std::span<const float> signal3, std::span<const std::int32_t> ipar,
            std::span<const float> rpar, const FixedText<4>& xtal);

// Writes a new measurement, the .INI `ini_name` of bytes `ini` (encode_ini)
// and its new journal `journal_name` of text `journal`, both in the work
// directory, as one change: both old or both new. The journal the output
// chooser scheduled for removal with a replaced .INI is the new journal
// (replaced in the same change) or else goes once both are in place. A
// failed write ends the command with the message of the failure.
void write_new_measurement(const std::string& ini_name, std::span<const unsigned char> ini,
                           const std::string& journal_name, const std::string& journal);

// Rewrites the measurement at `ini_path` with the bytes `ini` (encode_ini)
// and lengthens its journal at `journal_path` by `records` (whole lines,
// each beginning with its blank) as one change: both old or both new. No
// other save, of this program instance or another, enters their folders
// from the journal's read to the write, so no section is lost. A failed
// read or write ends the command with its message.
void rewrite_measurement(const std::string& ini_path, std::span<const unsigned char> ini,
                         const std::string& journal_path, const std::vector<std::string>& records);

}  // namespace core
