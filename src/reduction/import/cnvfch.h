// Convert, FEFF chi.dat file to VORN .CHI file.
#pragma once

namespace reduction {

// The console command: chooses a FEFF chi.dat in the work directory,
// proposes the .CHI name, and writes the .CHI file (FEFF's header as its
// comment lines, FEFF's data lines as its points). A file that is no
// chi.dat gets a message and nothing is written.
void CNVFCH();

}  // namespace reduction
