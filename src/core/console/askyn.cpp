/*
 * Yes/No/Cancel question boxes of the kit. The button pressed is read back from WInfoDialog(4) and
 * mapped to `answer` and `cancel`.
 */
#include "core/console/askyn.h"

#include <string>

#include "kit/dialogs/dialog.h"
#include "kit/dialogs/msgbox.h"

namespace core {
namespace {

void ask(std::string_view text, int default_button, const std::string& title, bool& answer,
         int& cancel) {
  // For an all-blank text, find_last_not_of gives npos, and npos + 1 wraps to 0, so the question
  // is just " ?".
  std::string question(text.substr(0, text.find_last_not_of(' ') + 1));
  question += " ?";
  kit::WMessageBox(kit::kButtonsYesNoCancel, kit::kIconQuestion, default_button, question, title);
  // Button 1 is Yes and 0 is Cancel; any other value counts as No.
  const int button = kit::WInfoDialog(4);
  answer = button == 1;
  cancel = button == 0 ? 1 : 0;
}

}  // namespace

void ASKYN(std::string_view text, bool& answer, int& cancel) { ask(text, 1, "VORN", answer, cancel); }

void ASKYN2(std::string_view text, bool& answer, int& cancel) { ask(text, 2, " ", answer, cancel); }

}  // namespace core
