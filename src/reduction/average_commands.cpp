// Binding of the commands of Average: measurements, EXAFS files and transforms.
#include "reduction/commands.h"

#include "core/startup/xmain.h"

namespace reduction {

void bind_average_commands() {}

}  // namespace reduction
