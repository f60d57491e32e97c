// feff.bin in both forms: the real packed-text file of FEFF 8.5L, damaged
// and varied copies of it, and binary files written by gfortran
// (fixtures/write_feff_bin.f90) with numpy's columns to compare.
#include "transform/rdfbin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "core/file_helpers.h"
#include "transform/feffref.h"

namespace {

using transform::FeffBin;
using transform::FeffBinError;
using transform::FeffBinRead;

// Bytes of the real FEFF 8.5L packed file that the packed-text tests edit.
std::string real_pad() {
  return TemporaryWorkDir::read(file_test::realdata("feff8/Copper_feff8l_pad/feff.pad"));
}

std::string fixture(const std::string& name) {
  return TemporaryWorkDir::read(std::string(VORN_FIXTURES_DIR) + "/" + name);
}

// getline drops each newline, so a final newline does not add an empty last line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Puts a newline after every line, so joined(lines_of(text)) gives back text when text ends in a
// newline.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Every read is named FEFF.PAD, binary bytes included, so warnings and "Error reading" messages
// always show that name.
FeffBinRead read_bytes(const std::string& bytes, FeffBin& bin) { return transform::RDFBIN(bytes, "FEFF.PAD", bin); }

TEST(Rdfbin, RealFeffPadGivesItsPathsInBohrAndHartree) {
  FeffBin bin;
  const FeffBinRead read = read_bytes(real_pad(), bin);
  ASSERT_EQ(read.error, FeffBinError::none) << read.line;
  EXPECT_TRUE(read.warnings.empty());
  EXPECT_TRUE(bin.titles.empty());
  ASSERT_EQ(bin.paths.size(), 32u);
  // 79 energy points; the real momentum ends at its largest value, point 59.
  EXPECT_EQ(bin.n_energies(), 59);
  // Converts the last grid point from inverse bohr to inverse Å; the grid ends at k = 20 Å⁻¹.
  EXPECT_NEAR(bin.grid.back() * 1.8897259885789233, 20.0, 1e-5);
  EXPECT_EQ(bin.paths[31].amplitude.size(), 59u);
  EXPECT_EQ(bin.calc_code, 2);
  EXPECT_EQ(bin.l0, 1);
  // The packed file gives energies in hartree, 27.211396 eV each.
  EXPECT_DOUBLE_EQ(bin.energy_to_ev, 27.211396);
  // Labels keep their padding to six characters.
  EXPECT_EQ(bin.labels, (std::vector<std::string>{"Cu    ", "Cu    ", "Cu    "}));
  EXPECT_EQ(bin.atomic_numbers, (std::vector<int>{26, 29, 29}));
  const transform::FeffBinPath& first = bin.paths[0];
  EXPECT_EQ(first.legs(), 2);
  EXPECT_DOUBLE_EQ(first.degeneracy, 6.0);
  EXPECT_NEAR(first.reff, 2.5526555 / 0.529177249, 1e-12);  // Å on the "##" line, bohr inside
  EXPECT_NEAR(first.ends[0][0], 3.41095566, 1e-6);           // coordinates in bohr

  // 34 rows: the dashed rule, the column heading, and one row for each of the 32 paths, with reff
  // shown in Å.
  const std::vector<std::string> table = transform::feff_bin_path_table(bin);
  ASSERT_EQ(table.size(), 34u);
  EXPECT_EQ(table[0], std::string(74, '-'));
  EXPECT_EQ(table[1], "  pathindex        sig2   amp ratio     N    nlegs  r effective");
  EXPECT_EQ(table[2], "       1         0.00000   100.000     6.000     2   2.5527");
  EXPECT_EQ(table[33], "      32         0.00000     9.307    48.000     3   5.2920");
  // The absorber is printed first, at the origin. The scatterer's x of 3.41095566 bohr then shows
  // as 1.8050 Å.
  EXPECT_EQ(transform::feff_bin_header_lines(bin, first),
            (std::vector<std::string>{" path    1  icalc      2",
                                      "   2   6.000   2.5527    2.6308   -3.92696 nleg, N, reff, rnrmav(bohr), edge",
                                      "        x         y         z   pot at#",
                                      "   -0.0000   -0.0000   -0.0000  0  26 Cu       absorbing atom",
                                      "    1.8050   -0.0000    1.8050  1  29 Cu    "}));
}

TEST(Rdfbin, SixCountsWithFlagsReadTitlesWarnAndSkipTheExtraArrays) {
  std::vector<std::string> lines = lines_of(real_pad());
  // A six-count header; with it the reader expects title lines and extra arrays, and warns that
  // the file was made for XANES and DOS.
  lines[1] = "#_    2    2   79    1    0    8";
  // Two '#"' title lines right after the count line.
  lines.insert(lines.begin() + 2, {"#\"Cu metal, first title", "#\"second title"});
  // Extra packed lines before the first path.
  const auto first_path = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("##"); });
  const std::vector<std::string> extra = {lines[6], *(first_path - 1)};  // a "$" and a "!" line
  // extra holds copies, so the inserted range does not point into the vector being inserted into.
  lines.insert(first_path, extra.begin(), extra.end());
  FeffBin bin;
  const FeffBinRead read = read_bytes(joined(lines), bin);
  ASSERT_EQ(read.error, FeffBinError::none) << read.line;
  EXPECT_EQ(read.warnings, (std::vector<std::string>{"----  Warning reading FEFF.BIN file= FEFF.PAD",
                                                     "     This feff.bin file was made for XANES and DOS calculations.",
                                                     "     Check the results carefully or make feff.bin for EXAFS.",
                                                     "---- "}));
  ASSERT_EQ(bin.titles.size(), 2u);
  // Titles are padded to 80 characters: 21 of text plus 59 spaces.
  EXPECT_EQ(bin.titles[0], "Cu metal, first title" + std::string(59, ' '));
  // The added arrays are skipped, and all 32 paths are still read.
  EXPECT_EQ(bin.paths.size(), 32u);
}

TEST(Rdfbin, DamagedPackedFilesGiveTheirErrorAndTheOffendingLine) {
  const std::vector<std::string> real = lines_of(real_pad());
  struct Case {
    const char* what;
    std::size_t line;        // 0-based line to replace, or npos to cut the file there
    std::string text;        // the replacement
    std::size_t keep;        // with npos: lines kept
    FeffBinError error;
    std::string shown;       // the line the box shows
  };
  // npos marks a case that truncates the file to keep lines instead of replacing one line.
  constexpr std::size_t cut = std::string::npos;
  const std::string path1 = real[44];
  const Case cases[] = {
      {"version 2", 0, "#_feff.bin v02: Feff8L", 0, FeffBinError::unknown_version, "#_feff.bin v02: Feff8L"},
      {"no feff.bin line", 0, "#_feffit v03", 0, FeffBinError::wrong_format, "#_feffit v03"},
      {"four counts", 1, "#_  2  79  8  1", 0, FeffBinError::missing_data, "#_  2  79  8  1"},
      {"count not a number", 1, "#_  2  7x9  8", 0, FeffBinError::bad_data, "#_  2  7x9  8"},
      {"too many energies", 1, "#_  2  4097  8", 0, FeffBinError::bad_data, "#_  2  4097  8"},
      {"too many potentials", 1, "#_  16  79  8", 0, FeffBinError::bad_data, "#_  16  79  8"},
      {"edge line tag", 2, "#% 1 2 1 2.6 -0.1 -0.1", 0, FeffBinError::wrong_format, "#% 1 2 1 2.6 -0.1 -0.1"},
      {"edge line short", 2, "#& 1 2 1 2.6", 0, FeffBinError::missing_data, "#& 1 2 1 2.6"},
      {"atoms short", 3, "#@ Cu Cu Cu 26 29", 0, FeffBinError::missing_data, "#@ Cu Cu Cu 26 29"},
      {"real line in a complex array", 6, "!" + real[6].substr(1), 0, FeffBinError::wrong_format,
       "!" + real[6].substr(1)},
      {"packed line without a field", 37, "!RRR", 0, FeffBinError::bad_data, "!RRR"},
      {"path line short of its legs", 44, "##     1   2   6.000   2.5526555      0.1000E+03  1", 0,
       FeffBinError::missing_data, "##     1   2   6.000   2.5526555      0.1000E+03  1"},
      {"too many legs", 44, "##     1  16   6.000   2.5526555      0.1000E+03  1  0", 0, FeffBinError::bad_data,
       "##     1  16   6.000   2.5526555      0.1000E+03  1  0"},
      {"leg potential beyond npot", 44, "##     1   2   6.000   2.5526555      0.1000E+03  3  0", 0,
       FeffBinError::bad_data, "##     1   2   6.000   2.5526555      0.1000E+03  3  0"},
      {"path line tag", 65, "#!" + path1.substr(2), 0, FeffBinError::wrong_format, "#!" + path1.substr(2)},
      {"cut in the header arrays", cut, "", 12, FeffBinError::missing_data, ""},
      {"cut in a path", cut, "", 50, FeffBinError::missing_data, ""},
      {"no path", cut, "", 44, FeffBinError::missing_data, ""},
  };
  // Each case edits a fresh copy of the real lines, so no damage carries over to the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = real;
    if (c.line == cut) {
      // A truncated file has no single offending line, so the expected shown line is empty.
      // Cutting at 44 leaves no path at all, and that file is refused.
      lines.resize(c.keep);
    } else {
      lines[c.line] = c.text;
    }
    FeffBin bin;
    const FeffBinRead read = read_bytes(joined(lines), bin);
    EXPECT_EQ(read.error, c.error);
    EXPECT_EQ(read.line, c.shown);
  }
  EXPECT_EQ(transform::feff_bin_error_text(FeffBinError::unknown_version), "unknown version of feff.bin");
}

// Sweeps truncations every 701 bytes and one-byte damage every 1009 bytes. Refusal is always
// acceptable; what is checked is what a successful read returns.
TEST(Rdfbin, AnyCutOrGarbledByteOfThePackedFileIsReadOrRefusedCleanly) {
  const std::string bytes = real_pad();
  for (std::size_t cut = 0; cut < bytes.size(); cut += 701) {
    FeffBin bin;
    const FeffBinRead read = read_bytes(bytes.substr(0, cut), bin);
    // A cut between two paths leaves a shorter file that reads.
    if (read.error == FeffBinError::none) {
      // Cut 0 gives an empty input. Whenever a truncated file still reads, it must have lost at
      // least one of the 32 paths.
      EXPECT_LT(bin.paths.size(), 32u) << "cut at " << cut;
    }
  }
  for (std::size_t at = 0; at < bytes.size(); at += 1009) {
    // '~' damages a field; '\n' splits a line in two.
    for (const char garbage : {'~', '\n'}) {
      std::string garbled = bytes;
      garbled[at] = garbage;
      FeffBin bin;
      const FeffBinRead read = read_bytes(garbled, bin);
      if (read.error != FeffBinError::none) continue;
      for (const transform::FeffBinPath& path : bin.paths) {
        // A damaged file that still reads must have one finite amplitude for each grid point on
        // every path.
        ASSERT_EQ(path.amplitude.size(), bin.grid.size());
        for (float a : path.amplitude) ASSERT_TRUE(std::isfinite(a)) << "garbled at " << at;
      }
    }
  }
}

TEST(Rdfbin, BinaryFilesGiveTheColumnsNumpyComputes) {
  constexpr double kTolerance = 1e-5;  // single-precision inputs, columns evaluated in double
  // One gfortran fixture for each momentum code, 0 and 1.
  for (const int code : {0, 1}) {
    FeffBin bin;
    const FeffBinRead read = transform::read_feff_bin_file(
        std::string(VORN_FIXTURES_DIR) + "/feff_code" + std::to_string(code) + ".bin", bin);
    ASSERT_EQ(read.error, FeffBinError::none) << read.line;
    EXPECT_EQ(bin.momentum_code, code);
    // The second title is padded to 80 characters: 31 of text plus 49 spaces.
    EXPECT_EQ(bin.titles[1], "two paths, twelve energy points" + std::string(49, ' '));
    // Binary files give energies in rydberg, unlike the hartree of the packed file.
    EXPECT_DOUBLE_EQ(bin.energy_to_ev, 13.605698);
    ASSERT_EQ(bin.paths.size(), 2u);
    EXPECT_DOUBLE_EQ(bin.paths[0].degeneracy, 6.0);
    EXPECT_NEAR(transform::feff_bin_distance(bin.paths[0]), 2.3813, 5e-5);
    for (transform::FeffBinPath& path : bin.paths) {
      SCOPED_TRACE("code " + std::to_string(code) + " path " + std::to_string(path.index));
      // Corrects amplitude and phase in place. It must run before feff_bin_columns, which reads
      // the corrected arrays.
      transform::correct_feff_momentum(bin.momentum_code, bin.momentum, bin.energies, path.reff, path.legs(),
                                       path.amplitude, path.phase);
      const auto columns = transform::feff_bin_columns(path.amplitude, path.phase, bin.central_phase, bin.momentum,
                                                       bin.grid, path.reff, bin.l0);
      // The golden file holds one section per code and path, and one per path header.
      const std::vector<std::string> expected = lines_of(file_test::golden(
          "feff_bin_expected.txt", "code " + std::to_string(code) + " path " + std::to_string(path.index)));
      ASSERT_EQ(columns.size(), expected.size());
      for (std::size_t i = 0; i < columns.size(); ++i) {
        std::istringstream row(expected[i]);
        // Seven columns per row, read in the same order as feff_bin_columns returns them.
        for (int c = 0; c < 7; ++c) {
          double value = 0;
          row >> value;
          // The tolerance is absolute for values up to 1 and relative above: a value of 200 allows
          // 2e-3.
          EXPECT_NEAR(columns[i][static_cast<std::size_t>(c)], value, kTolerance * std::max(1.0, std::fabs(value)))
              << "point " << i + 1 << " column " << c + 1;
        }
      }
      EXPECT_EQ(transform::feff_bin_header_lines(bin, path),
                lines_of(file_test::golden("feff_bin_expected.txt", "header path " + std::to_string(path.index))));
    }
  }
}

TEST(Rdfbin, BinaryFilesWithBadRecordsAreUnreadable) {
  const std::string good = fixture("feff_code0.bin");
  struct Case { const char* what; std::string bytes; };
  std::string bad_tail = good;
  // Every case changes one byte or truncates the file; each one must give unreadable, not a
  // partial result.
  bad_tail[7] = '\x05';  // trailing length of the first record
  std::string huge_titles = good;
  huge_titles[4] = '\x7f';  // 127 title lines
  std::string long_record = good;
  // Raising the first byte makes the first record claim more bytes than the file holds.
  long_record[0] = '\x7f';
  const Case cases[] = {
      {"cut in a path", good.substr(0, good.size() - 5)},
      {"cut after the arrays", good.substr(0, 400)},
      {"trailing length differs", bad_tail},
      {"too many titles", huge_titles},
      {"record longer than the file", long_record},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FeffBin bin;
    const FeffBinRead read = read_bytes(c.bytes, bin);
    EXPECT_EQ(read.error, FeffBinError::unreadable);
    // The message names the record where reading stopped.
    EXPECT_TRUE(read.line.starts_with("Error reading FEFF.PAD, record ")) << read.line;
  }
  // Every truncation in 7-byte steps fails, from the empty file up to the full length, which is
  // never included. A binary file has no cut that still reads, unlike the packed text.
  for (std::size_t cut = 0; cut < good.size(); cut += 7) {
    FeffBin bin;
    EXPECT_NE(read_bytes(good.substr(0, cut), bin).error, FeffBinError::none) << cut;
  }
}

}  // namespace
