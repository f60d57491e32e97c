#include "core/console/cntfld.h"

#include <algorithm>

#include "core/console/nrmstr.h"

namespace core {

// The field count is the number of separating blanks plus one.
int CNTFLD(std::string& line) {
  const int length = NRMSTR(line);
  // This is valid because NRMSTR leaves single blanks and none at either end.
  if (length < 2) return 0;
  return 1 + static_cast<int>(std::count(line.begin(), line.begin() + length, ' '));
}

}  // namespace core
