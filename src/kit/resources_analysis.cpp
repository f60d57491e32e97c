// Dialogs of the XANES analysis.
#include "kit/resources_table.h"

namespace kit {

void AddAnalysisDialogs(DialogTable& table) { (void)table; }

}  // namespace kit
