/*
 * Error boxes: each member builds its text and title and shows them in an OK box without an icon.
 */
#include "core/console/errbox.h"

#include <string>

#include "core/files/numfmt.h"
#include "kit/dialogs/msgbox.h"

namespace core {
namespace {

std::string without_trailing_blanks(std::string_view text) {
  // All-blank text gives npos, and npos + 1 is 0, so the result is empty.
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

void ok_box(const std::string& text, const std::string& title) {
  kit::WMessageBox(kit::kButtonsOk, kit::kIconNone, 0, text, title);
}

}  // namespace

void ERRBOX(std::string_view text) { ok_box(std::string(text), "VORN error"); }

void ERRNUM(std::string_view routine, int number) {
  // For example, routine "X" with number 42 gives "ERROR from X, number :    42".
  ok_box("ERROR from " + std::string(routine) + ", number : " + format_I(number, 5), "VORN error");
}

void ERRTXT(std::string_view routine, std::string_view text) {
  ok_box(without_trailing_blanks(text), "VORN - Error from " + without_trailing_blanks(routine));
}

}  // namespace core
