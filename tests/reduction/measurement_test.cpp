// Saving a reduction step: the .INI and its journal lengthened by the
// step's section, as one change.
#include "reduction/steps/measurement.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "core/blocks/eqini.h"
#include "core/blocks/ininam.h"
#include "core/choosers/datapath.h"
#include "support/captured_console.h"
#include "support/work_dir.h"

namespace {

// Saved, the journal has the section at its end; when the journal cannot
// be put in place, the .INI put there before it goes back, and the
// command ends with the message of the failed save.
TEST(SaveStep, TheMeasurementAndItsLengthenedJournalAreOneChange) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the journal cannot be put in place" : "saved");
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("CU.INI"), "old measurement");
    TemporaryWorkDir::write(dirs.work("CU.JOU"), " CU.JOU\n");
    core::ININAM.INIFNM = "CU.INI";
    core::ININAM.JOUNAM = "CU.JOU";
    core::EQINI = core::Eqini{};
    const std::string journal = dirs.work("CU.JOU");
    core::set_replace_check([&](core::ReplaceStep step, const std::string& path) {
      return fails && step == core::ReplaceStep::kPutInPlace && path == journal ? ENOSPC : 0;
    });
    std::string ended;
    {
      CapturedConsole console;
      try {
        reduction::save_step(reduction::Measurement(), {" PREEDGE", " x"});
      } catch (const FatalExit& end) {
        ended = end.message;
      }
    }
    core::set_replace_check({});
    EXPECT_EQ(ended, fails ? core::write_failure_message(journal, ENOSPC) : "");
    EXPECT_EQ(TemporaryWorkDir::read(journal), fails ? " CU.JOU\n" : " CU.JOU\n PREEDGE\n x\n");
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.INI")).size(), fails ? 15u : 686u);
  }
}

}  // namespace
