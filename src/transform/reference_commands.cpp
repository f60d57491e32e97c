// Binding of the commands of the Reference menu: Experimental, Feff and McKale Tables.
#include "transform/commands.h"

#include "core/startup/xmain.h"
#include "transform/references.h"

namespace transform {

void bind_reference_commands() {
  core::bind_command("REFFEF", REFFEF);
  core::bind_command("REFMCK", REFMCK);
  core::bind_command("REFEXP", REFEXP);
}

}  // namespace transform
