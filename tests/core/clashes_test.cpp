#include "core/choosers/clashes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/work_dir.h"

namespace {

// The first record of a measurement file: its length, 4, and the version
// in single precision, framed.
std::string version_record(const char* version_bytes) {
  return std::string("\x04\0\0\0", 4) + std::string(version_bytes, 4) + std::string("\x04\0\0\0", 4);
}

// A new measurement may not take the journal of another measurement in
// the work folder: an .INI by its name, or a file that is one by its
// version record; an EXAFS file, an unknown version, the chosen .INI
// itself and the journal itself are none.
TEST(Clashes, TheJournalOfAnotherMeasurementRefusesTheName) {
  const std::string v31 = version_record("\x66\x66\x46\x40"), v23 = version_record("\x33\x33\x13\x40");
  const std::string v25 = version_record("\x00\x00\x20\x40");
  const std::string long_record = std::string("\x08\0\0\0", 4) + std::string("\x66\x66\x46\x40", 4);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    const char* chosen;
    std::string refusal;
  };
  const std::string refused = "CU.XYZ: its journal CU.JOU is the journal of the measurement ";
  const Case cases[] = {
      {"an .INI by its name", {{"CU.INI", "old format"}, {"CU.JOU", "j"}}, "CU.XYZ", refused + "CU.INI"},
      {"in small letters", {{"cu.ini", "old format"}, {"CU.JOU", "j"}}, "CU.XYZ", refused + "cu.ini"},
      {"version 3.1 content", {{"CU.OLD", v31}, {"CU.JOU", "j"}}, "CU.XYZ", refused + "CU.OLD"},
      {"version 2.3 content", {{"CU.OLD", v23}, {"CU.JOU", "j"}}, "CU.XYZ", refused + "CU.OLD"},
      {"version 2.5 content", {{"CU.OLD", v25}, {"CU.JOU", "j"}}, "CU.XYZ", ""},
      {"a first record of 8 bytes", {{"CU.OLD", long_record}, {"CU.JOU", "j"}}, "CU.XYZ", ""},
      {"an EXAFS file", {{"CU.CHI", " CU.CHI\n"}, {"CU.JOU", "j"}}, "CU.XYZ", ""},
      {"the chosen .INI itself", {{"CU.INI", v31}, {"CU.JOU", "j"}}, "cu.ini", ""},
      {"a journal that reads as a measurement", {{"CU.JOU", v31}}, "CU.XYZ", ""},
      {"no journal there", {{"CU.INI", v31}}, "CU.XYZ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    for (const auto& [name, bytes] : c.files) TemporaryWorkDir::write(dirs.work(name), bytes);
    EXPECT_EQ(core::journal_refusal(dirs.work(c.chosen)), c.refusal);
  }
}

// Where several measurements in the folder could claim the journal, the
// refusal names the first of them in the order of their names, however
// the folder lists them: made in one order and in the other.
TEST(Clashes, OfTwoOrMoreClaimantsTheRefusalNamesTheFirstByName) {
  const std::string v31 = version_record("\x66\x66\x46\x40");
  const std::string refused = "CU.XYZ: its journal CU.JOU is the journal of the measurement ";
  struct Case {
    const char* what;
    std::vector<std::string> claimants;  // in the order they are made
    std::string named;
  };
  const Case cases[] = {
      {"an .INI, then another by its content", {"CU.INI", "CU.OLD"}, "CU.INI"},
      {"by its content, then an .INI", {"CU.OLD", "CU.INI"}, "CU.INI"},
      {"five, the first made first", {"CU.A", "CU.INI", "CU.OLD", "CU.V31", "cu.ini"}, "CU.A"},
      {"five, the first made last", {"cu.ini", "CU.V31", "CU.OLD", "CU.INI", "CU.A"}, "CU.A"},
      {"five, the first made in the middle", {"CU.OLD", "cu.ini", "CU.A", "CU.V31", "CU.INI"}, "CU.A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("CU.JOU"), "j");
    for (const std::string& name : c.claimants) TemporaryWorkDir::write(dirs.work(name), v31);
    EXPECT_EQ(core::journal_refusal(dirs.work("CU.XYZ")), refused + c.named);
  }
}

}  // namespace
