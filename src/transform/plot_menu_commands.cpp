// Binding of the commands of the Plot menu.
#include "transform/commands.h"

#include "core/startup/xmain.h"

namespace transform {

void bind_plot_menu_commands() {}

}  // namespace transform
