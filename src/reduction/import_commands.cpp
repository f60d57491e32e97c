// Binding of the commands of Convert: raw beamline files to .INI, FEFF chi.dat to .CHI.
#include "reduction/commands.h"

#include "core/startup/xmain.h"

namespace reduction {

void bind_import_commands() {}

}  // namespace reduction
