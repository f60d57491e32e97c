// Reference - Feff as the user runs it: real FEFF 6 and FEFF 8.5L files in
// the work folder, the path table, the questions and the .REF written.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "reference_session.h"

namespace {

// Lines of the transcript that start with `prefix`.
std::vector<std::string> lines_starting(const std::string& transcript, const std::string& prefix) {
  std::vector<std::string> found;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(prefix)) found.push_back(line);
  return found;
}

// Linear interpolation of column `c` of a reference at k.
double at_k(const RefFile& ref, int c, double k) {
  const auto& p = ref.points;
  for (std::size_t i = 1; i < p.size(); ++i)
    if (p[i][0] >= k) {
      const double t = (k - p[i - 1][0]) / (p[i][0] - p[i - 1][0]);
      return p[i - 1][static_cast<std::size_t>(c)] + t * (p[i][static_cast<std::size_t>(c)] - p[i - 1][static_cast<std::size_t>(c)]);
    }
  return p.back()[static_cast<std::size_t>(c)];
}

// The script of one Reference - Feff on `file`: path `path` for a feff.bin,
// the answers to sigma^2 and So2, the .REF name.
std::string feff_command(const std::string& file, const std::string& path, const std::string& sigma2,
                         const std::string& s02, const std::string& out) {
  return "menu 40022\nfile " + file + "\n" + (path.empty() ? "" : "line " + path + "\n") + "box yes\nline " + sigma2 +
         "\nline " + s02 + "\nfile " + out + "\n";
}

TEST(Reffef, FeffPadPathOneBecomesAReferenceWithDefaultSigmaAndSo2) {
  ReferenceSandbox sandbox;
  sandbox.copy_realdata("feff8/Copper_feff8l_pad/feff.pad", "FEFF.PAD");
  const auto session = sandbox.run("menu 40022\nfile FEFF.PAD\nline 1\nbox yes\nline\nline\nfile FEFF.REF\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_NE(t.find("console:      R E F E R E N C E   F R O M   F E F F\n"
                   "console:      =====================================\n"
                   "console: \n"
                   "console: This routine converts output from FEFF 3 to 8 into the reference file format \n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("chooser: Select FEFF file | "), std::string::npos);
  const auto rows = lines_starting(t, "console:       ");
  ASSERT_EQ(rows.size(), 32u) << t;
  EXPECT_EQ(rows[0], "console:        1         0.00000   100.000     6.000     2   2.5527");
  EXPECT_NE(t.find("prompt: Enter number of path to use: \nentered: 1\n"
                   "console: -0.00 0.3714D+01 0.0000D+00-0.5150D+01 1.0008     21.192     1.8201\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("console: Coordination Number:          6.00\n"
                   "console: Distance:                    2.553\n"
                   "console: Debye-Waller factor:       0.00000\n"
                   "console: Amplitude reduction (So^2):   1.00\n"
                   "console: \n"
                   "box: VORN | Is this the correct file ? -> yes\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("prompt: Enter Debye-Waller factor (\xC5^2): \ncommand: 0.00000\n"), std::string::npos) << t;
  EXPECT_NE(t.find("prompt: Enter So2: \ncommand: 1.00\n"), std::string::npos) << t;
  EXPECT_NE(t.find("chooser: Reference File | Reference|*.REF| -> " + sandbox.ref("FEFF.REF")), std::string::npos)
      << t;

  const RefFile ref = read_ref(sandbox.ref("FEFF.REF"));
  EXPECT_EQ(ref.lines[0], " FEFF.PAD          %Source file.");
  EXPECT_EQ(ref.lines[3], "   6.00            %Coordination number.");
  EXPECT_EQ(ref.lines[4], "   2.553           %Absorber-scatterer distance (Angstrom).");
  EXPECT_EQ(ref.lines[14], "  path    1  icalc      2");
  ASSERT_EQ(ref.points.size(), 59u);
  EXPECT_NEAR(ref.points.back()[0], 20.0, 1e-5);
  EXPECT_EQ(ref.points.front()[1], 0.0) << "chi at k = 0";
}

TEST(Reffef, FeffPadPathsAgreeWithFeff6RunOfTheSameInput) {
  ReferenceSandbox sandbox;
  sandbox.copy_realdata("feff8/Copper_feff8l_pad/feff.pad", "FEFF.PAD");
  sandbox.copy_realdata("feff6/ifeffit_TestFeff6/feff0001.dat", "FEFF0001.DAT");
  sandbox.copy_realdata("feff6/ifeffit_TestFeff6/feff0003.dat", "FEFF0003.DAT");
  const auto session = sandbox.run(feff_command("FEFF.PAD", "1", "", "", "PAD1.REF") +
                                   feff_command("FEFF.PAD", "3", "", "", "PAD3.REF") +
                                   feff_command("FEFF0001.DAT", "", "", "", "DAT1.REF") +
                                   feff_command("FEFF0003.DAT", "", "", "", "DAT3.REF") + "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  // Two FEFF versions differ by a few percent in amplitude and about 0.1 rad
  // in phase; a wrong l0 pi, reff left in Å or no reduction factor do not.
  constexpr double kAmplitudeTolerance = 0.06, kPhaseTolerance = 0.15;
  for (const char* path : {"1", "3"}) {
    SCOPED_TRACE(path);
    const RefFile pad = read_ref(sandbox.ref(std::string("PAD") + path + ".REF"));
    const RefFile dat = read_ref(sandbox.ref(std::string("DAT") + path + ".REF"));
    int compared = 0;
    for (const auto& p : dat.points) {
      if (p[0] < 4 || p[0] > 16) continue;
      EXPECT_NEAR(at_k(pad, 2, p[0]) / p[2], 1.0, kAmplitudeTolerance) << "k = " << p[0];
      EXPECT_NEAR(at_k(pad, 3, p[0]), p[3], kPhaseTolerance) << "k = " << p[0];
      ++compared;
    }
    EXPECT_GT(compared, 20);
  }
}

TEST(Reffef, Feff6ChiIsTheModelOfTheFileColumnsWithTheSigmaAndSo2Given) {
  ReferenceSandbox sandbox;
  sandbox.copy_realdata("feff6/feffcu01.dat", "FEFFCU01.DAT");
  const auto session = sandbox.run(feff_command("FEFFCU01.DAT", "", "0.003", "0.9", "CU01.REF") + "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  // The header shown up to its first empty line; the reference keeps all
  // but the column heading.
  EXPECT_NE(session.transcript.find("console:    2  12.000   2.5478    2.6300   -5.53502 nleg, deg, reff, rnrmav(bohr), "
                                    "edge\n"),
            std::string::npos);
  const RefFile ref = read_ref(sandbox.ref("CU01.REF"));
  EXPECT_EQ(ref.lines[1], "   26              %Start of data.");  // 11 header lines kept
  EXPECT_EQ(ref.lines[22], "         x         y         z   pot at#");
  EXPECT_EQ(ref.lines[24], "       .0000   -1.8016    1.8016  1  29 Cu");

  std::vector<std::array<double, 7>> columns;
  bool data = false;
  for (const std::string& line : file_lines(std::string(VORN_REALDATA_DIR) + "/feff6/feffcu01.dat")) {
    if (data) {
      std::istringstream row(line);
      std::array<double, 7> c{};
      for (double& v : c) row >> v;
      if (row) columns.push_back(c);
    }
    data = data || line.find("lambda") != std::string::npos;
  }
  ASSERT_EQ(ref.points.size(), columns.size());
  constexpr double n = 12, r = 2.5478, sigma2 = 0.003, s02 = 0.9;
  constexpr double kRelative = 1e-6;  // eight digits in the file
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto& c = columns[i];
    const double k = c[0];
    const double amplitude = s02 * c[4] * c[2] * std::exp(-2 * sigma2 * k * k) * std::exp(-2 * r / c[5]);
    const double phase = c[1] + c[3];
    const double envelope = k == 0 ? 0 : n / (k * r * r) * amplitude;
    const double chi = envelope * std::sin(2 * k * r + phase);
    EXPECT_NEAR(ref.points[i][1], chi, kRelative * envelope) << "k = " << k;
    EXPECT_NEAR(ref.points[i][2], amplitude, kRelative * amplitude) << "k = " << k;
    EXPECT_NEAR(ref.points[i][3], phase, kRelative * std::fabs(phase)) << "k = " << k;
  }
  EXPECT_EQ(ref.points[0][0], 0.0);
  EXPECT_EQ(ref.points[0][1], 0.0);
}

// So2 0 is refused where it is typed; a sigma^2 whose damping overflows
// writes no reference, says where, and asks both values again.
TEST(Reffef, ValuesWithoutAFiniteReferenceAreAskedAgain) {
  ReferenceSandbox sandbox;
  sandbox.copy_realdata("feff6/feffcu01.dat", "FEFFCU01.DAT");
  const auto session = sandbox.run(
      "menu 40022\nfile FEFFCU01.DAT\nbox yes\nline -2\nline 0\nline 0.9\nline 0.003\nline 0.9\nfile CU01.REF\n"
      "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_NE(t.find("prompt: Enter So2: \ncommand: 1.00\nentered: 0\nconsole: So2 must not be 0.\n"
                   "prompt: Enter So2: \ncommand: 1.00\nentered: 0.9\n"
                   "console: The amplitude overflows at k = 14.000 1/A: no reference written.\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("prompt: Enter Debye-Waller factor (\xC5^2): \ncommand: -2.00000\nentered: 0.003\n"),
            std::string::npos)
      << t;
  const RefFile ref = read_ref(sandbox.ref("CU01.REF"));
  ASSERT_FALSE(ref.points.empty());
  for (const auto& p : ref.points)
    for (double v : p) ASSERT_TRUE(std::isfinite(v));
}

// feffcu01.dat in the work folder as FEFFCU01.DAT, its text `from` made
// `to`.
void copy_feffcu01_edited(const ReferenceSandbox& sandbox, const std::string& from, const std::string& to) {
  sandbox.copy_realdata("feff6/feffcu01.dat", "FEFFCU01.DAT");
  std::string text = read_text_file(sandbox.work("FEFFCU01.DAT"));
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  // The copy keeps the shared file's mode, which may be read-only: the
  // edited text goes into a new file of that name.
  std::filesystem::remove(sandbox.work("FEFFCU01.DAT"));
  write_text_file(sandbox.work("FEFFCU01.DAT"), text);
  ASSERT_EQ(read_text_file(sandbox.work("FEFFCU01.DAT")), text);
}

// Only So2 = 0 is refused: a value on either side of it, -0.01 too, is
// taken as typed and scales the amplitude.
TEST(Reffef, So2IsRefusedAtZeroAloneAndTakenOnEitherSide) {
  ReferenceSandbox sandbox;
  sandbox.copy_realdata("feff6/feffcu01.dat", "FEFFCU01.DAT");
  const auto session = sandbox.run(
      "menu 40022\nfile FEFFCU01.DAT\nbox yes\nline 0.003\nline -0.01\nfile NEG.REF\n"
      "menu 40022\nfile FEFFCU01.DAT\nbox yes\nline 0.003\nline 0.01\nfile POS.REF\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_EQ(session.transcript.find("So2 must not be 0."), std::string::npos) << session.transcript;
  const RefFile negative = read_ref(sandbox.ref("NEG.REF")), positive = read_ref(sandbox.ref("POS.REF"));
  ASSERT_FALSE(negative.points.empty());
  ASSERT_EQ(negative.points.size(), positive.points.size());
  for (std::size_t i = 0; i < positive.points.size(); ++i) EXPECT_EQ(negative.points[i][2], -positive.points[i][2]);
}

// A path of a huge degeneracy carries a finite amplitude past the largest
// double in chi alone: chi is named, and the values are asked again.
TEST(Reffef, AChiThatOverflowsAloneIsNamed) {
  ReferenceSandbox sandbox;
  ASSERT_NO_FATAL_FAILURE(copy_feffcu01_edited(sandbox, "   2  12.000   2.5478", "   2 1.0E300   2.5478"));
  const auto session = sandbox.run(
      "menu 40022\nfile FEFFCU01.DAT\nbox yes\nline -1\nline 1\nline 0.003\nline 0.9\nfile CU01.REF\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_NE(t.find("entered: 1\nconsole: chi overflows at k = 3.600 1/A: no reference written.\n"
                   "console: The Debye-Waller factor and many body"),
            std::string::npos)
      << t;
  EXPECT_EQ(t.find("The amplitude overflows"), std::string::npos) << t;
  const RefFile ref = read_ref(sandbox.ref("CU01.REF"));
  ASSERT_FALSE(ref.points.empty());
  for (const auto& p : ref.points)
    for (double v : p) ASSERT_TRUE(std::isfinite(v));
}

// At k = 0 chi is 0 whatever the amplitude: an amplitude that overflows
// there alone is found by its own column and asked again.
TEST(Reffef, AnAmplitudeThatOverflowsAtKZeroAloneIsNamed) {
  ReferenceSandbox sandbox;
  ASSERT_NO_FATAL_FAILURE(
      copy_feffcu01_edited(sandbox, "   .000  3.5015E+00  0.0000E+00", "   .000  3.5015E+00  1.0000E+308"));
  const auto session = sandbox.run(
      "menu 40022\nfile FEFFCU01.DAT\nbox yes\nline 0.003\nline 10\nline 0.003\nline 0.9\nfile CU01.REF\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_NE(session.transcript.find("entered: 10\nconsole: The amplitude overflows at k = 0.000 1/A: no reference "
                                    "written.\n"),
            std::string::npos)
      << session.transcript;
  const RefFile ref = read_ref(sandbox.ref("CU01.REF"));
  ASSERT_FALSE(ref.points.empty());
  EXPECT_EQ(ref.points[0][1], 0.0);
}

TEST(Reffef, NoEscapeAndCancelLeadBackAndWriteNothing) {
  ReferenceSandbox sandbox;
  sandbox.copy_realdata("feff8/Copper_feff8l_pad/feff.pad", "FEFF.PAD");
  sandbox.copy_realdata("feff6/feffcu01.dat", "FEFFCU01.DAT");
  const auto session = sandbox.run(
      "menu 40022\n"
      "file FEFFCU01.DAT\nbox no\n"               // not the right file: choose again
      "file FEFF.PAD\nline 33\nline \\ESCAPE\n"   // out of range, then leave the path choice
      "file FEFFCU01.DAT\nbox yes\nline 0.004\nline \\ESCAPE\nline \\ESCAPE\n"  // So2 back to sigma^2, back to the file
      "file cancel\n"
      "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_EQ(lines_starting(t, "chooser: Select FEFF file").size(), 4u) << t;
  EXPECT_NE(t.find("prompt: Enter So2: \ncommand: 1.00\nentered: \\ESCAPE\n"
                   "prompt: Enter Debye-Waller factor (\xC5^2): \ncommand: 0.00400\nentered: \\ESCAPE\n"),
            std::string::npos)
      << t;
  EXPECT_TRUE(std::filesystem::is_empty(sandbox.folder("REF")));
  EXPECT_EQ(t.find("chooser: Reference File"), std::string::npos);
}

// No at the question about an existing reference opens the chooser again
// on the name typed; the reference then written under another name has
// the sigma^2 and So2 typed before. Cancel in that chooser ends the
// command without writing.
TEST(Reffef, NoAtAnExistingReferenceAsksAnotherNameAndKeepsTheValues) {
  ReferenceSandbox sandbox;
  sandbox.copy_realdata("feff6/feffcu01.dat", "FEFFCU01.DAT");
  write_text_file(sandbox.ref("CU.REF"), "old\n");
  const std::string values = "menu 40022\nfile FEFFCU01.DAT\nbox yes\nline 0.003\nline 0.9\n";
  const auto session = sandbox.run(values + "file CU.REF\nbox no\nfile\nbox no\nfile CU2.REF\n" +  // another
                                   values + "file CU.REF\nbox no\nfile cancel\n" +                 // cancel
                                   values + "file DIRECT.REF\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  const std::string chooser = "chooser: Reference File | Reference|*.REF| -> ";
  const std::string question = "box: VORN | CU.REF already exists. Do you want to overwrite this file ? -> no\n";
  EXPECT_NE(t.find(chooser + sandbox.ref("CU.REF") + "\n" + question + chooser + sandbox.ref("CU.REF") + "\n" +
                   question + chooser + sandbox.ref("CU2.REF") + "\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find(question + chooser + "cancel\nprompt: Enter Number: \n"), std::string::npos) << t;
  EXPECT_EQ(read_text_file(sandbox.ref("CU.REF")), "old\n");
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(sandbox.folder("REF")))
    written.push_back(entry.path().filename().string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"CU.REF", "CU2.REF", "DIRECT.REF"}));
  const RefFile again = read_ref(sandbox.ref("CU2.REF")), direct = read_ref(sandbox.ref("DIRECT.REF"));
  EXPECT_EQ(again.points, direct.points);
}

TEST(Reffef, DamagedFeffPadShowsItsBoxAndEndsTheCommandWritingNothing) {
  ReferenceSandbox sandbox;
  std::vector<std::string> lines = file_lines(std::string(VORN_REALDATA_DIR) + "/feff8/Copper_feff8l_pad/feff.pad");
  lines[2] = "#% damaged";
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  write_text_file(sandbox.work("FEFF.PAD"), text);
  const auto session = sandbox.run("menu 40022\nfile FEFF.PAD\nbox ok\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_NE(session.transcript.find("box: VORN error | wrong format / #% damaged -> ok\nprompt: Enter Number: \n"),
            std::string::npos)
      << "one box, and the command ends\n" << session.transcript;
  EXPECT_TRUE(std::filesystem::is_empty(sandbox.folder("REF")));

  // A binary file cut short: the reader's message, and the command ends.
  const std::string binary = read_text_file(std::string(VORN_FIXTURES_DIR) + "/feff_code0.bin");
  write_text_file(sandbox.work("CUT.BIN"), binary.substr(0, binary.size() - 20));
  const auto cut = sandbox.run("menu 40022\nfile CUT.BIN\nbox ok\nclose\n");
  ASSERT_EQ(cut.status, 0) << cut.transcript << cut.errors;
  EXPECT_NE(cut.transcript.find("box: VORN error | Error reading CUT.BIN, record "), std::string::npos)
      << cut.transcript;
  EXPECT_TRUE(std::filesystem::is_empty(sandbox.folder("REF")));
}

// The reference is never written over the FEFF file it is made of: a
// reference name that links to it is refused and asked again.
TEST(Reffef, AReferenceOntoItsFeffFileIsRefused) {
  ReferenceSandbox sandbox;
  sandbox.copy_realdata("feff6/feffcu01.dat", "FEFFCU01.DAT");
  const std::string before = read_text_file(sandbox.work("FEFFCU01.DAT"));
  std::filesystem::create_symlink(sandbox.work("FEFFCU01.DAT"), sandbox.ref("LINK.REF"));
  const auto session = sandbox.run(feff_command("FEFFCU01.DAT", "", "0.003", "0.9", "LINK.REF") +
                                   "box ok\nfile CU.REF\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_NE(session.transcript.find("box: VORN error | LINK.REF is the FEFF file of this reference (one file "
                                    "through a link); choose another name -> ok\n"),
            std::string::npos)
      << session.transcript;
  EXPECT_EQ(read_text_file(sandbox.work("FEFFCU01.DAT")), before);
  EXPECT_FALSE(read_ref(sandbox.ref("CU.REF")).points.empty());
}

// A FEFF file whose base does not fit the 13 characters of a reference
// is offered its base shortened with the whole .REF: RETURN writes it,
// and the narrowest reader of references, the phase reference of the
// Multiple Shells dialog, takes it. A name of 14 characters is refused,
// naming the limit, and asked again; one of 13 is written whole.
TEST(Reffef, TheOfferedNameKeepsItsExtensionAndALongerNameIsRefused) {
  ReferenceSandbox sandbox;
  sandbox.copy_realdata("feff6/feffcu01.dat", "FEFFCUPATH01.DAT");
  sandbox.copy_realdata("feff6/feffcu01.dat", "FEFF_FEO01.DAT");
  const std::string defaults = "box yes\nline\nline\n";
  const auto session = sandbox.run("menu 40022\nfile FEFFCUPATH01.DAT\n" + defaults + "file\n" +
                                   "menu 40022\nfile FEFF_FEO01.DAT\n" + defaults +
                                   "file FEFF_FEO01.REF\nbox ok\nfile FEFF_FEO1.REF\n"
                                   "menu 40028\nfocus 1106\nbutton 1083\nfile FEFFCUPAT.REF\n"
                                   "focus 1106\nbutton 1083\nfile FEFF_FEO1.REF\nbutton 8\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  const std::string chooser = "chooser: Reference File | Reference|*.REF| -> ";
  EXPECT_NE(t.find(chooser + sandbox.ref("FEFFCUPAT.REF") + "\n"), std::string::npos) << t;
  EXPECT_NE(t.find(chooser + sandbox.ref("FEFF_FEO01.REF") +
                   "\nbox: VORN error | The file name FEFF_FEO01.REF is too long: names can not exceed 13 "
                   "characters. -> ok\n" +
                   chooser + sandbox.ref("FEFF_FEO1.REF") + "\n"),
            std::string::npos)
      << t;
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(sandbox.folder("REF")))
    written.push_back(entry.path().filename().string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"FEFFCUPAT.REF", "FEFF_FEO1.REF"}));
  for (const char* name : {"FEFFCUPAT.REF", "FEFF_FEO1.REF"}) {
    EXPECT_FALSE(read_ref(sandbox.ref(name)).points.empty()) << name;
    EXPECT_NE(t.find(std::string("dialog 105 field 1106 = ") + name), std::string::npos) << name << "\n" << t;
  }
  EXPECT_EQ(t.find("cannot be used here"), std::string::npos) << t;
}

// With the FEFF file on disk in small, capital or mixed letters, a
// reference named as a hard or a symbolic link to it is refused as the
// FEFF file itself, and the next name is written.
TEST(Reffef, AReferenceOntoALinkOfItsFeffFileIsRefusedWhateverTheCaseOnDisk) {
  struct Case {
    const char* what;
    const char *on_disk, *link;  // FEFFCU01.DAT and the reference typed, as on disk
    bool hard;
  };
  const Case cases[] = {
      {"small letters, a hard link", "feffcu01.dat", "cuhard.ref", true},
      {"capitals, a hard link", "FEFFCU01.DAT", "CUHARD.REF", true},
      {"mixed case, a symbolic link", "FeffCu01.Dat", "CuLink.Ref", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReferenceSandbox sandbox;
    sandbox.copy_realdata("feff6/feffcu01.dat", c.on_disk);
    const std::string before = read_text_file(sandbox.work(c.on_disk));
    if (c.hard)
      std::filesystem::create_hard_link(sandbox.work(c.on_disk), sandbox.ref(c.link));
    else
      std::filesystem::create_symlink(sandbox.work(c.on_disk), sandbox.ref(c.link));
    const auto session =
        sandbox.run(feff_command("FEFFCU01.DAT", "", "0.003", "0.9", c.link) + "box ok\nfile CU.REF\nclose\n");
    ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
    EXPECT_NE(session.transcript.find("box: VORN error | " + std::string(c.link) +
                                      " is the FEFF file of this reference (one file through a link); choose "
                                      "another name -> ok\n"),
              std::string::npos)
        << session.transcript;
    EXPECT_EQ(read_text_file(sandbox.work(c.on_disk)), before);
    EXPECT_FALSE(read_ref(sandbox.ref("CU.REF")).points.empty());
  }
}

}  // namespace
