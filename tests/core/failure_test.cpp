// A failure inside a command ends that command: the box "VORN error", the
// main prompt again, and the next command runs.
#include "core/startup/failure.h"

#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <sstream>
#include <vector>

#include "core/blocks/comdir.h"
#include "core/blocks/ininam.h"
#include "core/console/msglin.h"
#include "core/files/crjou.h"
#include "core/files/drdchi.h"
#include "core/files/drdinf.h"
#include "core/files/padval.h"
#include "core/files/rdfeff.h"
#include "core/files/rdftfl.h"
#include "core/files/rdmck.h"
#include "core/files/rdraw.h"
#include "core/files/rdref.h"
#include "core/files/rnwini.h"
#include "core/files/textfile.h"
#include "core/files/wnwini.h"
#include "core/startup/rdcfg.h"
#include "kit/dialogs/dialog.h"
#include "kit/session/message.h"
#include "kit/resources/resources.h"
#include "numeric/bragsc.h"
#include "numeric/csakm.h"
#include "program_session.h"
#include "support/work_dir.h"

namespace {

namespace fs = std::filesystem;

// The main prompt as the transcript shows it; each command's output ends at this line, so the
// checks split the transcript there.
const std::string kPrompt = "prompt: Enter Number: \n";

// The program's directories in a temporary folder, with VORN.CFG naming
// them beside the program.
struct ProgramDirs {
  TemporaryWorkDir dirs;
  // Two levels above the work folder is the folder that holds the data, reference and work
  // folders, and the program runs from there. It is declared after dirs because members are
  // initialized in declaration order, so dirs exists when this runs.
  fs::path program_dir = fs::path(dirs.work("")).parent_path().parent_path();
  ProgramDirs() {
    // Only DATDIR, REFDIR and WRKDIR are filled, each with the folder path as the helpers give it
    // for an empty name.
    core::DirectoryEntries entries;
    entries.DATDIR = dirs.data("");
    entries.REFDIR = dirs.ref("");
    entries.WRKDIR = dirs.work("");
    TemporaryWorkDir::write((program_dir / "VORN.CFG").string(), core::format_directories_group(entries));
  }
  // Runs the script through the whole program from program_dir, returns its transcript and sets
  // status to its exit status.
  std::string run(const std::string& script, int& status) const { return run_program(script, program_dir, status); }
};

// What follows the start-up's first prompt.
std::string session_part(const std::string& transcript) {
  // The first prompt comes after the start-up, so everything before it is start-up output.
  const std::size_t start = transcript.find(kPrompt);
  // With no prompt the whole transcript is returned, so a start-up that went wrong still shows in
  // full in the failed comparison.
  return start == std::string::npos ? transcript : transcript.substr(start + kPrompt.size());
}

// The transcript line of an error box once the script's "box ok" has answered it.
std::string error_box(const std::string& text) { return "box: VORN error | " + text + " -> ok\n"; }

// One reader of the program's files on a damaged or missing file, run as
// the command Processing, Fourier Transform (40030).
struct ReaderCase {
  const char* reader;
  const char* file;      // in the work directory ("" none written)
  std::string content;
  // Gets the ProgramDirs so that a reader taking a stream rather than a name can load its file
  // itself.
  std::function<void(const ProgramDirs&)> read;
  std::string box;       // what the box says
  // False for a reader that shows its own box and returns. The box text is then not compared, but
  // the command must go on to its next console line.
  bool ends_command = true;
};

// run_next_reader takes no arguments, so the cases and the folders reach it through these
// pointers, which are set just before the run while cases is alive.
const std::vector<ReaderCase>* g_reader_cases = nullptr;
const ProgramDirs* g_program = nullptr;
// Advanced once per run of the command, so the n-th "menu 40030" of the script runs the n-th case.
std::size_t g_next_case = 0;

void run_next_reader() {
  const ReaderCase& c = (*g_reader_cases)[g_next_case++];
  // These two console lines bracket the reader: the first names the case, and the second shows
  // only if the reader returned instead of ending the command.
  core::MSGLIN(std::string("reading with ") + c.reader);
  c.read(*g_program);
  core::MSGLIN("the reader returned");
}

// Binds one command to every reader in turn and runs it once per case. Each damaged or missing
// file must end only that command with its error box, after which the prompt returns and the next
// case runs.
TEST(CommandFailure, EveryReaderOnADamagedFileEndsOnlyItsCommand) {
  ProgramDirs program;
  const std::string work = program.dirs.work("");
  // Large buffers shared by reference among the lambdas, with float copies for the readers that
  // take float arrays.
  std::vector<double> k(4096), chi(4096), a(4096), p(4096), s1(4096), s2(4096), s3(4096), r(4096);
  std::vector<float> kf(4096), chif(4096), af(4096), pf(4096);
  std::vector<std::complex<double>> ft(4096), spread(4096);
  int n = 0;
  // The RNWINI content is built with an explicit length of 11 because it holds NUL bytes, which
  // would cut short a string built from a plain C literal.
  const std::vector<ReaderCase> cases = {
      {"DRDCHI", "BAD.CHI",
       " BAD.CHI           %Source file.\n 5                  %Start of data.\n 2                  %Number of points.\n"
       "    k (1/A)            Chi\n   1.0000000   0.5000000\n   2.0000000   x.5\n",
       [&](const ProgramDirs&) { core::DRDCHI("BAD.CHI", k, chi, a, n); },
       "Error reading " + work + "BAD.CHI, line 6: the data line is not numbers"},
      {"RDFCHI", "FEFFCHI.DAT", " no column heading\n 1 2\n",
       [&](const ProgramDirs&) { core::RDFCHI("FEFFCHI.DAT", k, chi, n); }, "Error reading " + work + "FEFFCHI.DAT, line 3: end of file before the line \"k          chi\""},
      {"Rdref", "BAD.REF", " BAD.REF\n x\n",
       [&](const ProgramDirs&) {
         core::ReferenceHeader header;
         core::Rdref("BAD.REF", header, {k, chi, a, p}, n);
       },
       "Error reading " + work + "BAD.REF, line 2: no line number of the first data line"},
      {"SRDREF", "", "",
       [&](const ProgramDirs&) {
         core::ReferenceHeader header;
         core::SRDREF("NONE.REF", header, {kf, chif, af, pf}, n);
       },
       "Error reading " + program.dirs.ref("NONE.REF") + ": cannot open the file"},
      {"RDFTFL", "BAD.FT", " BAD.FT\n 0\n",
       [&](const ProgramDirs&) {
         core::TransformHeader header;
         core::RDFTFL("BAD.FT", header, r, ft, spread, n, 80, 80);
       },
       "Error reading " + work + "BAD.FT, line 3: end of file in the header"},
      {"Rdmck", "", "",
       [&](const ProgramDirs&) {
         std::vector<std::array<float, 4>> rows(100);
         core::Rdmck("NONE.MCK", rows, n);
       },
       "Error reading " + work + "NONE.MCK: cannot open the file"},
      {"RDRAW", "", "",
       [&](const ProgramDirs&) {
         std::vector<float> e(4096), y1(4096), y2(4096), m1(4096), m2(4096);
         core::RDRAW("NONE.DAT", 0, {1, 2, 0, 0, 0, 0, 0, 0}, 2, {e, y1, y2, m1, m2});
       },
       "Error reading " + program.dirs.data("NONE.DAT") + ": cannot open the file"},
      {"Drdinf", "BAD.INF", " BAD.INF\n x\n",
       [&](const ProgramDirs&) {
         core::FilterRanges ranges;
         core::Drdinf("BAD.INF", {k, chi, a, p, s1, s2, s3}, n, ranges);
       },
       "Error reading " + work + "BAD.INF, line 2: no line number of the first data line"},
      {"RDFEFF", "", "",
       [&](const ProgramDirs&) {
         core::FeffPath path;
         core::RDFEFF("feff0009.dat", 128, 80, path);
       },
       "Error reading " + work + "feff0009.dat: cannot open the file"},
      {"RPADR4", "FEFF.PAD", "#_a bad tag\n",
       [&](const ProgramDirs& dirs) {
         std::istringstream in(TemporaryWorkDir::read(dirs.dirs.work("FEFF.PAD")));
         // RPADR4 reads from a stream, not a named file, so the file's text is loaded into a
         // string stream first; its box therefore names no file.
         core::RPADR4(in, 8, std::span<float>(kf), 10);
       },
       " -- Read_PAD error:  bad data at line: / _a bad tag"},
      // A damaged .INI gets its own box and the reader returns.
      {"RNWINI", "BAD.INI", std::string("\x07\x00\x00\x00garbage", 11),
       [&](const ProgramDirs&) {
         core::FixedText<14> title;
         core::FixedText<4> xtal;
         std::vector<std::int32_t> ipar(64);
         std::vector<float> rpar(96);
         core::RNWINI("BAD.INI", title, kf, chif, af, pf, ipar, rpar, xtal);
       },
       "", false},
  };
  for (const ReaderCase& c : cases) {
    // A case with file "" writes nothing, so its reader meets a missing file.
    if (*c.file) TemporaryWorkDir::write(program.dirs.work(c.file), c.content);
  }
  g_reader_cases = &cases;
  g_program = &program;
  g_next_case = 0;
  // Menu 40030 runs the routine bound to FOUTRA, here the next case's reader.
  core::bind_command("FOUTRA", run_next_reader);
  std::string script;
  // One menu selection and one box answer per case; the answer also closes the box that RNWINI
  // shows itself.
  for (std::size_t i = 0; i < cases.size(); ++i) script += "menu 40030\nbox ok\n";
  int status = -1;
  // The final "close" ends the session after the last case.
  const std::string transcript = program.run(script + "close\n", status);
  // Unbound right after the run, so the binding does not reach the later tests.
  core::bind_command("FOUTRA", nullptr);

  EXPECT_EQ(status, 0) << transcript;
  // No "fatal:" line may appear, since every failure must stay inside its own command.
  EXPECT_EQ(transcript.find("fatal:"), std::string::npos) << transcript;
  // Each command: the reader's name, its box, and the prompt again.
  std::string rest = session_part(transcript);
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.reader);
    const std::string head = "console: reading with " + std::string(c.reader) + "\n";
    // ASSERT stops at the first case that does not line up, because every later case would then be
    // cut from the wrong place.
    ASSERT_EQ(rest.substr(0, head.size()), head) << rest;
    const std::size_t prompt = rest.find(kPrompt);
    ASSERT_NE(prompt, std::string::npos);
    // The text between the reader's line and the next prompt is that command's whole output.
    const std::string command = rest.substr(head.size(), prompt - head.size());
    if (c.ends_command) {
      EXPECT_EQ(command, error_box(c.box));
    } else {
      // The text of RNWINI's own box is not fixed here, only its title and that the reader's
      // return was logged after it.
      EXPECT_TRUE(command.starts_with("box: VORN error | ")) << command;
      EXPECT_TRUE(command.ends_with("console: the reader returned\n")) << command;
    }
    // Drops this command and its prompt, so the next case starts at the beginning of rest.
    rest = rest.substr(prompt + kPrompt.size());
  }
  // After the last command only the program's exit line may remain.
  EXPECT_EQ(rest, "exit: 0\n");
}

// A long-lived dialog holding unsaved work (test-only dialog 9600): button
// 9610 reads a damaged .CHI, button 1 leaves. Its fields as the dialog
// left them, and the enables seen after the failed action.
constexpr int kModelDialog = 9600, kNameField = 9601, kEdgeField = 9602, kReadButton = 9610;
// Filled by model_dialog while the program runs and read by the test afterwards; -1 marks a count
// never taken.
struct ModelDialogSeen {
  std::string name;
  float edge = 0;
  int field_changes = -1, mouse_moves = -1;
  bool action_ended = false;
} g_seen;

void model_dialog() {
  kit::WDialogLoad(kModelDialog);
  kit::WDialogShow(-1, -1, 0, 3);
  kit::WDialogPutString(kNameField, "FE.FIN");
  kit::WDialogPutReal(kEdgeField, 7112.0f);
  // The dialog's own enable, field changes on. The action changes it, and the counts taken after
  // the action show whether it was put back.
  kit::WMessageEnable(kit::kFieldChanged, 1);
  for (;;) {
    int type = 0;
    kit::MessageRecord record;
    // Waits for the next message; only push buttons matter, and button 1 ends the loop.
    kit::WMessage(type, record);
    if (type != kit::kPushButton) continue;
    if (record.value1 == 1) break;
    if (record.value1 != kReadButton) continue;
    // run_dialog_action returns whether the action finished, which is false here because DRDCHI
    // fails on BAD.CHI. The action hides this dialog, loads dialog 126 and flips both enables, and
    // all of that must be undone when it fails.
    g_seen.action_ended = core::run_dialog_action([] {
      kit::WDialogHide();  // as for a plot in the plot window
      kit::WDialogLoad(126);
      kit::WMessageEnable(kit::kFieldChanged, 0);
      kit::WMessageEnable(kit::kMouseMove, 1);
      std::vector<double> k(4096), chi(4096), sigma(4096);
      int n = 0;
      core::DRDCHI("BAD.CHI", k, chi, sigma, n);
      // Must not show: the failed read ends the action before this line.
      core::MSGLIN("the action went on");
    });
    // Taken after the failed action, to see the enables it left behind.
    g_seen.field_changes = kit::WInfoMessage(kit::kFieldChanged);
    g_seen.mouse_moves = kit::WInfoMessage(kit::kMouseMove);
  }
  // Read after the loop, so they show the name the script typed (CU.FIN) and the edge set when the
  // dialog was shown, neither touched by the failed action.
  kit::WDialogGetString(kNameField, g_seen.name);
  kit::WDialogGetReal(kEdgeField, g_seen.edge);
  kit::WMessageEnable(kit::kFieldChanged, 0);
  kit::WDialogUnload(kModelDialog);
}

TEST(CommandFailure, AFailedActionOfALongLivedDialogLeavesItOpenWithItsFields) {
  ProgramDirs program;
  TemporaryWorkDir::write(program.dirs.work("BAD.CHI"), " BAD.CHI\n 5\n 1\n heading\n 1.0 x\n");
  // Registers test dialog 9600; the edge field's F10.2 format is why the transcript shows 7112.00.
  kit::RegisterDialog({kModelDialog, "Model", 0, 0,
                       {kit::TextField(kNameField), kit::RealField(kEdgeField).fmt("F10.2"),
                        kit::PushButton(kReadButton, "Read"), kit::PushButton(1, "Exit")}});
  // Cleared so that values from an earlier run cannot pass.
  g_seen = {};
  core::bind_command("MULSHL", model_dialog);
  int status = -1;
  // The script opens the dialog with menu 40028, types CU.FIN, presses Read, answers the error box
  // and presses Exit.
  const std::string transcript = program.run(
      "menu 40028\nfield 9601 CU.FIN\nbutton 9610\nbox ok\nbutton 1\nclose\n", status);
  core::bind_command("MULSHL", nullptr);

  EXPECT_EQ(status, 0) << transcript;
  EXPECT_FALSE(g_seen.action_ended);
  EXPECT_EQ(g_seen.name, "CU.FIN");
  EXPECT_FLOAT_EQ(g_seen.edge, 7112.0f);
  EXPECT_EQ(g_seen.field_changes, 1) << "the dialog's own enables are back";
  EXPECT_EQ(g_seen.mouse_moves, 0);
  // The expected order: 9600 is hidden, 126 unloaded and 9600 shown again before the box, then
  // 9600 is unloaded on Exit.
  const std::string expected =
      "dialog 9600: shown\ndialog 9600 field 9601 = FE.FIN\ndialog 9600 field 9602 = 7112.00\n"
      "dialog 9600: hidden\ndialog 126: unloaded\ndialog 9600: shown\n" +
      error_box("Error reading " + program.dirs.work("BAD.CHI") + ", line 5: the data line is not numbers") +
      "dialog 9600: unloaded\n" + kPrompt + "exit: 0\n";
  EXPECT_EQ(session_part(transcript), expected);
}

// A command that changed the names and directories, scheduled a journal
// removal and enabled the plot's items before it failed.
void failing_after_changes() {
  // The work folder as it is now, taken before WRKDIR is changed below.
  const std::string work = core::work_path("");
  core::schedule_journal_removal(work + "FE.INI", work + "FE.JOU");
  core::ININAM.INIFNM = "CHANGED.INI";
  core::COMDIR.WRKDIR = "/elsewhere/";
  core::COMDIR.LENWRK = 11;
  // Ends the command after all the changes. work_path already uses the changed WRKDIR here, which
  // is why the box names /elsewhere/FE.INI; LENWRK 11 is the length of "/elsewhere/".
  numeric::fatal_exit("Error while writing file " + core::work_path("FE.INI"));
}

// The next command: says what it sees and writes FE.INI.
void writing_fe_ini() {
  // Shows the names it finds, which must be those from before the failed command.
  core::MSGLIN("INIFNM " + core::ININAM.INIFNM.trimmed() + ", WRKDIR " + core::COMDIR.WRKDIR.trimmed());
  std::vector<std::int32_t> ipar(64);
  std::vector<float> rpar(96), columns(0);
  // Writes FE.INI, and the FE.JOU removal scheduled by the failed command must not run along with
  // this write.
  core::WNWINI("FE.INI", "FE", columns, columns, columns, columns, ipar, rpar, core::FixedText<4>("Si"));
}

TEST(CommandFailure, NamesDirectoriesAndAScheduledRemovalAreAsBeforeTheCommand) {
  ProgramDirs program;
  // The journal whose removal the failed command schedules; it must survive.
  TemporaryWorkDir::write(program.dirs.work("FE.JOU"), "journal\n");
  core::bind_command("REFEXP", failing_after_changes);
  core::bind_command("REFMCK", writing_fe_ini);
  int status = -1;
  // The Reduction pre-step of the first command sets INIFNM to OLD.INI.
  TemporaryWorkDir::write(program.dirs.work("OLD.INI"), "x");
  core::bind_command("BCKGND", [] { core::MSGLIN("background of " + core::ININAM.INIFNM.trimmed()); });
  // Runs 40019, then 40023 (REFEXP, which fails), answers the box, then runs 40024 (REFMCK).
  const std::string transcript =
      program.run("menu 40019\nfile OLD.INI\nmenu 40023\nbox ok\nmenu 40024\nclose\n", status);
  for (const char* name : {"REFEXP", "REFMCK", "BCKGND"}) core::bind_command(name, nullptr);

  EXPECT_EQ(status, 0) << transcript;
  // The box, then the prompt, then straight after it the next command's line showing OLD.INI and
  // the original work folder.
  EXPECT_NE(transcript.find(error_box("Error while writing file /elsewhere/FE.INI") + kPrompt +
                            "console: INIFNM OLD.INI, WRKDIR " + program.dirs.work("") + "\n"),
            std::string::npos)
      << transcript;
  // FE.INI lands in the original work folder, not in /elsewhere/.
  EXPECT_TRUE(fs::exists(program.dirs.work("FE.INI")));
  EXPECT_EQ(TemporaryWorkDir::read(program.dirs.work("FE.JOU")), "journal\n")
      << "the failed command's removal must not reach the next write";
}

// A fault of the program or a lack of memory inside a command, or inside
// the action of a long-lived dialog, ends that command or action only.
TEST(CommandFailure, AnExceptionThatEscapesEndsOnlyItsCommandOrAction) {
  ProgramDirs program;
  core::bind_command("FOUTRA", [] {
    core::MSGLIN("sizing");
    std::vector<double> rows;
    // Resizing to the largest size_t throws std::length_error. The box shows it after "Internal
    // error: " with a library text the test does not fix.
    rows.resize(static_cast<std::size_t>(-1));  // std::length_error
  });
  // Run by menu 40032; std::bad_alloc must show as "Not enough memory.".
  core::bind_command("FOUFIL", [] { throw std::bad_alloc(); });
  core::bind_command("REFEXP", [] {
    // Inside a dialog action the exception ends only the action: run_dialog_action returns false
    // and the command goes on.
    const bool ended = core::run_dialog_action([] { throw std::length_error("rows"); });
    core::MSGLIN(ended ? "action ended" : "action failed, command goes on");
  });
  core::bind_command("REFMCK", [] { core::MSGLIN("next command"); });
  int status = -1;
  const std::string transcript =
      program.run("menu 40030\nbox ok\nmenu 40032\nbox ok\nmenu 40023\nbox ok\nmenu 40024\nclose\n", status);
  for (const char* name : {"FOUTRA", "FOUFIL", "REFEXP", "REFMCK"}) core::bind_command(name, nullptr);

  EXPECT_EQ(status, 0) << transcript;
  const std::string rest = session_part(transcript);
  // Only the start of the first box is located, since the rest of its text comes from the library.
  const std::size_t box = rest.find("box: VORN error | Internal error: ");
  ASSERT_NE(box, std::string::npos) << rest;
  // Nothing may come between the sizing line and that box.
  EXPECT_EQ(rest.substr(0, box), "console: sizing\n");
  // From the first prompt on, the whole rest of the transcript is fixed.
  EXPECT_EQ(rest.substr(rest.find(kPrompt)),
            kPrompt + error_box("Not enough memory.") + kPrompt + error_box("Internal error: rows") +
                "console: action failed, command goes on\n" + kPrompt + "console: next command\n" + kPrompt +
                "exit: 0\n");
}

// Fatal numerical conditions that leave without a message of their own.
TEST(CommandFailure, AFatalConditionWithoutMessageShowsWhatTheRoutineReported) {
  ProgramDirs program;
  core::bind_command("FOUTRA", [] {
    // x holds 2.0 at the second and third points, so the abscissas are not distinct.
    const std::vector<double> x = {1.0, 2.0, 2.0, 3.0}, y = {0.0, 1.0, 2.0, 3.0};
    std::vector<double> breaks(4), coef(16);
    // DCSAKM only prints, and the box then repeats its console lines joined by " / ".
    numeric::DCSAKM(x, y, breaks, coef);  // reports in the console only
  });
  core::bind_command("FOUFIL", [] {
    // 1.0 twice at the first two points; CSAKM shows its own box titled "VORN - Error from CSAKM",
    // and no second VORN error box follows it.
    const std::vector<float> x = {1.0f, 1.0f, 3.0f}, y = {0.0f, 1.0f, 2.0f};
    std::vector<float> breaks(3), coef(12);
    numeric::CSAKM(x, y, breaks, coef);  // has shown its own box
  });
  int status = -1;
  const std::string transcript = program.run("menu 40030\nbox ok\nmenu 40032\nbox ok\nclose\n", status);
  core::bind_command("FOUTRA", nullptr);
  core::bind_command("FOUFIL", nullptr);

  EXPECT_EQ(status, 0) << transcript;
  // The DCSAKM report counts points from 1: x[1] and x[2] appear as points 2 and 3.
  EXPECT_EQ(session_part(transcript),
            "console: *** ERROR in DCSAKM\n"
            "console:     The following abcissa datapoints  are not distinct:\n"
            "console:     Point            2, value:     2.000000000000000\n"
            "console:     Point            3, value:     2.000000000000000\n"
            "box: VORN error | *** ERROR in DCSAKM /     The following abcissa datapoints  are not distinct: / "
            "    Point            2, value:     2.000000000000000 /     Point            3, value:     2.000000000000000"
            " -> ok\n" + kPrompt +
                "box: VORN - Error from CSAKM |     The following abcissa datapoints are not distinct: / "
                "    Point            1, value:    1.000000 /     Point            2, value:    1.000000 -> ok\n" +
                kPrompt + "exit: 0\n");
}

}  // namespace
