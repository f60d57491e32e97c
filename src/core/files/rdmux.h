// Reading a measurement for plotting: the x and y arrays at the reduction
// step it has reached.
#pragma once
#include <span>
#include <string>

#include "core/blocks/fixtext.h"

namespace core {

// Reads `ini_name` from the work directory (RNWINI: header into EQINI, the
// signals into scratch arrays) and derives x of kind `xmode` (1 stored
// energy, 2 calibrated energy, 3 E - E0) and y of kind `ymode` (1 MuX, 2
// minus the pre-edge, 3 with the point corrections, 4 normalised) for its
// IPAR(6) points. Returns RNWINI's status; x and y are filled only when it
// is kIniRead.
int RDMUX(const std::string& ini_name, FixedText<14>& title, std::span<float> x, std::span<float> y, int xmode,
          int ymode);

}  // namespace core
