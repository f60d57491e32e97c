// Parsing of typed integers and I- or F-format real numbers.
#pragma once
#include <cstdint>
#include <string_view>

namespace core {

// An optional sign and one or more digits, nothing else (no blanks, no
// point). Status 0 and the value, or -1 with `value` unchanged; a number
// beyond the 32-bit range is invalid too.
void PRSINT(std::string_view text, std::int32_t& value, int& status);

// A real number in I- or F-format: optional sign, digits, optionally a
// point and digits (12, -3, 12.5, -.5, "7.", "."); no exponent, no blanks.
// Status 0 and the value, or -1 with `value` unchanged. The integer part
// must fit in 32 bits.
void PRSDBL(std::string_view text, double& value, int& status);
void PRSREA(std::string_view text, float& value, int& status);

}  // namespace core
