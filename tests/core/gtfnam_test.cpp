/*
 * Tests GTFNAM, which asks for one file name, and GTFNMS, which asks for several, through a
 * scripted chooser and a fake console. ChooserSession plays the dialog script and records the
 * chooser transcript and the error boxes, FakeConsole captures printed text and answers typed
 * questions, and TemporaryWorkDir supplies the work, data and reference folders. The helper choose
 * writes the files, runs GTFNAM once and gathers everything into an Outcome, while console_lines
 * turns expected text with folder tokens into the wrapped lines the console shows. Chosen names
 * come back blank-padded to their field, and a refused name reopens the dialog until a valid name
 * or a cancel.
 */
#include "core/choosers/gtfnam.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "chooser_session.h"
#include "core/choosers/searched.h"
#include "core/console/msglin.h"
#include "support/fake_console.h"
#include "support/work_dir.h"

namespace {

using Names = std::vector<std::string>;

// Everything one GTFNAM call leaves behind, kept after its work area is gone so that expected
// messages can still name the folders.
struct Outcome {
  std::string name;
  // Starts at -9, so an expectation on the status also shows whether GTFNAM wrote one.
  int status = -9;
  std::string console;
  std::vector<std::string> boxes;
  std::string transcript;
  std::string work, data, ref;  // the folders the files were in
};

// `text` with "{work}", "{data}" and "{ref}" standing for the folders of
// `o`, each line wrapped as the console shows it.
std::string console_lines(std::string text, const Outcome& o) {
  const std::pair<std::string, std::string> folders[] = {{"{work}", o.work}, {"{data}", o.data}, {"{ref}", o.ref}};
  for (const auto& [token, folder] : folders) {
    // Every occurrence is replaced, the search starting again from the front after each
    // replacement.
    for (std::size_t at; (at = text.find(token)) != std::string::npos;) text.replace(at, token.size(), folder);
  }
  std::string shown;
  // Each line up to a newline is wrapped on its own and each wrapped piece gets a newline; every
  // expected text here ends in a newline, so each line ends where one is found.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    for (const std::string& piece : core::wrap_console_line(line)) shown += piece + "\n";
    start = end + 1;
  }
  return shown;
}

// Runs GTFNAM with `script` answering its dialogs and `typed` its console
// questions, in a work area holding `files` ("work/NAME", "data/NAME",
// "ref/NAME").
Outcome choose(const Names& extensions, const Names& files, const std::string& script, const Names& typed = {},
               std::string name = "              ") {
  // The folders of this work area are copied into the outcome at the end, because the console text
  // names them.
  TemporaryWorkDir dirs;
  for (const std::string& file : files) {
    // The part before the first slash picks the folder; any prefix other than work or data writes
    // into the reference folder.
    const std::string folder = file.substr(0, file.find('/')), bare = file.substr(file.find('/') + 1);
    TemporaryWorkDir::write(folder == "work" ? dirs.work(bare) : folder == "data" ? dirs.data(bare) : dirs.ref(bare), "x");
  }
  FakeConsole console;
  // Answers are queued before the call, in the order the console asks its questions.
  for (const std::string& answer : typed) console.type(answer);
  // The session must exist while GTFNAM runs, since it answers the dialogs from the script.
  ChooserSession session(script);
  Outcome outcome;
  // The name passed in is the one offered and is overwritten only when a file is chosen; the
  // default of 14 blanks is the field width the cases expect back.
  core::GTFNAM("Pick", extensions, name, outcome.status);
  outcome.name = name;
  outcome.console = console.text();
  outcome.boxes = session.boxes();
  outcome.transcript = session.transcript();
  outcome.work = dirs.work("");
  outcome.data = dirs.data("");
  outcome.ref = dirs.ref("");
  return outcome;
}

TEST(Gtfnam, AcceptsAnExistingFileOfAnAllowedKind) {
  struct Case {
    const char* what;
    Names extensions, files;
    const char* script;
    const char* name;
  };
  // Per the cases, names of most kinds are upper-cased and padded to 14, raw data (.DAT with .*)
  // keeps its letter case, blanks inside a name stay while trailing ones go, and a bare name takes
  // the allowed extension of the one file it matches, so CU.CHI beside CU.INI does not count when
  // only .INI is allowed.
  const Case cases[] = {
      {"typed in lower case, upper-cased", {".INI"}, {"work/CU.INI"}, "file cu.ini", "CU.INI        "},
      {"lower-case file on disk", {".INI"}, {"work/cu.ini"}, "file CU.INI", "CU.INI        "},
      {"one candidate for a bare name", {".INI"}, {"work/CU.INI", "work/CU.CHI"}, "file cu", "CU.INI        "},
      {"raw names keep their case", {".DAT", ".*"}, {"data/Cu_Foil.dat"}, "file Cu_Foil.dat", "Cu_Foil.dat   "},
      {"raw data of any extension", {".DAT", ".*"}, {"data/cu.xdi"}, "file cu.xdi", "cu.xdi        "},
      {"a reference from the reference directory", {".REF"}, {"ref/CU.REF"}, "file CU.REF", "CU.REF        "},
      {"all files from the work directory", {".*"}, {"work/NOTES.TXT"}, "file notes.txt", "NOTES.TXT     "},
      // The blanks of a name are the user's: squeezed, it would be the other file.
      {"blanks inside a picked name kept", {".INI"}, {"work/my  cu.ini", "work/MY CU.INI"}, "file \"my  cu.ini\"",
       "MY  CU.INI    "},
      {"a bare name completed with its blanks", {".INI"}, {"work/my  cu.ini", "work/MY.INI"}, "file \"my  cu\"",
       "MY  CU.INI    "},
      {"a name of two dots is of its last extension, as written", {".CHI", ".CAL"}, {"work/CU.K2.CHI"},
       "file cu.k2.chi", "CU.K2.CHI     "},
      {"blanks at the end of a name go", {".INI"}, {"work/CU.INI"}, "file \"cu.ini  \"", "CU.INI        "},
      {"raw names keep their blanks", {".DAT", ".*"}, {"data/Cu  Foil.dat", "data/Cu Foil.dat"},
       "file \"Cu  Foil.dat\"", "Cu  Foil.dat  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = choose(c.extensions, c.files, c.script);
    EXPECT_EQ(o.status, core::kChosen);
    EXPECT_EQ(o.name, c.name);
    // A name taken at once prints nothing on the console.
    EXPECT_EQ(o.console, "");
  }
}

TEST(Gtfnam, StartsInTheDirectoryOfTheFirstKindWithTheCurrentName) {
  TemporaryWorkDir dirs;
  // Two chooser rounds, both cancelled.
  ChooserSession session("file cancel\nfile cancel\n");
  // The current name is padded to its 14-byte field.
  std::string name = "OLD.INI       ";
  int status = 0;
  const Names ini = {".INI"}, raw = {".DAT", ".*"};
  core::GTFNAM("Select file for Data Reduction", ini, name, status);
  EXPECT_EQ(status, core::kCancelled);
  EXPECT_EQ(name, "OLD.INI       ");
  // The second call starts from the name the cancelled first call left unchanged.
  core::GTFNAM("Select Datafile", raw, name, status);
  // Each chooser line holds the title, the filter built from the allowed extensions, and the
  // answer.
  EXPECT_EQ(session.transcript(),
            "chooser: Select file for Data Reduction | .INI file|*.INI| -> cancel\n"
            "chooser: Select Datafile | Raw Data (*.DAT)|*.DAT|All Files|*.*| -> cancel\n");
}

// RETURN on the name offered opens the file that name stands for in any
// letter case: the chooser offers it as it is on disk.
TEST(Gtfnam, OffersTheCurrentNameAsTheFileOnDisk) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("cu.INI"), "x");
  // A bare file line is RETURN on the offered name, and the transcript shows the chooser answered
  // with the path as on disk, cu.INI.
  ChooserSession session("file\n");
  std::string name = "CU.INI        ";
  int status = -1;
  const Names ini = {".INI"};
  core::GTFNAM("Select file for Data Reduction", ini, name, status);
  EXPECT_EQ(status, core::kChosen);
  // The name returned stays upper-cased even though the file on disk is not.
  EXPECT_EQ(name, "CU.INI        ");
  EXPECT_EQ(session.transcript(),
            "chooser: Select file for Data Reduction | .INI file|*.INI| -> " + dirs.work("cu.INI") + "\n");
}

TEST(Gtfnam, SeveralCandidatesAreOfferedByNumber) {
  // Two files match the bare name cu among the allowed kinds, so a numbered list is printed. The
  // answer 3 is out of range, which prints the range message and the list again, and 2 then picks
  // CU.INF.
  const Outcome o = choose({".CHI", ".CAL", ".INF"}, {"work/CU.CHI", "work/CU.INF"}, "file cu", {"3", "2"});
  EXPECT_EQ(o.status, core::kChosen);
  EXPECT_EQ(o.name, "CU.INF        ");
  const std::string list =
      "\n"
      "Choose one of the following files:\n"
      "     1. CU.CHI\n"
      "     2. CU.INF\n"
      "\n";
  EXPECT_EQ(o.console, list + "Your answer must be in the range 1 .. 2.\n" + list);
}

// Names that break the rules are reported and the dialog opens again,
// until a valid name or a cancel.
TEST(Gtfnam, RefusedNamesReopenTheDialog) {
  struct Case {
    const char* what;
    Names extensions, files;
    const char* script;
    Names typed;
    const char* console;
    Names boxes;
  };
  // Each script refuses one name and then cancels. A box ok line dismisses an error box, while
  // console messages need no answer. Per the cases, a name over 14 characters is refused whole
  // rather than cut, even when completed from a bare name, and a missing file is reported with the
  // folders it was looked for in.
  const Case cases[] = {
      {"raw name of 15 characters",
       {".DAT"},
       {"data/ABCDEFGHIJK.DAT"},
       "file ABCDEFGHIJK.DAT\nbox ok\nfile cancel\n",
       {},
       "",
       {error_box_line("Filenames for raw data files can not exceed 14 characters")}},
      {"15 characters are refused whole, not cut",
       {".INI"},
       {"work/ABCDEFGHIJK.INI", "work/ABCDEFGHIJK.IN"},
       "file ABCDEFGHIJK.INI\nbox ok\nfile cancel\n",
       {},
       "",
       {error_box_line("The file name ABCDEFGHIJK.INI is too long: names can not exceed 14 characters.")}},
      {"a name completed from a bare one is refused whole, not cut",
       {".INI"},
       {"work/ABCDEFGHIJK.INI"},
       "file abcdefghijk\nbox ok\nfile cancel\n",
       {},
       "",
       {error_box_line("The file name ABCDEFGHIJK.INI is too long: names can not exceed 14 characters.")}},
      {"missing file: named whole, and where it was looked for",
       {".INI"},
       {"data/NONE.INI", "ref/NONE.INI", "work/NONE.INI"},
       "file NONE.INIX\nfile cancel\n",
       {},
       "NONE.INIX does not exist!\nLooked for in the work directory {work} (set in File, Directories).\n",
       {}},
      {"a raw file picked in another folder is looked for in the data directory",
       {".DAT", ".*"},
       {"work/srs9.dat"},
       "file /elsewhere/srs9.dat\nfile cancel\n",
       {},
       "srs9.dat does not exist!\nLooked for in the data directory {data} (set in File, Directories).\n",
       {}},
      {"a missing reference was looked for in two folders",
       {".REF"},
       {"data/CU.REF"},
       "file CU.REF\nfile cancel\n",
       {},
       "CU.REF does not exist!\n"
       "Looked for in the work directory {work} and the reference directory {ref} (set in File, Directories).\n",
       {}},
      {"extension not allowed, no candidate",
       {".INI"},
       {"work/CU.INI"},
       "file cu.chi\nfile cancel\n",
       {},
       "Files with extension .CHI cannot be used here.\n\nNo files with valid extension available!\n"
       "Looked for in the work directory {work} (set in File, Directories).\n",
       {}},
      {"escape from the candidates",
       {".CHI", ".CAL"},
       {"work/CU.CHI", "work/CU.CAL"},
       "file CU\nfile cancel\n",
       {"\\ESCAPE"},
       "\nChoose one of the following files:\n     1. CU.CHI\n     2. CU.CAL\n\n",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The name starts as KEEP.INI so that every refusal can be seen to leave it untouched.
    const Outcome o = choose(c.extensions, c.files, c.script, c.typed, "KEEP.INI      ");
    EXPECT_EQ(o.status, core::kCancelled);
    EXPECT_EQ(o.name, "KEEP.INI      ");
    // The expected text has its folder tokens filled from this outcome and is wrapped the way the
    // console wraps it.
    EXPECT_EQ(o.console, console_lines(c.console, o));
    EXPECT_EQ(o.boxes, c.boxes);
  }
}

// A bare name is completed with its whole base, however long: the file
// completed is the one the user named, never one of a shorter base.
TEST(Gtfnam, ABareNameIsCompletedWhole) {
  // Twenty-six letters and .FIN make a 30-character name, and a file of the 25-letter base sits
  // beside it to catch a base cut short.
  const std::string base = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const Outcome o = choose({".FIN"}, {"work/" + base + ".FIN", "work/" + base.substr(0, 25) + ".FIN"},
                           "file " + base + "\n", {}, std::string(40, ' '));
  EXPECT_EQ(o.status, core::kChosen);
  EXPECT_EQ(o.name, base + ".FIN" + std::string(10, ' '));
}

TEST(Gtfnms, ReturnsUpToNmaxUpperCasedNames) {
  TemporaryWorkDir dirs;
  const Names chi = {".CHI", ".CAL"};
  std::string eleven;
  // Builds " f1.chi" through " f11.chi".
  for (int i = 1; i <= 11; ++i) eleven += " f" + std::to_string(i) + ".chi";
  // Cutting at the last blank drops " f11.chi" and leaves ten names.
  const std::string ten = eleven.substr(0, eleven.rfind(' '));
  // Four chooser rounds: two names; one name; eleven names, refused with a box and then ten; and
  // two names, the second of 19 characters and so refused with a box, followed by a cancel. No
  // files are written, yet the names are taken.
  ChooserSession session("file a.chi b.cal\nfile one.chi\nfile" + eleven + "\nbox ok\nfile" + ten +
                         "\nfile a.chi copper_foil_10k.chi\nbox ok\nfile cancel\n");
  // GTFNMS fills names from the front and reports how many in count; 10 is also the most it may
  // take.
  std::array<core::FileName, 10> names;
  int count = -1, status = -1;
  core::GTFNMS("Select files with EXAFS data", chi, 10, count, names, status);
  EXPECT_EQ(status, core::kChosen);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(names[0].str(), "A.CHI         ");
  EXPECT_EQ(names[1].str(), "B.CAL         ");
  core::GTFNMS("Select files with EXAFS data", chi, 10, count, names, status);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(names[0].str(), "ONE.CHI       ");
  core::GTFNMS("Select files with EXAFS data", chi, 10, count, names, status);
  EXPECT_EQ(status, core::kChosen);  // eleven refused, then ten
  EXPECT_EQ(count, 10);
  EXPECT_EQ(names[9].str(), "F10.CHI       ");
  core::GTFNMS("Select files with EXAFS data", chi, 10, count, names, status);
  // A cancel leaves no names, so count is zero.
  EXPECT_EQ(status, core::kCancelled);  // after a name too long for its field
  EXPECT_EQ(count, 0);
  EXPECT_EQ(session.boxes(),
            (std::vector<std::string>{
                error_box_line("11 files were selected: at most 10 files can be chosen here."),
                error_box_line("The file name copper_foil_10k.chi is too long: names can not exceed 14 characters.")}));
  // With more than one file allowed, the chooser is titled Select files rather than with the title
  // given.
  EXPECT_TRUE(session.transcript().starts_with("chooser: Select files | EXAFS Data|"));
}

// With at most one file, the chooser keeps the title given and a bare name is completed from the
// work folder, as GTFNAM does.
TEST(Gtfnms, OneFileAtMostIsAskedLikeOneInputFile) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("CU.INI"), "x");
  const Names ini = {".INI"};
  ChooserSession session("file cu\n");
  std::array<core::FileName, 1> names;
  int count = -1, status = -1;
  core::GTFNMS("Select the measurement", ini, 1, count, names, status);
  EXPECT_EQ(status, core::kChosen);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(names[0].str(), "CU.INI        ");
  EXPECT_TRUE(session.transcript().starts_with("chooser: Select the measurement |"));
}

// The file picked is the file read: one picked in another folder, beside
// another file of its name where files of its kind are read, is refused
// naming both, and the user picks again. The same file by another path (a
// link, a hard link, the folder itself) and a name that is there alone
// are taken.
TEST(Gtfnam, AFilePickedElsewhereBesideAnotherOfItsNameIsRefused) {
  enum class Beside { copy, hard_link, symbolic_link };
  struct Case {
    const char* what;
    Names extensions;
    const char* read;    // the file of the name where it is read
    const char* picked;  // the file picked, "other/NAME" or a folder of the program
    Beside beside;       // what the picked file is to the one read
    bool refused;
  };
  // Per the cases, a reference picked in its own folder is refused while a copy of its name is in
  // the work folder, since the work copy is the one read.
  const Case cases[] = {
      {"a measurement elsewhere", {".INI"}, "work/SYNTH.INI", "other/SYNTH.INI", Beside::copy, true},
      {"the work file in small letters", {".INI"}, "work/synth.ini", "other/SYNTH.INI", Beside::copy, true},
      {"raw data elsewhere", {".DAT", ".*"}, "data/cu.012", "other/cu.012", Beside::copy, true},
      {"a reference in its folder beside one in the work folder", {".REF"}, "work/CU.REF", "ref/CU.REF",
       Beside::copy, true},
      {"a hard link of the work file", {".INI"}, "work/SYNTH.INI", "other/SYNTH.INI", Beside::hard_link, false},
      {"a symbolic link to the work file", {".INI"}, "work/SYNTH.INI", "other/SYNTH.INI", Beside::symbolic_link,
       false},
      {"the work file itself", {".INI"}, "work/SYNTH.INI", "work/SYNTH.INI", Beside::copy, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    // Two levels up from the work folder is the root that holds work, data, ref and the extra
    // other folder.
    const std::filesystem::path root = std::filesystem::path(dirs.work("")).parent_path().parent_path();
    std::filesystem::create_directories(root / "other");
    const std::filesystem::path read = root / c.read, picked = root / c.picked;
    TemporaryWorkDir::write(read.string(), "read");
    // When the picked path is the read file itself nothing more is made; otherwise the picked path
    // becomes a separate copy, a hard link or a symbolic link to the read file.
    if (picked != read) {
      if (c.beside == Beside::copy) TemporaryWorkDir::write(picked.string(), "picked");
      if (c.beside == Beside::hard_link) std::filesystem::create_hard_link(read, picked);
      if (c.beside == Beside::symbolic_link) std::filesystem::create_symlink(read, picked);
    }
    // Only a refused pick shows an error box, which is dismissed before the cancel.
    ChooserSession session("file " + picked.string() + "\n" + (c.refused ? "box ok\nfile cancel\n" : ""));
    std::string name(14, ' ');
    int status = -1;
    core::GTFNAM("Pick", c.extensions, name, status);
    EXPECT_EQ(status, c.refused ? core::kCancelled : core::kChosen);
    // The refusal names the picked path and the file that is read in its place.
    const std::vector<std::string> boxes =
        c.refused ? std::vector<std::string>{error_box_line(picked.string() +
                                                            " is not read: the file of this name that is read is " +
                                                            read.string() +
                                                            " (the folders are set in File, Directories).")}
                  : std::vector<std::string>{};
    EXPECT_EQ(session.boxes(), boxes);
  }
}

// Several files picked in another folder: one beside another file of its
// name in the work folder refuses the choice, naming both; picked again
// in the work folder they are taken.
TEST(Gtfnms, FilesPickedElsewhereBesideOthersOfTheirNamesAreRefused) {
  TemporaryWorkDir dirs;
  const std::filesystem::path root = std::filesystem::path(dirs.work("")).parent_path().parent_path();
  std::filesystem::create_directories(root / "other");
  TemporaryWorkDir::write(dirs.work("a.chi"), "read");
  TemporaryWorkDir::write((root / "other" / "A.CHI").string(), "picked");
  TemporaryWorkDir::write((root / "other" / "B.CHI").string(), "picked");
  const std::string other = (root / "other").string() + "/";
  // First call: B and A are picked from other, and A refuses the pair with a box; A alone is
  // refused again; B alone is taken. Second call: A.CHI and B.CHI are picked in the work folder
  // and taken.
  ChooserSession session("file " + other + "B.CHI " + other + "A.CHI\nbox ok\nfile " + other + "A.CHI\nbox ok\n" +
                         "file " + other + "B.CHI\nfile A.CHI B.CHI\n");
  std::array<core::FileName, 10> names;
  int count = -1, status = -1;
  const Names chi = {".CHI"};
  const std::string refusal = other + "A.CHI is not read: the file of this name that is read is " + dirs.work("a.chi") +
                              " (the folders are set in File, Directories).";
  core::GTFNMS("Select files with EXAFS data", chi, 10, count, names, status);
  EXPECT_EQ(status, core::kChosen);
  // B.CHI has no file of its name in the work folder, so nothing refuses it.
  ASSERT_EQ(count, 1) << "B.CHI alone: no file of its name is read in its place";
  EXPECT_EQ(names[0].str(), "B.CHI         ");
  core::GTFNMS("Select files with EXAFS data", chi, 10, count, names, status);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(names[0].str(), "A.CHI         ");
  // The pair and A alone are each refused for A, so the same box shows twice.
  EXPECT_EQ(session.boxes(), (std::vector<std::string>{error_box_line(refusal), error_box_line(refusal)}));
}

}  // namespace

namespace {

TEST(Gtfnam, EachKindOfChooserSaysWhichFoldersWereSearched) {
  // The line for a kind read from both the work and the reference folders.
  const char* const both =
      "Looked for in the work directory {work} and the reference directory {ref} (set in File, Directories).\n";
  struct Case {
    const char* what;
    Names extensions;
    const char* script;
    std::string console;
  };
  const Case cases[] = {
      {"a reference chooser without candidates", {".REF"}, "file cu.chi\nfile cancel\n",
       std::string("Files with extension .CHI cannot be used here.\n\nNo files with valid extension available!\n") +
           both},
      {"a chooser of .CHI and .REF without candidates", {".CHI", ".REF"}, "file cu.ini\nfile cancel\n",
       std::string("Files with extension .INI cannot be used here.\n\nNo files with valid extension available!\n") +
           both},
      {"a missing .CHI in a chooser of .CHI and .REF", {".CHI", ".REF"}, "file CU.CHI\nfile cancel\n",
       "CU.CHI does not exist!\nLooked for in the work directory {work} (set in File, Directories).\n"},
      {"a missing .REF in a chooser of .CHI and .REF", {".CHI", ".REF"}, "file CU.REF\nfile cancel\n",
       std::string("CU.REF does not exist!\n") + both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files are only in the data folder, so any .CHI or .REF name is missing where it is looked
    // for, and no candidate is found in the work or reference folders.
    const Outcome o = choose(c.extensions, {"data/CU.CHI", "data/CU.REF"}, c.script);
    EXPECT_EQ(o.status, core::kCancelled);
    EXPECT_EQ(o.console, console_lines(c.console, o));
  }
}

TEST(Gtfnam, ABlankFolderIsSaidToBeTheCurrentOne) {
  TemporaryWorkDir dirs;
  // A blank work folder with a zero length is reported as the current directory, with a trailing
  // slash.
  core::COMDIR.WRKDIR = "";
  core::COMDIR.LENWRK = 0;
  const std::string current = std::filesystem::current_path().string() + "/";
  EXPECT_EQ(core::searched_line(false, false),
            "Looked for in the work directory " + current + " (set in File, Directories).");
  // With the first flag set the line names the data directory instead.
  EXPECT_EQ(core::searched_line(true, false).find("Looked for in the data directory " + dirs.data("")), 0u);
}

}  // namespace
