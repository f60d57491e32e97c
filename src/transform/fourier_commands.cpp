// Binding of the commands of the Processing menu: Fourier Transform and Fourier Filtering.
#include "transform/commands.h"

#include "core/startup/xmain.h"
#include "transform/foutra.h"

namespace transform {

void bind_fourier_commands() {
  core::bind_command("FOUTRA", FOUTRA);
  core::bind_command("FOUFIL", FOUFIL);
}

}  // namespace transform
