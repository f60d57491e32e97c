// Single Shell's results line: an edge shift too wide for its field is
// shown whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "transform/reference_session.h"

namespace {

// Eo in F6.2 where it fits; from 1000 eV up and from -100 eV down it keeps
// its two decimals instead of asterisks.
TEST(SingleShellSession, TheEoShiftIsShownWhole) {
  struct Case { const char* e0; const char* line; };
  const Case cases[] = {
      {"999.99", "console: Eo shift : 999.99 eV.\n"},
      {"1000", "console: Eo shift : 1000.00 eV.\n"},
      {"-99.99", "console: Eo shift : -99.99 eV.\n"},
      {"-100", "console: Eo shift : -100.00 eV.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.e0);
    ReferenceSandbox sandbox;
    for (const auto& [name, to] : {std::pair{"SHELL.INF", sandbox.work("SHELL.INF")},
                                   std::pair{"SYNTH.REF", sandbox.ref("SYNTH.REF")}})
      std::filesystem::copy_file(std::string(VORN_FIXTURES_DIR) + "/" + name, to);
    // The first pass over k 6-13.5, whose lowest edge shift is -137 eV,
    // then choice 7 with the shift.
    const auto session = sandbox.run(
        "menu 40025\nfile SHELL.INF\nfile SYNTH.REF\n"
        "line 8\nline 6\nline 13.5\nkey 13\nkey 13\nkey 13\nkey 13\n"
        "line 7\nline " + std::string(c.e0) + "\nline 2.6\nline 8\nline 0.004\nline 0\nclose\n");
    ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
    EXPECT_NE(session.transcript.find("entered: 0.004\n" + std::string(c.line)), std::string::npos)
        << session.transcript;
  }
}

}  // namespace
