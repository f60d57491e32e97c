// Whole sessions that save a measurement and its journal: the import over
// a reduced measurement on a full disk, an import whose journal is already
// in the work folder, and two program instances lengthening one journal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/startup/rdcfg.h"
#include "reduction/reduction_session.h"

namespace {

namespace fs = std::filesystem;

const std::string kRawCopper = std::string(VORN_REALDATA_DIR) + "/raw/cu.012";

bool shows(const VornSandbox::Result& session, const std::string& line) {
  return session.transcript.find(line + "\n") != std::string::npos;
}

// PreEdge on CU.INI as offered, saved.
const std::string kPreEdge = command(40016, "CU.INI") + "key 13\nline 0\nline\n";

// Convert of CU.012 (Si(111)), read and saved under the first name given.
std::string import_as(const std::string& name) {
  return "menu 40201\nbutton 1\nfile CU.012\nfield 1041 111\nbutton 1069\nbutton 1070\nfile " + name + "\n";
}

// On a disk with 8 KiB free, Convert of CU.012 saved over a reduced CU.INI
// cannot write the new .INI (three pages): CU.INI and CU.JOU stay both
// old, the box names CU.INI. With room, both are new.
TEST(SaveSession, ImportOverAReducedMeasurementOnAFullDiskKeepsBothOld) {
  ReductionSandbox box(kCopperFoil);
  const std::string ini = box.bytes("CU.INI"), journal = box.bytes("CU.JOU");
  const SmallDisk disk(box.dir("WORK"), "64k");
  if (!disk.mounted) GTEST_SKIP() << "no tmpfs here: the writers' failures are checked in process";
  write_text_file(box.work("CU.INI"), ini);
  write_text_file(box.work("CU.JOU"), journal);
  fs::create_symlink(kRawCopper, box.dir("DATA") + "CU.012");
  ASSERT_EQ(box.run(kPreEdge).status, 0);
  const std::string reduced_ini = box.bytes("CU.INI"), reduced_journal = box.bytes("CU.JOU");
  ASSERT_NE(reduced_journal.find(" PREEDGE"), std::string::npos) << reduced_journal;

  disk.leave_free(8192);
  // The dialog stays open after the failed save; close leaves it.
  const auto full = box.run(import_as("CU.INI") + "box yes\nbox ok\nclose\n");
  EXPECT_EQ(full.status, 0) << full.transcript << full.errors;
  EXPECT_NE(full.transcript.find("box: VORN error | Error while writing file " + box.work("CU.INI")),
            std::string::npos)
      << full.transcript;
  EXPECT_EQ(box.bytes("CU.INI"), reduced_ini);
  EXPECT_EQ(box.bytes("CU.JOU"), reduced_journal);
  EXPECT_EQ(replacement_leftovers(box.dir("WORK")), 0);

  fs::remove(box.work("FILLER"));
  const auto room = box.run(import_as("CU.INI") + "box yes\n");
  EXPECT_EQ(room.status, 0) << room.transcript << room.errors;
  EXPECT_EQ(box.load().ipar[6], 0);
  const std::string new_journal = box.bytes("CU.JOU");
  EXPECT_TRUE(new_journal.starts_with(" CU.JOU        \n Header of rawdatafile: CU.012")) << new_journal;
  EXPECT_EQ(new_journal.find("PREEDGE"), std::string::npos) << new_journal;
}

// A journal already in the work folder is never replaced unasked: the
// journal of another measurement (an .INI, or a file that is one by its
// content) refuses the name, naming that measurement, and the chooser
// asks again; a journal of no measurement (beside an EXAFS file) is asked
// about, No choosing again and Cancel ending the import.
TEST(SaveSession, ImportWhoseJournalIsAlreadyThereIsRefusedOrAsked) {
  struct Case {
    const char* what;
    std::string script;  // after the first name
    const char* line;    // what the transcript shows
    const char* kept;    // the journal left as it was
  };
  const Case cases[] = {
      {"CU.XYZ beside the reduced CU.INI", "box ok\nfile NEW.INI\n",
       "box: VORN error | CU.XYZ: its journal CU.JOU is the journal of the measurement CU.INI; choose another "
       "name -> ok",
       "CU.JOU"},
      {"M.XYZ beside M.OLD, a measurement by its content", "box ok\nfile NEW.INI\n",
       "box: VORN error | M.XYZ: its journal M.JOU is the journal of the measurement M.OLD; choose another name -> "
       "ok",
       "M.JOU"},
      {"N.XYZ beside N.CHI, no measurement", "box no\nfile NEW.INI\n",
       "box: VORN | N.JOU already exists. Do you want to overwrite this file ? -> no", "N.JOU"},
      {"N.XYZ beside N.CHI, cancelled", "box cancel\n",
       "box: VORN | N.JOU already exists. Do you want to overwrite this file ? -> cancel", "N.JOU"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReductionSandbox box(kCopperFoil);
    fs::create_symlink(kRawCopper, box.dir("DATA") + "CU.012");
    ASSERT_EQ(box.run(kPreEdge).status, 0);
    fs::copy_file(box.work("CU.INI"), box.work("M.OLD"));
    write_text_file(box.work("M.JOU"), " M.JOU\n");
    write_text_file(box.work("N.CHI"), " N.CHI\n");
    write_text_file(box.work("N.JOU"), " N.JOU\n");
    const std::string kept = box.bytes(c.kept);
    const std::string first = std::string(c.kept).substr(0, 1 + std::string(c.kept).find('.')) + "XYZ";
    const auto session = box.run(import_as(first) + c.script);
    EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
    EXPECT_TRUE(shows(session, c.line)) << session.transcript;
    EXPECT_EQ(box.bytes(c.kept), kept);
    EXPECT_FALSE(fs::exists(box.work(first)));
    const bool saved = !std::string(c.script).starts_with("box cancel");
    EXPECT_EQ(box.bytes("NEW.JOU").starts_with(" NEW.JOU       \n"), saved) << box.bytes("NEW.JOU");
  }

  // Yes to the journal alone: it is the new import's.
  ReductionSandbox box(kCopperFoil);
  fs::create_symlink(kRawCopper, box.dir("DATA") + "CU.012");
  write_text_file(box.work("N.CHI"), " N.CHI\n");
  write_text_file(box.work("N.JOU"), " N.JOU\n");
  const auto session = box.run(import_as("N.XYZ") + "box yes\n");
  EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_TRUE(shows(session, "box: VORN | N.JOU already exists. Do you want to overwrite this file ? -> yes"));
  EXPECT_TRUE(box.bytes("N.JOU").starts_with(" N.JOU         \n Header of rawdatafile: CU.012")) << box.bytes("N.JOU");
  EXPECT_NE(box.bytes("N.XYZ"), "");
}

// Runs `script_a` in the sandbox's program and `script_b` in a second
// instance on the same folders, at once; both must end with status 0.
void run_two_instances(const ReductionSandbox& box, const std::string& script_a, const std::string& script_b) {
  VornSandbox other(VORN_BINARY);
  core::DirectoryEntries entries;
  entries.DATDIR = box.dir("DATA");
  entries.HLPDIR = other.program_dir();
  entries.REFDIR = box.dir("REF");
  entries.WRKDIR = box.dir("WORK");
  write_text_file(other.config_path(), core::format_directories_group(entries));
  VornSandbox::Result first, second;
  std::thread one([&] { first = box.run(script_a); });
  std::thread two([&] { second = other.run(script_b + "close\n"); });
  one.join();
  two.join();
  EXPECT_EQ(first.status, 0) << first.transcript << first.errors;
  EXPECT_EQ(second.status, 0) << second.transcript << second.errors;
}

// The journal lines of `box` that begin with `start`.
int journal_lines(const ReductionSandbox& box, const std::string& start) {
  std::istringstream journal(box.bytes("CU.JOU"));
  int count = 0;
  for (std::string line; std::getline(journal, line);) count += line.starts_with(start);
  return count;
}

// Two instances of the program on one work folder, each saving 40
// PreEdge steps on CU.INI at once: every section reaches the journal,
// the import's head and 80 PREEDGE sections.
TEST(SaveSession, TwoInstancesSavingStepsOnOneMeasurementLoseNoSection) {
  ReductionSandbox box(kCopperFoil);
  box.change([](StoredMeasurement& m) { m.ipar[6] = 1; });  // every run asks to continue
  constexpr int kSteps = 40;
  std::string script;
  for (int i = 0; i < kSteps; ++i) script += command(40016, "CU.INI") + "box yes\nkey 13\nline 0\nline\n";
  run_two_instances(box, script, script);
  EXPECT_EQ(journal_lines(box, " INITIALISATION"), 1);
  EXPECT_EQ(journal_lines(box, " PREEDGE "), 2 * kSteps);
  EXPECT_EQ(box.load().ipar[6], 1);
}

// The same for the journal alone: two instances each calculating 20
// .CHI files of the normalised CU.INI, into A.CHI and B.CHI, keep all 40
// CREATE CHI sections.
TEST(SaveSession, TwoInstancesCalculatingExafsLoseNoSection) {
  ReductionSandbox box(kCopperFoil);
  ASSERT_EQ(box.run(kPreEdge + command(40017, "CU.INI") + "key 13\nline 0\nline\n" + command(40019, "CU.INI") +
                    "button 1036\nbutton 1035\n" + command(40005, "CU.INI") + "line 1\nkey 13\nline 0\nline\n")
                .status,
            0);
  ASSERT_EQ(box.load().ipar[6], 4);
  constexpr int kRuns = 20;
  const auto runs = [](const std::string& chi) {
    std::string script;
    for (int i = 0; i < kRuns; ++i)
      script += command(40001, "CU.INI") + "key 13\nfile " + chi + "\n" + (i > 0 ? "box yes\n" : "") + "line\n";
    return script;
  };
  run_two_instances(box, runs("A.CHI"), runs("B.CHI"));
  EXPECT_EQ(journal_lines(box, " CREATE CHI "), 2 * kRuns);
}

}  // namespace
