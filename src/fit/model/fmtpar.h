// A parameter value in a fixed field with its free-parameter star.
#pragma once
#include <string>

namespace fit {

// Writes `value` in fixed point (width - 1 characters, `decimals`
// decimals) into `field` (64 characters): the number right-aligned in the
// first width - 1 characters, then "*" when `free_flag` is not 0, else a
// blank. A number too wide for its field comes out as asterisks, as the F
// form writes it (status 0). Status -1, and `field` unchanged, when no
// such field can be formatted (width below 2 or above 21, decimals < 0).
void FMTPAR(double value, std::string& field, int width, int decimals, int free_flag, int& status);

}  // namespace fit
