// Dialogs of the raw-file import.
#include "kit/resources_table.h"

namespace kit {

void AddImportDialogs(DialogTable& table) { (void)table; }

}  // namespace kit
