// Asking for numbers in the console: with the current value as default,
// or without; with range checks and the program's messages.
//
// Every member returns status 0 (accepted), 1 ("\ESCAPE"), 2 ("\HELP") or
// -1 (a bad answer, whose message has been shown; the value is unchanged,
// except that the GET members keep a typed value that failed its limit).
// None asks again: that is the caller's loop. Limits are inclusive.
#pragma once
#include <cstdint>

namespace core {

// With the value shown as default in the command entry (reals with `ndec`
// decimals, so accepting the default rounds to them).
void ASKINT(std::int32_t& n, int& status);
void ASKREA(float& x, int ndec, int& status);
void ASKDBL(double& x, int ndec, int& status);

// Without a default. An empty answer gives 0 for GETINT and is invalid
// for the reals.
void GETINT(std::int32_t& n, int& status);
void GETREA(float& x, int& status);
void GETDBL(double& x, int& status);

// Integer with a default, lo <= n <= hi / n >= lo.
void ASKIRG(std::int32_t& n, std::int32_t lo, std::int32_t hi, int& status);
void ASKIMN(std::int32_t& n, std::int32_t lo, int& status);
// Integer without a default, lo <= n <= hi.
void GETIRG(std::int32_t& n, std::int32_t lo, std::int32_t hi, int& status);

// Double with a default, lo <= x <= hi / x >= lo.
void ASKDRG(double& x, double lo, double hi, int ndec, int& status);
void ASKDMN(double& x, double lo, int ndec, int& status);

// Without a default: single lo <= x <= hi, single x >= lo, double x >= lo.
void GETRRG(float& x, float lo, float hi, int ndec, int& status);
void GETRMN(float& x, float lo, int ndec, int& status);
void GETDMN(double& x, double lo, int ndec, int& status);

}  // namespace core
