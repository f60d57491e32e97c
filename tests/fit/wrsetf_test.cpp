/*
 * Tests that WRSETF writes a fit model to a .FIN file in the work folder. Each test builds a fresh
 * TemporaryWorkDir, a ScriptedKit whose script answers the boxes and prompts, and opens the
 * program windows before the call. The written bytes are compared with the MODEL40.FIN fixture,
 * and the session transcript is searched for the console, box and prompt lines the program showed.
 * The tests cover the file name kept as given, the full path in messages, asking before an
 * existing file is replaced, and an injected write failure that must leave the old file in place.
 */
#include "fit/model/wrsetf.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "core/blocks/comdir.h"
#include "core/choosers/datapath.h"
#include "fit/model/finlayout.h"
#include "kit/scripted.h"
#include "members.h"
#include "support/program_windows.h"
#include "support/work_dir.h"

namespace {

// The bytes every successful write must match, taken from the same fixture name the model is
// filled from.
std::string expected_file() {
  return TemporaryWorkDir::read(std::string(VORN_FIXTURES_DIR) + "/MODEL40.FIN");
}

// The model's members are set from the MODEL40 fixture, so its written form should equal
// MODEL40.FIN byte for byte.
fit::Fitmod fixture_model() {
  fit::Fitmod model;
  members::set(model, members::fixture("MODEL40"));
  return model;
}

// The text must be followed directly by a newline, so a longer line that only begins with it does
// not match.
bool shows(const std::string& transcript, const std::string& line) {
  return transcript.find(line + "\n") != std::string::npos;
}

TEST(Wrsetf, WritesANewFileAndSaysSo) {
  TemporaryWorkDir dirs;
  ScriptedKit session("");
  open_program_windows();
  // The trailing blank of "CU.FIN " is not part of the file written: the read below looks for
  // CU.FIN.
  EXPECT_TRUE(fit::WRSETF("CU.FIN ", false, fixture_model()));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.FIN")), expected_file());
  EXPECT_TRUE(shows(session.transcript(), "console: File " + dirs.work("CU.FIN") + " has been created."))
      << session.transcript();
}

// The model is written under the name chosen, its blanks kept: squeezed,
// it would be another file.
TEST(Wrsetf, WritesUnderTheNameAsChosen) {
  TemporaryWorkDir dirs;
  ScriptedKit session("");
  open_program_windows();
  // Only the trailing blank goes; the two inner blanks stay, and the squeezed name "MY CU.FIN"
  // must not exist.
  EXPECT_TRUE(fit::WRSETF("MY  CU.FIN ", false, fixture_model()));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("MY  CU.FIN")), expected_file());
  EXPECT_FALSE(std::filesystem::exists(dirs.work("MY CU.FIN")));
}

// The message names the file's whole path, however long its folder.
TEST(Wrsetf, SaysTheWholePathOfALongFolder) {
  TemporaryWorkDir dirs;
  // A 70-character folder name makes the message longer than one console line, so it wraps.
  const std::string folder = dirs.work(std::string(70, 'w')) + "/";
  std::filesystem::create_directories(folder);
  core::COMDIR.WRKDIR = folder;
  // WRKDIR and LENWRK are set together; the length is the full folder string including its final
  // slash.
  core::COMDIR.LENWRK = static_cast<std::int32_t>(folder.size());
  ScriptedKit session("");
  open_program_windows();
  EXPECT_TRUE(fit::WRSETF("CU.FIN", false, fixture_model()));
  std::string shown;  // the console's lines joined again where they wrap
  // Each pass takes the text after a "console: " prefix (9 characters) up to its newline and
  // appends it, so a wrapped message is joined back into one piece.
  for (std::size_t at = 0; (at = session.transcript().find("console: ", at)) != std::string::npos; at += 9)
    shown += session.transcript().substr(at + 9, session.transcript().find('\n', at) - at - 9);
  EXPECT_NE(shown.find("File " + folder + "CU.FIN has been created."), std::string::npos) << session.transcript();
}

TEST(Wrsetf, AsksBeforeReplacingAFile) {
  // script holds the answers to the boxes; replaced is both the return value and whether the file
  // holds the new model; asked is whether the overwrite box appears; confirmed is passed to WRSETF
  // as the second argument.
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
    open_program_windows();
    EXPECT_EQ(fit::WRSETF("CU.FIN", c.confirmed, fixture_model()), c.replaced);
    const std::string transcript = session.transcript();
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.FIN")), c.replaced ? expected_file() : "old model\n");
    EXPECT_EQ(shows(transcript, "console: Setup file CU.FIN already exists!"), c.asked) << transcript;
    // "No file written" appears exactly in the cases where the old content survives, whether after
    // "no" or after "cancel".
    EXPECT_EQ(shows(transcript, "console: *** No file written ***"), !c.replaced) << transcript;
    if (c.asked) {
      EXPECT_NE(transcript.find("box: VORN | Do you want to overwrite this file ? -> "), std::string::npos);
    }
  }
}

TEST(Wrsetf, AFolderThatCannotBeWrittenKeepsTheOldFile) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("CU.FIN"), "old model\n");
  // The folder refuses the temporary file, as a read-only one would.
  core::set_replace_check([](core::ReplaceStep step, const std::string&) {
    return step == core::ReplaceStep::kWrite ? EACCES : 0;
  });
  ScriptedKit session("line\n");
  open_program_windows();
  EXPECT_FALSE(fit::WRSETF("CU.FIN", true, fixture_model()));
  // The check is global, so it is cleared right after the call and before any expectation, leaving
  // later tests to write normally.
  core::set_replace_check({});
  const std::string transcript = session.transcript();
  EXPECT_NE(transcript.find("console: File CU.FIN cannot be opened (I/O error number "), std::string::npos)
      << transcript;
  // The console wraps long lines: the reason is looked for in one piece.
  std::string joined = transcript;
  // Each "\nconsole: " (10 characters) is removed, so a message wrapped across console lines reads
  // as one line.
  for (std::size_t at; (at = joined.find("\nconsole: ")) != std::string::npos;) joined.erase(at, 10);
  EXPECT_NE(joined.find("Error while writing file " + dirs.work("CU.FIN") + ": the folder cannot be written."),
            std::string::npos)
      << transcript;
  // After the error, the session waits at this prompt, which the script's "line" answers.
  EXPECT_TRUE(shows(transcript, "prompt: Press <RETURN> to continue... ")) << transcript;
  // The refused write leaves the earlier file untouched.
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.FIN")), "old model\n");
}

}  // namespace
