// Asking the user to confirm a doubtful value.
#pragma once
#include <string_view>

namespace fit {

// Console lines "Warning:" and `text`, the bell, then the question box
// "Is this really correct ?" (Yes the default button), asked again after
// Cancel. Returns 0 when the user confirmed (Yes), 1 when not (No).
int CONFRM(std::string_view text);

}  // namespace fit
