/*
 * Shows the file layer's boxes through kit::WMessageBox; the question box then reads the pressed
 * button from kit::WInfoDialog.
 */
#include "core/inibox.h"

#include "kit/dialog.h"
#include "kit/msgbox.h"

namespace core {

void ini_error_box(const std::string& text) {
  kit::WMessageBox(kit::kButtonsOk, kit::kIconNone, 0, text, "VORN error");
}

void ini_question_box(const std::string& text, bool& answer, int& cancel) {
  // For an all-blank text, npos + 1 wraps to 0, so the question is just " ?".
  const std::string question = text.substr(0, text.find_last_not_of(' ') + 1) + " ?";
  kit::WMessageBox(kit::kButtonsYesNoCancel, kit::kIconQuestion, 1, question, "VORN");
  const int button = kit::WInfoDialog(4);
  answer = button == 1;
  cancel = button == 0 ? 1 : 0;
}

}  // namespace core
