// Binding of the commands of the Processing menu: Fourier Transform and Fourier Filtering.
#include "transform/commands.h"

#include "core/startup/xmain.h"

namespace transform {

void bind_fourier_commands() {}

}  // namespace transform
