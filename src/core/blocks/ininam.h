// Names of the reduction at hand and the name list of averages and plots.
#pragma once
#include <array>

#include "core/blocks/capacity.h"
#include "core/blocks/fixtext.h"

namespace core {

using FileName = FixedText<kFileNameLength>;

struct Ininam {
  FileName RAWNAM;  // raw-data name
  FileName JOUNAM;  // journal (.JOU) name
  FileName INIFNM;  // measurement (.INI) name
  std::array<FileName, kMaxNames> NAMLST;  // input files of an average, legends of a plot
};

extern Ininam ININAM;

}  // namespace core
