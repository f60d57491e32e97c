#include "core/choosers/findfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(ResolveFileName, TakesTheSingleMatchIgnoringCase) {
  const fs::path folder = fs::temp_directory_path() / "vorn_findfile_test";
  fs::remove_all(folder);
  fs::create_directories(folder);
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
  fs::remove_all(folder);
}

}  // namespace
