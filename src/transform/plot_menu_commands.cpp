// Binding of the commands of the Plot menu.
#include "transform/commands.h"

#include "core/startup/xmain.h"
#include "plot/plot_menu.h"
#include "transform/pltft.h"

namespace transform {

// Each Plot-menu name is bound to its handler. PLTFT is the transform plot of this namespace; all
// the other handlers come from plot.
void bind_plot_menu_commands() {
  core::bind_command("PLTRAW", plot::PLTRAW);
  core::bind_command("PLTMUX", plot::PLTMUX);
  core::bind_command("PLTEXA", plot::PLTEXA);
  core::bind_command("PLTFT", PLTFT);
  core::bind_command("PLTARG", plot::PLTARG);
  core::bind_command("PLTPHA", plot::PLTPHA);
  core::bind_command("PLTAMP", plot::PLTAMP);
  core::bind_command("PLTBSA", plot::PLTBSA);
}

}  // namespace transform
