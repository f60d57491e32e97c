// How the program talks to the user: interface mode, unit numbers, prefixes.
#pragma once
#include <cstdint>

#include "core/blocks/fixtext.h"

namespace core {

struct Machid {
  std::int32_t IOMODE = 0;  // 4: window mode (console window, file dialogs, boxes)
  std::int32_t IUNIN = 0;   // 5: console input
  std::int32_t IUNAUX = 0;  // 3: auxiliary unit
  std::int32_t IUNOUT = 0;  // 6: the console window as an output channel
  FixedText<4> FPREFX;      // "(1X,": front of every file format built at run time
  FixedText<7> CPREFX;      // "(" and six blanks: front of every console prompt format
};

// Filled once by the start-up before anything else.
extern Machid MACHID;

}  // namespace core
