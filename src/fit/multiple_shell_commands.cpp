// Binding of the commands of Analysis, Multiple Shells.
#include "fit/commands.h"

#include "core/startup/xmain.h"

namespace fit {

void bind_multiple_shell_commands() {}

}  // namespace fit
