// Entering a new x range of a plot in the console.
#include "core/console/askint.h"
#include "core/console/msglin.h"
#include "core/files/numfmt.h"
#include "core/console/rdansw.h"
#include "plot/plevnt.h"

namespace plot {
namespace {

// Asks `prompt` with `value` as the default until the answer is accepted
// or escaped; the status of the last answer.
int ask_bound(const char* prompt, float& value) {
  for (;;) {
    core::PROMPT(prompt);
    int status = 0;
    core::ASKREA(value, 2, status);
    if (status == core::kAnswerAccepted || status == core::kAnswerEscape) return status;
  }
}

}  // namespace

void ASKXRG(float dlo, float dhi, float& xmin, float& xmax, int& status) {
  core::MSGLIN("Choose XMIN, XMAX between " + core::format_F(dlo, 9, 2) + " and " + core::format_F(dhi, 9, 2));
  core::MSGLIN("Present values of XMIN and XMAX are:");
  core::MSGLIN("     XMIN: " + core::format_F(xmin, 9, 2));
  core::MSGLIN("     XMAX: " + core::format_F(xmax, 9, 2));
  for (;;) {
    float new_min = xmin, new_max = xmax;
    status = ask_bound("Give new value for XMIN: ", new_min);
    if (status == core::kAnswerEscape) return;
    status = ask_bound("Give new value for XMAX: ", new_max);
    if (status == core::kAnswerEscape) return;
    if (new_min < new_max) {
      xmin = new_min;
      xmax = new_max;
      return;
    }
    core::MSGLIN("XMAX must be greater than XMIN!");
  }
}

}  // namespace plot
