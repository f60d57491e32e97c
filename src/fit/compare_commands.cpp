// Binding of the commands of Analysis, Compare Models.
#include "fit/commands.h"

#include "core/startup/xmain.h"

namespace fit {

void bind_compare_commands() {}

}  // namespace fit
