// vorn: X-ray absorption spectroscopy analysis.
#include "core/startup/xmain.h"
#include "fit/commands.h"
#include "kit/session/os.h"
#include "reduction/commands.h"
#include "transform/commands.h"

int main(int argc, char** argv) {
  kit::SetProgramArguments(argc, argv);
  // Each group binds its menu commands by name, e.g.
  // core::bind_command("BCKGND", reduction::BCKGND); a command not bound
  // says that it is not yet available.
  transform::bind_fourier_commands();
  transform::bind_reference_commands();
  transform::bind_plot_menu_commands();
  reduction::bind_import_commands();
  reduction::bind_reduction_commands();
  reduction::bind_average_commands();
  reduction::bind_repair_commands();
  fit::bind_multiple_shell_commands();
  fit::bind_compare_commands();
  fit::bind_analysis_commands();
  core::XMAIN();
}
