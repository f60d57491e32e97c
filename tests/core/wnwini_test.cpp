#include "core/files/wnwini.h"

#include <gtest/gtest.h>

#include "core/files/crjou.h"
#include "ini_pattern.h"

namespace {

TEST(Wnwini, WritesVersion31ByteForByteAsTheIndependentFixture) {
  TemporaryWorkDir dirs;
  const PatternIni m(3);
  core::WNWINI("CU_FOIL.INI   ", "CU_FOIL.DAT", m.energy, m.signal1, m.signal2, m.signal3, m.ipar, m.rpar,
               core::FixedText<4>("InSb"));
  const std::string written = TemporaryWorkDir::read(dirs.work("CU_FOIL.INI"));
  EXPECT_EQ(written.size(), 686u + 16u * 3u);
  EXPECT_EQ(written.substr(4, 4), std::string("\x66\x66\x46\x40", 4));  // 3.1 in single precision
  EXPECT_EQ(written, fixture("v31_pattern.ini"));
}

TEST(Wnwini, NoPointsGivesAnEmptyPointsRecord) {
  TemporaryWorkDir dirs;
  for (int n : {0, -3}) {
    SCOPED_TRACE(n);
    PatternIni m(0);
    m.ipar[5] = n;
    core::WNWINI("EMPTY.INI", "X", m.energy, m.signal1, m.signal2, m.signal3, m.ipar, m.rpar,
                 core::FixedText<4>("Si"));
    const std::string written = TemporaryWorkDir::read(dirs.work("EMPTY.INI"));
    ASSERT_EQ(written.size(), 686u);
    EXPECT_EQ(written.substr(678), std::string(8, '\0'));
  }
}

TEST(Wnwini, ReplacesAnExistingFileOfAnyLetterCaseAndThenItsScheduledJournal) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("cu_foil.ini"), "old measurement");
  TemporaryWorkDir::write(dirs.work("CU_FOIL.JOU"), "old journal");
  core::schedule_journal_removal(dirs.work("cu_foil.ini"), dirs.work("CU_FOIL.JOU"));
  const PatternIni m(3);
  core::WNWINI("CU_FOIL.INI", "CU_FOIL.DAT", m.energy, m.signal1, m.signal2, m.signal3, m.ipar, m.rpar,
               core::FixedText<4>("InSb"));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("cu_foil.ini")), fixture("v31_pattern.ini"));
  EXPECT_FALSE(std::filesystem::exists(dirs.work("CU_FOIL.INI")));
  EXPECT_FALSE(std::filesystem::exists(dirs.work("CU_FOIL.JOU")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dirs.work("")), {}), 1);
}

}  // namespace
