// fit/shells: the Multiple Shell Analysis dialog, its Refine button and
// fit log, the ratio and sum dialogs, and the fit plots.
//
// The Multiple Shell Analysis dialog: the multiple-shell model on seven
// pages, its files, ties, combinations and plots.
#pragma once

namespace fit {

// The menu command Multiple Shells: opens the dialog on a model reset
// for it and handles its events until Exit or the close request.
void MULSHL();

// Puts the whole model into the dialog's pages; keeps the page shown.
void SHLGRD();

// Stores cell (column, row) of the grid on `page` into the model.
void GRDCEL(int page, int column, int row);

// The Parameter Ratios and Sum of Parameters dialogs: edit the ties of
// N, delta-sigma², R and E0 until the entries are valid, then apply them.
// Escape or the close button leave at once and the ties stay as they were.
void RATPAR();
void SUMPAR();

// Save Data of combination `c` (1..9): its chi over the model's reliable
// range as a .CAL file.
void SAVCMB(int c);

}  // namespace fit
