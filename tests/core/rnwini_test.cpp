/*
 * Exercises core::RNWINI, which reads a measurement .INI file into the caller's title, xtal, point
 * arrays and IPAR/RPAR slots and returns kIniRead, kIniMissing or kIniUnreadable. Each test writes
 * a fixture into a fresh TemporaryWorkDir, reads it into a Destination whose slots start at
 * sentinels, and compares the result against PatternIni. Readable files of versions 3.1, 3.0 and
 * 2.3 fill the slots their layout holds and leave 0 in the rest. Missing or damaged files raise
 * one error box and leave both the file and the arrays as they were.
 */
#include "core/files/rnwini.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "core/blocks/eqini.h"
#include "core/files/wnwini.h"
#include "ini_pattern.h"
#include "chooser_session.h"

namespace {

// The caller's arrays, filled with a sentinel so that untouched slots show.
struct Destination {
  core::FixedText<14> title{"SENTINEL"};
  core::FixedText<4> xtal{"none"};
  // Every point slot starts at -7, so a slot the reader never wrote still reads -7.
  std::vector<float> energy = std::vector<float>(core::kMaxPoints, -7.0f);
  std::vector<float> signal1 = energy, signal2 = energy, signal3 = energy;
  std::array<std::int32_t, 64> ipar;
  std::array<float, 96> rpar;
  Destination() {
    // Parameter slots start at -99, so a slot the reader cleared to 0 is told apart from one it
    // never touched.
    ipar.fill(-99);
    rpar.fill(-99.0f);
  }
  int read(const std::string& name) {
    return core::RNWINI(name, title, energy, signal1, signal2, signal3, ipar, rpar, xtal);
  }
  // Compares against a freshly built Destination, so a write into title, xtal, energy, signal1,
  // ipar or rpar shows as a difference.
  bool untouched() const {
    Destination fresh;
    return title == fresh.title && xtal == fresh.xtal && energy == fresh.energy && signal1 == fresh.signal1 &&
           ipar == fresh.ipar && rpar == fresh.rpar;
  }
};

TEST(Rnwini, ReadsEachVersionIntoItsSlots) {
  struct Case {
    const char* fixture;
    // How many IPAR and RPAR slots the layout holds: 64 and 96 for the 3.x fixtures, 32 and 64 for
    // 2.3.
    int points, ipar_read, rpar_read;
    // Checked apart from the pattern: the 3.0 fixture stores monitor 3, which reads as 4.
    std::int32_t monitor;
    const char* title;
    const char* xtal;
  };
  const Case cases[] = {
      {"v31_pattern.ini", 3, 64, 96, 2 * 1001, "CU_FOIL.DAT   ", "InSb"},
      {"v30_monitor3.ini", 3, 64, 96, 4, "CU_FOIL.DAT   ", "InSb"},  // monitor 3 reads as none
      {"v23_short.ini", 2, 32, 64, 4, "TARNEX.BIN    ", "Ge  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    TemporaryWorkDir dirs;
    ChooserSession no_boxes("");
    TemporaryWorkDir::write(dirs.work("M.INI"), fixture(c.fixture));
    Destination d;
    ASSERT_EQ(d.read("M.INI"), core::kIniRead);
    const PatternIni m(c.points);
    EXPECT_EQ(d.title.str(), c.title);
    EXPECT_EQ(d.xtal.str(), c.xtal);
    EXPECT_EQ(d.ipar[core::ipar::kMonitor], c.monitor);
    for (int k = 0; k < 64; ++k) {
      if (k == core::ipar::kMonitor) continue;
      // Slots beyond the version's layout must read 0, not the -99 sentinel, so the reader clears
      // them.
      EXPECT_EQ(d.ipar[k], k < c.ipar_read ? m.ipar[k] : 0) << "IPAR " << k + 1;
    }
    for (int k = 0; k < 96; ++k) {
      const float expected = k < c.rpar_read ? m.rpar[k] : 0.0f;
      // Compared as bit patterns, so -0.0 against 0.0, or a NaN, still fails.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(d.rpar[k]), std::bit_cast<std::uint32_t>(expected)) << "RPAR " << k + 1;
    }
    for (int i = 0; i < c.points; ++i) {
      EXPECT_EQ(d.energy[i], m.energy[i]);
      EXPECT_EQ(d.signal1[i], m.signal1[i]);
      EXPECT_EQ(d.signal2[i], m.signal2[i]);
      EXPECT_EQ(d.signal3[i], m.signal3[i]);
    }
    EXPECT_EQ(d.energy[c.points], -7.0f);  // nothing beyond N
  }
}

TEST(Rnwini, Version30WrittenBackCarriesVersion31AndMonitorNone) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("M.INI"), fixture("v30_monitor3.ini"));
  Destination d;
  ASSERT_EQ(d.read("M.INI"), core::kIniRead);
  // Writing back what was read must give the v30_rewritten fixture byte for byte.
  core::WNWINI("M.INI", d.title.str(), d.energy, d.signal1, d.signal2, d.signal3, d.ipar, d.rpar, d.xtal);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("M.INI")), fixture("v30_rewritten.ini"));
}

TEST(Rnwini, FindsALowerCaseFileOnDisk) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("cu_foil.ini"), fixture("v31_pattern.ini"));
  Destination d;
  // The name is upper case and blank-padded while the file on disk is cu_foil.ini, so the read
  // finds it despite the case and the trailing blanks.
  EXPECT_EQ(d.read("CU_FOIL.INI   "), core::kIniRead);
  EXPECT_EQ(d.ipar[core::ipar::kPoints], 3);
}

TEST(Rnwini, MissingFileIsReportedAndTheCallerIsTold) {
  TemporaryWorkDir dirs;
  ChooserSession session("box ok\n");
  Destination d;
  EXPECT_EQ(d.read("NONE.INI      "), core::kIniMissing);
  // The box names the path with the trailing blanks of "NONE.INI      " dropped.
  EXPECT_EQ(session.boxes(), std::vector<std::string>{error_box_line("File " + dirs.work("NONE.INI") + " does not exist.")});
  EXPECT_TRUE(d.untouched());
}

// Damaged files: the caller is told, sees one box naming the file, and
// neither the file nor the caller's arrays change.
// `bytes` of a framed file with IPAR(`slot`) set to `value`.
std::string with_ipar(std::string bytes, int slot, std::int32_t value) {
  // Byte offset of IPAR(slot): slot 1 is at 30, slot 6 at 50 (the bytes too_many_points patches by
  // hand), slot 13 at 78.
  const std::size_t at = 12 + 4 + 14 + 4 * static_cast<std::size_t>(slot - 1);
  // Stores the value low byte first: 4097 becomes 01 10 00 00.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i));
  return bytes;
}

// Point corrections: a version 2.3 header holds 19, so a larger count
// reads as 19, and the slots beyond its layout are cleared, whatever the
// measurement read before left in them.
TEST(Rnwini, AVersion23FileAppliesOnlyTheCorrectionsItHolds) {
  // The count in IPAR(13) is set to 25, and IPAR(14) to IPAR(32) to 1, -2, 3, and so on up to 19.
  std::string bytes = with_ipar(fixture("v23_short.ini"), 13, 25);
  for (int j = 1; j <= 19; ++j) bytes = with_ipar(bytes, 13 + j, j % 2 ? j : -j);
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("M.INI"), bytes);
  Destination d;
  ASSERT_EQ(d.read("M.INI"), core::kIniRead);
  EXPECT_EQ(d.ipar[core::ipar::kCorrectionCount], 19);
  // kCorrectionCount + 19 is IPAR(32), the 19th correction; 19 is odd, so it holds 19.
  EXPECT_EQ(d.ipar[core::ipar::kCorrectionCount + 19], 19);
  // Index 32 onward is IPAR(33) onward, and RPAR index 64 onward, both beyond the 2.3 layout; both
  // must read 0.
  EXPECT_TRUE(std::all_of(d.ipar.begin() + 32, d.ipar.end(), [](std::int32_t v) { return v == 0; }));
  EXPECT_TRUE(std::all_of(d.rpar.begin() + 64, d.rpar.end(), [](float v) { return v == 0.0f; }));
}

TEST(Rnwini, DamagedFilesAreRefusedAndLeftByteForByte) {
  const std::string good = fixture("v31_pattern.ini");
  // The pattern's correction slots hold points far beyond 4096; a case about
  // the count must start from slots that are sound, so that only the count
  // is wrong. With 50 it reads.
  std::string sound_slots = good;
  for (int j = 1; j <= 50; ++j) sound_slots = with_ipar(sound_slots, 13 + j, j % 2 ? j : -j);
  {
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("M.INI"), with_ipar(sound_slots, 13, 50));
    Destination d;
    ASSERT_EQ(d.read("M.INI"), core::kIniRead);
    // kCorrectionCount + 50 is IPAR(63), the 50th correction; 50 is even, so it holds -50. With 50
    // the file reads, while the 51 corrections case is refused.
    EXPECT_EQ(d.ipar[core::ipar::kCorrectionCount + 50], -50);
  }
  std::string wrong_trailer = good;
  wrong_trailer[8 + 658 + 4 + 4] = 0x7f;  // the header record's closing length
  std::string too_many_points = good;
  too_many_points[16 + 14 + 4 * 5 + 0] = '\x01';  // IPAR(6) = 4097
  too_many_points[16 + 14 + 4 * 5 + 1] = '\x10';
  too_many_points[16 + 14 + 4 * 5 + 2] = '\0';
  too_many_points[16 + 14 + 4 * 5 + 3] = '\0';
  std::string version_25 = good;
  version_25.replace(4, 4, std::string("\x00\x00\x20\x40", 4));  // 2.5: neither layout
  std::string random(333, '\0');
  unsigned state = 12345;
  // A fixed seed and a linear congruential step give the same bytes on every run; the first byte
  // is then forced to 'x'.
  for (char& c : random) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
  random[0] = 'x';
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;  // text after the path
  };
  const std::string damaged = " is damaged or not a measurement file; it was not read.";
  // A null message checks only that the box names BAD.INI; the other cases check the whole box
  // line.
  const Case cases[] = {
      {"empty", "", nullptr},
      {"cut inside the version", good.substr(0, 6), nullptr},
      {"cut inside the header", good.substr(0, 300), damaged.c_str()},
      {"cut inside the points", good.substr(0, good.size() - 9), damaged.c_str()},
      {"header without its closing length", good.substr(0, 8 + 4 + 4 + 658), damaged.c_str()},
      {"wrong closing length", wrong_trailer, damaged.c_str()},
      {"more than 4096 points", too_many_points, damaged.c_str()},
      {"framed, version 2.5, not the old format", version_25, nullptr},
      // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
      {"first byte 253", std::string("\xfd").append(good, 1), " has an older record format that cannot be converted."},
      {"random bytes", random, nullptr},
      {"a correction at the most negative int", with_ipar(with_ipar(good, 13, 1), 14, INT32_MIN), damaged.c_str()},
      {"a correction beyond 4096 points", with_ipar(with_ipar(good, 13, 1), 14, 4097), damaged.c_str()},
      {"51 corrections", with_ipar(sound_slots, 13, 51), damaged.c_str()},
      {"a negative number of corrections", with_ipar(sound_slots, 13, -1), damaged.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("BAD.INI"), c.bytes);
    ChooserSession session("box ok\n");
    Destination d;
    // Each case must be refused with exactly one box, the file left byte for byte, the arrays
    // untouched and no BAD.JOU made beside it.
    EXPECT_EQ(d.read("BAD.INI"), core::kIniUnreadable);
    const std::vector<std::string> boxes = session.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("BAD.INI"), std::string::npos) << boxes[0];
    if (c.message) {
      // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
      EXPECT_EQ(boxes[0], error_box_line(std::string("File ").append(dirs.work("BAD.INI")) + c.message));
    }
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("BAD.INI")), c.bytes);
    EXPECT_TRUE(d.untouched());
    EXPECT_FALSE(std::filesystem::exists(dirs.work("BAD.JOU")));
  }
}

}  // namespace
