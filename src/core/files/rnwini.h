// Reading a measurement (.INI) file of any version the program knows.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "core/blocks/fixtext.h"

namespace core {

// What RNWINI and CNVRTI return; callers go on only after kIniRead.
inline constexpr int kIniRead = 0;
inline constexpr int kIniMissing = 1;     // no such file (error box shown)
inline constexpr int kIniUnreadable = 2;  // damaged or foreign (error box shown, file untouched)

// Reads the measurement `ini_name` from the work directory: its title, the
// header into IPAR (64), RPAR (96) and `xtal`, and IPAR(6) points of energy
// (eV) and signals 1..3. Version 2.3 fills IPAR(1..32) and RPAR(1..64) and
// clears the rest, and a count above its 19 point corrections reads as 19;
// a monitor 3 of versions 2.3 and 3.0 reads as 4 (none). An unframed file
// in the old format is first converted in place (CNVRTI). On any failure an
// error box names the file, and the caller's arrays and the file stay as
// they were. Read, `bytes_read` (when given) gets the bytes of the file
// that were read: after a conversion, those of the converted file.
int RNWINI(const std::string& ini_name, FixedText<14>& title, std::span<float> energy,
           std::span<float> signal1, std::span<float> signal2, std::span<float> signal3,
           std::span<std::int32_t> ipar, std::span<float> rpar, FixedText<4>& xtal,
           std::string* bytes_read = nullptr);

}  // namespace core
