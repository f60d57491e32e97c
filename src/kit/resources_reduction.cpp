// Dialogs of the Reduction commands: background and its comparison.
#include "kit/resources_table.h"

namespace kit {

void AddReductionDialogs(DialogTable& table) { (void)table; }

}  // namespace kit
