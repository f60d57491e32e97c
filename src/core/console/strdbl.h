// Converting a text to a number, with a syntax check first.
#pragma once
#include <cstdint>
#include <string_view>

namespace core {

// True when every character up to LENTRM (the first at least) is a digit,
// blank, ".", ",", "+", "-" or one of d, e, D, E, with at most one of the
// exponent letters and at most one ".".
bool NUMSYN(std::string_view text);

// The number in the first 40 characters of `text` read as one fixed-point
// field with blanks ignored; a comma ends it, a field without digits is 0.
// Status 0 read, -99 not a number (NUMSYN), -98 not readable.
void STRDBL(std::string_view text, double& value, int& status);

// STRDBL rounded to single precision; `value` is set only on status 0.
void STRREA(std::string_view text, float& value, int& status);

// STRDBL truncated toward zero; status 1 when that moved the number by
// more than 0.1, -98 when it lies outside the 32-bit range.
void STRINT(std::string_view text, std::int32_t& value, int& status);

}  // namespace core
