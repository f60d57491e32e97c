/*
 * Checks core::resolve_file_name, which returns the one file in the asked folder whose name
 * matches the asked name ignoring case, and returns the path as asked when the name has no match
 * or more than one. The first test covers an exact name, a single match in another case, two
 * matches and no match. The second changes one folder step by step, from this process and from a
 * shell, and asks after each change. Any listing kept between calls must therefore show every
 * change made since the last answer, including a folder moved away and replaced.
 */
#include "core/choosers/findfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(ResolveFileName, TakesTheSingleMatchIgnoringCase) {
  const FreshFolder fresh("vorn_findfile_");
  const fs::path& folder = fresh.path();
  // cu.chi and CU.CHI both match "Cu.Chi", which makes that name ambiguous.
  for (const char* name : {"Fe_Foil.ini", "cu.chi", "CU.CHI", "VORN.CFG"}) {
    std::ofstream(folder / name) << "x";
  }
  const std::string dir = folder.string() + "/";
  struct Case { const char* asked; std::string found; };
  const Case cases[] = {
      {"VORN.CFG", dir + "VORN.CFG"},        // exact name
      {"FE_FOIL.INI", dir + "Fe_Foil.ini"},  // one match in another case
      {"Cu.Chi", dir + "Cu.Chi"},            // two matches: none taken
      {"MISSING.INI", dir + "MISSING.INI"},  // no match: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(core::resolve_file_name(dir + c.asked), c.found);
  }
}

// Answers for missing names come from listings of the folder kept
// between calls; every change made since, at once and by any process,
// must show in the next answer.
TEST(ResolveFileName, SeesEveryChangeMadeSinceItsLastAnswer) {
  const FreshFolder fresh("vorn_findfile_");
  const fs::path folder = fresh.path() / "changes", moved = fresh.path() / "moved";
  fs::create_directories(folder);
  const std::string dir = folder.string() + "/";
  // Runs a command in the folder through the shell, so the change comes from another process; a
  // non-zero exit fails the step.
  const auto shell = [&](const std::string& command) {
    return [=] { ASSERT_EQ(std::system(("cd '" + dir + "' && " + command).c_str()), 0); };
  };
  // A step change that creates the named file from this process.
  const auto make = [&](const char* name) { return [=] { std::ofstream(folder / name) << "x"; }; };
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* asked;
    std::string found;
  };
  const Step steps[] = {
      {"nothing there yet", [] {}, "A.CHI", dir + "A.CHI"},
      {"made by this process", make("a.chi"), "A.CHI", dir + "a.chi"},
      {"renamed by another process", shell("mv a.chi b.Chi"), "A.CHI", dir + "A.CHI"},
      {"under its new name", [] {}, "B.CHI", dir + "b.Chi"},
      {"a second case made by another process", shell("touch B.chi"), "B.CHI", dir + "B.CHI"},
      {"one of the two removed", [&] { fs::remove(folder / "b.Chi"); }, "B.CHI", dir + "B.chi"},
      {"the folder replaced by a new one",
       [&] {
         fs::rename(folder, moved);
         fs::create_directories(folder);
         std::ofstream(folder / "c.chi") << "x";
       },
       "C.CHI", dir + "c.chi"},
      {"not in the new folder", [] {}, "B.CHI", dir + "B.CHI"},
      {"after many other folders were asked",
       [&] {
         // Asks about twelve other folders first, then makes d.chi, which the next answer must
         // still find.
         for (int i = 0; i < 12; ++i) {
           const fs::path other = moved / std::to_string(i);
           fs::create_directories(other);
           core::resolve_file_name((other / "NONE").string());
         }
         std::ofstream(folder / "d.chi") << "x";
       },
       "D.CHI", dir + "d.chi"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The change runs before the question, so each answer must already show it.
    step.change();
    EXPECT_EQ(core::resolve_file_name(dir + step.asked), step.found);
  }
}

}  // namespace
