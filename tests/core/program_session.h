// Test helper: the whole program (XMAIN) in this process under a kit
// script, with the commands a test binds.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/startup/xmain.h"
#include "kit/session/os.h"
#include "kit/session/session.h"
#include "numeric/report.h"

// Runs the program from `program_dir` (where its VORN.CFG is) on `script`
// and returns the transcript; `status` gets the exit status.
inline std::string run_program(const std::string& script, const std::filesystem::path& program_dir,
                               int& status) {
  struct ProgramEnd {
    int status;
  };
  setenv("QT_QPA_PLATFORM", "offscreen", 0);  // no display needed, as under ctest
  static std::string program;
  program = (program_dir / "vorn").string();
  static char* argv[2];
  argv[0] = program.data();
  kit::SetProgramArguments(1, argv);
  kit::BeginTestSession(script, [](int code, const std::string&) { throw ProgramEnd{code}; });
  try {
    core::XMAIN();
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  std::string transcript = kit::TestTranscript();
  kit::EndTestSession();
  numeric::reset_reporter();
  return transcript;
}
