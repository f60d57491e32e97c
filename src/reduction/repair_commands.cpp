// Binding of the commands of the Reduction menu: DeGlitch and Multiple (reduction with a template).
#include "core/startup/xmain.h"
#include "reduction/commands.h"
#include "reduction/steps/deglitch.h"
#include "reduction/template/template.h"

namespace reduction {

void bind_repair_commands() {
  core::bind_command("DGLMEN", DGLMEN);
  core::bind_command("TMPRED", TMPRED);
}

}  // namespace reduction
