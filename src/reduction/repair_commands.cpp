// Binding of the commands of the Reduction menu: DeGlitch and Multiple (reduction with a template).
#include "reduction/commands.h"

#include "core/startup/xmain.h"

namespace reduction {

void bind_repair_commands() {}

}  // namespace reduction
