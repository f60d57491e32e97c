// Whole sessions in which a command meets a damaged file or a failed
// write: the box, the main prompt again, a second command that works and
// a normal end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/blocks/eqini.h"
#include "core/files/rdraw.h"
#include "core/files/wnwini.h"
#include "core/files/wrchi.h"
#include "core/blocks/comdir.h"
#include "support/immutable.h"
#include "transform/reference_session.h"
#include "transform/transform_cases.h"

namespace {

namespace fs = std::filesystem;

const std::string kPrompt = "prompt: Enter Number: \n";

// A folder in which no file can be made or replaced, for root as well
// (the immutable flag; plain permissions stop only other users). Undone
// at the end.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(const std::string& folder) : folder_(folder) {
    fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (::geteuid() == 0) immutable_ = set_immutable(folder_, true);
  }
  ~UnwritableFolder() {
    if (immutable_) set_immutable(folder_, false);
    fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add);
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

  // Whether a new file is refused here, as the test needs.
  bool refuses_files() const {
    const fs::path probe = fs::path(folder_) / "probe.tmp";
    if (!std::ofstream(probe)) return true;
    fs::remove(probe);
    return false;
  }

 private:
  std::string folder_;
  bool immutable_ = false;
};

// The lines of a session after the start-up's prompt.
std::string after_start(const std::string& transcript) {
  const std::size_t start = transcript.find(kPrompt);
  return start == std::string::npos ? transcript : transcript.substr(start + kPrompt.size());
}

// The Cu foil at 10 K as CU10K.CHI in the work folder.
void write_copper_chi(const ReferenceSandbox& sandbox) {
  const ChiColumns data = cu10k();
  ASSERT_TRUE(core::write_chi_file(sandbox.work("CU10K.CHI"), "CU10K.CHI", data.k, data.chi, {}, {}).ok);
}

// Fourier Transform of CU10K.CHI, left at the question of the k-weight:
// a command that works.
const std::string kTransformLeftEarly = "menu 40030\nfile CU10K.CHI\nline \\ESCAPE\n";

TEST(FailureSession, ADamagedChiFileEndsTheTransformAndTheNextOneRuns) {
  ReferenceSandbox sandbox;
  write_copper_chi(sandbox);
  std::vector<std::string> lines = file_lines(sandbox.work("CU10K.CHI"));
  lines[9] = "   3.1000000   0.1234x";
  std::string damaged;
  for (const std::string& line : lines) damaged += line + "\n";
  write_text_file(sandbox.work("BAD.CHI"), damaged);

  const auto session = sandbox.run("menu 40030\nfile BAD.CHI\nbox ok\n" + kTransformLeftEarly + "close\n");
  EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string t = after_start(session.transcript);
  const std::string box = "box: VORN error | Error reading " + sandbox.work("BAD.CHI") +
                          ", line 10: the data line is not numbers -> ok\n";
  const std::size_t failed = t.find(box + kPrompt);
  ASSERT_NE(failed, std::string::npos) << t;
  // The second transform reads its file and asks for the weight.
  const std::string second = t.substr(failed + box.size() + kPrompt.size());
  EXPECT_NE(second.find("chooser: FT Input File"), std::string::npos) << second;
  EXPECT_NE(second.find("entered: \\ESCAPE\n" + kPrompt + "exit: 0\n"), std::string::npos) << second;
  EXPECT_EQ(session.transcript.find("fatal:"), std::string::npos);
}

TEST(FailureSession, ABadTagInAFeffPadFileEndsReferenceFeffAndTheNextOneRuns) {
  ReferenceSandbox sandbox;
  std::vector<std::string> lines = file_lines(std::string(VORN_REALDATA_DIR) + "/feff8/Copper_feff8l_pad/feff.pad");
  lines[5] = "?" + lines[5].substr(1);  // neither "!" nor "$"
  std::string damaged;
  for (const std::string& line : lines) damaged += line + "\n";
  write_text_file(sandbox.work("FEFF.PAD"), damaged);
  sandbox.copy_realdata("feff6/feffcu01.dat", "FEFFCU01.DAT");

  const auto session = sandbox.run(
      "menu 40022\nfile FEFF.PAD\nbox ok\n"
      "menu 40022\nfile FEFFCU01.DAT\nbox yes\nline 0.003\nline 0.9\nfile CU01.REF\n"
      "close\n");
  EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string t = after_start(session.transcript);
  const std::string box = "box: VORN error | wrong format / ?";
  const std::size_t failed = t.find(box);
  ASSERT_NE(failed, std::string::npos) << t;
  EXPECT_NE(t.find(" -> ok\n" + kPrompt + "console:      R E F E R E N C E   F R O M   F E F F\n", failed),
            std::string::npos)
      << t;
  EXPECT_TRUE(fs::exists(sandbox.ref("CU01.REF"))) << "the second command wrote its reference";
}

TEST(FailureSession, TwoPointsAtOneEnergyEndTheSplineOfAPlotAndTheDialogStays) {
  ReferenceSandbox sandbox;
  // The Cu foil of raw/cu.012 with its 21st point moved onto the energy
  // of the 20th; the derivative of Plot MuX sets up a spline on the
  // energies.
  std::vector<float> e(4096), s1(4096), s2(4096), m1(4096), m2(4096);
  const core::RawRead read = core::read_raw_columns(std::string(VORN_REALDATA_DIR) + "/raw/cu.012", 12,
                                                    {1, 2, 3, 3, 0, 0, 0, 0}, 4, 1, 4, {e, s1, s2, m1, m2});
  ASSERT_TRUE(read.status.ok) << read.status.message;
  e[20] = e[19];
  std::array<std::int32_t, 64> ipar{};
  std::array<float, 96> rpar{};
  ipar[core::ipar::kExperiment] = core::ipar::kTransmission;
  ipar[core::ipar::kMonitor] = 4;
  ipar[core::ipar::kFileCount] = 1;
  ipar[core::ipar::kPoints] = read.points;
  ipar[core::ipar::kStep] = core::ipar::kStepPreEdge;
  ipar[core::ipar::kPreEdgeKind] = 1;  // with C = D = 0: a zero pre-edge curve
  rpar[core::rpar::kEdgeEnergy] = 8980.0f;
  rpar[core::rpar::kEdgeJump] = 2.257f;
  const core::Comdir saved = core::COMDIR;  // the writer works in COMDIR's work folder
  core::COMDIR.WRKDIR = sandbox.folder("WORK");
  core::COMDIR.LENWRK = static_cast<std::int32_t>(sandbox.folder("WORK").size());
  core::WNWINI("TWICE.INI", "TWICE", e, s1, s2, m1, ipar, rpar, core::FixedText<4>("Si  "));
  core::COMDIR = saved;
  ASSERT_TRUE(fs::exists(sandbox.work("TWICE.INI")));
  write_copper_chi(sandbox);

  const auto session = sandbox.run("menu 40044\nfile TWICE.INI\noption 1237 2\nbox ok\nbutton 1\n" +
                                   kTransformLeftEarly + "close\n");
  EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string t = after_start(session.transcript);
  const std::size_t box = t.find("box: VORN - Error from CSAKM |     The following abcissa datapoints are not distinct:");
  ASSERT_NE(box, std::string::npos) << t;
  // The dialog stays until Done; then the prompt and the next command.
  const std::size_t done = t.find("dialog 142: unloaded\n" + kPrompt, box);
  EXPECT_NE(done, std::string::npos) << t;
  EXPECT_NE(t.find("chooser: FT Input File", done), std::string::npos) << t;
}

TEST(FailureSession, AWriteIntoAnUnwritableWorkFolderKeepsTheOldFile) {
  ReferenceSandbox sandbox;
  write_copper_chi(sandbox);
  const std::string old_text = "an older transform\n";
  write_text_file(sandbox.work("CU10K.FT"), old_text);
  UnwritableFolder unwritable(sandbox.folder("WORK"));
  if (!unwritable.refuses_files()) GTEST_SKIP() << "this file system lets every file be written";

  // Weight 2, no correction, k 3-14 by two clicks, the save question.
  const std::string pick = "key 13\nclick 0.4086 0.5\nclick 0.1842 0.5\n";
  const auto session = sandbox.run("menu 40030\nfile CU10K.CHI\nline 2\nline 0\n" + pick +
                                   "line 0\nbox yes\nfile CU10K.FT\nbox yes\nbox ok\n" + kTransformLeftEarly +
                                   "close\n");
  EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string t = after_start(session.transcript);
  EXPECT_NE(t.find("box: VORN error | Error while writing file " + sandbox.work("CU10K.FT") +
                   ": the folder cannot be written. -> ok\n" + kPrompt),
            std::string::npos)
      << t;
  EXPECT_EQ(read_text_file(sandbox.work("CU10K.FT")), old_text);
  EXPECT_EQ(fs::directory_entry(sandbox.work("CU10K.FT")).file_size(), old_text.size());
}

}  // namespace
