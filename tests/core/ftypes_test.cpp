#include "core/choosers/ftypes.h"

#include <gtest/gtest.h>

#include "support/work_dir.h"

namespace {

TEST(Ftypes, FiltersFollowTheAllowedExtensionsInOrder) {
  using List = std::vector<std::string>;
  struct Case {
    List extensions;
    const char* filter;
  };
  const Case cases[] = {
      {{".INI"}, ".INI file|*.INI|"},
      {{".DAT", ".*"}, "Raw Data (*.DAT)|*.DAT|All Files|*.*|"},
      {{".DAT", "*"}, "Raw Data (*.DAT)|*.DAT|All Files|*.*|"},
      {{".CHI", ".CAL", ".INF", ".REF"},
       "EXAFS Data|*.CHI;*.INF;*.CAL;*.REF|Fourier Filtered EXAFS|*.INF;*.REF|Reference|*.REF|"},
      {{".FT"}, ""},  // no row: nothing
  };
  for (const Case& c : cases) EXPECT_EQ(core::chooser_filter(c.extensions), c.filter);
  EXPECT_EQ(core::type_filter(".LOG"), "Logfile|*.LOG|");
  EXPECT_EQ(core::type_filter(".FT"), "*.FT|*.FT|");
}

TEST(Ftypes, ChoosersStartInTheDirectoryOfTheFirstKind) {
  TemporaryWorkDir dirs;
  EXPECT_EQ(core::start_directory(".DAT"), dirs.data(""));
  EXPECT_EQ(core::start_directory(".REF"), dirs.ref(""));
  EXPECT_EQ(core::start_directory(".INI"), dirs.work(""));
  EXPECT_EQ(core::start_directory(".*  "), dirs.work(""));
}

}  // namespace
