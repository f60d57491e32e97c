// Asking the user to confirm a doubtful value.
#include "fit/model/confrm.h"

#include "core/console/askyn.h"
#include "core/console/msglin.h"
#include "fit/model/warnms.h"

namespace fit {

int CONFRM(std::string_view text) {
  core::PRTPOS("Warning:", 1, 0, 0);
  core::MSGLIN(text);
  bool yes = false;
  int cancel = 1;
  while (cancel != 0) {
    RING();
    core::ASKYN("Is this really correct", yes, cancel);
  }
  return yes ? 0 : 1;
}

}  // namespace fit
