// Binding of the commands of the Reduction menu: PreEdge, Edge Position, Background, Normalize, Calculate EXAFS.
#include "reduction/commands.h"

#include "core/startup/xmain.h"

namespace reduction {

void bind_reduction_commands() {}

}  // namespace reduction
