// Convert, FEFF chi.dat file to VORN .CHI file.
#pragma once
#include <string>

#include "core/choosers/gtftyp.h"

namespace reduction {

// The output name offered for the FEFF file `input` of the work
// directory: feff_chi_default_name, or, when `rule` refuses that (a FEFF
// file named .CHI is its own default), the input's base followed by
// "_F.CHI"; "" (nothing offered) when it refuses both.
std::string feff_chi_offer(const std::string& input, const core::OutputRule& rule);

// The console command: chooses a FEFF chi.dat in the work directory,
// proposes the .CHI name, and writes the .CHI file (FEFF's header as its
// comment lines, FEFF's data lines as its points). A file that is no
// chi.dat gets a message and nothing is written.
void CNVFCH();

}  // namespace reduction
