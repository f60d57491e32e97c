/*
 * Checks how chooser filter strings are built from a list of allowed extensions, how a single
 * extension maps to its own filter entry, and which folder a chooser opens in for the first
 * extension of a list. One test drives the program binary through a scripted menu session and
 * reads the filter from the chooser line of its transcript.
 */
#include "core/choosers/ftypes.h"

#include <gtest/gtest.h>

#include "support/vorn_session.h"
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
      {{".INI", ".CHI", ".FT"}, ".INI file|*.INI|EXAFS Data|*.CHI;*.INF;*.CAL;*.REF|*.FT|*.FT|"},  // PCA
      {{".FT"}, "*.FT|*.FT|All Files|*.*|"},  // no known row at all: its own, then all files
      {{}, ""},
  };
  // Each filter is a run of label|pattern| pairs. Per the cases, .CHI brings a row of .CHI, .INF,
  // .CAL and .REF, and an unknown kind such as .FT is its own label. All Files is added after ".*"
  // or "*", and after a list that is only of unknown kinds.
  for (const Case& c : cases) EXPECT_EQ(core::chooser_filter(c.extensions), c.filter);
  EXPECT_EQ(core::type_filter(".LOG"), "Logfile|*.LOG|");
  EXPECT_EQ(core::type_filter(".FT"), "*.FT|*.FT|");
}

// File, Average, Fourier Transform: its chooser shows .FT files first.
TEST(Ftypes, TheTransformAveragesChooserListsTransformsFirst) {
  VornSandbox sandbox(VORN_BINARY);
  sandbox.use_own_directories();
  // The script picks a menu command and a radio choice, presses a button, cancels the file chooser
  // and closes the program.
  const auto run = sandbox.run("menu 40200\nradio 1183\nbutton 1\nfile cancel\nclose\n");
  EXPECT_EQ(run.status, 0) << run.transcript << run.errors;
  EXPECT_NE(run.transcript.find(" | *.FT|*.FT|All Files|*.*| -> cancel\n"), std::string::npos) << run.transcript;
}

TEST(Ftypes, ChoosersStartInTheDirectoryOfTheFirstKind) {
  TemporaryWorkDir dirs;
  EXPECT_EQ(core::start_directory(".DAT"), dirs.data(""));
  EXPECT_EQ(core::start_directory(".REF"), dirs.ref(""));
  EXPECT_EQ(core::start_directory(".INI"), dirs.work(""));
  // Trailing blanks of the kind do not count, and the all-files kind opens in the work folder.
  EXPECT_EQ(core::start_directory(".*  "), dirs.work(""));
}

}  // namespace
