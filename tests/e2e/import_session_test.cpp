// Whole sessions of Convert: real beamline files imported through dialog
// 103 and saved as .INI with their journal, and FEFF chi.dat files
// converted to .CHI, read back and compared with the raw files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/blocks/comdir.h"
#include "core/blocks/eqini.h"
#include "core/blocks/fixtext.h"
#include "core/files/drdchi.h"
#include "core/files/rdraw.h"
#include "core/files/rnwini.h"
#include "reduction/import/rawmux.h"
#include "support/vorn_session.h"

namespace {

namespace fs = std::filesystem;

// Stored and reference energies are compared to within 0.01 eV.
constexpr double kEnergyTolerance = 0.01;  // eV
constexpr double kMuxTolerance = 1e-5;     // single-precision MuX against 7-digit references

std::string realdata(const std::string& name) { return std::string(VORN_REALDATA_DIR) + "/" + name; }

// The file is read in binary mode and a trailing carriage return is dropped from each line, so
// CRLF and LF files give the same lines. A last line without a newline is still kept.
std::vector<std::string> file_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Only trailing blanks are removed. For an all-blank text, find_last_not_of gives npos, and npos +
// 1 wraps to 0, so everything is erased and the result is empty.
std::string trimmed(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }

// A measurement as stored.
struct Stored {
  // Stays -1 until load stores RNWINI's return value in it.
  int status = -1;
  core::FixedText<14> title;
  // Each of the four columns is a zero-filled vector of 4096 floats. The three signals are copies
  // of the freshly made energy vector.
  std::vector<float> energy = std::vector<float>(4096), signal1 = energy, signal2 = energy, signal3 = energy;
  std::vector<std::int32_t> ipar = std::vector<std::int32_t>(64);
  std::vector<float> rpar = std::vector<float>(96);
  core::FixedText<4> xtal;
  // The point count is read from ipar, so it is only meaningful after a load.
  int points() const { return ipar[core::ipar::kPoints]; }
};

// A sandbox whose data directory links real raw files under short names
// (the chooser takes raw names of at most 14 characters), with the clock
// of every session fixed at 2026-12-04 09:05:07.
class ImportSandbox {
 public:
  ImportSandbox() : sandbox_(VORN_BINARY) { sandbox_.use_own_directories(); }

  // A symbolic link in the data folder gives a long real file a short name that the raw-file
  // chooser accepts. The real file itself stays where it is.
  void link_data(const std::string& relative, const std::string& name) const {
    fs::create_symlink(realdata(relative), dir("DATA") + name);
  }
  void link_work(const std::string& relative, const std::string& name) const {
    fs::create_symlink(realdata(relative), dir("WORK") + name);
  }
  void write_data(const std::string& name, const std::string& text) const {
    write_text_file(dir("DATA") + name, text);
  }

  // One session of `script`; the program is closed at its end.
  VornSandbox::Result run(const std::string& script) const {
    // The clock is fixed through VORN_CLOCK for the whole session, so the journal's INITIALISATION
    // line can be compared exactly. It is unset afterwards, so later sessions use the real clock.
    setenv("VORN_CLOCK", "2026-12-04 09:05:07", 1);
    // "close" is appended to every script, so no test needs to end its own session.
    VornSandbox::Result result = sandbox_.run(script + "close\n");
    unsetenv("VORN_CLOCK");
    return result;
  }

  std::string dir(const std::string& sub) const { return sandbox_.dir(sub); }
  std::string work(const std::string& name) const { return dir("WORK") + name; }
  std::string bytes(const std::string& name) const { return read_text_file(work(name)); }
  // Links are skipped, so the linked inputs never count as files a session wrote. An empty result
  // means nothing was saved.
  std::vector<std::string> work_files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir("WORK")))
      if (!fs::is_symlink(entry.path())) names.push_back(entry.path().filename().string());
    return names;
  }

  // RNWINI reads from COMDIR's work folder, so the global COMDIR is pointed at this sandbox's WORK
  // folder for the call and then restored. LENWRK is set to that folder's length along with it.
  Stored load(const std::string& ini) const {
    Stored m;
    const core::Comdir saved = core::COMDIR;
    core::COMDIR.WRKDIR = dir("WORK");
    core::COMDIR.LENWRK = static_cast<std::int32_t>(dir("WORK").size());
    m.status = core::RNWINI(ini, m.title, m.energy, m.signal1, m.signal2, m.signal3, m.ipar, m.rpar, m.xtal);
    core::COMDIR = saved;
    return m;
  }

 private:
  VornSandbox sandbox_;
};

// The newline is appended so a line that only begins with `line` does not count.
bool shows(const VornSandbox::Result& session, const std::string& line) {
  return session.transcript.find(line + "\n") != std::string::npos;
}

// The start of an import of `name`: Convert, Proceed with the raw file.
std::string import_of(const std::string& name) { return "menu 40201\nbutton 1\nfile " + name + "\n"; }

TEST(ImportSession, PhotonFactoryFileIsReadAndSavedWithItsJournal) {
  ImportSandbox box;
  box.link_data("raw/PFBL12C_2005.dat", "PFBL.DAT");
  // Button 1069 reads the raw file and button 1070 saves. With no field changed, the values
  // recognised from the file are what gets saved.
  const auto session = box.run(import_of("PFBL.DAT") + "button 1069\nbutton 1070\nfile PFBL.INI\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  // Fields 1068, 1041 and 1065 show the source, the reflection and the header-line count that the
  // import recognised from this file.
  EXPECT_TRUE(shows(session, "dialog 103 field 1068 = 5")) << "Photon Factory shown";
  EXPECT_TRUE(shows(session, "dialog 103 field 1041 = 111")) << "plane from line 5";
  EXPECT_TRUE(shows(session, "dialog 103 field 1065 = 19"));
  EXPECT_TRUE(shows(session, "dialog 103: unloaded"));

  const Stored m = box.load("PFBL.INI");
  ASSERT_EQ(m.status, 0);
  // The 818 stored points match the number of points printed in the journal's last line below.
  EXPECT_EQ(m.points(), 818);
  EXPECT_EQ(m.ipar[core::ipar::kSource], 7);
  EXPECT_EQ(m.ipar[core::ipar::kReflection], 111);
  EXPECT_EQ(m.ipar[core::ipar::kExperiment], 1);
  EXPECT_EQ(m.ipar[core::ipar::kMonitor], 4);
  EXPECT_EQ(m.ipar[core::ipar::kFileCount], 1);
  EXPECT_EQ(m.ipar[core::ipar::kStep], 0);
  EXPECT_EQ(m.ipar[core::ipar::kNormalisation], 1);
  EXPECT_EQ(m.xtal.str(), "Si  ");
  EXPECT_EQ(trimmed(m.title.str()), "PFBL.DAT");
  EXPECT_NEAR(m.energy[0], 12051.04, kEnergyTolerance);
  EXPECT_NEAR(m.energy[817], 13245.47, kEnergyTolerance);
  // The signals are columns 4 and 5 of the first row in the file (the
  // highest angle, the lowest energy).
  EXPECT_EQ(m.signal1[0], 252916.0f);
  EXPECT_EQ(m.signal2[0], 592687.0f);

  // The journal, line by line as the import writes it.
  std::string journal = " PFBL.JOU      \n Header of rawdatafile: PFBL.DAT      \n";
  const std::vector<std::string> raw = file_lines(realdata("raw/PFBL12C_2005.dat"));
  // The file's first 19 lines are its header, the 19 that field 1065 showed. Each non-blank one
  // goes into the journal trimmed and led by one blank, and blank header lines are left out.
  for (int i = 0; i < 19; ++i)
    // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
    if (!trimmed(raw[i]).empty()) journal.append(" ").append(trimmed(raw[i])).append("\n");
  journal += " INITIALISATION          2026-12-04   09:05:07\n";
  // "Transmission" has 12 characters, and the field is padded with 42 - 12 = 30 blanks.
  journal += " Type of experiment: Transmission" + std::string(42 - 12, ' ') + "\n";
  journal += " Location of radiation source: Tsukuba   \n";
  journal += " Number of points:  818, Mono: Si  (111), DSPACE=  3.135012 A\n";
  EXPECT_EQ(box.bytes("PFBL.JOU"), journal);
}

TEST(ImportSession, CopperFoilMuxIsTheReferenceMu) {
  ImportSandbox box;
  box.link_data("raw/cu.012", "CU.012");
  // Field 1041 supplies the reflection 111. Without a plane, the Read of this eV file is refused,
  // as a case of RefusalsAndCancelsWriteNothing shows.
  const auto session = box.run(import_of("CU.012") + "field 1041 111\nbutton 1069\nbutton 1070\nfile CU.INI\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_TRUE(shows(session, "dialog 103 field 1068 = 2")) << "NSLS shown";
  const Stored m = box.load("CU.INI");
  ASSERT_EQ(m.points(), 612);
  std::vector<double> energy, mu;
  // The reference mu file has '#' comment lines and blank lines, which are skipped. Each remaining
  // line gives an energy and a mu value.
  for (const std::string& line : file_lines(realdata("mu/cu.xmu"))) {
    if (line.empty() || line[0] == '#') continue;
    double e = 0, value = 0;
    std::istringstream(line) >> e >> value;
    energy.push_back(e);
    mu.push_back(value);
  }
  ASSERT_EQ(energy.size(), 612u);
  for (std::size_t i = 0; i < energy.size(); ++i) {
    EXPECT_NEAR(m.energy[i], energy[i], kEnergyTolerance) << i;
    // The stored signals are compared through ln(signal1 / signal2) with the reference mu for
    // every one of the 612 points.
    EXPECT_NEAR(std::log(m.signal1[i] / m.signal2[i]), mu[i], kMuxTolerance) << i;
  }
  EXPECT_NE(box.bytes("CU.JOU").find(" Location of radiation source: Brookhaven\n"), std::string::npos);
}

TEST(ImportSession, MonitorEdgeIsFoundAndTheShiftStored) {
  ImportSandbox box;
  box.link_data("raw/ESRF_BM08_LISA_2021.dat", "BM08.DAT");
  // The edge the program finds: its kernels on the file (they are checked
  // against scipy's spline in the reduction tests).
  std::vector<float> e(4096), s1(4096), s2(4096), m1(4096), m2(4096);
  // The raw file is read here outside the program, so the test can compute the monitor edge the
  // session should find, independently of the transcript.
  const core::RawRead read = core::read_raw_columns(realdata("raw/ESRF_BM08_LISA_2021.dat"), 1,
                                                    {1, 2, 3, 4, 0, 5, 6, 0}, 7, 1, 1, {e, s1, s2, m1, m2});
  ASSERT_EQ(read.points, 198);
  std::vector<float> mux(198), monitor_mux(198);
  // The columns hold 4096 entries, so only the first 198, the points read, are passed to
  // import_mux.
  const auto first = [](std::vector<float>& v) { return std::span<const float>(v).first(198); };
  const float edge =
      reduction::import_mux({first(e), first(s1), first(s2), first(m1), first(m2)}, 1, 1, mux, monitor_mux);
  char shifted_to[32];
  // Nine significant digits let the typed text parse back to the same float. That is why the
  // stored shift can be compared exactly with 2.5f.
  std::snprintf(shifted_to, sizeof shifted_to, "%.9g", edge + 2.5f);

  // Field 1060 is set to the edge plus 2.5 eV after Read. The journal line checked below reports a
  // shift from the found edge to that value.
  const auto session = box.run(import_of("BM08.DAT") +
                               "field 1041 111\n"
                               "option 1048 1\n"
                               "cell 1054 2 2 5\n"
                               "cell 1054 3 2 6\n"
                               "button 1069\n"
                               "field 1060 " + std::string(shifted_to) + "\n"
                               "button 1070\nfile BM08.INI\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const Stored m = box.load("BM08.INI");
  ASSERT_EQ(m.points(), 198);
  EXPECT_EQ(m.ipar[core::ipar::kMonitor], 1);
  // The monitor edge is stored as found, so it equals the float computed above exactly.
  EXPECT_EQ(m.rpar[core::rpar::kMonitorEdge], edge);
  EXPECT_EQ(m.rpar[core::rpar::kCalibrationShift], 2.5f);
  // The monitor's second signal is stored; its first is not.
  EXPECT_EQ(m.signal3[0], m2[0]);
  const std::string journal = box.bytes("BM08.JOU");
  EXPECT_NE(journal.find(" Datafile contained a transmission monitor signal.\n"), std::string::npos) << journal;
  char shift_line[96];
  // Both energies are printed as %10.2f, the layout the journal's shift line uses.
  std::snprintf(shift_line, sizeof shift_line, " Energy axis was shifted from %10.2f eV to %10.2f eV.\n", edge,
                edge + 2.5f);
  EXPECT_NE(journal.find(shift_line), std::string::npos) << journal;
}

TEST(ImportSession, EqualEnergiesAreMergedAsTheUserAnswers) {
  ImportSandbox box;
  box.link_data("raw/PF9A_2022.dat", "PF9A.DAT");
  std::string answers;
  // The merge dialog 121 is answered six times. Only the third answer differs: it selects radio
  // 1159 and sets field 1154 to 5 before going on.
  for (int run = 1; run <= 6; ++run)
    answers += run == 3 ? "radio 1159\nfield 1154 5\nbutton 1\n" : "button 1\n";
  const auto session =
      box.run(import_of("PF9A.DAT") + "option 1046 2\nbutton 1069\n" + answers + "button 1070\nfile PF9A.INI\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  std::size_t shown = 0;
  // Counting restarts one character past each hit, so every "shown" line is counted once.
  for (std::size_t at = 0; (at = session.transcript.find("dialog 121: shown\n", at)) != std::string::npos; ++at)
    ++shown;
  EXPECT_EQ(shown, 6u);
  EXPECT_TRUE(shows(session, "dialog 121 field 1153 = 2"));
  const Stored m = box.load("PF9A.INI");
  EXPECT_EQ(m.points(), 1420);
  EXPECT_EQ(m.ipar[core::ipar::kExperiment], 2);
  EXPECT_NEAR(m.energy[0], 6607.24, kEnergyTolerance);
  EXPECT_NEAR(m.energy[1419], 8212.43, kEnergyTolerance);
  const std::string journal = box.bytes("PF9A.JOU");
  // The note in the journal gives the count of six equal energies, and the energies follow on the
  // lines after it.
  const std::size_t notes = journal.find("  6 datapoint(s) with the same energy were detected.\n Energy value(s) (eV):\n");
  ASSERT_NE(notes, std::string::npos) << journal;
  // One line of six energies in the form 7F10.2.
  std::istringstream lines(journal.substr(notes));
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);
  // The first getline takes the count line and the second the "Energy value(s)" line. The third
  // takes the line of energies.
  std::getline(lines, line);
  // 1 + 6 * 10 = 61 characters: one leading character, then six energies of ten characters each.
  EXPECT_EQ(line.size(), 1u + 6 * 10) << line;
}

TEST(ImportSession, TooManyEqualEnergiesEndTheImportAndTheNextOneRuns) {
  ImportSandbox box;
  box.link_data("raw/SSRL1_2006.dat", "SSRL.DAT");
  // The first import takes the file as recognised and ends in the error box. The second sets three
  // cells of grid 1054 before Read, and it is the import that is saved.
  const auto session = box.run(import_of("SSRL.DAT") +
                               "field 1041 220\nbutton 1069\nbutton 1\nbox ok\n" +
                               import_of("SSRL.DAT") +
                               "cell 1054 1 1 3\ncell 1054 2 1 4\ncell 1054 3 1 5\n"
                               "field 1041 220\nbutton 1069\nbutton 1070\nfile SSRL.INI\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_TRUE(shows(session, "dialog 121 field 1161 = 1.00"));
  EXPECT_TRUE(shows(session, "dialog 121 field 1153 = 167"));
  // This box ends the first import. The session then goes on to the second import of the same
  // file.
  EXPECT_TRUE(shows(session, "box: VORN error | More points with equal energy than VORN can handle -> ok"));
  const Stored m = box.load("SSRL.INI");
  EXPECT_EQ(m.points(), 455);
  EXPECT_EQ(m.ipar[core::ipar::kSource], 4);
  EXPECT_NEAR(m.energy[0], 25285.00, kEnergyTolerance);
  EXPECT_NEAR(m.energy[454], 26534.93, kEnergyTolerance);
}

TEST(ImportSession, RefusalsAndCancelsWriteNothing) {
  struct Case {
    const char* what;
    std::string script;
    const char* line;  // a line the transcript must show
  };
  const Case cases[] = {
      {"x10c.dat: numbers run together",
       import_of("X10C.DAT") + "field 1065 26\nfield 1041 111\nbutton 1069\nbox ok\nbutton 2\n",
       "box: VORN error | No data points could be read from X10C.DAT -> ok"},
      {"an eV file without plane", import_of("CU.012") + "button 1069\nbox ok\nbutton 2\n",
       "box: VORN for Windows: File Read Error | Monochromator information needs to be entered -> ok"},
      {"column 9 kept from a wider file for a five-column file",
       import_of("XDAC.DAT") + "cell 1054 1 1 9\nbutton 2\n" + import_of("LYTLE.DAT") +
           "field 1041 111\nbutton 1069\nbox ok\nbutton 2\n",
       "box: VORN error | Column 9 in row Energy of Data is not a column of the file: columns 1 to 5 can be "
       "read. -> ok"},
      {"Cancel in 103", import_of("PF9A.DAT") + "button 2\n", "dialog 103: unloaded"},
      {"Stop in 121", import_of("PF9A.DAT") + "button 1069\nbutton 2\n", "dialog 121: unloaded"},
      {"a cancelled save chooser", import_of("CU.012") + "field 1041 111\nbutton 1069\nbutton 1070\nfile cancel\n",
       "chooser: Save Converted Data | .INI file|*.INI| -> cancel"},
  };
  // Every case gets a fresh sandbox with all five raw files linked, because the scripts pick
  // different ones.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImportSandbox box;
    box.link_data("raw/x10c.dat", "X10C.DAT");
    box.link_data("raw/cu.012", "CU.012");
    box.link_data("raw/NSLS_XDAC_2011.dat", "XDAC.DAT");
    box.link_data("raw/lytle.dat", "LYTLE.DAT");
    box.link_data("raw/PF9A_2022.dat", "PF9A.DAT");
    const auto session = box.run(c.script);
    EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
    EXPECT_TRUE(shows(session, c.line)) << session.transcript;
    // Every case, refused or cancelled, ends with dialog 103 unloaded and no file written in the
    // work folder.
    EXPECT_TRUE(shows(session, "dialog 103: unloaded")) << session.transcript;
    EXPECT_TRUE(box.work_files().empty());
  }
}

TEST(ImportSession, AFailedReadLeavesNothingToSave) {
  // A good Read of CU.012, then a Read that fails: Save is greyed, so
  // pressing it is a line the session cannot play, and nothing is written.
  const std::string good_read = import_of("CU.012") + "field 1041 111\nbutton 1069\n";
  const std::string save = "button 1070\nfile CU.INI\n";
  struct Case {
    const char* what;
    std::string failing_read;
    const char* line;  // the failure the transcript must show
  };
  const Case cases[] = {
      {"no rows below 5000 header lines", "field 1065 5000\nbutton 1069\nbox ok\n",
       "box: VORN error | No data points could be read from CU.012 -> ok"},
      {"no plane", "field 1041 0\nbutton 1069\nbox ok\n",
       "box: VORN for Windows: File Read Error | Monochromator information needs to be entered -> ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImportSandbox box;
    box.link_data("raw/cu.012", "CU.012");
    const auto session = box.run(good_read + c.failing_read + save);
    EXPECT_TRUE(shows(session, c.line)) << session.transcript;
    // Save is disabled after the failed Read, so the script's Save line cannot be played, and the
    // transcript records the refusal.
    EXPECT_NE(session.transcript.find("script: expected an enabled field 1070 of dialog 103, found \"button "
                                      "1070\""),
              std::string::npos)
        << session.transcript;
    // A script line that cannot be played ends the session with status 4, not 0.
    EXPECT_EQ(session.status, 4);
    EXPECT_TRUE(box.work_files().empty());
  }
}

// Save asks again for a name whose journal would be the .INI itself (14
// characters; 13 still give two names) or which, or whose journal, is the
// raw file through a link; the raw file is never touched.
TEST(ImportSession, ANameThatClashesIsRefusedAndAskedAgain) {
  ImportSandbox box;
  fs::copy_file(realdata("raw/cu.012"), box.dir("DATA") + "CU.012");
  // LINK.INI is the raw file under another name. RAWJ.JOU is the raw file as the journal name that
  // RAWJ.INI would get.
  fs::create_symlink(box.dir("DATA") + "CU.012", box.work("LINK.INI"));
  fs::create_symlink(box.dir("DATA") + "CU.012", box.work("RAWJ.JOU"));
  // CUFOIL10K0001. has 14 characters, and "JOU" added and cut to 14 gives back the same name.
  // CUFOIL10K001. has 13, so its journal becomes CUFOIL10K001.J and the two names differ.
  const auto session = box.run(import_of("CU.012") +
                               "field 1041 111\nbutton 1069\nbutton 1070\n"
                               "file CUFOIL10K0001.\nbox ok\nfile LINK.INI\nbox ok\nfile RAWJ.INI\nbox ok\n"
                               "file CUFOIL10K001.\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  for (const char* box_line :
       {"box: VORN error | CUFOIL10K0001.: its journal would be named CUFOIL10K0001. too (names are cut to 14 "
        "characters); choose another name -> ok",
        "box: VORN error | LINK.INI is the raw file being imported (one file through a link); choose another name -> "
        "ok",
        "box: VORN error | RAWJ.INI: its journal RAWJ.JOU would be the raw file being imported (one file through a "
        "link); choose another name -> ok"})
    EXPECT_TRUE(shows(session, box_line)) << box_line << "\n" << session.transcript;
  // The raw file keeps its bytes through all three refused names.
  EXPECT_EQ(read_text_file(box.dir("DATA") + "CU.012"), read_text_file(realdata("raw/cu.012")));
  EXPECT_EQ(box.load("CUFOIL10K001.").points(), 612);
  // The journal's first line starts with its own 14-character name.
  EXPECT_TRUE(box.bytes("CUFOIL10K001.J").starts_with(" CUFOIL10K001.J")) << box.bytes("CUFOIL10K001.J");
  EXPECT_FALSE(fs::exists(box.work("CUFOIL10K0001.")));
  EXPECT_TRUE(fs::is_symlink(box.work("LINK.INI")));
  EXPECT_TRUE(fs::is_symlink(box.work("RAWJ.JOU")));
}

TEST(ImportSession, SoftXrayDaresburyFileInElectronVolts) {
  ImportSandbox box;
  box.link_data("raw/srsc.dat", "SRSC.DAT");
  const auto session = box.run(import_of("SRSC.DAT") + "field 1041 111\noption 1189 1\nbutton 1069\nbutton 1070\nfile SRSC.INI\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_TRUE(shows(session, "dialog 103 field 1189 = 4")) << "recognition leaves mdeg";
  EXPECT_TRUE(shows(session, "dialog 103 field 1065 = 19"));
  const Stored m = box.load("SRSC.INI");
  ASSERT_EQ(m.points(), 205);
  EXPECT_NEAR(m.energy[0], 1550.00, kEnergyTolerance);
  EXPECT_NEAR(m.energy[204], 1850.01, kEnergyTolerance);
}

// A Daresbury file without "SOX1" in line 3 is read as millidegrees
// whatever unit the list holds, so its list shows "mdeg" and cannot be set
// to another; the soft X-ray file (with "SOX1") and the other sources keep
// a list the user sets.
TEST(ImportSession, TheUnitListShowsMillidegreesWhereTheImportAlwaysUsesThem) {
  struct Case {
    const char* raw;
    const char* name;
    const char* shown;  // the unit option the list shows
    bool fixed;
  };
  const Case cases[] = {
      {"raw/srs9.dat", "SRS9.DAT", "4", true},
      {"raw/dubble.dat", "DUBBLE.DAT", "4", true},
      {"raw/srsc.dat", "SRSC.DAT", "4", false},
      {"raw/PFBL12C_2005.dat", "PFBL.DAT", "3", false},
      {"raw/cu.012", "CU.012", "1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportSandbox box;
    box.link_data(c.raw, c.name);
    // Each file is read with an attempt to set the unit list to option 2, then cancelled with
    // button 2. For a file whose list is fixed, the option line cannot be played.
    const auto session = box.run(import_of(c.name) + "option 1189 2\nbutton 2\n");
    EXPECT_TRUE(shows(session, std::string("dialog 103 field 1189 = ") + c.shown)) << session.transcript;
    const bool refused = session.transcript.find("script: expected an enabled field 1189 of dialog 103, found "
                                                 "\"option 1189 2\"") != std::string::npos;
    EXPECT_EQ(refused, c.fixed) << session.transcript;
    // Status 4 goes with a refused script line. The other files play the whole script and end with
    // 0.
    EXPECT_EQ(session.status, c.fixed ? 4 : 0) << session.transcript;
  }

  // Read and saved as shown: 15220 mdeg on Si(111) is 7532.28 eV.
  ImportSandbox box;
  box.link_data("raw/srs9.dat", "SRS9.DAT");
  const auto session = box.run(import_of("SRS9.DAT") + "field 1041 111\nbutton 1069\nbutton 1070\nfile SRS9.INI\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const Stored m = box.load("SRS9.INI");
  ASSERT_GT(m.points(), 0);
  EXPECT_NEAR(m.energy[0], 7532.28, kEnergyTolerance);
}

TEST(ImportSession, OnA1024By768ScreenTheDialogsOpenInsideIt) {
  ImportSandbox box;
  box.link_data("raw/cu.012", "CU.012");
  // The screen size is held for the whole test, so the session runs on a 1024 by 768 screen.
  const ScreenSize screen("1024x768");
  // The choice of routine (127), then Read Raw Data File after Read.
  const auto session = box.run("menu 40201\nwindows\nbutton 1\nfile CU.012\nfield 1041 111\nbutton 1069\nwindows\nbutton 2\n");
  EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_GE(shown_dialogs(session.transcript).size(), 2u) << session.transcript;
  EXPECT_EQ(dialogs_off_screen(session.transcript, 1024, 768), std::vector<std::string>{}) << session.transcript;
}

TEST(ImportSession, FeffFileEndingInABlankLineIsMuxGiven) {
  ImportSandbox box;
  // The file has a title line, three rows of energy, value and a third column, and a blank last
  // line that must not end the read early or add a point.
  box.write_data("FEFF.DAT", " Feff mu(E) written by hand\n 8970.0 0.25 9\n 8980.5 0.75 9\n 8990.0 1.25 9\n\n");
  const auto session = box.run(import_of("FEFF.DAT") + "field 1041 111\nbutton 1069\nbutton 1070\nfile FEFF.INI\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_TRUE(shows(session, "dialog 103 field 1068 = 7"));
  EXPECT_TRUE(shows(session, "dialog 103 field 1046 = 4"));
  const Stored m = box.load("FEFF.INI");
  ASSERT_EQ(m.points(), 3);
  EXPECT_EQ(m.ipar[core::ipar::kSource], 11);
  EXPECT_EQ(m.ipar[core::ipar::kExperiment], 4);
  EXPECT_EQ(m.energy[1], 8980.5f);
  EXPECT_EQ(m.signal1[1], 0.75f);
  // The second signal is 1.0, not the file's third column of 9.
  EXPECT_EQ(m.signal2[1], 1.0f);
}

TEST(FeffChiSession, ChiDatBecomesAChiFileThatReadsBack) {
  struct Case {
    const char* file;
    int start, points;
  };
  // Each file has the .CHI line at which its data start and its number of points.
  for (const Case& c : {Case{"feff8/Copper_withSCF/chi.dat", 29, 401}, Case{"feff8/NiO_noSCF/chi.dat", 80, 400}}) {
    SCOPED_TRACE(c.file);
    ImportSandbox box;
    box.link_work(c.file, "chi.dat");
    const auto session = box.run("menu 40201\nradio 1185\nbutton 1\nfile chi.dat\nfile CHI.CHI\n");
    ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
    EXPECT_TRUE(shows(session, "console:      C O N V E R T   F E F F   T O   V O R N"));
    EXPECT_TRUE(shows(session, "chooser: Name of VORN .CHI file | EXAFS Data|*.CHI;*.INF;*.CAL;*.REF| -> " +
                                   box.work("CHI.CHI")));
    const std::vector<std::string> lines = file_lines(box.work("CHI.CHI"));
    const std::vector<std::string> feff = file_lines(realdata(c.file));
    ASSERT_GT(lines.size(), 3u);
    // The second and third lines of the .CHI file hold the start line and the point count.
    EXPECT_EQ(std::stoi(lines[1]), c.start);
    EXPECT_EQ(std::stoi(lines[2]), c.points);
    // The .CHI header copies the FEFF file's first start - 4 lines, each cut to 80 characters and
    // trimmed. For start 29 that is 25 lines.
    for (int i = 0; i < c.start - 4; ++i) EXPECT_EQ(lines[3 + i], trimmed(feff[i].substr(0, 80))) << i;
    // Sigma is filled with 7.0 beforehand, so the zero check below fails if the reader leaves it
    // untouched.
    std::vector<double> k(4096), chi(4096), sigma(4096, 7.0);
    int n = 0;
    ASSERT_TRUE(core::read_chi_file(box.work("CHI.CHI"), k, chi, sigma, n).ok);
    ASSERT_EQ(n, c.points);
    double k0 = 0, chi0 = 0;
    std::istringstream(feff[c.start - 4]) >> k0 >> chi0;
    // The first point read back equals the first data line of chi.dat exactly.
    EXPECT_EQ(k[0], k0);
    EXPECT_EQ(chi[0], chi0);
    for (int i = 0; i < n; ++i) EXPECT_EQ(sigma[i], 0.0) << i;
  }
}

TEST(FeffChiSession, RefusesAPathFileAndWritesNothingOnCancel) {
  ImportSandbox box;
  box.link_work("feff8/Copper_withSCF/feff0001.dat", "feff0001.dat");
  box.link_work("feff8/Copper_withSCF/chi.dat", "chi.dat");
  const auto session = box.run(
      "menu 40201\nradio 1185\nbutton 1\nfile feff0001.dat\nline\n"
      "menu 40201\nradio 1185\nbutton 1\nfile cancel\n"
      "menu 40201\nradio 1185\nbutton 1\nfile chi.dat\nfile cancel\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_TRUE(shows(session, "console: File FEFF0001.DAT is not a FEFF chi.dat file.")) << session.transcript;
  // Neither the refused path file nor the two cancels leaves a file in the work folder (the links
  // are not counted).
  EXPECT_TRUE(box.work_files().empty());
}

// The FEFF conversion is never written over the file it converts: that
// name in other letters and a link to the input are refused and asked
// again; the name offered, the input's base with "_F" as the default
// would be the input itself, is accepted with RETURN; the input keeps
// its bytes.
TEST(FeffChiSession, TheInputAsOutputIsRefusedAndAskedAgain) {
  ImportSandbox box;
  fs::copy_file(realdata("chi/cu10k.chi"), box.work("cu10k.chi"));
  // The link's target is relative, so it resolves inside the work folder to the input cu10k.chi.
  fs::create_symlink("cu10k.chi", box.work("LINK.CHI"));
  const auto session = box.run("menu 40201\nradio 1185\nbutton 1\nfile cu10k.chi\n"
                               "file CU10K.chi\nbox ok\nfile LINK.CHI\nbox ok\nfile\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_TRUE(shows(session, "box: VORN error | cu10k.chi is the FEFF file being converted; choose another name -> ok"))
      << session.transcript;
  EXPECT_TRUE(shows(session, "box: VORN error | LINK.CHI is the FEFF file being converted (one file through a "
                             "link); choose another name -> ok"))
      << session.transcript;
  EXPECT_TRUE(shows(session, "chooser: Name of VORN .CHI file | EXAFS Data|*.CHI;*.INF;*.CAL;*.REF| -> " +
                                 box.work("CU10K_F.CHI")))
      << session.transcript;
  EXPECT_EQ(read_text_file(box.work("cu10k.chi")), read_text_file(realdata("chi/cu10k.chi")));
  EXPECT_TRUE(fs::is_symlink(box.work("LINK.CHI")));
  EXPECT_NE(box.bytes("CU10K_F.CHI"), "");
}

// A file the conversion does not read is refused with the layout it
// expects and where the file differs from it: an exported chi whose
// comments name the chi column ("# Column.2: chi") before its ~400 rows,
// a file with "chi" only in its last line, and one without it.
TEST(FeffChiSession, AFileOfAnotherLayoutIsRefusedWithTheLayoutExpected) {
  ImportSandbox box;
  box.link_work("chi/Copper.chik", "Copper.chik");
  write_text_file(box.work("LAST.DAT"), "a\nb\nc\nd\n k chi\n");
  write_text_file(box.work("NONE.DAT"), "a\nb\nc\nd\ne\n 1.0 0.5\n");
  std::string script;
  for (const char* name : {"Copper.chik", "LAST.DAT", "NONE.DAT"})
    script += std::string("menu 40201\nradio 1185\nbutton 1\nfile ") + name + "\nline\n";
  const auto session = box.run(script);
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string layout = "console: In a FEFF chi.dat file the first line from line 5 on that holds \"chi\"\n"
                             "console: is the column heading, and lines of the numbers k and chi follow it.\n";
  for (const std::string& text :
       {"console: File COPPER.CHIK is not a FEFF chi.dat file.\n" + layout +
            "console: In this file that is line 8, and line 9 holds no numbers k and chi.\n",
        "console: File LAST.DAT is not a FEFF chi.dat file.\n" + layout +
            "console: In this file that is line 5, its last line.\n",
        "console: File NONE.DAT is not a FEFF chi.dat file.\n" + layout +
            "console: No line of this file from line 5 on holds \"chi\".\n"}) {
    EXPECT_NE(session.transcript.find(text), std::string::npos) << text << session.transcript;
  }
  // No "no points" message appears, so each refusal came from the layout check and not from a
  // read.
  EXPECT_EQ(session.transcript.find("no points"), std::string::npos);
  std::vector<std::string> files = box.work_files();
  std::sort(files.begin(), files.end());
  // Copper.chik is a link and is not counted, so the two listed files are the test's own inputs
  // and no conversion was written.
  EXPECT_EQ(files, (std::vector<std::string>{"LAST.DAT", "NONE.DAT"}));
}

// The name offered for a FEFF file whose base does not fit the 13
// characters of an EXAFS file is that base shortened with the whole
// .CHI: RETURN writes it, and the Multiple Shells dialog, the narrowest
// reader of .CHI files, takes it. A typed name of 14 characters is
// refused, naming the limit, and asked again; one of 13 is written whole.
TEST(FeffChiSession, TheChiNameFitsItsReaders) {
  ImportSandbox box;
  // The base feff_chi_run1 has 13 characters, so with .CHI it would have 17. The offered
  // FEFF_CHI_.CHI shortens the base to 9, so 9 + 4 = 13.
  box.link_work("feff8/Copper_withSCF/chi.dat", "feff_chi_run1.dat");
  const std::string convert = "menu 40201\nradio 1185\nbutton 1\nfile feff_chi_run1.dat\n";
  // COPPER_FEF.CHI has 14 characters and is refused, while COPPER_FE.CHI has 13 and is written.
  // Multiple Shells then loads each file into field 1094 through button 1083.
  const auto session = box.run(convert + "file\n" + convert + "file COPPER_FEF.CHI\nbox ok\nfile COPPER_FE.CHI\n" +
                               "menu 40028\nfocus 1094\nbutton 1083\nfile FEFF_CHI_.CHI\n"
                               "focus 1094\nbutton 1083\nfile COPPER_FE.CHI\nbutton 8\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string chooser = "chooser: Name of VORN .CHI file | EXAFS Data|*.CHI;*.INF;*.CAL;*.REF| -> ";
  EXPECT_TRUE(shows(session, chooser + box.work("FEFF_CHI_.CHI"))) << session.transcript;
  EXPECT_NE(session.transcript.find(chooser + box.work("COPPER_FEF.CHI") +
                                    "\nbox: VORN error | The file name COPPER_FEF.CHI is too long: names can not "
                                    "exceed 13 characters. -> ok\n" +
                                    chooser + box.work("COPPER_FE.CHI") + "\n"),
            std::string::npos)
      << session.transcript;
  std::vector<std::string> files = box.work_files();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"COPPER_FE.CHI", "FEFF_CHI_.CHI"}));
  for (const char* name : {"FEFF_CHI_.CHI", "COPPER_FE.CHI"}) {
    std::vector<double> k(4096), chi(4096), sigma(4096);
    int n = 0;
    // Each written file reads back as a .CHI file, and field 1094 of dialog 105 shows its name as
    // loaded.
    EXPECT_TRUE(core::read_chi_file(box.work(name), k, chi, sigma, n).ok) << name;
    EXPECT_NE(session.transcript.find(std::string("dialog 105 field 1094 = ") + name), std::string::npos)
        << name << "\n" << session.transcript;
  }
}

}  // namespace
