// The tarnex program run as the user runs it: a raw file in, an .INI beside it.
#include <gtest/gtest.h>

#include "scratch_folder.h"

using tarnex_test::fixture_bytes;
using tarnex_test::ScratchFolder;

namespace {

// One file to create before a run: its path relative to the scratch folder, and the fixture whose
// bytes it receives.
struct FileSetUp {
  const char* name;      // in the work folder
  const char* fixture;   // its content
};

}  // namespace

// Each case runs tarnex on one input in a fresh folder. It expects status 0, empty output streams,
// and afterwards exactly the files that were there before plus the expected .INI.
TEST(Tarnex, WritesTheIniBesideItsInputByteForByte) {
  struct Case {
    const char* what;
    FileSetUp input;
    const char* argument;
    const char* output;
    const char* expected;
  };
  // The cut case shows the argument is truncated to 14 characters (ABCDEFGHIJK.XY). Its output
  // ABCDEFGHIJK.INI is likewise cut to 14, giving ABCDEFGHIJK.IN. The folder case shows the
  // replaced extension belongs to the last path part, so "r.2" is kept. A name without a dot, like
  // DATA1, simply gets .INI appended.
  const Case cases[] = {
      {"three points, header bits kept", {"DATA1.BIN", "three_points.raw"}, "DATA1.BIN",
       "DATA1.INI", "three_points.ini"},
      {"no points, odd version", {"DATA1", "zero_points.raw"}, "DATA1", "DATA1.INI",
       "zero_points.ini"},
      {"negative count: empty points record", {"NEG.BIN", "negative_count.raw"}, "NEG.BIN",
       "NEG.INI", "negative_count.ini"},
      {"4096 points", {"FULL.DAT", "full_4096.raw"}, "FULL.DAT", "FULL.INI",
       "full_4096.ini"},
      {"argument cut to 14 characters", {"ABCDEFGHIJK.XY", "three_points.raw"},
       "ABCDEFGHIJK.XYZW", "ABCDEFGHIJK.IN", "three_points.ini"},
      {"dot in a folder name", {"r.2/DATA1", "three_points.raw"}, "r.2/DATA1",
       "r.2/DATA1.INI", "three_points.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder per case, so no file from one case can affect the next.
    ScratchFolder folder;
    folder.put(c.input.name, fixture_bytes(c.input.fixture));
    auto expected_entries = folder.snapshot();

    const auto run = folder.run_tarnex({c.argument});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.standard_output, "");
    EXPECT_EQ(run.standard_error, "");
    // Exactly one new file, no temporary left behind.
    expected_entries[c.output] = fixture_bytes(c.expected);
    // Comparing whole snapshots catches a leftover temporary or an extra file as well as a wrong
    // .INI.
    EXPECT_EQ(folder.snapshot(), expected_entries);
  }
}

// Every refusal exits 1 with exactly one message on standard error and leaves the folder byte for
// byte as it was.
TEST(Tarnex, RefusesWithOneMessageAndTouchesNoFile) {
  struct Case {
    const char* what;
    std::vector<FileSetUp> files;
    std::vector<std::string> arguments;
    const char* message;
  };
  // The name beyond 14 characters is truncated to one that does not exist, hence "not found". The
  // 14-character name without a dot gets .INI appended and is cut back to its own name, so its
  // output collides with the input. The same collision happens when the input is already named
  // DATA1.INI.
  const Case cases[] = {
      {"no argument", {}, {}, "Usage: tarnex <input file>\n"},
      {"two arguments", {{"A.BIN", "three_points.raw"}, {"B.BIN", "three_points.raw"}},
       {"A.BIN", "B.BIN"}, "Usage: tarnex <input file>\n"},
      {"missing input", {}, {"DATA1.BIN"}, "Input file not found.\n"},
      {"name beyond 14 characters", {{"ABCDEFGHIJKLMNOP", "three_points.raw"}},
       {"ABCDEFGHIJKLMNOP"}, "Input file not found.\n"},
      {"input is a folder", {{"DIR.BIN/X", "three_points.raw"}}, {"DIR.BIN"},
       "Input file cannot be read.\n"},
      {"header cut short", {{"DATA1.BIN", "short_header.raw"}}, {"DATA1.BIN"},
       "Input file is too short: it holds 200 bytes, 406 are needed.\n"},
      {"last point cut short", {{"DATA1.BIN", "short_points.raw"}}, {"DATA1.BIN"},
       "Input file is too short: it holds 446 bytes, 454 are needed.\n"},
      {"more points than vorn holds", {{"DATA1.BIN", "over_capacity.raw"}}, {"DATA1.BIN"},
       "Input file has 4097 points; at most 4096 can be converted.\n"},
      {"output exists", {{"DATA1.BIN", "three_points.raw"}, {"DATA1.INI", "zero_points.ini"}},
       {"DATA1.BIN"}, "Output file already exists.\n"},
      {"output is a folder", {{"DATA1.BIN", "three_points.raw"}, {"DATA1.INI/X", "zero_points.ini"}},
       {"DATA1.BIN"}, "Output file already exists.\n"},
      {"input would be its own output", {{"DATA1.INI", "three_points.raw"}}, {"DATA1.INI"},
       "Output file already exists.\n"},
      {"14-character name without dot", {{"ABCDEFGHIJKLMN", "three_points.raw"}},
       {"ABCDEFGHIJKLMN"}, "Output file already exists.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    // A name with a slash, such as DIR.BIN/X, is how a case makes a folder of the leading name.
    for (const FileSetUp& file : c.files) folder.put(file.name, fixture_bytes(file.fixture));
    const auto before = folder.snapshot();

    const auto run = folder.run_tarnex(c.arguments);

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.standard_output, "");
    EXPECT_EQ(run.standard_error, c.message);
    // Nothing is created, changed or removed, even when the output name is taken by a folder.
    EXPECT_EQ(folder.snapshot(), before);
  }
}

TEST(Tarnex, SecondRunLeavesTheFirstOutputUnchanged) {
  ScratchFolder folder;
  folder.put("DATA1.BIN", fixture_bytes("three_points.raw"));
  // ASSERT stops the test if the first run fails, since the second run's check relies on that
  // first output.
  ASSERT_EQ(folder.run_tarnex({"DATA1.BIN"}).status, 0);
  // A different input under the same name must not reach the .INI.
  folder.put("DATA1.BIN", fixture_bytes("full_4096.raw"));

  const auto run = folder.run_tarnex({"DATA1.BIN"});

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.standard_error, "Output file already exists.\n");
  // The .INI still matches the three-point input and not the 4096-point one now under the same
  // name.
  EXPECT_EQ(folder.bytes("DATA1.INI"), fixture_bytes("three_points.ini"));
}

// Files named from the output name plus common temporary suffixes must survive a successful run
// untouched.
TEST(Tarnex, LeavesFilesNamedLikeItsTemporaryAlone) {
  ScratchFolder folder;
  folder.put("DATA1.BIN", fixture_bytes("three_points.raw"));
  for (const char* name : {"DATA1.INI.part0", "DATA1.INI.part1", "DATA1.INI.tmp", "DATA1.INI~"})
    folder.put(name, "a file of the user");
  auto expected_entries = folder.snapshot();

  ASSERT_EQ(folder.run_tarnex({"DATA1.BIN"}).status, 0);

  expected_entries["DATA1.INI"] = fixture_bytes("three_points.ini");
  // Only DATA1.INI is added; the user's four files keep their content.
  EXPECT_EQ(folder.snapshot(), expected_entries);
}
