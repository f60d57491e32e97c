#include "core/choosers/offered.h"

#include <gtest/gtest.h>

namespace {

// The offered name keeps its whole extension: a base too long for the
// width is shortened, one that fits (up to the last character) is kept.
TEST(Offered, ShortensTheBaseAndKeepsTheWholeExtension) {
  struct Case {
    const char* what;
    const char* source;
    const char* extension;
    std::size_t width;
    const char* offered;
  };
  const Case cases[] = {
      {"fits",                 "CU.DAT",            ".REF",   13, "CU.REF"},
      {"fills the width",      "FEFF_FEO01.DAT",    ".REF",   14, "FEFF_FEO01.REF"},
      {"one past the width",   "FEFF_FEO01.DAT",    ".REF",   13, "FEFF_FEO0.REF"},
      {"a long base",          "FEFFCUPATH01.DAT",  ".REF",   13, "FEFFCUPAT.REF"},
      {"lower case kept",      "feff_chi_run1.dat", ".CHI",   14, "feff_chi_r.CHI"},
      {"a longer ending",      "feff_chi_run1.dat", "_F.CHI", 14, "feff_chi_F.CHI"},
      {"no dot: all of it",    "CUFOIL",            ".INF",   13, "CUFOIL.INF"},
      {"no dot, too long",     "CUFOILSAMPLE1",     ".INF",   13, "CUFOILSAM.INF"},
      {"first dot ends it",    "CU.K.CHI",          ".FT",    13, "CU.FT"},
      {"blanks at the end",    "CU      ",          ".INF",   13, "CU.INF"},
      {"no base",              "",                  ".INF",   13, ".INF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(core::offered_name(c.source, c.extension, c.width), c.offered);
  }
}

}  // namespace
