#include "fit/wrsetf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "core/blocks/pltwin.h"
#include "fit/finlayout.h"
#include "kit/editor.h"
#include "kit/kit_internal.h"
#include "kit/scripted.h"
#include "kit/window.h"
#include "members.h"
#include "support/work_dir.h"

namespace {

// The program's console window, which the scripted session answers in.
void open_console() {
  if (kit::internal::WindowWidget(0)) return;
  kit::WindowSpec spec;
  spec.flags = 47;
  spec.menu = 30002;
  spec.title = "VORN Plot";
  kit::WindowOpen(spec, 0);
  core::PLTWIN = 0;
  spec.flags = 7;
  spec.title = "VORN Console";
  kit::WindowOpenChild(spec, core::CONWIN);
  kit::WEditFile(" ", 2, 30003, 29, 1);
}

std::string expected_file() {
  return TemporaryWorkDir::read(std::string(VORN_FIXTURES_DIR) + "/MODEL40.FIN");
}

fit::Fitmod fixture_model() {
  fit::Fitmod model;
  members::set(model, members::fixture("MODEL40"));
  return model;
}

bool shows(const std::string& transcript, const std::string& line) {
  return transcript.find(line + "\n") != std::string::npos;
}

TEST(Wrsetf, WritesANewFileAndSaysSo) {
  TemporaryWorkDir dirs;
  ScriptedKit session("");
  open_console();
  EXPECT_TRUE(fit::WRSETF(" CU.FIN ", false, fixture_model()));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.FIN")), expected_file());
  EXPECT_TRUE(shows(session.transcript(), "console: File " + dirs.work("CU.FIN").substr(0, 64) + " has been created."))
      << session.transcript();
}

TEST(Wrsetf, AsksBeforeReplacingAFile) {
  struct Case { const char* script; bool replaced; bool asked; bool confirmed; };
  const Case cases[] = {
      {"box no\nline\n", false, true, false},
      {"box cancel\nline\n", false, true, false},
      {"box yes\n", true, true, false},
      {"", true, false, true},  // the chooser asked already
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("CU.FIN"), "old model\n");
    ScriptedKit session(c.script);
    open_console();
    EXPECT_EQ(fit::WRSETF("CU.FIN", c.confirmed, fixture_model()), c.replaced);
    const std::string transcript = session.transcript();
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.FIN")), c.replaced ? expected_file() : "old model\n");
    EXPECT_EQ(shows(transcript, "console: Setup file CU.FIN already exists!"), c.asked) << transcript;
    EXPECT_EQ(shows(transcript, "console: *** No file written ***"), !c.replaced) << transcript;
    if (c.asked) {
      EXPECT_NE(transcript.find("box: VORN | Do you want to overwrite this file ? -> "), std::string::npos);
    }
  }
}

TEST(Wrsetf, AFolderThatCannotBeWrittenKeepsTheOldFile) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("CU.FIN"), "old model\n");
  // Read-only stops an ordinary user; a folder in the way of the
  // temporary file stops root as well.
  std::filesystem::create_directory(dirs.work("CU.FIN.~" + std::to_string(::getpid())));
  ::chmod(std::filesystem::path(dirs.work("")).parent_path().c_str(), 0555);
  ScriptedKit session("line\n");
  open_console();
  EXPECT_FALSE(fit::WRSETF("CU.FIN", true, fixture_model()));
  ::chmod(std::filesystem::path(dirs.work("")).parent_path().c_str(), 0755);
  const std::string transcript = session.transcript();
  EXPECT_NE(transcript.find("console: File CU.FIN cannot be opened (I/O error number "), std::string::npos)
      << transcript;
  EXPECT_TRUE(shows(transcript, "prompt: Press <RETURN> to continue... ")) << transcript;
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.FIN")), "old model\n");
}

}  // namespace
