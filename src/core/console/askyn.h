// Yes/No/Cancel question boxes.
#pragma once
#include <string_view>

namespace core {

// Asks `text` (its trailing blanks cut, then " ?") in a question box titled
// "VORN" with Yes as the default button. Yes: `answer` true, `cancel` 0;
// No: false, 0; Cancel, Escape or a closed box: false, 1.
void ASKYN(std::string_view text, bool& answer, int& cancel);

// The same box with a one-blank title and No as the default button.
void ASKYN2(std::string_view text, bool& answer, int& cancel);

}  // namespace core
