// Numbers written as the console shows them as defaults and in messages.
#pragma once
#include <cstdint>
#include <string>

namespace core {

// The value in a 12-character integer field, leading blanks removed.
std::string FMTINT(std::int32_t value);

// The value in a 20-character fixed-point field with `ndec` decimals
// (0 to 9), leading blanks removed; asterisks when it does not fit.
std::string FMTDBL(double value, int ndec);
std::string FMTREA(float value, int ndec);

}  // namespace core
