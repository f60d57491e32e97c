// Dialogs of the reduction with a template.
#include "kit/resources_table.h"

namespace kit {

void AddTemplateDialogs(DialogTable& table) { (void)table; }

}  // namespace kit
