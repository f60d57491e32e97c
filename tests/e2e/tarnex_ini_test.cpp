// A raw measurement converted by tarnex and then read by vorn as a
// version 2.3 .INI: the two programs meet only in this file.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/eqini.h"
#include "core/files/rnwini.h"
#include "support/captured_console.h"
#include "support/work_dir.h"

namespace {

constexpr std::int32_t kUnreadInteger = -99;
constexpr float kUnreadReal = -99.0f;
constexpr float kUnreadPoint = -7.0f;

// Copies the raw fixture into the work folder as `name` and runs tarnex on
// it there, as a user would; returns tarnex's exit status.
int convert_with_tarnex(const TemporaryWorkDir& dirs, const std::string& fixture,
                        const std::string& name) {
  const std::string raw = std::string(VORN_SOURCE_DIR) + "/tests/tarnex/fixtures/" + fixture;
  std::filesystem::copy_file(raw, dirs.work(name));
  const std::string command =
      "cd '" + dirs.work("") + "' && '" + TARNEX_BINARY + "' '" + name + "'";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The caller's arrays, filled with markers so that slots the file leaves
// alone show.
struct Destination {
  core::FixedText<14> title{"SENTINEL"};
  core::FixedText<4> xtal{"none"};
  std::vector<float> energy = std::vector<float>(core::kMaxPoints, kUnreadPoint);
  std::vector<float> signal1 = energy, signal2 = energy, signal3 = energy;
  std::array<std::int32_t, 64> ipar;
  std::array<float, 96> rpar;
  Destination() {
    ipar.fill(kUnreadInteger);
    rpar.fill(kUnreadReal);
  }
  int read(const std::string& name) {
    return core::RNWINI(name, title, energy, signal1, signal2, signal3, ipar, rpar, xtal);
  }
};

}  // namespace

TEST(TarnexIni, VornReadsTheConvertedHeaderAndPointsAsVersion23) {
  TemporaryWorkDir dirs;
  ASSERT_EQ(convert_with_tarnex(dirs, "three_points.raw", "DATA1.BIN"), 0);
  CapturedConsole console;
  Destination d;

  ASSERT_EQ(d.read("DATA1.INI"), core::kIniRead);

  EXPECT_TRUE(console.boxes.empty());
  EXPECT_EQ(d.title.str(), "Cu\xC5" "foil.DAT   ");
  EXPECT_EQ(d.xtal.str(), "Si  ");
  // The raw header of tests/tarnex/fixtures/make_fixtures.py: a version
  // 2.3 file fills IPAR(1..32) and RPAR(1..64) and clears the rest.
  std::array<std::int32_t, 64> ipar{};
  const std::array<std::int32_t, 7> first_slots = {1, 1, 10, 111, 1, 3, 0};
  std::copy(first_slots.begin(), first_slots.end(), ipar.begin());
  ipar[12] = 2;
  ipar[13] = -7;
  ipar[30] = INT_MAX;
  ipar[31] = INT_MIN;
  EXPECT_EQ(d.ipar, ipar);

  std::array<std::uint32_t, 96> rpar_bits{};
  const std::array<float, 5> first_reals = {3.13560f, 8979.0f, 1.5f, 8700.0f, 8950.0f};
  for (std::size_t k = 0; k < first_reals.size(); ++k)
    rpar_bits[k] = std::bit_cast<std::uint32_t>(first_reals[k]);
  rpar_bits[5] = 0x7FA00001u;  // signalling NaN with its payload
  rpar_bits[6] = 0x80000000u;  // -0.0
  rpar_bits[7] = 0x7F800000u;  // +infinity
  rpar_bits[8] = 0x00000001u;  // smallest subnormal
  std::array<std::uint32_t, 96> read_bits;
  for (std::size_t k = 0; k < 96; ++k) read_bits[k] = std::bit_cast<std::uint32_t>(d.rpar[k]);
  EXPECT_EQ(read_bits, rpar_bits);

  const std::vector<std::array<float, 4>> points = {
      {8950.0f, 1.25f, 0.75f, 1000.0f},
      {8979.5f, 2.5f, 0.625f, 999.5f},
      {9100.25f, 3.0f, 0.5f, -1.0e-30f}};
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.energy[i], points[i][0]);
    EXPECT_EQ(d.signal1[i], points[i][1]);
    EXPECT_EQ(d.signal2[i], points[i][2]);
    EXPECT_EQ(d.signal3[i], points[i][3]);
  }
  EXPECT_EQ(d.energy[points.size()], kUnreadPoint);
}

TEST(TarnexIni, VornReadsNoPointsAfterANegativeCountAndAllOf4096) {
  struct Case { const char* fixture; std::int32_t count; std::size_t points_read; };
  const Case cases[] = {
      {"negative_count.raw", -5, 0},
      {"full_4096.raw", 4096, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    TemporaryWorkDir dirs;
    ASSERT_EQ(convert_with_tarnex(dirs, c.fixture, "M.BIN"), 0);
    Destination d;

    ASSERT_EQ(d.read("M.INI"), core::kIniRead);

    EXPECT_EQ(d.ipar[core::ipar::kPoints], c.count);
    // Energies of the generator: 8800 eV in steps of 0.5 eV.
    for (std::size_t i = 0; i < c.points_read; ++i) {
      ASSERT_EQ(d.energy[i], 8800.0f + 0.5f * static_cast<float>(i)) << "point " << i;
    }
    if (c.points_read < core::kMaxPoints) {
      EXPECT_EQ(d.energy[c.points_read], kUnreadPoint);
    }
  }
}
