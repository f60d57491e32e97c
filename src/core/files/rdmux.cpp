/*
 * Reads a measurement with RNWINI into static scratch arrays, then passes the energy and first two
 * signals to DATCAL to fill x and y; any status other than kIniRead returns before DATCAL runs.
 */
#include "core/files/rdmux.h"

#include <vector>

#include "core/files/datcal.h"
#include "core/blocks/eqini.h"
#include "core/files/rnwini.h"

namespace core {

int RDMUX(const std::string& ini_name, FixedText<14>& title, std::span<float> x, std::span<float> y, int xmode,
          int ymode) {
  static std::vector<float> energy(kMaxPoints), signal1(kMaxPoints), signal2(kMaxPoints), signal3(kMaxPoints);
  const int status = RNWINI(ini_name, title, energy, signal1, signal2, signal3, EQINI.IPAR, EQINI.RPAR, EQINI.XTAL);
  if (status != kIniRead) return status;
  DATCAL(energy, signal1, signal2, xmode, ymode, x, y);
  return kIniRead;
}

}  // namespace core
