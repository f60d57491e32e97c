// Error boxes: an OK box without icon that tells the user what went wrong.
#pragma once
#include <string_view>

namespace core {

// `text` as given, titled "VORN error".
void ERRBOX(std::string_view text);

// "ERROR from " + `routine` + ", number : " + `number` right-aligned in 5
// characters, titled "VORN error".
void ERRNUM(std::string_view routine, int number);

// `text` without its trailing blanks, titled "VORN - Error from " followed
// by `routine` without its trailing blanks.
void ERRTXT(std::string_view routine, std::string_view text);

}  // namespace core
