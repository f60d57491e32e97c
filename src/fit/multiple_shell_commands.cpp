// Binding of the commands of Analysis, Multiple Shells.
#include "fit/commands.h"

#include "core/startup/xmain.h"
#include "fit/shells/mulshl.h"

namespace fit {

void bind_multiple_shell_commands() { core::bind_command("MULSHL", MULSHL); }

}  // namespace fit
