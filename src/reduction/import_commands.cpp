// Binding of the commands of Convert: raw beamline files to .INI, FEFF chi.dat to .CHI.
#include "reduction/commands.h"

#include "core/startup/xmain.h"
#include "reduction/import/cnvfch.h"
#include "reduction/import/cnvraw.h"

namespace reduction {

void bind_import_commands() {
  core::bind_command("CNVRAW", CNVRAW);
  core::bind_command("CNVFCH", CNVFCH);
}

}  // namespace reduction
