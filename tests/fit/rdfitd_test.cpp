// Reading a fit's files into the blocks and preparing its ranges.
#include "fit/engine/rdfitd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fit/engine/chkfit.h"
#include "kit/scripted.h"  // tests/kit
#include "support/work_dir.h"

namespace {

void copy_fixture(const std::string& name, const std::string& to) {
  // The copy overwrites an existing file, so a fixture can be laid down again in the same folder.
  std::filesystem::copy_file(std::string(VORN_FIXTURES_DIR) + "/" + name, to,
                             std::filesystem::copy_options::overwrite_existing);
}

// A one-shell model whose data file sits in the work folder and whose reference sits in the
// reference folder; the model itself holds only file names.
struct Blocks {
  TemporaryWorkDir dirs;
  fit::Fitmod model;
  std::unique_ptr<fit::Fitwrk> work = std::make_unique<fit::Fitwrk>();
  Blocks() {
    copy_fixture("SHELL.INF", dirs.work("SHELL.INF"));
    copy_fixture("SYNTH.REF", dirs.ref("SYNTH.REF"));
    model.DATFIL = "SHELL.INF";
    model.NSHELL = 1;
    model.reffil(1) = "SYNTH.REF";
    model.FITTYP = -1;
    model.KMIN = 3.5, model.KMAX = 13.5, model.RMIN = 1.5, model.RMAX = 3.0, model.KWEIGHT = 2;
    model.param(fit::par::kR, 1) = 2.55;  // the check refuses a distance of 0
    for (int j = 1; j <= 8; ++j) model.parnam(j) = "P";
  }
};

TEST(Rdfitd, ReadsWhatTheCheckMarkedAndPreparesTheRanges) {
  Blocks b;
  ScriptedKit session("line 0.002\n");
  // CHKFIT returns 1 when it accepts the model, and RDFITD reads the files that the check marked.
  ASSERT_EQ(fit::CHKFIT(b.model), 1) << session.transcript();
  // RDFITD sets file_k_weight from the data it reads, and PREPFT then uses that value to prepare
  // the k and R ranges.
  int file_k_weight = -1;
  ASSERT_TRUE(fit::RDFITD(b.model, *b.work, file_k_weight)) << session.transcript();
  fit::PREPFT(b.model, *b.work, file_k_weight);
  const std::string t = session.transcript();
  // The data file's message is the first line of the session.
  EXPECT_EQ(t.find("console: Datafile SHELL.INF has been read.\n"), 0u) << t;
  EXPECT_NE(t.find("console: Reference file: SYNTH.REF has been read.\n"), std::string::npos) << t;
  EXPECT_GT(b.model.NPTDAT, 100);
  EXPECT_GT(b.model.NPREF[1], 10);
  EXPECT_GT(b.model.NPTK, 0);
  EXPECT_GT(b.model.NRFIT, 0);
  EXPECT_LE(b.model.IK1, b.model.IK2);

  // A second fit with the same files reads nothing.
  ScriptedKit again("");
  ASSERT_EQ(fit::CHKFIT(b.model), 1);
  ASSERT_TRUE(fit::RDFITD(b.model, *b.work, file_k_weight));
  EXPECT_EQ(again.transcript(), "console: No files have been read.\n");
}

TEST(Rdfitd, AnUnreadableReferenceStopsAndIsForgotten) {
  Blocks b;
  TemporaryWorkDir::write(b.dirs.ref("BAD.REF"), "not a reference\n");
  b.model.reffil(1) = "BAD.REF";
  ScriptedKit session("line 0.002\n");
  ASSERT_EQ(fit::CHKFIT(b.model), 1);
  int file_k_weight = 0;
  EXPECT_FALSE(fit::RDFITD(b.model, *b.work, file_k_weight));
  // The failed reference's stored name is blanked, so the next fit tries to read it again.
  EXPECT_EQ(b.model.lstref(1).trimmed(), "") << "read again by the next fit";
  EXPECT_NE(session.transcript().find("BAD.REF"), std::string::npos) << session.transcript();
}

// What no output of a fit may be: the data in the work folder and every
// reference where the fit reads it, the correction's and the last
// shell's too; a shell without a reference adds nothing.
TEST(Rdfitd, TheFilesAFitReadsAreItsDataAndEveryReference) {
  Blocks b;
  TemporaryWorkDir::write(b.dirs.work("COR.REF"), "correction");
  b.model.corfil() = "COR.REF";
  b.model.NSHELL = 3;
  b.model.reffil(2) = "";
  b.model.reffil(3) = "LAST.REF";
  // The inputs come in the order data, correction, then references by shell: the correction is
  // taken from the work folder, the other references from the reference folder, and shell 2, with
  // no reference, adds no entry.
  const std::vector<core::ReadFile> inputs = fit::fit_inputs(b.model);
  std::vector<std::pair<std::string, std::string>> got;
  for (const core::ReadFile& input : inputs) got.emplace_back(input.path, input.what);
  const std::string reference = "is a reference of this model";
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                     {b.dirs.work("SHELL.INF"), "is the data being fitted"},
                     {b.dirs.work("COR.REF"), reference},
                     {b.dirs.ref("SYNTH.REF"), reference},
                     {b.dirs.ref("LAST.REF"), reference}}));
}

}  // namespace
