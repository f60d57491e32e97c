// Adding and deleting shell rows and plot rows of the model, with a stack
// of deleted rows in the free slots above the used ones.
//
// A shell row is BACKSC, REFFIL and, for all eight parameters, PARAM,
// FREE, LOWER, UPPER, RATREF, RATIO, HASLOW, HASUPP. Ratio and sum ties
// follow their shells when rows move; only the rows of the model carry
// ratios, so a row on the stack or brought back by Add is tied to
// nothing. A plot row is PLKIND, the 19 CURVES flags, PLKMIN, PLKMAX, PLKW, PLOPT,
// PLRMIN, PLRMAX, PLCORR and PLREF. Deleted rows lie in the slots from
// FITFMT.SHLBUF (PLTBUF) up, the most recent lowest; Add brings back the
// most recent one only when it lies right after the last row, and
// otherwise takes whatever the next slot holds.
#pragma once

#include <string>
#include <vector>

#include "fit/model/fitmod.h"

namespace fit {

// Adds a shell row at the end (NSHELL + 1), without ratio ties. False,
// and nothing changes, when the model already has 9 shells.
bool ADDSHL(Fitmod& model, Fitfmt& stacks);

// Deletes shell row `row` (1..NSHELL): it goes onto the stack of deleted
// rows when a slot is free (with 9 shells it is lost), the rows after it
// move down one slot and the ties naming them are renumbered. Ties that
// name the deleted shell (its own ratios, ratios to it, sums listing it)
// are removed; the result holds one console line for each of them that
// was in force. A row outside 1..NSHELL changes nothing.
std::vector<std::string> DELSHL(Fitmod& model, Fitfmt& stacks, int row);

// Adds a plot row at the end (NPLOT + 1); false when there are 8 plots. A
// slot that never held a plot (blank kind) becomes a chi plot shown as
// Magnitude (kind "C", display option 1), as the Plots page shows it.
bool ADDPLT(Fitmod& model, Fitfmt& stacks);

// Deletes plot row `row` (1..NPLOT), as DELSHL with 8 slots.
void DELPLT(Fitmod& model, Fitfmt& stacks, int row);

}  // namespace fit
