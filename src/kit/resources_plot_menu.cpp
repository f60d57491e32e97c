// Dialogs of the Plot menu.
#include "kit/resources_table.h"

namespace kit {

void AddPlotMenuDialogs(DialogTable& table) { (void)table; }

}  // namespace kit
