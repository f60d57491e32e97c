// Binding of the commands of the Reduction menu: PreEdge, Edge Position, Background, Normalize, Calculate EXAFS.
#include "core/startup/xmain.h"
#include "reduction/commands.h"
#include "reduction/steps/steps.h"

namespace reduction {

void bind_reduction_commands() {
  core::bind_command("PreEdge", PreEdge);
  core::bind_command("EDGPOS", EDGPOS);
  core::bind_command("BCKGND", BCKGND);
  core::bind_command("NORMLZ", NORMLZ);
  core::bind_command("FINCHI", FINCHI);
}

}  // namespace reduction
