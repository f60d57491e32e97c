// vorn: X-ray absorption spectroscopy analysis.
#include "core/startup/xmain.h"
#include "kit/os.h"

int main(int argc, char** argv) {
  kit::SetProgramArguments(argc, argv);
  // The command routines of the menus are bound here as they are built,
  // e.g. core::bind_command("BCKGND", reduction::BCKGND).
  core::XMAIN();
}
