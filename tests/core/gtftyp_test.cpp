/*
 * Tests GTFTYP and GTOUTF, the choosers for an output file's name. Each case drives them through a
 * scripted ChooserSession in a fresh TemporaryWorkDir: "file" lines answer the chooser and "box"
 * lines answer message boxes. The checks cover the returned status, the blank-padded name field,
 * the boxes shown and the untouched state of existing files. A GTFTYP choice of an existing .INI
 * schedules removal of its journal, which happens only at the next WNWINI write;
 * forget_scheduled_journals and SELRED both drop that scheduled removal. Refusal callbacks and
 * per-kind name-length limits are checked before the overwrite question.
 */
#include "core/choosers/gtftyp.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "chooser_session.h"
#include "core/files/crjou.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/selred.h"
#include "core/files/wnwini.h"
#include "ini_pattern.h"
#include "support/fake_console.h"

namespace {

using std::filesystem::exists;

// Writes a three-point PatternIni through WNWINI under the given name; the journal tests use it as
// the write that follows a choice.
void write_pattern_ini(const std::string& name) {
  const PatternIni m(3);
  core::WNWINI(name, "CU_FOIL.DAT", m.energy, m.signal1, m.signal2, m.signal3, m.ipar, m.rpar,
               core::FixedText<4>("InSb"));
}

// The choice alone changes nothing on disk; the old journal goes only when the new .INI is
// written.
TEST(Gtftyp, ReplacingAnIniRemovesItsJournalOnlyOnceTheNewOneIsWritten) {
  TemporaryWorkDir dirs;
  // All three files start with the content "old", so any later change is visible.
  for (const char* file : {"CU.INI", "CU.JOU", "CU.LOG"}) TemporaryWorkDir::write(dirs.work(file), "old");
  // The chooser is answered with CU.INI and the overwrite question with yes.
  ChooserSession session("file CU.INI\nbox yes\n");
  // The name is padded to the 14-character field: 6 characters plus 8 blanks.
  std::string name = "CU.INI        ";
  int status = -1;
  core::GTFTYP("Averaged Data", ".INI", name, status);
  EXPECT_EQ(status, core::kChosen);
  EXPECT_EQ(name, "CU.INI        ");
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.INI")), "old");  // nothing lost before the write
  // The journal is still present after the choice; it disappears only at the write checked below.
  EXPECT_TRUE(exists(dirs.work("CU.JOU")));
  write_pattern_ini(name);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.INI")), fixture("v31_pattern.ini"));
  EXPECT_FALSE(exists(dirs.work("CU.JOU")));
  // The .LOG of the same name is never touched by replacing the .INI.
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.LOG")), "old");
  // The transcript records the chooser title, its filter, the full work path answered, and the
  // overwrite question with its answer.
  EXPECT_EQ(session.transcript(), "chooser: Averaged Data | .INI file|*.INI| -> " + dirs.work("CU.INI") +
                                      "\nbox: VORN | CU.INI already exists. Do you want to overwrite this file ? -> yes\n");
}

// The journal that goes with a replaced .INI is the one its name gives:
// of A.B.INI that is A.JOU; a file A.B.JOU beside it is nobody's journal.
TEST(Gtftyp, ReplacingAnIniRemovesOnlyTheJournalItsNameGives) {
  TemporaryWorkDir dirs;
  for (const char* file : {"A.B.INI", "A.JOU", "A.B.JOU"}) TemporaryWorkDir::write(dirs.work(file), "old");
  ChooserSession session("file A.B.INI\nbox yes\n");
  std::string name = "A.B.INI       ";
  int status = -1;
  // The journal named by A.B.INI is A.JOU; A.B.JOU must survive the write.
  core::GTFTYP("Averaged Data", ".INI", name, status);
  ASSERT_EQ(status, core::kChosen);
  write_pattern_ini(name);
  EXPECT_FALSE(exists(dirs.work("A.JOU")));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("A.B.JOU")), "old");
}

// A command that chose an existing .INI but ended without writing it
// leaves no removal behind for the next command that writes that file.
TEST(Gtftyp, AnUnwrittenChoiceDoesNotCostALaterCommandItsJournal) {
  TemporaryWorkDir dirs;
  for (const char* file : {"CU.INI", "CU.JOU"}) TemporaryWorkDir::write(dirs.work(file), "old");
  // The script answers two choices of CU.INI with yes, and one more file answer follows.
  ChooserSession session("file CU.INI\nbox yes\nfile CU.INI\nbox yes\nfile CU.INI\n");
  std::string name = "CU.INI        ";
  int status = -1;
  core::GTFTYP("Averaged Data", ".INI", name, status);
  // Ending the command drops the scheduled removal, so the write below keeps CU.JOU.
  core::forget_scheduled_journals();  // the command ends
  write_pattern_ini(name);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.JOU")), "old");
  core::GTFTYP("Averaged Data", ".INI", name, status);
  // SELRED between the choice and the write also drops the scheduled removal, as the unchanged
  // journal below shows.
  core::SELRED(status);  // the next command is a reduction step
  write_pattern_ini(name);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.JOU")), "old");
}

// A journal that Crjou creates after the choice is not removed by the later .INI write.
TEST(Gtftyp, ANewJournalWrittenBeforeTheIniIsKept) {
  TemporaryWorkDir dirs;
  for (const char* file : {"CU.INI", "CU.JOU"}) TemporaryWorkDir::write(dirs.work(file), "old");
  ChooserSession session("file CU.INI\nbox yes\n");
  std::string name = "CU.INI        ";
  int status = -1;
  core::GTFTYP("Save Converted Data", ".INI", name, status);
  core::Crjou("CU.JOU", "CU.DAT", {}, {}, {}, {}, {});
  write_pattern_ini(name);
  // The journal now holds what Crjou wrote, not "old", so the new journal survived.
  EXPECT_TRUE(TemporaryWorkDir::read(dirs.work("CU.JOU")).starts_with(" CU.JOU"));
}

// Each row sets the extension, the file already present and the answers, then checks the status,
// the name and the chooser's title and filter.
TEST(Gtftyp, OutputKindsAndCancel) {
  struct Case {
    const char* what;
    const char* extension;
    const char* existing;  // in the folder the file goes to
    const char* script;
    int status;
    const char* name;
    const char* transcript_head;
  };
  // A log is chosen with no question because it is appended to. A lowercase .REF comes back
  // uppercased and lives in the ref folder. An extension with no table row gets the filter
  // "*.FT|*.FT|". Cancel leaves the name "OLD" and returns kCancelled.
  const Case cases[] = {
      {"an .INI without journal", ".INI", "work/A.INI", "file A.INI\nbox yes", core::kChosen, "A.INI         ",
       "chooser: T | .INI file|*.INI| -> "},
      {"a log is appended to, never replaced", ".LOG", "work/FIT.LOG", "file FIT.LOG", core::kChosen,
       "FIT.LOG       ", "chooser: T | Logfile|*.LOG| -> "},
      {"a reference goes to the reference directory", ".REF", "ref/CU.REF", "file cu.ref\nbox yes", core::kChosen,
       "CU.REF        ", "chooser: T | Reference|*.REF| -> "},
      {"a kind without a table row", ".FT", "work/X.FT", "file X.FT\nbox yes", core::kChosen, "X.FT          ",
       "chooser: T | *.FT|*.FT| -> "},
      {"cancel", ".INI", "work/A.INI", "file cancel", core::kCancelled, "OLD           ", "chooser: T | "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    const std::string existing = std::string(c.existing);
    // The prefix picks the folder: "ref/" is stripped with 4 characters and "work/" with 5.
    const std::string path =
        existing.starts_with("ref/") ? dirs.ref(existing.substr(4)) : dirs.work(existing.substr(5));
    TemporaryWorkDir::write(path, "kept");
    ChooserSession session(std::string(c.script) + "\n");
    std::string name = "OLD           ";
    int status = -1;
    core::GTFTYP("T", c.extension, name, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(name, c.name);
    // No case writes the existing file; the chooser only names it.
    EXPECT_EQ(TemporaryWorkDir::read(path), "kept");
    // Only the head is compared, because the answered path after it depends on the temporary
    // folder.
    EXPECT_TRUE(session.transcript().starts_with(c.transcript_head)) << session.transcript();
  }
}

// A file chosen in another folder is still written in the work directory:
// replacing one there needs the user's consent.
TEST(Gtftyp, AsksBeforeReplacingTheWorkFileWhenTheUserBrowsedElsewhere) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("CU.INI"), "kept");
  TemporaryWorkDir::write(dirs.data("CU.INI"), "elsewhere");
  TemporaryWorkDir::write(dirs.data("NEW.INI"), "elsewhere");
  // There are three calls. The first browses to data/CU.INI, says no and cancels. The second
  // browses there again and says yes. The third picks data/NEW.INI, which has no namesake in the
  // work folder, so it gets no question.
  ChooserSession session("file " + dirs.data("CU.INI") + "\nbox no\nfile cancel\nfile " + dirs.data("CU.INI") +
                         "\nbox yes\nfile " + dirs.data("NEW.INI") + "\n");
  std::string name = "CU.INI        ";
  int status = -1;
  core::GTFTYP("T", ".INI", name, status);
  EXPECT_EQ(status, core::kCancelled);
  core::GTFTYP("T", ".INI", name, status);
  EXPECT_EQ(status, core::kChosen);
  core::GTFTYP("T", ".INI", name, status);
  EXPECT_EQ(status, core::kChosen);
  EXPECT_EQ(name, "NEW.INI       ");
  const std::string question = "box: VORN | CU.INI already exists. Do you want to overwrite this file ? -> ";
  // Both questions concern the work-folder CU.INI, not the browsed file.
  EXPECT_EQ(session.boxes(), (std::vector<std::string>{question + "no", question + "yes"}));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.INI")), "kept");
  // Neither file is changed: the choice does not write the browsed file or the work file.
  EXPECT_EQ(TemporaryWorkDir::read(dirs.data("CU.INI")), "elsewhere");
}

// A new output whose name stands for an existing file in another letter
// case is that file to the writers: the same question, naming it as it is
// on disk, and No leaves it and opens the chooser again on the name typed.
// A name too long for the field is refused whole, never cut.
TEST(Gtftyp, AsksBeforeReplacingAFileOfTheNameInAnyCase) {
  // The question names the file as it is on disk, in small letters, whatever case was typed.
  const std::string question = "box: VORN | cu10k.chi already exists. Do you want to overwrite this file ? -> ";
  struct Case {
    const char* what;
    const char* script;
    int status;
    const char* name;
    std::vector<std::string> boxes;
    const char* second_chooser;  // the name the chooser offers again, "" when it does not come back
  };
  // second_chooser holds the answer recorded at the chooser's second opening. "file" with no name
  // accepts what is offered, which after No is the on-disk name. The 15-character name gets the
  // too-long box and the chooser reopens.
  const Case cases[] = {
      {"no, then cancel", "file CU10K.CHI\nbox no\nfile cancel", core::kCancelled, "OLD.CHI       ",
       {question + "no"}, "cancel"},
      {"no, then the name typed as offered", "file CU10K.CHI\nbox no\nfile\nbox yes", core::kChosen,
       "cu10k.chi     ", {question + "no", question + "yes"}, "cu10k.chi"},
      {"no, then a new name", "file cu10k.chi\nbox no\nfile CU20K.CHI", core::kChosen, "CU20K.CHI     ",
       {question + "no"}, "CU20K.CHI"},
      {"cancel", "file CU10K.CHI\nbox cancel", core::kCancelled, "OLD.CHI       ", {question + "cancel"}, ""},
      {"yes: the file on disk", "file CU10K.CHI\nbox yes", core::kChosen, "cu10k.chi     ", {question + "yes"}, ""},
      {"the name offered is the file's own", "file\nbox yes", core::kChosen, "cu10k.chi     ", {question + "yes"},
       ""},
      {"a new name is not asked about", "file CU20K.CHI", core::kChosen, "CU20K.CHI     ", {}, ""},
      {"15 characters", "file ABCDEFGHIJK.CHI\nbox ok\nfile cancel", core::kCancelled, "OLD.CHI       ",
       {error_box_line("The file name ABCDEFGHIJK.CHI is too long: names can not exceed 13 characters.")}, "cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("cu10k.chi"), "kept");
    ChooserSession session(std::string(c.script) + "\n");
    // Only one row starts from the on-disk name in capitals; the rest start from OLD.CHI.
    std::string name = std::string(c.what) == "the name offered is the file's own" ? "CU10K.CHI     " : "OLD.CHI       ";
    int status = -1;
    core::GTFTYP("Name of VORN .CHI file", ".CHI", name, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(session.boxes(), c.boxes);
    const std::string chooser = "chooser: Name of VORN .CHI file | EXAFS Data|*.CHI;*.INF;*.CAL;*.REF| -> ";
    const std::size_t first = session.transcript().find(chooser);
    // The search for a second opening starts one character past the first.
    const std::size_t second = session.transcript().find(chooser, first + 1);
    if (*c.second_chooser == '\0') {
      EXPECT_EQ(second, std::string::npos) << session.transcript();
    } else {
      // A plain answer is logged as the full work path, and cancel as the word itself.
      const std::string answer = std::string(c.second_chooser) == "cancel" ? "cancel" : dirs.work(c.second_chooser);
      // The second opening's line must be exactly the chooser text, the answer and a newline.
      EXPECT_EQ(session.transcript().substr(second, chooser.size() + answer.size() + 1), chooser + answer + "\n")
          << session.transcript();
    }
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("cu10k.chi")), "kept");
  }
}

// A command's own refusal comes before the question about an existing
// file and brings the chooser back; No at that question does too, while
// Cancel there still cancels.
TEST(Gtftyp, ACommandsRefusalAndNoChooseAgain) {
  // The error box adds "; choose another name" to the reason the callback returns.
  const std::string refused = error_box_line("IN.CHI is the input; choose another name");
  const std::string question = "box: VORN | OLD.CHI already exists. Do you want to overwrite this file ? -> ";
  struct Case {
    const char* what;
    const char* script;
    int status;
    const char* name;
    std::vector<std::string> boxes;
  };
  // A refusal shows its box and reopens the chooser. No at the question reopens it too. Cancel at
  // the question ends with kCancelled and keeps the starting name IN.CHI.
  const Case cases[] = {
      {"refused, then a new name", "file in.chi\nbox ok\nfile NEW.CHI", core::kChosen, "NEW.CHI       ", {refused}},
      {"refused, then cancel", "file IN.CHI\nbox ok\nfile cancel", core::kCancelled, "IN.CHI        ", {refused}},
      {"no chooses again", "file OLD.CHI\nbox no\nfile NEW.CHI", core::kChosen, "NEW.CHI       ", {question + "no"}},
      {"no, then refused", "file OLD.CHI\nbox no\nfile IN.CHI\nbox ok\nfile cancel", core::kCancelled,
       "IN.CHI        ", {question + "no", refused}},
      {"cancel at the question still cancels", "file OLD.CHI\nbox cancel", core::kCancelled, "IN.CHI        ",
       {question + "cancel"}},
      {"yes replaces", "file OLD.CHI\nbox yes", core::kChosen, "OLD.CHI       ", {question + "yes"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("IN.CHI"), "input");
    TemporaryWorkDir::write(dirs.work("OLD.CHI"), "kept");
    ChooserSession session(std::string(c.script) + "\n");
    std::string name = "IN.CHI        ";
    int status = -1;
    // The callback refuses only the work path of IN.CHI; an empty string accepts. The typed in.chi
    // is refused as well, so it must reach the callback as that path.
    const auto refusal = [&](const std::string& path) {
      return path == dirs.work("IN.CHI") ? std::string("IN.CHI is the input") : std::string();
    };
    // Refusal callbacks go in as a list after the status.
    core::GTFTYP("T", ".CHI", name, status, {refusal});
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(session.boxes(), c.boxes);
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("IN.CHI")), "input");
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD.CHI")), "kept");
  }
}

// GTOUTF starts from the wildcard *.CAL in an 80-character field. Bare names take .CAL, names come
// back in capitals, and blanks inside a quoted name are kept.
TEST(Gtoutf, AcceptsANewNameAndAsksBeforeReplacing) {
  struct Case {
    const char* what;
    const char* start;
    const char* script;
    int status;
    const char* name;
    std::vector<std::string> boxes;
    const char* console;
  };
  const std::string question = "box: VORN | OLD.CAL already exists. Do you want to overwrite this file ? -> ";
  // After No then cancel, the field keeps *.CAL. An existing log is chosen with no question. A
  // .TXT answer prints a console line, shows no box and reopens the chooser.
  const Case cases[] = {
      {"new name takes the type", "*.CAL", "file result", core::kChosen, "RESULT.CAL", {}, ""},
      {"blanks inside a name kept", "*.CAL", "file \"my  old.cal\"", core::kChosen, "MY  OLD.CAL", {}, ""},
      {"blanks inside a bare name kept", "*.CAL", "file \"my  res\"", core::kChosen, "MY  RES.CAL", {}, ""},
      {"existing, yes", "*.CAL", "file old.cal\nbox yes", core::kChosen, "OLD.CAL", {question + "yes"}, ""},
      {"existing, no, then cancel", "*.CAL", "file OLD.CAL\nbox no\nfile cancel", core::kCancelled, "*.CAL",
       {question + "no"}, ""},
      {"existing, no, then a new name", "*.CAL", "file OLD.CAL\nbox no\nfile new", core::kChosen, "NEW.CAL",
       {question + "no"}, ""},
      {"existing, no, then the name typed as offered", "*.CAL", "file old.cal\nbox no\nfile\nbox yes",
       core::kChosen, "OLD.CAL", {question + "no", question + "yes"}, ""},
      {"existing, cancel", "*.CAL", "file OLD.CAL\nbox cancel", core::kCancelled, "*.CAL", {question + "cancel"}, ""},
      {"a log is never questioned", "CU.LOG", "file FIT.LOG", core::kChosen, "FIT.LOG", {}, ""},
      {"other extension refused", "*.CAL", "file X.TXT\nfile cancel", core::kCancelled, "*.CAL", {},
       "Files with extension .TXT cannot be used here.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("OLD.CAL"), "kept");
    TemporaryWorkDir::write(dirs.work("FIT.LOG"), "kept");
    FakeConsole console;
    ChooserSession session(std::string(c.script) + "\n");
    std::string name = c.start;
    // The field is blank-padded to 80 characters, and the name is compared below with trailing
    // blanks cut.
    name.resize(80, ' ');
    int status = -1;
    core::GTOUTF("Save Calculated EXAFS", name, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(name.substr(0, name.find_last_not_of(' ') + 1), c.name);
    EXPECT_EQ(session.boxes(), c.boxes);
    EXPECT_EQ(console.text(), c.console);
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD.CAL")), "kept");
  }
}

// A command's refusal comes first, before the question about replacing:
// the input in other letters is refused and the chooser opens again.
TEST(Gtoutf, ACommandsRefusalChoosesAgain) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("IN.CAL"), "input");
  // After the box for in.cal is dismissed, the bare answer "new" becomes NEW.CAL.
  ChooserSession session("file in.cal\nbox ok\nfile new\n");
  std::string name = "*.CAL";
  name.resize(80, ' ');
  int status = -1;
  const auto refusal = [&](const std::string& path) {
    return path == dirs.work("IN.CAL") ? std::string("IN.CAL is the input") : std::string();
  };
  core::GTOUTF("Save Calculated EXAFS", name, status, {refusal});
  EXPECT_EQ(status, core::kChosen);
  EXPECT_EQ(name.substr(0, name.find_last_not_of(' ') + 1), "NEW.CAL");
  EXPECT_EQ(session.boxes(), std::vector<std::string>{error_box_line("IN.CAL is the input; choose another name")});
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("IN.CAL")), "input");
}

// An output name is written as it stands: a name the readers of its kind
// would not take (too long for their fields, another kind's extension, a
// wildcard) is refused at the question, saying why, and asked again.
TEST(OutputChoosers, RefuseANameNoReaderOfItsKindTakes) {
  // Builds the error-box line for a name over the given limit.
  const auto too_long = [](const std::string& name, int limit) {
    return error_box_line("The file name " + name + " is too long: names can not exceed " + std::to_string(limit) +
                          " characters.");
  };
  const std::string wildcard = "holds a wildcard: names can not hold * or ?.";
  struct Case {
    const char* what;
    bool gtoutf;  // from "*" and `extension`, else GTFTYP of `extension`; a field of `field`
    const char* extension;
    std::size_t field;
    const char* typed;
    const char* name;  // written under; "" refused
    std::vector<std::string> boxes;
    const char* console;
  };
  // The limits follow from the rows. .CHI, .FIN and .CAL allow 13 characters and .INI allows 14,
  // each further capped by a narrower field (10 here). A kind with no row accepts a 12-character
  // name in a 15-character field. GTFTYP keeps small letters, while GTOUTF capitalizes, so
  // combinati.cal comes back as COMBINATI.CAL. A bare name is measured with its extension added.
  // An empty GTOUTF answer takes the offered *.CAL, which the wildcard rule refuses.
  const Case cases[] = {
      {".CHI at its width", false, ".CHI", 14, "abcdefghi.chi", "abcdefghi.chi", {}, ""},
      {".CHI one past its width", false, ".CHI", 14, "ABCDEFGHIJ.CHI", "", {too_long("ABCDEFGHIJ.CHI", 13)}, ""},
      {"a bare name takes the extension", true, ".CHI", 14, "CU", "CU.CHI", {}, ""},
      {"a name of two dots is of its last extension", true, ".CHI", 14, "CU.K2.CHI", "CU.K2.CHI", {}, ""},
      {"a bare name too long with its extension", true, ".CHI", 14, "ABCDEFGHIJ", "",
       {too_long("ABCDEFGHIJ.CHI", 13)}, ""},
      {"a model at the width Compare Models reads", false, ".FIN", 20, "CUFOIL2SH.FIN", "CUFOIL2SH.FIN", {}, ""},
      {"a model one past it", false, ".FIN", 20, "CUFOIL2SHE.FIN", "", {too_long("CUFOIL2SHE.FIN", 13)}, ""},
      {".INI at its width", false, ".INI", 14, "ABCDEFGHIJ.INI", "ABCDEFGHIJ.INI", {}, ""},
      {".INI one past it", false, ".INI", 20, "ABCDEFGHIJK.INI", "", {too_long("ABCDEFGHIJK.INI", 14)}, ""},
      {"a field narrower than the kind", false, ".INI", 10, "ABCDEF.INI", "ABCDEF.INI", {}, ""},
      {"one past the narrower field", false, ".INI", 10, "ABCDEFG.INI", "", {too_long("ABCDEFG.INI", 10)}, ""},
      {"a kind without a table row", false, ".FT", 15, "ABCDEFGHI.FT", "ABCDEFGHI.FT", {}, ""},
      {"another kind's extension", true, ".CHI", 14, "OUT.TXT", "", {},
       "Files with extension .TXT cannot be used here.\n"},
      {"another kind's extension, typed for a kind", false, ".CHI", 14, "OUT.TXT", "", {},
       "Files with extension .TXT cannot be used here.\n"},
      {"a kind's extension in small letters", false, ".CHI", 14, "out.chi", "out.chi", {}, ""},
      {"a star", false, ".REF", 13, "*.REF", "", {error_box_line("The file name *.REF " + wildcard)}, ""},
      {"a question mark", false, ".CHI", 14, "CU?.CHI", "", {error_box_line("The file name CU?.CHI " + wildcard)}, ""},
      {".CAL at its width", true, ".CAL", 80, "combinati.cal", "COMBINATI.CAL", {}, ""},
      {".CAL one past it", true, ".CAL", 80, "COMBINATIO.CAL", "", {too_long("COMBINATIO.CAL", 13)}, ""},
      {"the offered wildcard", true, ".CAL", 80, "", "", {error_box_line("The file name *.CAL " + wildcard)}, ""},
      {"a bare .CAL name too long with its extension", true, ".CAL", 80, "COMBINATIO", "",
       {too_long("COMBINATIO.CAL", 13)}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    FakeConsole console;
    // An empty expected name marks a refused row.
    const bool refused = std::string(c.name).empty();
    const std::string answer = *c.typed == '\0' ? "file" : "file " + std::string(c.typed);
    // "box ok" dismisses an expected error box, and a refused row needs a final cancel to end the
    // reopened chooser.
    ChooserSession session(answer + (c.boxes.empty() ? "" : "\nbox ok") + (refused ? "\nfile cancel\n" : "\n"));
    // GTOUTF starts from "*" plus the extension, and GTFTYP from an empty field.
    std::string name = c.gtoutf ? std::string("*") + c.extension : std::string();
    name.resize(c.field, ' ');
    int status = -1;
    if (c.gtoutf) {
      core::GTOUTF("T", name, status);
    } else {
      core::GTFTYP("T", c.extension, name, status);
    }
    EXPECT_EQ(status, refused ? core::kCancelled : core::kChosen);
    if (!refused) {
      EXPECT_EQ(name.substr(0, name.find_last_not_of(' ') + 1), c.name);
    }
    // The field keeps its width whether the name is taken or refused.
    EXPECT_EQ(name.size(), c.field);
    EXPECT_EQ(session.boxes(), c.boxes);
    EXPECT_EQ(console.text(), c.console);
  }
}

}  // namespace
