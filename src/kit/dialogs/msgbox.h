// Message boxes: a text, a title, a set of buttons; the answer is read with
// WInfoDialog(4).
#pragma once
#include <string>

namespace kit {

// Button sets.
constexpr int kButtonsOk = 0;           // OK
constexpr int kButtonsOkCancel = 1;     // OK, Cancel
constexpr int kButtonsYesNo = 3;        // Yes, No
constexpr int kButtonsYesNoCancel = 4;  // Yes, No, Cancel
// Icons.
constexpr int kIconNone = 0;
constexpr int kIconInformation = 1;
constexpr int kIconQuestion = 2;
constexpr int kIconWarning = 3;
constexpr int kIconError = 4;

// Shows a box with `message` (lines separated by CR LF, LF or CR) under
// `title` and waits for the answer. `default_button` (1 the first button, 2
// the second, 0 the kit's choice) is the button RETURN presses. Afterwards
// WInfoDialog(4) gives 1 for Yes or OK, 2 for No, 0 for Cancel, Escape or a
// closed box (Escape on an OK box gives 1).
void WMessageBox(int buttons, int icon, int default_button, const std::string& message,
                 const std::string& title);

}  // namespace kit
