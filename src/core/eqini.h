// In-memory image of one .INI measurement, and the plot buffers.
#pragma once
#include <cstdint>

#include "core/capacity.h"
#include "core/fixtext.h"

namespace core {

// XCOL[c] and YCOL[c] are column c (energy and signal; in averaging and
// multi-curve plots one column per file or curve), single precision as in
// the files. IPAR and RPAR hold the header of the measurement and of its
// reduction; their named slots live with the .INI file layer.
struct Eqini {
  float XCOL[kMaxCurves][kMaxPoints] = {};
  float YCOL[kMaxCurves][kMaxPoints] = {};
  std::int32_t IPAR[kIparSize] = {};
  float RPAR[kRparSize] = {};
  FixedText<4> XTAL;  // monochromator crystal: "Si  ", "Ge  ", "InSb" or "othe"
};

extern Eqini EQINI;

}  // namespace core
