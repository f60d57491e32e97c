// The message boxes of the file layer: an error box and a Yes/No question.
#pragma once
#include <string>

namespace core {

// The error box titled "VORN error" with `text` and an OK button.
void ini_error_box(const std::string& text);

// The question box titled "VORN": `text` without trailing blanks followed
// by " ?", buttons Yes (default), No and Cancel. `answer` is true for Yes;
// `cancel` is 1 when the box was cancelled or closed, else 0.
void ini_question_box(const std::string& text, bool& answer, int& cancel);

}  // namespace core
