// The program's four directories and their used lengths.
#pragma once
#include <cstdint>

#include "core/blocks/capacity.h"
#include "core/blocks/fixtext.h"

namespace core {

// Every data file is opened as the first LEN... bytes of one directory
// followed by the file name. A directory set by the program ends with the
// path separator, and its used length includes it.
struct Comdir {
  FixedText<kDirLength> DATDIR;  // raw beamline data
  FixedText<kDirLength> HLPDIR;  // manual and help pages: program directory + "Manual/"
  FixedText<kDirLength> REFDIR;  // reference files
  FixedText<kDirLength> WRKDIR;  // everything else
  std::int32_t LENDAT = 0;
  std::int32_t LENHLP = 0;
  std::int32_t LENREF = 0;
  std::int32_t LENWRK = 0;
};

// Set by the configuration reader and the Directories dialog only.
extern Comdir COMDIR;

}  // namespace core
