#include "fit/shells/refine_log.h"

#include <gtest/gtest.h>

#include "core/files/channel.h"
#include "kit/scripted.h"  // tests/kit
#include "support/work_dir.h"

namespace {

TEST(RefineLog, AnExistingLogIsAppendedToAndACancelLeavesNoneOpen) {
  TemporaryWorkDir dirs;
  const std::string earlier = "\n " + std::string(61, '=') + "\n   Date: 12/14/26    Time: 19:30:05 \nearlier fit\n";
  TemporaryWorkDir::write(dirs.work("CU10K.LOG"), earlier);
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
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU10K.LOG")), earlier + "next fit\n");
}

// The log is appended only to a log: an existing file of other content,
// such as the data being fitted, is refused with its reason and the name
// asked again; an empty file and a new name are taken.
TEST(RefineLog, OnlyALogAnEmptyFileOrANewNameIsTaken) {
  TemporaryWorkDir dirs;
  const std::string chi = TemporaryWorkDir::read(std::string(VORN_FIXTURES_DIR) + "/compare/CMPSYN.CHI");
  ASSERT_FALSE(chi.empty());
  TemporaryWorkDir::write(dirs.work("CMPSYN.CHI"), chi);
  TemporaryWorkDir::write(dirs.work("EMPTY.LOG"), "");
  struct Case {
    const char* name;
    const char* log;  // what the log file holds after one line was written
  };
  const Case cases[] = {
      {"EMPTY.LOG", "next fit\n"},
      {"NEW.LOG", "next fit\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      ScriptedKit session("file CMPSYN.CHI\nbox ok\nfile " + std::string(c.name) + "\n");
      ASSERT_TRUE(fit::open_fit_log("CMPSYN.CHI"));
      core::write_channel_line(fit::kLogChannel, "next fit");
      core::close_channel(fit::kLogChannel);
      EXPECT_NE(session.transcript().find("box: VORN error | CMPSYN.CHI is not a fit log; choose another name -> ok\n"
                                          "chooser: Logfile"),
                std::string::npos)
          << session.transcript();
    }
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work(c.name)), c.log);
  }
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CMPSYN.CHI")), chi);
}

}  // namespace
