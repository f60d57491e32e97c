// Binding of the commands of the Reference menu: Experimental, Feff and McKale Tables.
#include "transform/commands.h"

#include "core/startup/xmain.h"

namespace transform {

void bind_reference_commands() {}

}  // namespace transform
