// Binding of the commands of Analysis, Compare Models.
#include "core/startup/xmain.h"
#include "fit/compare/cmpmod.h"
#include "fit/commands.h"

namespace fit {

void bind_compare_commands() { core::bind_command("CMPMOD", CMPMOD); }

}  // namespace fit
