// Dialogs of multiple-shell fitting.
#include "kit/resources_table.h"

namespace kit {

void AddFitDialogs(DialogTable& table) { (void)table; }

}  // namespace kit
