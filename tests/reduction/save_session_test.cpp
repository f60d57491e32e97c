// Whole sessions that save a measurement and its journal: the import over
// a reduced measurement on a full disk, an import whose journal is already
// in the work folder, two program instances saving steps of one
// measurement, and two lengthening one journal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/startup/rdcfg.h"
#include "kit/session/replace_file.h"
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

// A sandbox for a second program instance whose data, reference and work
// folders are those of `box`.
void share_folders(const VornSandbox& other, const ReductionSandbox& box) {
  core::DirectoryEntries entries;
  entries.DATDIR = box.dir("DATA");
  entries.HLPDIR = other.program_dir();
  entries.REFDIR = box.dir("REF");
  entries.WRKDIR = box.dir("WORK");
  write_text_file(other.config_path(), core::format_directories_group(entries));
}

// Runs `script_a` in the sandbox's program and `script_b` in a second
// instance on the same folders, at once; both must end with status 0.
void run_two_instances(const ReductionSandbox& box, const std::string& script_a, const std::string& script_b) {
  VornSandbox other(VORN_BINARY);
  share_folders(other, box);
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

// A program instance started on `script` with the sandbox `sandbox`'s
// program and folders, as VornSandbox::run starts it, running while the
// test goes on; ended when it goes, should the test fail first.
class RunningInstance {
 public:
  RunningInstance(const VornSandbox& sandbox, const std::string& script)
      : transcript_(sandbox.root() / "transcript.txt") {
    write_text_file(sandbox.root() / "script.txt", script);
    fs::remove(transcript_);
    const std::string program = (sandbox.root() / "bin" / "vorn").string();
    std::vector<std::string> settings = {"HOME=" + sandbox.home(), "QT_QPA_PLATFORM=offscreen",
                                         "VORN_KIT_SCRIPT=" + (sandbox.root() / "script.txt").string(),
                                         "VORN_KIT_TRANSCRIPT=" + transcript_.string()};
    for (char** entry = environ; *entry; ++entry)
      if (!std::string(*entry).starts_with("HOME=") && !std::string(*entry).starts_with("VORN_KIT_"))
        settings.push_back(*entry);
    std::vector<char*> environment;
    for (std::string& setting : settings) environment.push_back(setting.data());
    environment.push_back(nullptr);
    const std::string errors = (sandbox.root() / "stderr.txt").string(), home = sandbox.home();
    pid_ = ::fork();
    if (pid_ == 0) {
      const int out = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0 || ::chdir(home.c_str()) != 0) ::_exit(127);
      char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
      ::execve(program.c_str(), arguments, environment.data());
      ::_exit(127);
    }
  }
  ~RunningInstance() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  RunningInstance(const RunningInstance&) = delete;
  RunningInstance& operator=(const RunningInstance&) = delete;

  // Waits until the transcript holds `line` (true), or the instance ended
  // or 20 s passed first (false).
  bool reaches(const std::string& line) const {
    for (int poll = 0; poll < 2000; ++poll) {
      if (read_text_file(transcript_).find(line + "\n") != std::string::npos) return true;
      if (::waitpid(pid_, nullptr, WNOHANG) != 0) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Stops the instance and waits until it is stopped: a stop still on its
  // way could find a lock just released and take it first.
  void pause() const {
    ::kill(pid_, SIGSTOP);
    int status = 0;
    while (::waitpid(pid_, &status, WUNTRACED) == pid_ && !WIFSTOPPED(status) && !WIFEXITED(status)) {
    }
  }
  void resume() const { ::kill(pid_, SIGCONT); }

  // Waits for the end of the instance (20 s at most): its status and
  // transcript.
  VornSandbox::Result end() {
    VornSandbox::Result result;
    int status = 0;
    for (int poll = 0; poll < 2000 && pid_ > 0; ++poll) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.transcript = read_text_file(transcript_);
    return result;
  }

 private:
  fs::path transcript_;
  pid_t pid_ = -1;
};

// Rounds of Edge Position and PreEdge in two program instances on one
// CU.INI, both having read it before either saves (a save lock held by
// the test keeps both from saving until each has given its last answer),
// the step of `preedge_first` saving first in its round: that step is in
// both files; the later one is refused with a box naming the file that
// changed (the journal, and the .INI where the step changed it) and
// saying to run the step again, and nothing of it is written. The .INI
// and the journal never disagree about the steps done.
void overlapping_rounds(const ReductionSandbox& box, std::initializer_list<bool> preedge_first_in_rounds) {
  VornSandbox preedge_side(VORN_BINARY), edge_side(VORN_BINARY);
  share_folders(preedge_side, box);
  share_folders(edge_side, box);
  const std::string updated = "console: *** The files CU.INI and CU.JOU were updated. ***";
  int round = 0;
  for (const bool preedge_first : preedge_first_in_rounds) {
    SCOPED_TRACE(++round);
    const bool edge_asks = box.load().ipar[6] >= 2;  // Edge Position done: it asks to go on
    const std::string ini = box.bytes("CU.INI"), journal = box.bytes("CU.JOU");
    const int preedge_sections = journal_lines(box, " PREEDGE "),
              edge_sections = journal_lines(box, " InnerPotential Determination");
    // Up to the last answer, after which the step saves; then RETURN for
    // the saved step, or the box of the refused one.
    const std::string preedge = command(40016, "CU.INI") + "box yes\nkey 13\nline 0\n" +
                                (preedge_first ? "line\n" : "box ok\n") + "close\n";
    const std::string edge = command(40017, "CU.INI") + (edge_asks ? "box yes\n" : "") + "key 13\nline 0\n" +
                             (preedge_first ? "box ok\n" : "line\n") + "close\n";
    std::optional<kit::SaveLock> lock(std::in_place, box.work("CU.INI"));
    RunningInstance preedge_run(preedge_side, preedge), edge_run(edge_side, edge);
    ASSERT_TRUE(preedge_run.reaches("entered: 0"));
    ASSERT_TRUE(edge_run.reaches("entered: 0"));
    RunningInstance& first = preedge_first ? preedge_run : edge_run;
    RunningInstance& later = preedge_first ? edge_run : preedge_run;
    later.pause();
    lock.reset();
    const VornSandbox::Result saved = first.end();
    later.resume();
    const VornSandbox::Result refused = later.end();
    EXPECT_EQ(saved.status, 0) << saved.transcript;
    EXPECT_EQ(refused.status, 0) << refused.transcript;
    EXPECT_TRUE(shows(saved, updated)) << saved.transcript;
    // A PreEdge done again as before leaves the .INI byte for byte.
    const bool ini_changed = box.bytes("CU.INI") != ini;
    EXPECT_EQ(ini_changed, !preedge_first || edge_asks);
    const std::string changed = ini_changed ? box.work("CU.INI") + " and " + box.work("CU.JOU") + " were"
                                            : box.work("CU.JOU") + " was";
    EXPECT_TRUE(shows(refused, "box: VORN error | " + changed + " changed by another program since this step read " +
                                   (ini_changed ? "them" : "it") +
                                   ": nothing of this step was saved. Run the step again. -> ok"))
        << refused.transcript;
    EXPECT_FALSE(shows(refused, updated));
    EXPECT_EQ(journal_lines(box, " PREEDGE "), preedge_sections + (preedge_first ? 1 : 0));
    EXPECT_EQ(journal_lines(box, " InnerPotential Determination"), edge_sections + (preedge_first ? 0 : 1));
    EXPECT_EQ(box.load().ipar[6], preedge_first ? 1 : 2);
    EXPECT_TRUE(box.bytes("CU.JOU").starts_with(journal));
  }
}

// Four rounds, in two tests (each round starts two program instances):
// PreEdge first, then Edge Position first, on a measurement after
// PreEdge; and the same after Edge Position, where Edge Position asks to
// go on and PreEdge changes the .INI.
TEST(SaveSession, TwoInstancesWithStepsOnOneMeasurementLoseNothingAndSayWhy) {
  ReductionSandbox box(kCopperFoil);
  ASSERT_EQ(box.run(kPreEdge).status, 0);
  overlapping_rounds(box, {true, false});
}

TEST(SaveSession, TwoInstancesWithStepsOnAnEdgeDoneMeasurementLoseNothingAndSayWhy) {
  ReductionSandbox box(kCopperFoil);
  ASSERT_EQ(box.run(kPreEdge + command(40017, "CU.INI") + "key 13\nline 0\nline\n").status, 0);
  ASSERT_EQ(box.load().ipar[6], 2);
  overlapping_rounds(box, {true, false});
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

// The bytes of `m` (`points` points, transmission) in the old unframed
// layout: two bytes and a real not used, the point and name counts, the
// raw name, the (energy, MuX) pairs, 16 header values (all 0: nothing
// done yet), a second set of pairs and no background points.
std::string old_format_of(const StoredMeasurement& m, int points) {
  std::string bytes = "\x4b\x01";
  const auto put = [&](const auto value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
  put(1.0f);
  put(std::int32_t{points});
  put(std::int32_t{0});
  bytes += "CU.012        ";
  for (int i = 0; i < points; ++i) {
    put(m.energy[i]);
    put(static_cast<float>(std::log(static_cast<double>(m.signal1[i]) / m.signal2[i])));
  }
  bytes.append(16 * 4 + 8 * static_cast<std::size_t>(points), '\0');
  put(std::int32_t{0});
  return bytes;
}

// PreEdge on an old-format measurement, which is converted as it is read:
// the step is saved on the converted file (it is not taken for a change
// by another program), its journal holds the conversion and then the
// step, and the original is kept.
TEST(SaveSession, AStepOnAnOldFormatMeasurementIsSavedOnTheConvertedFile) {
  ReductionSandbox box(kCopperFoil);
  const StoredMeasurement imported = box.load();
  const std::string old = old_format_of(imported, box.points()), journal = box.bytes("CU.JOU");
  write_text_file(box.work("CU.INI"), old);
  const auto session = box.run(kPreEdge);
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_EQ(session.transcript.find("changed by another program"), std::string::npos) << session.transcript;
  EXPECT_EQ(box.bytes("CU.INI.before-conversion"), old);
  const StoredMeasurement stepped = box.load();
  EXPECT_EQ(stepped.title.trimmed(), "CONVERTED");
  EXPECT_EQ(stepped.ipar[6], 1);  // the pre-edge step done
  EXPECT_EQ(stepped.ipar[5], box.points());  // the points
  EXPECT_EQ(std::vector<float>(stepped.energy.begin(), stepped.energy.begin() + box.points()),
            std::vector<float>(imported.energy.begin(), imported.energy.begin() + box.points()));
  const std::string now = box.bytes("CU.JOU");
  ASSERT_TRUE(now.starts_with(journal)) << now;
  const std::size_t converted = now.find(": Converted .INI file to version 3.0; the original is kept as "
                                         "CU.INI.before-conversion\n", journal.size());
  const std::size_t step = now.find(" PREEDGE", journal.size());
  EXPECT_NE(converted, std::string::npos) << now;
  EXPECT_NE(step, std::string::npos) << now;
  EXPECT_LT(converted, step) << now;
}

}  // namespace
