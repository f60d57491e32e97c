/*
 * Checks a requested lo..hi range against the data limits dmin..dmax. It prints one console
 * warning for each end that falls outside and returns whether none did.
 */
#include "core/console/rngchk.h"

#include "core/console/fmtint.h"
#include "core/console/msglin.h"
#include "core/console/nrmstr.h"

namespace core {
namespace {

std::string normalised(std::string text) {
  text.resize(NRMSTR(text));
  return text;
}

std::string beyond(const std::string& name, double value, const char* relation, const std::string& limit_name,
                   double limit) {
  // Names are cut to their normalised length and values formatted by FMTDBL with 4, e.g. lo 1.5
  // named KMIN against dmin 2.0 named K(1).
  return normalised(name) + " (" + FMTDBL(value, 4) + ") " + relation + " " + normalised(limit_name) + " (" +
         FMTDBL(limit, 4) + ") !!!";
}

}  // namespace

bool RNGCHK(double lo, double hi, double dmin, double dmax, const std::string& lo_name,
            const std::string& hi_name, const std::string& min_name, const std::string& max_name) {
  bool inside = true;
  auto warn = [&inside](const std::string& line) {
    MSGLIN(line);
    inside = false;
  };
  // Each end gives at most one warning, so a call prints at most two lines; equal values are not
  // warnings.
  if (dmin > lo) {
    warn(beyond(lo_name, lo, "less than", min_name, dmin));
  } else if (lo > dmax) {
    warn(beyond(lo_name, lo, "larger than", max_name, dmax));
  }
  if (hi > dmax) {
    warn(beyond(hi_name, hi, "larger than", max_name, dmax));
  } else if (dmin > hi) {
    warn(beyond(hi_name, hi, "less than", min_name, dmin));
  }
  return inside;
}

}  // namespace core
