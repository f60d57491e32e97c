// Whole sessions of the program: start-up, configuration, menus and the
// end, run from kit scripts in a sandbox with its own HOME and VORN.CFG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>


#include "core/startup/rdcfg.h"
#include "support/small_disk.h"
#include "support/vorn_session.h"

namespace {

namespace fs = std::filesystem;

// The console's prompt line as it appears in a transcript; finding it after some event shows that
// the console went back to waiting for a command.
const std::string kPrompt = "prompt: Enter Number: \n";

// A start whose configuration names three folders that do not exist asks
// about each; these sessions leave them as they are.
const std::string kKeepMissingFolders = "box no\nbox no\nbox no\n";

// A configuration file written as the program writes it.
std::string configuration(const std::string& data, const std::string& ref,
                          const std::string& work) {
  // The help folder is set to "/anywhere/" in every file built here, so tests that later read
  // HLPDIR back as program_dir() show that the program writes its own folder there instead of
  // keeping the configured one.
  core::DirectoryEntries entries;
  entries.DATDIR = data;
  entries.HLPDIR = "/anywhere/";
  entries.REFDIR = ref;
  entries.WRKDIR = work;
  // Formatting with the same core routine that parse_directories_group reads keeps the written
  // text identical to what the program itself would write.
  return core::format_directories_group(entries);
}

// A file that is missing or fails to parse records a non-fatal failure and yields empty entries,
// so the caller's field comparisons still run and report what differs instead of the test stopping
// here.
core::DirectoryEntries read_configuration_file(const VornSandbox& sandbox) {
  const auto entries = core::parse_directories_group(read_text_file(sandbox.config_path()));
  EXPECT_TRUE(entries) << "VORN.CFG is missing or damaged";
  return entries.value_or(core::DirectoryEntries{});
}

// The part of `text` after the first occurrence of `marker` ("" if none).
std::string after(const std::string& text, const std::string& marker) {
  // For example, after("ab:cd", ":") is "cd", and a marker that never occurs gives "", which tests
  // use to mean "this never happened".
  const std::size_t at = text.find(marker);
  return at == std::string::npos ? std::string() : text.substr(at + marker.size());
}

// The sandbox starts with no answer given yet, so the run shows dialog 135 with the default
// folders under HOME; button 1 accepts them and the three yes answers create each folder.
TEST(Session, FirstStartAsksForTheDirectoriesAndTheSecondDoesNot) {
  VornSandbox sandbox(VORN_BINARY);
  const std::string home = sandbox.home();
  const auto first = sandbox.run("button 1\nbox yes\nbox yes\nbox yes\nclose\n");
  EXPECT_EQ(first.status, 0) << first.transcript << first.errors;
  // at carries over between searches, so each expected line must be found at or after where the
  // previous one began; this checks the order of the lines, not only that they appear.
  std::size_t at = 0;
  for (const std::string& line : std::vector<std::string>{
           "dialog 135: shown\n", "dialog 135 field 1222 = " + home + "/DATA/\n",
        "dialog 135 field 1223 = " + home + "/REF/\n",
        "dialog 135 field 1224 = " + home + "/WORK/\n", "dialog 135: unloaded\n",
        "box: VORN | The data directory " + home + "/DATA/ does not exist. Create it ? -> yes\n",
        "box: VORN | The reference directory " + home + "/REF/ does not exist. Create it ? -> yes\n",
        "box: VORN | The work directory " + home + "/WORK/ does not exist. Create it ? -> yes\n",
        std::string("exit: 0\n")}) {
    at = first.transcript.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << first.transcript;
  }
  // Each folder exists only because its box was answered yes.
  for (const char* folder : {"/DATA", "/REF", "/WORK"}) EXPECT_TRUE(fs::is_directory(home + folder)) << folder;
  const core::DirectoryEntries written = read_configuration_file(sandbox);
  EXPECT_EQ(written.DATDIR, home + "/DATA/");
  // Whatever help folder the dialog showed, the written file holds the program's own folder.
  EXPECT_EQ(written.HLPDIR, sandbox.program_dir());
  EXPECT_EQ(written.REFDIR, home + "/REF/");
  EXPECT_EQ(written.WRKDIR, home + "/WORK/");

  // The second run reuses the same sandbox, HOME and VORN.CFG, so with the file present and the
  // folders made, neither the dialog nor any box may appear.
  const auto second = sandbox.run("close\n");
  EXPECT_EQ(second.status, 0) << second.transcript << second.errors;
  EXPECT_EQ(second.transcript.find("dialog 135"), std::string::npos) << second.transcript;
  EXPECT_EQ(second.transcript.find("box:"), std::string::npos) << second.transcript;
  EXPECT_EQ(read_configuration_file(sandbox).DATDIR, home + "/DATA/");
}

// The three configured folders do not exist, so the script first declines them; 1228 and 1230
// browse for the data and work fields, and 1229 browses for reference but cancels, leaving "/ref"
// as it was.
TEST(Session, DirectoriesDialogChangesTheDirectoriesAndRewritesTheFile) {
  VornSandbox sandbox(VORN_BINARY);
  const std::string data = (sandbox.root() / "new data").string();
  const std::string work = (sandbox.root() / "work").string();
  fs::create_directories(data);
  fs::create_directories(work);
  // "/ref" has no trailing separator; the dialog shows it as "/ref/" and the file keeps that form.
  write_text_file(sandbox.config_path(), configuration("/data  two/", "/ref", "/vorn-work/"));
  const auto session = sandbox.run(
      kKeepMissingFolders +
      "menu 40202\n"
      "button 1228\n"
      "dir " + data + "\n"
      "button 1229\n"
      "dir cancel\n"
      "button 1230\n"
      "dir " + work + "\n"
      "button 1\n"
      "box no\n"  // /ref/ still does not exist
      "close\n");
  EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
  // Field 1222 appears twice after the dialog is shown: first as read from the file, then with the
  // browsed folder plus its separator.
  const std::string dialog = after(session.transcript, "dialog 135: shown\n");
  // Two blanks in the file read back as two; a directory without its
  // separator gets one.
  for (const std::string& line : std::vector<std::string>{
           "dialog 135 field 1222 = /data  two/\n", "dialog 135 field 1222 = " + data + "/\n",
        std::string("dialog 135 field 1223 = /ref/\n"),
        "dialog 135 field 1224 = " + work + "/\n"}) {
    EXPECT_NE(dialog.find(line), std::string::npos) << line << session.transcript;
  }
  // After the dialog unloads, the console prompt returns, so OK ends only that command.
  EXPECT_NE(after(dialog, "dialog 135: unloaded\n").find(kPrompt), std::string::npos);
  const core::DirectoryEntries written = read_configuration_file(sandbox);
  EXPECT_EQ(written.DATDIR, data + "/");
  EXPECT_EQ(written.REFDIR, "/ref/");
  EXPECT_EQ(written.WRKDIR, work + "/");
  // Every written help folder is the program's own folder, even after the dialog.
  EXPECT_EQ(written.HLPDIR, sandbox.program_dir());
}

// A folder is the user's, blanks and all: one that exists is not offered
// for creation and goes back to VORN.CFG as it was; the work folder gets
// its missing separator.
TEST(Session, FoldersKeepTheirBlanks) {
  VornSandbox sandbox(VORN_BINARY);
  // data already ends in "/" and must come back unchanged; work lacks one and must gain it.
  const std::string data = (sandbox.root() / "my  data").string() + "/";
  const std::string work = (sandbox.root() / "my  work").string();
  fs::create_directories(data);
  fs::create_directories(work);
  // REF is made as well, so no folder is missing and any box in the transcript is a failure.
  fs::create_directories(sandbox.dir("REF"));
  write_text_file(sandbox.config_path(), configuration(data, sandbox.dir("REF"), work));
  const auto session = sandbox.run("menu 40202\nbutton 1\nclose\n");
  EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_NE(session.transcript.find("dialog 135 field 1222 = " + data + "\n"), std::string::npos) << session.transcript;
  EXPECT_NE(session.transcript.find("dialog 135 field 1224 = " + work + "/\n"), std::string::npos)
      << session.transcript;
  EXPECT_EQ(session.transcript.find("box:"), std::string::npos) << "nothing offered for creation\n" << session.transcript;
  const core::DirectoryEntries written = read_configuration_file(sandbox);
  EXPECT_EQ(written.DATDIR, data);
  EXPECT_EQ(written.WRKDIR, work + "/");
}

// The data, reference and work directories that do not exist are offered
// for creation, at start (one question each) and after the Directories
// dialog; an existing one is not asked about.
TEST(Session, MissingDirectoriesAreOfferedForCreation) {
  // Each case builds its own sandbox and folders, runs a script, and then compares every box line,
  // in order, with the expected ones.
  struct Case {
    const char* what;
    const char *data, *ref, *work;  // folders in the sandbox; those of `existing` are made first
    std::vector<std::string> existing;
    const char* script;
    std::vector<std::string> boxes;  // in this order; "{name}" is the sandbox path of folder name
    std::vector<std::string> made, missing;
  };
  // Case one declines at start, then accepts after the dialog, which makes new/WORK together with
  // new. Case two treats cancel like no, so ref is never made. Case three aims at a path under a
  // regular file, so the yes fails, an error box is shown and the program carries on.
  const Case cases[] = {
      {"a missing work folder: No at start, Yes in the Directories dialog makes it and its parent",
       "data", "ref", "new/WORK", {"data", "ref"},
       "box no\nmenu 40202\nbutton 1\nbox yes\nclose\n",
       {"VORN | The work directory {new/WORK}/ does not exist. Create it ? -> no",
        "VORN | The work directory {new/WORK}/ does not exist. Create it ? -> yes"},
       {"new/WORK"}, {}},
      {"one question per missing folder at start, Cancel as No", "data", "ref", "work", {"work"},
       "box yes\nbox cancel\nclose\n",
       {"VORN | The data directory {data}/ does not exist. Create it ? -> yes",
        "VORN | The reference directory {ref}/ does not exist. Create it ? -> cancel"},
       {"data"}, {"ref"}},
      {"a folder that cannot be made is said so, and the program goes on", "data", "ref", "file/WORK",
       {"data", "ref"}, "box yes\nbox ok\nmenu 40202\nbutton 1\nbox no\nclose\n",
       {"VORN | The work directory {file/WORK}/ does not exist. Create it ? -> yes",
        "VORN error | The work directory {file/WORK}/ could not be created: Not a directory. -> ok",
        "VORN | The work directory {file/WORK}/ does not exist. Create it ? -> no"},
       {}, {"file/WORK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VornSandbox sandbox(VORN_BINARY);
    const auto in_sandbox = [&](const std::string& name) { return (sandbox.root() / name).string(); };
    // Only the folders listed in existing are made, so every other configured folder starts out
    // missing.
    for (const std::string& folder : c.existing) fs::create_directories(in_sandbox(folder));
    // The regular file is written in every case; only case three points a folder below it, where
    // creation fails with "Not a directory".
    write_text_file(in_sandbox("file"), "not a folder");
    // A separator is added to each name, as the boxes show it: "{ref}/" becomes the sandbox path
    // of ref followed by "/".
    write_text_file(sandbox.config_path(),
                    configuration(in_sandbox(c.data) + "/", in_sandbox(c.ref) + "/", in_sandbox(c.work) + "/"));
    const auto session = sandbox.run(c.script);
    EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
    std::string boxes;
    // Each match drops the five characters of "box: " and takes the rest up to and including the
    // newline, a length of newline position − at − 4; ++at moves past the match so the same one is
    // not found again.
    for (std::size_t at = 0; (at = session.transcript.find("box: ", at)) != std::string::npos; ++at) {
      boxes += session.transcript.substr(at + 5, session.transcript.find('\n', at) - at - 4);
    }
    std::string expected;
    for (std::string box : c.boxes) {
      // Only the first {name} in a box is replaced; each expected box holds exactly one.
      const std::size_t open = box.find('{'), close = box.find('}');
      expected += box.replace(open, close - open + 1, in_sandbox(box.substr(open + 1, close - open - 1))) + "\n";
    }
    EXPECT_EQ(boxes, expected) << session.transcript;
    for (const std::string& folder : c.made) EXPECT_TRUE(fs::is_directory(in_sandbox(folder))) << folder;
    // exists, not is_directory, so a stray file of that name would also fail the case.
    for (const std::string& folder : c.missing) EXPECT_FALSE(fs::exists(in_sandbox(folder))) << folder;
  }
}

// All three configured folders are missing, so the start and each OK in the Directories dialog
// bring three boxes that the script declines; menu 9 asks for help both times.
TEST(Session, HelpOpensTheManualBesideTheProgram) {
  VornSandbox sandbox(VORN_BINARY);
  write_text_file(sandbox.config_path(), configuration("/d/", "/r/", "/w/"));
  const auto session =
      sandbox.run(kKeepMissingFolders + "menu 9\nmenu 40202\nbutton 1\n" + kKeepMissingFolders + "menu 9\nclose\n");
  EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
  // program_dir() is joined to "Manual/Help.htm" with no separator between them, so the expected
  // path takes it to end in one, as HLPDIR does.
  const std::string help = "help: " + sandbox.program_dir() + "Manual/Help.htm\n";
  const std::string first_help = after(session.transcript, help);
  EXPECT_NE(first_help, "") << session.transcript;
  // Still there after the Directories dialog.
  EXPECT_NE(after(first_help, "dialog 135: unloaded\n").find(help), std::string::npos)
      << session.transcript;
}

// One sandbox and configuration serve every case; each run starts the program afresh, declines the
// missing folders and ends with command 8.
TEST(Session, AverageAndConvertDialogsRunTheChosenRoutine) {
  VornSandbox sandbox(VORN_BINARY);
  write_text_file(sandbox.config_path(), configuration("/d/", "/r/", "/w/"));
  struct Case { const char* what; const char* script; const char* console; };
  const Case cases[] = {
      {"Cancel runs nothing", "menu 40200\nbutton 2\n", nullptr},
      {"closing runs nothing", "menu 40201\nclose\n", nullptr},
      {"average, second button", "menu 40200\nradio 1182\nbutton 1\nfile cancel\n",
       "console:      A V E R A G I N G   .CHI,   .INF,   A N D   .CAL   F I L E S\n"},
      {"average, first button at start", "menu 40200\nbutton 1\nfile cancel\n",
       "console:      A V E R A G E\n"},
      {"convert, second button", "menu 40201\nradio 1185\nbutton 1\nfile cancel\n",
       "console:      C O N V E R T   F E F F   T O   V O R N\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Radios 1182 and 1185 choose the second routine; with no radio chosen, button 1 runs the
    // first. A file chooser then appears and is cancelled in every case.
    const auto session = sandbox.run(kKeepMissingFolders + c.script + "menu 8\n");
    EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
    // The configuration exists, so the first dialog in the transcript is the one the case opened.
    const std::string dialog = after(session.transcript, ": shown\n");
    ASSERT_NE(dialog, "") << session.transcript;
    const std::size_t unloaded = dialog.find(": unloaded\n");
    ASSERT_NE(unloaded, std::string::npos) << session.transcript;
    // Only the text between shown and unloaded is searched, so a console heading printed elsewhere
    // would not count.
    const std::string shown_meanwhile = dialog.substr(0, unloaded);
    if (c.console) {
      EXPECT_NE(shown_meanwhile.find(c.console), std::string::npos) << session.transcript;
    } else {
      EXPECT_EQ(shown_meanwhile.find("console:"), std::string::npos) << session.transcript;
    }
    // The console prompt comes back either way.
    EXPECT_NE(dialog.find(kPrompt, unloaded), std::string::npos) << session.transcript;
  }
}

// The file names only DATDIR; the other folders read as blank and are not asked about, so a single
// box no covers the start.
TEST(Session, OtherIdsOnlyRestoreThePrompt) {
  VornSandbox sandbox(VORN_BINARY);
  write_text_file(sandbox.config_path(), "&DIRECTORIES DATDIR='/d/' /\n");
  const auto session = sandbox.run("box no\nmenu 40006\nmenu 8\n");
  EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
  // Only /d/ is asked about: the other two are blank, the current folder.
  const std::string start = after(session.transcript, "box: VORN | The data directory /d/ does not exist. Create it ? -> no\n");
  // Everything between the answer and the exit must be exactly one prompt: the unknown id prints
  // nothing else.
  EXPECT_EQ(start.substr(0, start.find("exit: 0")),
            kPrompt);  // 40006, a plot-window id without a plot
  // Command 8 ends the program and writes the configuration in full.
  const core::DirectoryEntries written = read_configuration_file(sandbox);
  EXPECT_EQ(written.DATDIR, "/d/");
  EXPECT_EQ(written.HLPDIR, sandbox.program_dir());
  // A blank folder is written back blank, not filled with a default.
  EXPECT_EQ(written.WRKDIR, "");
}

// Each case places the plot at the left edge and the console to its right, both at the screen's
// top. In the first two the widths add up to the screen width (920 + 680 = 1600, 584 + 440 =
// 1024).
TEST(Session, TheTwoWindowsFirstOpenSideBySideOnTheScreen) {
  VornSandbox sandbox(VORN_BINARY);
  write_text_file(sandbox.config_path(), configuration("/d/", "/r/", "/w/"));
  struct Case { const char* screen; const char* places; };
  const Case cases[] = {
      {"1600x1000",
       "window: VORN Plot at 0 0 size 920 780\n"
       "window: VORN Console at 920 0 size 680 780\n"},
      {"1024x768",
       "window: VORN Plot at 0 0 size 584 768\n"
       "window: VORN Console at 584 0 size 440 768\n"},
      // Narrower than both least widths: the console keeps to the right edge.
      {"800x600",
       "window: VORN Plot at 0 0 size 560 600\n"
       "window: VORN Console at 360 0 size 440 600\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    // The screen size goes into the environment only for this run and is removed right after, so
    // later runs and tests see no setting.
    setenv("VORN_KIT_SCREEN", c.screen, 1);
    const auto session = sandbox.run(kKeepMissingFolders + "windows\nclose\n");
    unsetenv("VORN_KIT_SCREEN");
    EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
    // The console waits between commands, in front and taking lines.
    EXPECT_NE(session.transcript.find(std::string(c.places) + "front: VORN Console\ncommand line: on\n"),
              std::string::npos)
        << session.transcript;
  }
}

// The configuration on a read-only file system, VORN.CFG a link to it:
// what refuses the write even to root. Unmounted when it goes; `ready`
// false where this machine does not let the test mount one.
struct ReadOnlyConfiguration {
  // folder is declared before disk, so made_folder creates the directory before SmallDisk is given
  // it.
  std::string folder;
  SmallDisk disk;
  bool ready = false;
  ReadOnlyConfiguration(const VornSandbox& sandbox, const std::string& content)
      : folder(made_folder(sandbox.dir("ro"))), disk(folder, "64k") {
    // Without a mount, ready stays false and VORN.CFG is left as it was.
    if (!disk.mounted) return;
    write_text_file(folder + "VORN.CFG", content);
    // The file is written before the disk becomes read-only; ready reports whether that step
    // worked.
    ready = disk.make_read_only();
    // VORN.CFG becomes a link, so the program writes through it onto the read-only disk.
    fs::remove(sandbox.config_path());
    fs::create_symlink(folder + "VORN.CFG", sandbox.config_path());
  }
  static std::string made_folder(const std::string& folder) {
    fs::create_directories(folder);
    return folder;
  }
};

// The only write in this session is the one made as the program ends, and it is refused.
TEST(Session, AConfigurationThatCannotBeWrittenEndsWithStatusTwo) {
  VornSandbox sandbox(VORN_BINARY);
  const ReadOnlyConfiguration read_only(sandbox, configuration("/d/", "/r/", "/w/"));
  if (!read_only.ready) GTEST_SKIP() << "no read-only file system to be had";
  const auto session = sandbox.run(kKeepMissingFolders + "close\n");
  EXPECT_EQ(session.status, 2) << session.transcript;
  EXPECT_NE(session.transcript.find("fatal: Error while writing file " + sandbox.config_path() +
                                    ": the disk is read-only.\nexit: 2\n"),
            std::string::npos)
      << session.transcript;
  // The message goes to the error stream as well as to the transcript.
  EXPECT_NE(session.errors.find("Error while writing file"), std::string::npos);
  // The file keeps exactly the text it had before the run.
  EXPECT_EQ(read_text_file(sandbox.config_path()), configuration("/d/", "/r/", "/w/"));
}

// The first Directories OK changes reference to /elsewhere, declines the three missing folders and
// then meets the refused write; the second opening of the dialog shows what remained in force
// after that failure.
TEST(Session, AConfigurationThatCannotBeWrittenInDirectoriesEndsOnlyThatCommand) {
  VornSandbox sandbox(VORN_BINARY);
  const ReadOnlyConfiguration read_only(sandbox, configuration("/d/", "/r/", "/w/"));
  if (!read_only.ready) GTEST_SKIP() << "no read-only file system to be had";
  const auto session = sandbox.run(kKeepMissingFolders + "menu 40202\nbutton 1229\ndir /elsewhere\nbutton 1\n" +
                                   kKeepMissingFolders + "box ok\nmenu 40202\nbutton 1\n" + kKeepMissingFolders +
                                   "box ok\nclose\n");
  // The file system stays read-only: the write when the program ends
  // fails as well, and ends it.
  EXPECT_TRUE(session.transcript.ends_with("fatal: Error while writing file " + sandbox.config_path() +
                                           ": the disk is read-only.\nexit: 2\n"))
      << session.transcript;
  // Text after the first error box and its prompt, that is, from the second opening of the dialog
  // onward.
  const std::string second = after(session.transcript, "box: VORN error | Error while writing file " +
                                                           sandbox.config_path() + ": the disk is read-only. -> ok\n" +
                                                           kPrompt);
  ASSERT_NE(second, "") << session.transcript;
  // The directories are as before the failed command, in the dialog and
  // in the file the next Directories writes.
  EXPECT_NE(second.find("dialog 135 field 1223 = /r/\n"), std::string::npos) << second;
  // The file still holds the reference folder it started with, since no write got through.
  EXPECT_EQ(read_configuration_file(sandbox).REFDIR, "/r/");
}

}  // namespace

namespace {

TEST(Session, AConfiguredPathNamingAFileIsNotOfferedAsAMissingFolder) {
  // Something of that name exists: creating a folder there would fail.
  VornSandbox sandbox(VORN_BINARY);
  // A regular file takes the data path, so the folder can be neither found nor made there.
  const std::string file = (sandbox.root() / "data").string();
  write_text_file(file, "not a folder");
  const std::string ref = (sandbox.root() / "ref").string() + "/", work = (sandbox.root() / "work").string() + "/";
  // Only work exists, so reference is the one folder that may be offered.
  fs::create_directories(work);
  write_text_file(sandbox.config_path(), configuration(file, ref, work));
  const auto session = sandbox.run("box no\nclose\n");
  EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
  std::string boxes;
  for (std::size_t at = 0; (at = session.transcript.find("box: ", at)) != std::string::npos; ++at)
    boxes += session.transcript.substr(at, session.transcript.find('\n', at) - at + 1);
  EXPECT_EQ(boxes, "box: VORN | The reference directory " + ref + " does not exist. Create it ? -> no\n")
      << session.transcript;
  // Declining, and not offering the data path at all, leaves the file untouched.
  EXPECT_EQ(read_text_file(file), "not a folder");
}

}  // namespace
