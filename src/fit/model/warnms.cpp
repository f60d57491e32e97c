// Error messages that wait for the user, and the console bell.
#include "fit/model/warnms.h"

#include <cstdio>

#include "core/console/msglin.h"

namespace fit {

void WARNMS(std::string_view text) {
  core::PRTPOS("Error:", 1, 0, 0);
  core::MSGLIN(text);
  RINGWT();
}

void RINGWT() {
  RING();
  core::PRSRET(0);
}

void RING() {
  std::fputc('\a', stdout);
  std::fflush(stdout);
}

}  // namespace fit
