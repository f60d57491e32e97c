#include "fit/shells/refine_log.h"

#include <gtest/gtest.h>

#include "core/files/channel.h"
#include "kit/scripted.h"  // tests/kit
#include "support/work_dir.h"

namespace {

TEST(RefineLog, AnExistingLogIsAppendedToAndACancelLeavesNoneOpen) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("CU10K.LOG"), "earlier fit\n");
  {
    ScriptedKit session("file CU10K.LOG\n");
    ASSERT_TRUE(fit::open_fit_log("CU10K.CHI"));
    core::write_channel_line(fit::kLogChannel, "next fit");
    EXPECT_NE(session.transcript().find("chooser: Logfile"), std::string::npos) << session.transcript();
  }
  {
    ScriptedKit session("file cancel\n");
    EXPECT_FALSE(fit::open_fit_log("CU10K.CHI"));
    EXPECT_FALSE(core::channel_is_open(fit::kLogChannel)) << "the earlier log is closed first";
  }
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU10K.LOG")), "earlier fit\nnext fit\n");
}

}  // namespace
