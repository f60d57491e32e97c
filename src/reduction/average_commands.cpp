// Binding of the commands of Average: measurements, EXAFS files and transforms.
#include "core/startup/xmain.h"
#include "reduction/average/average_command.h"
#include "reduction/commands.h"

namespace reduction {

void bind_average_commands() {
  core::bind_command("AVGINI", AVGINI);
  core::bind_command("AVGCHI", AVGCHI);
  core::bind_command("AVGFT", AVGFT);
}

}  // namespace reduction
