// The Average command's three kinds: measurements, EXAFS files and
// transforms, each a console dialogue over the averaging kernels.
#pragma once

namespace reduction {

// Averages the MuX of two to ten .INI measurements after aligning their
// energy axes (by hand or by their edges) and writes an .INI titled
// "AVERAGED" at step 0 with its journal. The shifts stay for the next run.
void AVGINI();

// The shifts as at program start (all 0).
void forget_average_shifts();

// Averages two to ten .CHI/.CAL or .INF files, after optional E0 shifts,
// with a standard deviation per point, into a .CHI or .INF file.
void AVGCHI();

// Averages two to ten transforms (.FT) as complex numbers, with their
// complex spread, into an averaged .FT file.
void AVGFT();

}  // namespace reduction
