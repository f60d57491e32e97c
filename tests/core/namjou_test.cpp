#include "core/choosers/namjou.h"

#include <gtest/gtest.h>

namespace {

TEST(Namjou, BaseEndsBeforeTheFirstDotAndKeepsItsBlanks) {
  struct Case {
    const char* name;
    const char* journal;
    const char* ini;
  };
  const Case cases[] = {
      {"CUFOIL.DAT    ", "CUFOIL.JOU    ", "CUFOIL.INI    "},
      {"CUFOIL        ", "CUFOIL.JOU    ", "CUFOIL.INI    "},
      {"CU.K.DAT", "CU.JOU        ", "CU.INI        "},
      {"Cu  Foil.dat", "Cu  Foil.JOU  ", "Cu  Foil.INI  "},  // blanks inside are the user's
      {"ABCDEFGHIJ.DAT", "ABCDEFGHIJ.JOU", "ABCDEFGHIJ.INI"},  // longest base that fits
      {"ABCDEFGHIJKLMN", "ABCDEFGHIJ.JOU", "ABCDEFGHIJ.INI"},  // longer: cut, extension kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::FixedText<14> journal, ini;
    core::NAMJOU(c.name, journal, ini);
    EXPECT_EQ(journal.str(), c.journal);
    EXPECT_EQ(ini.str(), c.ini);
  }
}

}  // namespace
