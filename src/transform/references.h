// The commands of the Reference menu: each makes a reference (.REF) file
// of one absorber-scatterer pair.
#pragma once
#include <string_view>

#include "core/files/rdfeff.h"

namespace transform {

// Reference - Feff: one path of a FEFF feffNNNN.dat, feff.bin or feff.pad
// file becomes a .REF file (amplitude, total phase, model chi, N, R).
void REFFEF();

// Reads the feff.bin file `name` of the work directory (either form), shows
// its titles and path table, asks for the path and gives its seven columns,
// N, R, sigma^2 0, S02 1 and header lines (titles and path lines) in
// `path`. Returns 1 when the user leaves the path choice. A packed-text
// error shows its box, a binary file that cannot be read its message, and
// the command ends.
int read_feff_bin_path(std::string_view name, core::FeffPath& path);

// Reference - McKale Tables: a reference from tabulated McKale amplitudes
// and phase shifts with a chosen mean-free-path term.
void REFMCK();

// Reference - Experimental: one shell of a measured standard of known N
// and R, isolated by Fourier filtering, becomes a reference.
void REFEXP();

}  // namespace transform
