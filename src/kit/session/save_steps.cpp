/*
 * Keeps the writer's test settings in function-local statics: the check take_step consults before
 * each replacement step, and whether forcing to the disk stays on (default true).
 */
#include "kit/session/save_steps.h"

namespace kit {
namespace internal {

std::function<int(ReplaceStep, const std::string&)>& replace_check() {
  static std::function<int(ReplaceStep, const std::string&)> check;
  return check;
}

bool& sync_on() {
  static bool on = true;
  return on;
}

}  // namespace internal

// An empty `check` leaves every step unrefused, since take_step calls the check only when one is
// set.
void set_replace_check(std::function<int(ReplaceStep step, const std::string& path)> check) {
  internal::replace_check() = std::move(check);
}

void set_replace_sync(bool on) { internal::sync_on() = on; }

}  // namespace kit
