// Binding of the commands of Analysis: Single Shell, XANES and Principal Components.
#include "fit/commands.h"

#include "core/startup/xmain.h"

namespace fit {

void bind_analysis_commands() {}

}  // namespace fit
