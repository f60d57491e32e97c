// Error messages that wait for the user, and the console bell.
#pragma once
#include <string_view>

namespace fit {

// Console lines "Error:" and `text`, the bell, then "Press <RETURN> to
// continue... " (no empty line first) and one answer.
void WARNMS(std::string_view text);

// The bell, then the RETURN pause without an empty line.
void RINGWT();

// Writes the bell character (code 7) to the process's standard output;
// the console window itself stays silent.
void RING();

}  // namespace fit
