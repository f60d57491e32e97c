#include "core/choosers/selred.h"

#include <gtest/gtest.h>

#include "chooser_session.h"
#include "core/choosers/gtfnam.h"
#include "core/blocks/ininam.h"
#include "support/work_dir.h"

namespace {

TEST(Selred, SetsTheNamesOfTheReductionOrLeavesThemOnCancel) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("CUFOIL.INI"), "x");
  core::ININAM = core::Ininam{};
  core::ININAM.INIFNM = "PREV.INI";
  ChooserSession session("file cancel\nfile cufoil\n");
  int status = -1;
  core::SELRED(status);
  EXPECT_EQ(status, core::kCancelled);
  EXPECT_EQ(core::ININAM.INIFNM.trimmed(), "PREV.INI");
  EXPECT_EQ(core::ININAM.RAWNAM.trimmed(), "");
  core::SELRED(status);
  EXPECT_EQ(status, core::kChosen);
  EXPECT_EQ(core::ININAM.RAWNAM.trimmed(), "CUFOIL.INI");
  EXPECT_EQ(core::ININAM.JOUNAM.trimmed(), "CUFOIL.JOU");
  EXPECT_EQ(core::ININAM.INIFNM.trimmed(), "CUFOIL.INI");
  EXPECT_EQ(session.transcript(),
            "chooser: Select file for Data Reduction | .INI file|*.INI| -> cancel\n"
            "chooser: Select file for Data Reduction | .INI file|*.INI| -> " + dirs.work("cufoil") + "\n");
}

}  // namespace
