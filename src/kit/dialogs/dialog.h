// Dialogs from the resource table: loading, showing, their fields and the
// answer of the last dialog, box or chooser.
//
// Dialogs by display type in WDialogShow:
//   1 modal: WDialogShow returns when a push button was pressed (or the
//     dialog closed, which counts as button 2); WInfoDialog(1) gives it.
//     The dialog stays loaded until WDialogUnload.
//   2 modeless, 3 with the program's own loop: WDialogShow returns at once
//     and the program takes the dialog's messages through WMessage: push
//     buttons (type 3; Escape presses button 2), field changes (type 10),
//     tab changes (type 11) and the close request (type 9), each with the
//     dialog's id in `win` (for fields on tab pages: the dialog holding the
//     tab control). The message enables apply as to all messages.
// The meaning of the values of field-changed messages is written down in
// kit/session/message.h.
//
// The calls below act on the current dialog: the one loaded, selected or
// shown last. A field id is looked up in the current dialog, then, when the
// current dialog holds a tab control, on its page shown and on its other
// pages, and, when the current dialog is a page, in the dialog holding it.
// A field id that is not found is a bug of the program: it is reported on
// standard error and the call does nothing.
#pragma once
#include <string>

namespace kit {

// Loads dialog `id` from the resource table (with its tab pages) and makes
// it the current dialog; hidden until WDialogShow. Loading a loaded dialog
// loads it afresh.
void WDialogLoad(int id);

// Makes dialog (or tab page) `id` the current dialog.
void WDialogSelect(int id);

// Shows the current dialog at (x, y) (-1, -1: centred), with the focus on
// field `focus_field` (0: the first field that takes it), as display type
// `type` (see above).
void WDialogShow(int x, int y, int focus_field, int type);

// Hides the current dialog (it stays loaded).
void WDialogHide();

// Unloads dialog `id` (0: the current dialog) and its pages.
void WDialogUnload(int id = 0);

// Sets the caption of the current dialog.
void WDialogTitle(const std::string& title);

// Answers about the last dialog: 1 the push button that ended the last
// modal dialog (or was pressed last in a modeless one); 4 the answer of
// the last message box (1 Yes or OK, 2 No, 0 Cancel or closed) or chooser
// (1 chosen, 0 cancelled). Other queries give 0.
int WInfoDialog(int query);

// The last error of a field read (kErrorNumber: a field whose text is no
// number) or of the graphics (kErrorImageFile), and clears it.
constexpr int kErrorNone = 0;
constexpr int kErrorNumber = 1;
constexpr int kErrorImageFile = 3;  // an image file could not be written
int InfoError(int query = 1);

// Field states.
constexpr int kFieldDisabled = 0;
constexpr int kFieldEnabled = 1;
constexpr int kFieldReadOnly = 2;
void WDialogFieldState(int field, int state);

// Puts the focus on field `field` (no message).
void WDialogSetField(int field);

// Empties a field: a text or number field becomes blank, a check box clear,
// a grid loses every cell value.
void WDialogClearField(int field);

// Texts. A number field given a text shows it and reads back its value.
void WDialogPutString(int field, const std::string& text);
void WDialogGetString(int field, std::string& text);

// Numbers. `format` (Iw, Fw.d, Ew.d, Dw.d or Gw.d, with or without
// parentheses; "" the field's own) sets only what is shown: the field
// keeps the full value put into it until the user edits it. A field whose
// text is no number reads as 0 and sets InfoError.
void WDialogPutInteger(int field, int value);
void WDialogGetInteger(int field, int& value);
void WDialogPutReal(int field, float value, const std::string& format = "");
void WDialogGetReal(int field, float& value);
void WDialogPutDouble(int field, double value, const std::string& format = "");
void WDialogGetDouble(int field, double& value);

// Spinner steps of the arrows (small) and of page up and down (large).
void WDialogSpinnerStep(int field, double small_step, double large_step);

// Check boxes: 0 clear, 1 ticked (any other value put ticks it).
void WDialogPutCheckBox(int field, int state);
void WDialogGetCheckBox(int field, int& state);

// Radio groups: selects member `field`; the number (1, 2, ...) of the
// selected member of the group that holds `field`.
void WDialogPutRadioButton(int field);
void WDialogGetRadioButton(int field, int& selected);

// Drop-down lists: the option shown (1, 2, ...; 0 none).
void WDialogPutOption(int field, int option);
void WDialogGetMenu(int field, int& option);
void WDialogGetMenu(int field, int& option, std::string& text);

// Tab controls: shows page `page_id`; the page shown.
void WDialogSetTab(int tab_field, int page_id);
void WDialogGetTab(int tab_field, int& page_id);

}  // namespace kit
