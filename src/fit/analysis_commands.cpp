// Binding of the commands of Analysis: Single Shell, XANES and Principal Components.
#include "fit/commands.h"

#include "core/startup/xmain.h"
#include "fit/analysis/analysis.h"

namespace fit {

void bind_analysis_commands() {
  core::bind_command("SINSHL", SINSHL);
  core::bind_command("PCAMEN", PCAMEN);
  core::bind_command("XANFIT", XANFIT);
}

}  // namespace fit
