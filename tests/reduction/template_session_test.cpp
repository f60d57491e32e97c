// Whole sessions of Multiple: raw files reduced with the reduced Cu foil
// as template, against the interactive steps, and the files it leaves.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/choosers/datapath.h"
#include "core/startup/rdcfg.h"
#include "kit/session/replace_file.h"
#include "reduction/reduction_session.h"
#include "support/folder_holder.h"

namespace {

// PreEdge, Edge Position (optionally rescaled), Background with Refine,
// Normalize by the edge jump and Calculate EXAFS, as offered.
std::string reduce_to_chi(const std::string& edge_answers = "line 0\nline\n", const std::string& ini = "CU.INI") {
  const std::string chi = ini.substr(0, ini.find('.') + 1) + "CHI";
  return command(40016, ini) + "key 13\nline 0\nline\n" + command(40017, ini) + "key 13\n" + edge_answers +
         command(40019, ini) + "button 1036\nbutton 1035\n" + command(40005, ini) +
         "line 1\nkey 13\nline 0\nline\n" + command(40001, ini) + "key 13\nfile " + chi + "\nline\n";
}

const std::string kRawFolder = std::string(VORN_REALDATA_DIR) + "/raw/";

// The template CU.INI reduced to step 4 and its raw file, with copies of
// it under other names, in the data folder.
struct TemplateFixture {
  ReductionSandbox sandbox{kCopperFoil};
  explicit TemplateFixture(const std::string& edge_answers = "line 0\nline\n") {
    for (const char* name : {"cu.012", "CUA.012", "CUB.012", "CUC.012"})
      std::filesystem::copy_file(kRawFolder + "cu.012", sandbox.dir("DATA") + name);
    const auto session = sandbox.run(reduce_to_chi(edge_answers));
    EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
  }
  std::string data(const std::string& name) const { return sandbox.dir("DATA") + name; }
  // Multiple with CU.INI, the files chosen and the last step (option).
  VornSandbox::Result run(const std::vector<std::string>& files, int last = 6, const std::string& answers = "") const {
    std::string chosen;
    // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
    for (const std::string& f : files) chosen.append(" ").append(data(f));
    return sandbox.run(command(40060, "CU.INI") + "button 1219\nfile" + chosen + "\noption 1199 " +
                       std::to_string(last) + "\nbutton 1070\n" + answers);
  }
  StoredMeasurement load(const std::string& ini) const {
    StoredMeasurement m;
    core::Comdir saved = core::COMDIR;
    core::COMDIR.WRKDIR = sandbox.dir("WORK");
    core::COMDIR.LENWRK = static_cast<std::int32_t>(sandbox.dir("WORK").size());
    core::RNWINI(ini, m.title, m.energy, m.signal1, m.signal2, m.signal3, m.ipar, m.rpar, m.xtal);
    core::COMDIR = saved;
    return m;
  }
};

bool has_line(const std::string& text, const std::string& line) {
  return text.find(line + "\n") != std::string::npos;
}

// The transcript with the console's long lines, wrapped at a blank, joined.
std::string unwrapped(std::string text) {
  for (std::size_t at; (at = text.find(" \nconsole: ")) != std::string::npos;) text.erase(at + 1, 10);
  return text;
}

// The (k, chi) rows of a .CHI file.
std::vector<std::pair<double, double>> chi_rows(const std::string& text) {
  std::vector<std::pair<double, double>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    double k = 0, chi = 0;
    std::string rest;
    if ((fields >> k >> chi) && !(fields >> rest)) rows.emplace_back(k, chi);
  }
  return rows;
}

void expect_same_reduction(const TemplateFixture& f, const std::string& ini, const std::string& chi) {
  const StoredMeasurement interactive = f.sandbox.load(), batch = f.load(ini);
  EXPECT_EQ(batch.title.trimmed(), ini.substr(0, ini.find('.')) + ".012");
  EXPECT_EQ(batch.ipar[6], 4);
  for (int slot : {5, 7, 8, 9, 10}) EXPECT_EQ(batch.ipar[slot], interactive.ipar[slot]) << "IPAR " << slot + 1;
  for (int slot : {3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
    EXPECT_NEAR(batch.rpar[slot], interactive.rpar[slot], 2e-6f * std::max(1.0f, std::fabs(interactive.rpar[slot])))
        << "RPAR " << slot + 1;
  const auto a = chi_rows(f.sandbox.bytes("CU.CHI")), b = chi_rows(f.sandbox.bytes(chi));
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  double amplitude = 0;
  for (const auto& row : a) amplitude = std::max(amplitude, std::fabs(row.second));
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(b[i].first, a[i].first, 1e-4);
    EXPECT_NEAR(b[i].second, a[i].second, 1e-4 * amplitude) << "row " << i;
  }
}

TEST(Multiple, ReducesACopyOfTheTemplatesRawFileAsTheInteractiveSteps) {
  TemplateFixture f;
  const auto session = f.run({"CUA.012"});
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  expect_same_reduction(f, "CUA.INI", "CUA.CHI");
  EXPECT_EQ(session.transcript.find("Press <RETURN>"), std::string::npos) << "nothing skipped, nothing to read";
  const std::string journal = f.sandbox.bytes("CUA.JOU");
  EXPECT_TRUE(journal.starts_with(" CUA.JOU       \n Header of rawdatafile: CUA.012       \n")) << journal;
  for (const char* line : {" No point added to calculation interval.",
                           "    NORMALISATION BY EDGE JUMP", "    FILE CUA.CHI CREATED"})
    EXPECT_TRUE(has_line(journal, line)) << line << "\n" << journal;
}

TEST(Multiple, KeepsTheTemplatesRescaleOfTheEdge) {
  TemplateFixture f("line 4\nline 8979.0\nkey 13\nline 0\nline\n");
  const auto session = f.run({"CUA.012"});
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_EQ(f.sandbox.load().rpar[9], 8979.0f);
  expect_same_reduction(f, "CUA.INI", "CUA.CHI");
}

TEST(Multiple, WritesEveryFileOrNothingOfIt) {
  TemplateFixture f;
  // A damaged copy between good ones: header only.
  {
    std::ofstream out(f.data("CUH.012"), std::ios::binary);
    std::ifstream in(kRawFolder + "cu.012");
    std::string line;
    for (int i = 0; i < 12 && std::getline(in, line); ++i) out << line << "\n";
  }
  // Another with its energies in keV: its edge lies below what the
  // Si(111) monochromator reaches.
  {
    std::ofstream out(f.data("CUK.012"), std::ios::binary);
    std::ifstream in(kRawFolder + "cu.012");
    std::string line;
    for (int i = 0; std::getline(in, line); ++i) {
      if (i >= 12) {
        std::istringstream fields(line);
        double e = 0, i0 = 0, it = 0;
        if (fields >> e >> i0 >> it) line = std::to_string(e / 1000.0) + " " + std::to_string(i0) + " " + std::to_string(it);
      }
      out << line << "\n";
    }
  }
  const auto three = f.run({"CUA.012", "CUH.012", "CUK.012", "CUB.012"}, 6, "line\n");
  ASSERT_EQ(three.status, 0) << three.transcript << three.errors;
  EXPECT_TRUE(has_line(three.transcript, "console: CUK.012 has been skipped.")) << three.transcript;
  EXPECT_NE(three.transcript.find("console: Its reference energy"), std::string::npos);
  EXPECT_TRUE(has_line(three.transcript, "console: No data points could be read from CUH.012")) << three.transcript;
  EXPECT_TRUE(has_line(three.transcript, "console: CUH.012 has been skipped."));
  for (const char* name : {"CUA.JOU", "CUA.INI", "CUA.CHI", "CUB.JOU", "CUB.INI", "CUB.CHI"})
    EXPECT_NE(f.sandbox.bytes(name), "") << name;
  for (const char* name : {"CUH.JOU", "CUH.INI", "CUH.CHI", "CUK.JOU", "CUK.INI", "CUK.CHI"})
    EXPECT_EQ(f.sandbox.bytes(name), "") << name;
  EXPECT_EQ(f.load("CUB.INI").ipar[6], 4);

  // No to the .INI after Yes to the .JOU: CUA's files stay as they were.
  const std::string journal = f.sandbox.bytes("CUA.JOU"), ini = f.sandbox.bytes("CUA.INI"),
                    chi = f.sandbox.bytes("CUA.CHI");
  const auto again = f.run({"CUA.012", "CUC.012"}, 6, "box yes\nbox no\nline\n");
  ASSERT_EQ(again.status, 0) << again.transcript << again.errors;
  EXPECT_TRUE(has_line(again.transcript, "box: VORN | CUA.JOU already exists. Do you want to overwrite this file ? -> yes"))
      << again.transcript;
  EXPECT_TRUE(has_line(again.transcript, "console: CUA.012 has been skipped."));
  EXPECT_EQ(f.sandbox.bytes("CUA.JOU"), journal);
  EXPECT_EQ(f.sandbox.bytes("CUA.INI"), ini);
  EXPECT_EQ(f.sandbox.bytes("CUA.CHI"), chi);
  EXPECT_NE(f.sandbox.bytes("CUC.CHI"), "");
}

// With the data folder the work folder, a raw file whose outputs would be
// one file, or the raw file itself, is skipped before anything is written
// or asked, with the clash and its reason, and the run goes on. A long
// raw name's base is shortened, never an extension: raw names alike in
// their first 10 characters give the first one's outputs, and the others
// are skipped; a name alike in letter case and a link are the same file.
TEST(Multiple, OutputsThatWouldBeOneFileOrTheRawFileAreSkipped) {
  TemplateFixture f;
  core::DirectoryEntries entries;
  entries.DATDIR = entries.WRKDIR = f.sandbox.dir("WORK");
  entries.REFDIR = f.sandbox.dir("REF");
  entries.HLPDIR = f.sandbox.dir("bin");
  write_text_file(f.sandbox.dir("bin") + "VORN.CFG", core::format_directories_group(entries));
  const std::vector<std::string> raws = {"cu.012",  "CUFOIL10K00001", "CUFOIL10K0001", "CUFOIL10K001",
                                         "cua.ini", "LINKED.DAT",     "LNK.DAT"};
  for (const std::string& raw : raws) std::filesystem::copy_file(kRawFolder + "cu.012", f.sandbox.work(raw));
  std::filesystem::create_symlink("LINKED.DAT", f.sandbox.work("LINKED.CHI"));
  std::filesystem::create_symlink("LNK.INI", f.sandbox.work("LNK.JOU"));  // to no file yet
  const std::string original = read_text_file(kRawFolder + "cu.012");
  const auto run = [&](int last) {
    const auto session = f.sandbox.run(command(40060, "CU.INI") + "button 1219\nfile CUFOIL10K00001 CUFOIL10K0001 "
                                       "CUFOIL10K001 cua.ini LINKED.DAT LNK.DAT\noption 1199 " + std::to_string(last) +
                                       "\nbutton 1070\nline\n");
    EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
    for (const std::string& raw : raws) EXPECT_EQ(f.sandbox.bytes(raw), original) << raw;
    EXPECT_TRUE(std::filesystem::is_symlink(f.sandbox.work("LINKED.CHI")));
    EXPECT_TRUE(std::filesystem::is_symlink(f.sandbox.work("LNK.JOU")));
    EXPECT_FALSE(std::filesystem::exists(f.sandbox.work("LNK.INI")));
    EXPECT_EQ(session.transcript.find("box: "), std::string::npos) << session.transcript;
    return session.transcript;
  };
  const std::string six = unwrapped(run(6));
  for (const char* line :
       {"console: CUFOIL10K0001: its journal file CUFOIL10K0.JOU was written for CUFOIL10K00001 in this run.",
        "console: CUFOIL10K0001 has been skipped.",
        "console: CUFOIL10K001: its journal file CUFOIL10K0.JOU was written for CUFOIL10K00001 in this run.",
        "console: CUFOIL10K001 has been skipped.",
        "console: CUA.INI: its measurement file CUA.INI would be the raw file itself.",
        "console: CUA.INI has been skipped.",
        "console: LINKED.DAT: its EXAFS file LINKED.CHI would be the raw file itself (one file through a link).",
        "console: LINKED.DAT has been skipped.",
        "console: LNK.DAT: its journal file LNK.JOU and measurement file LNK.INI would be one file (one file through "
        "a link).",
        "console: LNK.DAT has been skipped."})
    EXPECT_TRUE(has_line(six, line)) << line << "\n" << six;
  EXPECT_FALSE(has_line(six, "console: CUFOIL10K00001 has been skipped.")) << six;
  for (const char* name : {"CUFOIL10K0.JOU", "CUFOIL10K0.INI", "CUFOIL10K.CHI"})
    EXPECT_NE(f.sandbox.bytes(name), "") << name;
  for (const char* name : {"CUFOIL10K0001.", "CUFOIL10K001.J", "CUFOIL10K001.I", "CUFOIL10K001.C", "LINKED.JOU",
                           "LINKED.INI"})
    EXPECT_FALSE(std::filesystem::exists(f.sandbox.work(name))) << name;

  // Without the EXAFS file the link is not written.
  for (const char* name : {"CUFOIL10K0.JOU", "CUFOIL10K0.INI", "CUFOIL10K.CHI"})
    std::filesystem::remove(f.sandbox.work(name));
  const std::string one = unwrapped(run(1));
  EXPECT_TRUE(has_line(one, "console: CUFOIL10K0001: its journal file CUFOIL10K0.JOU was written for "
                            "CUFOIL10K00001 in this run."))
      << one;
  EXPECT_FALSE(std::filesystem::exists(f.sandbox.work("CUFOIL10K.CHI")));
  EXPECT_FALSE(has_line(one, "console: LINKED.DAT has been skipped.")) << one;
  EXPECT_NE(f.sandbox.bytes("LINKED.INI"), "");
}

// With the template CU.INI, the raw files CU.013 and CU.014 would both
// write CU.JOU, CU.INI and CU.CHI: each is skipped unasked, its journal
// being the template's, which stays byte for byte; the console waits for
// RETURN with the reasons on it; so is LNK.013, whose LNK.INI is a link to
// the template. Of CUX.013 and CUX.014, the second is skipped for the
// files written for the first seconds earlier.
TEST(Multiple, OutputsOnTheTemplateOrOnEarlierOutputsOfTheRunAreSkipped) {
  TemplateFixture f;
  for (const char* name : {"CU.013", "CU.014", "CUX.013", "CUX.014", "LNK.013"})
    std::filesystem::copy_file(kRawFolder + "cu.012", f.data(name));
  std::filesystem::create_symlink("CU.INI", f.sandbox.work("LNK.INI"));
  const std::string ini = f.sandbox.bytes("CU.INI"), journal = f.sandbox.bytes("CU.JOU");
  const auto session = f.run({"CU.013", "CU.014", "LNK.013"}, 6, "line\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string t = unwrapped(session.transcript);
  EXPECT_EQ(t.find("box: "), std::string::npos) << t;
  for (const char* raw : {"CU.013", "CU.014"}) {
    EXPECT_TRUE(has_line(t, std::string("console: ") + raw +
                                ": its journal file CU.JOU would replace the template's journal CU.JOU."))
        << t;
    EXPECT_TRUE(has_line(t, std::string("console: ") + raw + " has been skipped.")) << t;
  }
  EXPECT_TRUE(has_line(t, "console: LNK.013: its measurement file LNK.INI would replace the template CU.INI (one "
                          "file through a link)."))
      << t;
  EXPECT_FALSE(std::filesystem::exists(f.sandbox.work("LNK.JOU")));
  const std::size_t last_reason = t.find("console: LNK.013 has been skipped.");
  EXPECT_NE(t.find("prompt: Press <RETURN> to continue...", last_reason), std::string::npos) << t;
  EXPECT_EQ(f.sandbox.bytes("CU.INI"), ini);
  EXPECT_EQ(f.sandbox.bytes("CU.JOU"), journal);

  const auto twice = f.run({"CUX.013", "CUX.014"}, 6, "line\n");
  ASSERT_EQ(twice.status, 0) << twice.transcript << twice.errors;
  EXPECT_TRUE(has_line(twice.transcript, "console: CUX.014: its journal file CUX.JOU was written for CUX.013 in "
                                         "this run."))
      << twice.transcript;
  EXPECT_FALSE(has_line(twice.transcript, "console: CUX.013 has been skipped.")) << twice.transcript;
  EXPECT_EQ(f.load("CUX.INI").title.trimmed(), "CUX.013");
  EXPECT_NE(f.sandbox.bytes("CUX.CHI"), "");
}

// The run remembers the EXAFS files it wrote: CUZ.CHI, a link to CUY.CHI
// (to no file when the run starts), would replace the EXAFS file written
// for CUY.013 a moment earlier, so CUZ.013 is skipped before any of its
// files is written, and CUY.CHI stays CUY.013's.
TEST(Multiple, AnExafsFileWrittenEarlierInTheRunIsNotReplacedThroughALink) {
  TemplateFixture f;
  for (const char* name : {"CUY.013", "CUZ.013"}) std::filesystem::copy_file(kRawFolder + "cu.012", f.data(name));
  std::filesystem::create_symlink("CUY.CHI", f.sandbox.work("CUZ.CHI"));
  const auto session = f.run({"CUY.013", "CUZ.013"}, 6, "line\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string t = unwrapped(session.transcript);
  EXPECT_TRUE(has_line(t, "console: CUZ.013: its EXAFS file CUZ.CHI was written for CUY.013 in this run (one file "
                          "through a link)."))
      << t;
  EXPECT_TRUE(has_line(t, "console: CUZ.013 has been skipped.")) << t;
  EXPECT_FALSE(has_line(t, "console: CUY.013 has been skipped.")) << t;
  for (const char* name : {"CUZ.JOU", "CUZ.INI"}) EXPECT_FALSE(std::filesystem::exists(f.sandbox.work(name))) << name;
  EXPECT_TRUE(std::filesystem::is_symlink(f.sandbox.work("CUZ.CHI")));
  EXPECT_TRUE(f.sandbox.bytes("CUY.CHI").starts_with(" CUY.CHI")) << f.sandbox.bytes("CUY.CHI").substr(0, 80);
}

// On a full disk a raw file's outputs cannot be written: none of them is
// left, the console says why and the file is skipped.
TEST(Multiple, OnAFullDiskAFileIsSkippedWithTheFailedSave) {
  TemplateFixture f;
  std::vector<std::pair<std::string, std::string>> kept;
  for (const char* name : {"CU.INI", "CU.JOU", "CU.CHI"}) kept.emplace_back(name, f.sandbox.bytes(name));
  const SmallDisk disk(f.sandbox.dir("WORK"), "128k");
  if (!disk.mounted) GTEST_SKIP() << "no tmpfs here";
  for (const auto& [name, bytes] : kept) write_text_file(f.sandbox.work(name), bytes);
  disk.leave_free(8192);
  const auto session = f.run({"CUA.012"}, 6, "line\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string t = unwrapped(session.transcript);
  EXPECT_TRUE(has_line(t, "console: " + core::write_failure_message(f.sandbox.work("CUA.INI"), ENOSPC))) << t;
  EXPECT_TRUE(has_line(t, "console: CUA.012 has been skipped.")) << t;
  for (const char* name : {"CUA.JOU", "CUA.INI", "CUA.CHI"}) EXPECT_FALSE(std::filesystem::exists(f.sandbox.work(name)));
  EXPECT_EQ(replacement_leftovers(f.sandbox.dir("WORK")), 0);
}

// Another program holds the work folder's save lock for longer than the
// program waits (20 s): the run waits once, says so, gives up the first
// file's save with its reason and stops there, the other files skipped
// without a wait of their own; nothing of any of them is written.
TEST(Multiple, AFolderHeldByAnotherProgramStopsTheRunOnce) {
  TemplateFixture f;
  // The session waits the program's bound; a hang is still ended before the test's own time.
  f.sandbox.end_sessions_after(27);
  std::string folder = f.sandbox.dir("WORK");
  if (folder.ends_with('/')) folder.pop_back();
  const FolderHolder holder(folder, 60000);
  ASSERT_TRUE(holder.holding);
  const auto started = std::chrono::steady_clock::now();
  const auto session = f.run({"CUA.012", "CUB.012", "CUC.012"}, 6, "line\n");
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string t = unwrapped(session.transcript);
  const std::string notice = "console: Another program is saving in " + folder + "; waiting...";
  EXPECT_TRUE(has_line(t, notice)) << t;
  EXPECT_EQ(t.find(notice), t.rfind(notice)) << t;
  const std::string expected = "console: " + core::write_failure_message(f.sandbox.work("CUA.JOU"), kit::kFolderBusy) +
                               "\nconsole: CUA.012 has been skipped.\n"
                               "console: The run is stopped: the files after CUA.012 would wait for the same folder.\n"
                               "console: CUB.012 has been skipped.\nconsole: CUC.012 has been skipped.\n";
  EXPECT_NE(t.find(expected), std::string::npos) << t;
  for (const char* name : {"CUA", "CUB", "CUC"})
    for (const char* ending : {".JOU", ".INI", ".CHI"})
      EXPECT_FALSE(std::filesystem::exists(f.sandbox.work(std::string(name) + ending))) << name << ending;
  EXPECT_EQ(replacement_leftovers(f.sandbox.dir("WORK")), 0);
  // One wait of the program's bound, not one per file.
  EXPECT_GE(waited, kit::kSaveLockBound);
  EXPECT_LT(waited, 2 * kit::kSaveLockBound);
}

TEST(Multiple, SeventeenFilesAreNotTaken) {
  TemplateFixture f;
  std::vector<std::string> files;
  for (int i = 0; i < 17; ++i) {
    // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
    files.push_back(std::string("C").append(std::to_string(10 + i)).append(".012"));
    std::filesystem::copy_file(kRawFolder + "cu.012", f.data(files.back()));
  }
  // Refused, naming the limit, and asked again: a cancel there keeps the
  // dialog as it was.
  std::string chosen;
  for (const std::string& name : files) chosen.append(" ").append(f.data(name));
  const auto session = f.sandbox.run(command(40060, "CU.INI") + "button 1219\nfile" + chosen +
                                     "\nbox ok\nfile cancel\noption 1199 6\nbutton 1070\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_NE(session.transcript.find("box: VORN error | 17 files were selected: at most 16 files can be chosen here. -> ok\n"
                                    "chooser: "),
            std::string::npos)
      << session.transcript;
  for (const auto& entry : std::filesystem::directory_iterator(f.sandbox.dir("WORK")))
    EXPECT_TRUE(entry.path().filename().string().starts_with("CU.")) << entry.path();
}

TEST(Multiple, OnA1024By768ScreenTheDialogOpensInsideIt) {
  TemplateFixture f;
  const ScreenSize screen("1024x768");
  const auto session = f.sandbox.run(command(40060, "CU.INI") + "windows\nbutton 2\n");
  EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_EQ(shown_dialogs(session.transcript).size(), 1u) << session.transcript;
  EXPECT_EQ(dialogs_off_screen(session.transcript, 1024, 768), std::vector<std::string>{}) << session.transcript;
}

TEST(Multiple, LastStepOneWritesAJournalAndAStepZeroMeasurement) {
  TemplateFixture f;
  const auto session = f.run({"CUA.012"}, 1);
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const StoredMeasurement m = f.load("CUA.INI");
  EXPECT_EQ(m.ipar[6], 0);
  EXPECT_EQ(m.rpar[3], 0.0f);
  EXPECT_EQ(m.rpar[9], 0.0f);
  EXPECT_NE(f.sandbox.bytes("CUA.JOU"), "");
  EXPECT_EQ(f.sandbox.bytes("CUA.CHI"), "");
}

TEST(Multiple, RefusesATemplateBelowStep4OrWithoutItsRawFile) {
  TemplateFixture f;
  const std::string ini = f.sandbox.bytes("CU.INI");
  f.sandbox.change([](StoredMeasurement& m) { m.ipar[6] = 3; });
  auto session = f.sandbox.run(command(40060, "CU.INI") + "box ok\n");
  EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_TRUE(has_line(session.transcript,
                       "box: VORN error | CU.INI not ready to be used as a template for Data Reduction. -> ok"))
      << session.transcript;
  f.sandbox.change([](StoredMeasurement& m) { m.ipar[6] = 4; });
  std::filesystem::remove(f.data("cu.012"));
  session = f.sandbox.run(command(40060, "CU.INI") + "box ok\n");
  EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_TRUE(has_line(session.transcript, "box: VORN error | cu.012 can not be found. -> ok")) << session.transcript;
}

TEST(Multiple, AnotherTemplateShowsAndUsesItsOwnHeaderLines) {
  TemplateFixture f;
  write_reduction_ini(kIronFoil, f.sandbox.work(""));
  for (const char* name : {"fe.060", "FEA.060"}) std::filesystem::copy_file(kRawFolder + "fe.060", f.data(name));
  ASSERT_EQ(f.sandbox.run(reduce_to_chi("line 0\nline\n", "FE.INI")).status, 0);
  const auto session = f.sandbox.run(command(40060, "CU.INI") + "button 1218\nfile FE.INI\nbutton 1219\nfile " +
                                     f.data("FEA.060") + "\nbutton 1070\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  const std::size_t shown = t.rfind("dialog 131 field 1064 = ");
  ASSERT_NE(shown, std::string::npos) << t;
  const std::string header = t.substr(shown, t.find("\ndialog", shown) - shown);
  int lines = 0;
  for (std::size_t at = header.find("\r\n"); at != std::string::npos; at = header.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 18) << header;
  const StoredMeasurement fe = f.load("FE.INI"), batch = f.load("FEA.INI");
  EXPECT_EQ(batch.ipar[6], 4);
  EXPECT_EQ(batch.ipar[5], fe.ipar[5]);
  EXPECT_NEAR(batch.rpar[9], fe.rpar[9], 1e-3f);
}

TEST(Multiple, SkipsAFileWhoseBackgroundRangeHoldsOnePoint) {
  // A range wholly below the scan: IDXRNG gives its first point alone.
  TemplateFixture f;
  f.sandbox.change([](StoredMeasurement& m) {
    m.rpar[11] = -5000.0f;
    m.rpar[12] = -4000.0f;
  });
  const auto session = f.run({"CUA.012"}, 6, "line\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_TRUE(has_line(session.transcript,
                       "console: Its background range -5000.00 - -4000.00 eV holds fewer than two points."))
      << session.transcript;
  EXPECT_TRUE(has_line(session.transcript, "console: CUA.012 has been skipped."));
  EXPECT_EQ(f.sandbox.bytes("CUA.CHI"), "");
}

}  // namespace
